#include "gesture/GesturePatternDraw.h"

void GesturePatternDraw::SetPattern(std::shared_ptr<const GesturePattern> /*newPattern*/) {
    // Filled with the stroke-capture work.
}

void GesturePatternDraw::Redraw() {
    // Filled with the stroke-capture work.
}
