#pragma once
// One swipe or tap, as the swipe detector reports it. Screen pixels, y growing upward.

#include "engine/core/Math.h"
#include "runway/SwipeDirection.h"

struct SwipeData {
    eng::Vector2 StartPosition{0.0f};  // the finger when the swipe or tap was recognised
    eng::Vector2 EndPosition{0.0f};    // the reference the movement was measured from
    SwipeDirection Direction = SwipeDirection::None;  // None for a tap
};
