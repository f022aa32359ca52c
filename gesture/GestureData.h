#pragma once
// A gesture: one or more strokes in drawing order.

#include <vector>

#include "gesture/GestureLine.h"

struct GestureData {
    std::vector<GestureLine> lines;

    // The most recent stroke; none while there is no stroke.
    GestureLine* LastLine() { return lines.empty() ? nullptr : &lines.back(); }
    const GestureLine* LastLine() const { return lines.empty() ? nullptr : &lines.back(); }
};
