/*
 * Switches a location between levels by turning one path's object on and the others off; a level
 * outside the list turns every loaded path off.
 */
#include "runway/RunwayLocation.h"

#include "engine/scene/Object.h"
#include "runway/RunwayPath.h"

void RunwayLocation::StartLevel(int32_t level) {
    if (level != -1) curLevel = level;
    ActivateLevel(curLevel);
}

void RunwayLocation::ActivateLevel(int32_t level) {
    for (size_t i = 0; i < Levels.size(); ++i) {
        RunwayPath* path = Levels[i].get();
        if (!path) continue;  // a level whose file did not load
        path->object().SetActive(static_cast<int32_t>(i) == level);
    }
}
