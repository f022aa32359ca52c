#pragma once
// Draws a gesture template's strokes on the pose screen for the player to copy (closed strokes
// joined back to their start), with a small mark at each stroke's last point when markSize is
// positive. Strokes are separate segments of one line list. The pose gives the current template
// to every one of these on the pose screen.

#include <memory>

#include "engine/ui/Graphic.h"

class GesturePattern;

class GesturePatternDraw : public eng::UILineRenderer {
public:
    CW_CLONEABLE(GesturePatternDraw)

    std::shared_ptr<const GesturePattern> pattern;  // the template shown
    float markSize = 0.0f;                          // end-of-stroke mark size; 0 draws none

    // --- Stroke capture (GesturePatternDraw.cpp) ---
    // Sets pattern and redraws.
    void SetPattern(std::shared_ptr<const GesturePattern> newPattern);
    // Rebuilds the points from pattern.
    void Redraw();
};
