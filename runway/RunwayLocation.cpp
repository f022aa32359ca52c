#include "runway/RunwayLocation.h"

void RunwayLocation::StartLevel(int32_t /*level*/) {
    // Filled with the runway-level work.
}

void RunwayLocation::ActivateLevel(int32_t /*level*/) {
    // Filled with the runway-level work.
}
