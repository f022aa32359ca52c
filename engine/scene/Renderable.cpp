#include "engine/scene/Renderable.h"
