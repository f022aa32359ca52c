// Texts that fit their rectangles: the measure the headless game uses, shrinking to fit, and the
// check over a whole scene that no text on show runs out of its box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextFit.h"
#include "engine/ui/UiBuild.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace eng;
using uitest::UiWorld;

namespace {

// With a null parent the box hangs directly on the canvas at its bottom-left corner. The labels
// may overlap there, as each one is measured against its own rectangle. The font size stays at 40,
// so a result depends on text, box, overflow and wrapping.
Label& AddLabel(UiWorld& w, const std::string& name, Object* parent, Vector2 size, const std::string& text,
                TextOverflow overflow, bool wrap = true) {
    Label& l = *w.Box(name, parent, 0, 0, size.x, size.y).AddComponent<Label>();
    l.text = text;
    l.fontSize = 40.0f;
    l.overflow = overflow;
    l.wordWrap = wrap;
    return l;
}

}  // namespace

TEST(TextMeasure, TheApproximationHasTheFontsAdvances) {
    ApproxTextMeasurer m;
    struct Case {
        const char* text;
        bool bold;
        float width;  // at 1000 px
    };
    // A width is the plain sum of the characters' advances: bold "PLAY" is 733 + 637 + 774 + 724 =
    // 2868. "é" counts as one character although it takes two bytes in UTF-8, and an empty text is
    // 0 wide.
    for (const Case& c : {Case{"AV", false, 1368.0f}, Case{"AV", true, 1548.0f}, Case{" ", false, 318.0f},
                          Case{"é", false, 620.0f}, Case{"PLAY", true, 733.0f + 637.0f + 774.0f + 724.0f}, Case{"", false, 0.0f}}) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(m.Width(c.text, 1000, c.bold, false), c.width, 0.01f);
    }
    // Line metrics scale with the font size as well: at 100 px a line advances 116.5, so at the
    // labels' 40 px it takes about 46.6.
    const FontMetrics f = m.Metrics(100, false, false);
    EXPECT_NEAR(f.ascent + f.descent, 116.4f, 0.01f);
    EXPECT_NEAR(f.lineSkip, 116.5f, 0.01f);
    EXPECT_TRUE(UiTextMeasurerIsApproximate()) << "headless, nothing installs fonts";
}

TEST(TextFit, ShrinkFindsTheLargestSizeThatFitsOverflowDoesNot) {
    UiWorld w;
    const std::string title = "CONNECT FOR FREE COINZ";  // about 560 px wide at 40
    struct Case {
        const char* name;
        Vector2 box;
        TextOverflow overflow;
        bool wrap;
        bool fits;
        float minScale, maxScale;
    };
    // At about 560 px the title needs a scale near 400 / 560 = 0.71 on one line, hence the range
    // 0.6 to 0.75. Wrapped into two lines it is about 93 px high, which fits 110 at full size.
    const std::vector<Case> cases = {
        {"room enough", {700, 60}, TextOverflow::Shrink, false, true, 1.0f, 1.0f},
        {"too narrow, shrunk on one line", {400, 60}, TextOverflow::Shrink, false, true, 0.6f, 0.75f},
        {"too narrow, wrapped in its height", {400, 110}, TextOverflow::Shrink, true, true, 1.0f, 1.0f},
        {"too narrow and not allowed to shrink", {400, 60}, TextOverflow::Overflow, false, false, 1.0f, 1.0f},
        {"too small even at the smallest size", {100, 20}, TextOverflow::Shrink, false, false, 0.45f, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label& l = AddLabel(w, c.name, nullptr, c.box, title, c.overflow, c.wrap);
        // The floor ends the shrinking: at 0.45 the title is still about 252 px wide, so the 100
        // px box reports that scale together with fits = false.
        l.minFontScale = 0.45f;
        const TextExtent e = MeasureLabel(l);
        EXPECT_EQ(e.fits, c.fits) << e.needed.x << "x" << e.needed.y << " in " << c.box.x << "x" << c.box.y;
        EXPECT_GE(e.scale, c.minScale - 1e-3f);
        EXPECT_LE(e.scale, c.maxScale + 1e-3f);
        if (c.fits) {
            EXPECT_LE(e.needed.x, c.box.x + kTextFitSlack);
            EXPECT_LE(e.needed.y, c.box.y + kTextFitSlack);
        }
    }
}

TEST(TextFit, TheScaleFollowsTheTextAndTheBox) {
    UiWorld w;
    Label& l = AddLabel(w, "Label", nullptr, {400, 60}, "SHORT", TextOverflow::Shrink, false);
    EXPECT_EQ(MeasureLabel(l).scale, 1.0f);
    l.text = "A MUCH LONGER CAPTION";
    // No frame runs between the changes and the measurements, so each call has to work from the
    // current text and size.
    const float shrunk = MeasureLabel(l).scale;
    EXPECT_LT(shrunk, 1.0f);
    l.object().GetComponent<RectTransform>()->sizeDelta = Vector2(800, 60);
    EXPECT_EQ(MeasureLabel(l).scale, 1.0f) << "a wider box: back to full size";
    l.text = "SHORT";
    l.object().GetComponent<RectTransform>()->sizeDelta = Vector2(400, 60);
    EXPECT_EQ(MeasureLabel(l).scale, 1.0f);
}

TEST(TextFit, OnlyTextsOnShowThatRunOutOfTheirBoxesAreReported) {
    UiWorld w;
    const std::string longText = "A caption that is far too long for its little box";
    Label& shown = AddLabel(w, "Shown", nullptr, {200, 50}, longText, TextOverflow::Overflow);
    AddLabel(w, "Shrinks", nullptr, {400, 50}, "Shrinks to fit", TextOverflow::Shrink);
    // One line at size 40 is higher than this 10 px box, yet an empty text draws nothing and must
    // not be reported.
    AddLabel(w, "Empty", nullptr, {10, 10}, "", TextOverflow::Overflow);
    Label& hidden = AddLabel(w, "Hidden", nullptr, {200, 50}, longText, TextOverflow::Overflow);
    hidden.object().SetActive(false);
    EXPECT_EQ(LabelsOutsideTheirRect(w.scene), std::vector<const Label*>{&shown});

    // Behind an opaque screen nothing is on show; the screen's own labels are.
    Modal& menu = w.AddModal("Menu", ModalBackdrop::Opaque);
    // The opaque menu now covers "Shown", which drops out of the list although it still overflows.
    Label& onMenu = ui::Text(w.scene, menu.object(), "Title", anchors::kCenter, {0, 0}, {300, 40}, longText, 40.0f);
    onMenu.overflow = TextOverflow::Overflow;
    EXPECT_EQ(LabelsOutsideTheirRect(w.scene), std::vector<const Label*>{&onMenu});
    onMenu.overflow = TextOverflow::Shrink;
    // At 0.2 the font is 8 px and a line about 9.3 px, so up to four lines fit into the 40 px
    // height.
    onMenu.minFontScale = 0.2f;
    EXPECT_TRUE(LabelsOutsideTheirRect(w.scene).empty());
}
