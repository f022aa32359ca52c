#pragma once
// One location: its levels in level order. Only the current level's path is active.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class RunwayPath;

class RunwayLocation : public eng::Component {
public:
    std::vector<eng::Ref<RunwayPath>> Levels;  // set in the scene
    int32_t curLevel = 0;                      // the level last started

    // --- Runway level model (RunwayLocation.cpp) ---
    // -1 starts the stored curLevel again.
    void StartLevel(int32_t level);
    void ActivateLevel(int32_t level);
};
