#pragma once
// Does nothing: the runner vibrates the device itself.

#include <cstdint>

#include "engine/scene/Component.h"

class VibrationController : public eng::Component {
public:
    // --- Effect components (VibrationController.cpp) ---
    void DoVibration(int32_t durationMilliSecs);
};
