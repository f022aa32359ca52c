#pragma once
// How a label's text fits its rectangle, measured the same way headless and in the front end:
// the front end draws what FitLabelText lays out, and tests ask MeasureLabel (or
// LabelsOutsideTheirRect) whether any text on show needs more room than its rectangle has.
//
//   for (const eng::Label* l : eng::LabelsOutsideTheirRect(scene)) ADD_FAILURE() << l->displayText();
//
// Main thread only.

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace eng {

class Label;
class Scene;

// Pixels a laid-out text may exceed its box by (glyph widths are rounded).
inline constexpr float kTextFitSlack = 1.5f;

struct TextFit {
    TextBlock block;     // laid out at the chosen scale (pixels)
    float scale = 1.0f;  // of the label's font sizes
    bool fits = true;    // the block is inside the box
};

// The label's text laid out for a box of boxPixels (its width wraps when the label wraps) at
// pixelsPerUnit: at its own size, or for TextOverflow::Shrink at the largest scale from
// minFontScale to 1 at which it fits (minFontScale when none does). The scale is remembered on
// the label until its text, style, box or measurer change.
TextFit FitLabelText(const Label& label, Vector2 boxPixels, float pixelsPerUnit, TextMeasurer& measure);

struct TextExtent {
    Rect rect;            // the label's rectangle on the screen (pixels)
    Vector2 needed{0.0f}; // what its text takes at the chosen scale (pixels)
    float scale = 1.0f;
    bool fits = true;
};
// The label on its current layout, measured with UiTextMeasurer().
TextExtent MeasureLabel(const Label& label);

// Labels on show (enabled, active, not behind an Opaque or Cover modal) with text that does not
// fit their rectangle, in scene order.
std::vector<const Label*> LabelsOutsideTheirRect(const Scene& scene);

}  // namespace eng
