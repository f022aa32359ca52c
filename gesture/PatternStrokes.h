#pragma once
// Touch strokes that draw a gesture template on the drawing area, as a player's finger would:
// in the template's stroke order and direction, closed strokes brought back to their start,
// one point per frame at a steady finger speed, with a little smooth wobble. The same seed gives
// the same strokes. Used by the autoplay bot and by tests that drive the real input path.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

class GesturePattern;

struct PatternStrokeOptions {
    uint64_t seed = 1;
    // Pixels between points: how far the finger moves in one frame.
    float spacing = 14.0f;
    // Largest wobble off the template, as a fraction of the drawn shape's size.
    float jitter = 0.012f;
    // The template's coordinates are the drawing area's unit square (fixed-area recognition);
    // otherwise the template is fitted, shape kept, into the centre of the area.
    bool fixedArea = false;
    // Fitted templates leave this fraction of the area's smaller side free on each side.
    float margin = 0.12f;
};

// One list of screen points (pixels, y up) per template stroke; empty strokes give none.
std::vector<std::vector<eng::Vector2>> PatternStrokes(const GesturePattern& pattern, const eng::Rect& area,
                                                      const PatternStrokeOptions& options = {});
