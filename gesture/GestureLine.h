#pragma once
// One stroke of a gesture.

#include <vector>

#include "engine/core/Math.h"

struct GestureLine {
    std::vector<eng::Vector2> points;  // in drawing order
    // A template stroke whose end joins its start (a circle, a square). Drawn strokes never are.
    bool closedLine = false;
};
