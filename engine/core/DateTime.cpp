// Temporary: replaced by the full implementation.
#include "engine/core/DateTime.h"
