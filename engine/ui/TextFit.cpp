/*
 * Finds the scale at which a label's text fits a box and reports labels whose text does not.
 * Labels that do not shrink are laid out once at full size. Shrinking ones search for a scale,
 * keep it in a memo on the label, and are then laid out at it. MeasureLabel feeds the label's
 * current screen rectangle into this, and LabelsOutsideTheirRect runs it over a scene.
 */
#include "engine/ui/TextFit.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"

namespace eng {
namespace {

constexpr int kShrinkSteps = 8;  // halvings of the scale range: within 0.3 % of the best

// A width of 0 tells LayoutText not to wrap, so without word wrap only line breaks end a line.
TextBlock Lay(const Label& label, float boxWidth, float pixelsPerUnit, float scale, TextMeasurer& measure) {
    return LayoutText(label.runs(), pixelsPerUnit * scale, label.wordWrap ? boxWidth : 0.0f, measure);
}

bool Inside(const TextBlock& b, Vector2 box) {
    return b.width <= box.x + kTextFitSlack && b.height <= box.y + kTextFitSlack;
}

}  // namespace

TextFit FitLabelText(const Label& label, Vector2 box, float ppu, TextMeasurer& measure) {
    TextFit fit;
    if (label.overflow != TextOverflow::Shrink) {
        fit.block = Lay(label, box.x, ppu, 1.0f, measure);
        fit.fits = Inside(fit.block, box);
        return fit;
    }
    // The scale found last time holds while nothing it depends on changed (labels are drawn
    // every frame; their texts change now and then).
    Label::FitMemo& memo = label.fitMemo_;
    const TextStyle style = label.baseStyle();
    // The lower bound keeps the scale above zero, and the upper one keeps lo from passing hi in
    // the search below.
    const float minScale = std::clamp(label.minFontScale, 0.05f, 1.0f);
    const bool same = memo.text == label.text && memo.style == style && memo.box == box && memo.pixelsPerUnit == ppu &&
                      memo.measurer == &measure && memo.overflow == label.overflow && memo.minFontScale == minScale &&
                      memo.wordWrap == label.wordWrap && memo.richText == label.richText;
    if (!same) {
        float scale = 1.0f;
        if (!Inside(Lay(label, box.x, ppu, 1.0f, measure), box)) {
            float lo = minScale, hi = 1.0f;
            if (Inside(Lay(label, box.x, ppu, lo, measure), box)) {
                // Throughout, lo is a scale measured to fit and hi one measured not to, so lo is
                // the answer. From 0.5..1 the first try is 0.75, and the final gap is 0.5 / 256,
                // about 0.002. If even minScale is too big, the loop is skipped and lo stays
                // there.
                for (int i = 0; i < kShrinkSteps; ++i) {
                    const float mid = 0.5f * (lo + hi);
                    if (Inside(Lay(label, box.x, ppu, mid, measure), box))
                        lo = mid;
                    else
                        hi = mid;
                }
            }
            scale = lo;
        }
        memo = Label::FitMemo{label.text, style, box, ppu, &measure, label.overflow, minScale, label.wordWrap, label.richText, scale};
    }
    fit.scale = memo.scale;
    // The memo holds only the scale, so the block is laid out on each call; a hit saves up to ten
    // trial layouts.
    fit.block = Lay(label, box.x, ppu, fit.scale, measure);
    fit.fits = Inside(fit.block, box);
    return fit;
}

TextExtent MeasureLabel(const Label& label) {
    const UiLayout layout = ComputeLayout(label.object());
    TextExtent e;
    e.rect = layout.screenRect();
    // A mirrored label has a negative scale, but font sizes need a positive one.
    const TextFit fit = FitLabelText(label, e.rect.size(), std::abs(layout.scale.y), UiTextMeasurer());
    e.needed = Vector2(fit.block.width, fit.block.height);
    e.scale = fit.scale;
    e.fits = fit.fits;
    return e;
}

std::vector<const Label*> LabelsOutsideTheirRect(const Scene& scene) {
    std::vector<const Label*> out;
    for (const Label* label : scene.FindAllOfType<Label>()) {
        if (label->displayText().empty() || !IsOnShow(label->object()) || EffectiveAlpha(label->object()) <= 0.0f) continue;
        if (!MeasureLabel(*label).fits) out.push_back(label);
    }
    return out;
}

}  // namespace eng
