#include "tests/render/GameShots.h"
