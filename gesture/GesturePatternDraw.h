#pragma once
// Draws a gesture template's strokes on the pose screen for the player to copy (closed strokes
// joined back to their start), with a small mark at each stroke's last point when markSize is
// positive: an arrowhead along the stroke's last segment, sized in canvas units like thickness.
// Strokes are separate segments of one line list. The pose gives the current template to every
// one of these on the pose screen.

#include <memory>

#include "engine/ui/Graphic.h"

class GesturePattern;

class GesturePatternDraw : public eng::UILineRenderer {
public:
    CW_CLONEABLE(GesturePatternDraw)

    std::shared_ptr<const GesturePattern> pattern;  // the template shown
    float markSize = 0.0f;                          // end-of-stroke mark size; 0 draws none
    // Scale the template into the rectangle (shape kept, centred), as recognition without a
    // fixed area sees it; false draws its points as fractions of the rectangle, as authored.
    bool fitToRect = true;

    // --- Stroke capture (GesturePatternDraw.cpp) ---
    // Sets pattern and redraws.
    void SetPattern(std::shared_ptr<const GesturePattern> newPattern);
    // Rebuilds the points from pattern.
    void Redraw();
    void Start() override;  // draws a pattern given before start-up
};
