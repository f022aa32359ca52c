/*
 * Checks the numbers that UI layout produces: rectangles from anchors and pivots, canvas scale
 * factors, opacity through nested groups, grids, size limits and placements that change with the
 * screen. Tests on the fixture add rect transforms to a canvas and compare their screen rectangles
 * with ones worked out by hand; the scale factor tests use a scaler alone, without a scene.
 * Rectangles follow a changed setting or screen size at once, while grids and responsive rects
 * take effect on Apply or in a scene step. y grows upward, so the fixture's screen has its top at
 * 2000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Responsive.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/UiBuild.h"

using namespace eng;

namespace {

// Takes a corner and a size, as Place does, and turns them into the two corners that Rect stores.
Rect R(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }

// Compares each edge on its own, within a thousandth of a pixel for float rounding, and prints
// both whole rectangles, since one wrong edge says little by itself.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what << " got " << ToString(got) << " want " << ToString(want);
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what << " got " << ToString(got) << " want " << ToString(want);
    EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << what << " got " << ToString(got) << " want " << ToString(want);
    EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << what << " got " << ToString(got) << " want " << ToString(want);
}

// A 1000 x 2000 screen with one canvas of a fixed scale.
struct CanvasFixture : ::testing::Test {
    Scene scene;
    Input input{scene};
    Object* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    CanvasFixture() {
        input.SetScreenSize(1000, 2000);
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        scaler = canvas->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    }
    RectTransform* Add(const char* name, Object* parent = nullptr) {
        return scene.CreateObject(name, parent ? parent : canvas).AddComponent<RectTransform>();
    }
};

}  // namespace

TEST_F(CanvasFixture, AnchoredRectangles) {
    struct Case {
        const char* name;
        // Gets the object as well as the transform, because scale, position and rotation are set
        // on the object.
        std::function<void(RectTransform&, Object&)> set;
        Rect expected;  // pixels at canvas scale 1
    };
    const std::vector<Case> cases = {
        {"defaults: 100 x 100 in the centre", [](RectTransform&, Object&) {}, R(450, 950, 100, 100)},
        {"bottom-left corner",
         [](RectTransform& rt, Object&) { rt.Place({0, 0}, {10, 20}, {30, 40}); }, R(10, 20, 30, 40)},
        {"top-right corner, offset inward",
         [](RectTransform& rt, Object&) { rt.Place({1, 1}, {-10, -10}, {100, 50}); }, R(890, 1940, 100, 50)},
        {"centre anchors, other pivot",
         [](RectTransform& rt, Object&) {
             // The pivot is the top-left corner and lands 5 right of the centre, at (505, 1000).
             // The height of 10 hangs down from it, so the rectangle starts at 990.
             rt.pivot = {0, 1};
             rt.anchoredPosition = {5, 0};
             rt.sizeDelta = {20, 10};
         },
         R(505, 990, 20, 10)},
        {"stretched with insets",
         [](RectTransform& rt, Object&) { rt.Stretch({10, 20}, {30, 40}); }, R(10, 20, 960, 1940)},
        {"top bar stretched across",
         [](RectTransform& rt, Object&) {
             // The anchors span the full 1000, and the size is added to that span: 1000 - 20 =
             // 980, centred, so it starts at 10. The top edge is 5 below the screen's, at 1995,
             // and the height of 100 brings the bottom to 1895.
             rt.anchorMin = {0, 1};
             rt.anchorMax = {1, 1};
             rt.pivot = {0.5f, 1};
             rt.sizeDelta = {-20, 100};
             rt.anchoredPosition = {0, -5};
         },
         R(10, 1895, 980, 100)},
        {"scaled about the pivot",
         [](RectTransform&, Object& o) { o.SetLocalScale({2, 2, 1}); }, R(400, 900, 200, 200)},
        {"scaled to nothing", [](RectTransform&, Object& o) { o.SetLocalScale({0, 0, 0}); }, R(500, 1000, 0, 0)},
        {"position and rotation of the object play no part",
         [](RectTransform&, Object& o) {
             // The expected rectangle is the same as in the default case, so a layout that took in
             // either value would show up here.
             o.SetLocalPosition({300, 300, 0});
             o.SetLocalRotation(EulerDegrees(0, 0, 45));
         },
         R(450, 950, 100, 100)},
    };
    for (const Case& c : cases) {
        RectTransform* rt = Add(c.name);
        c.set(*rt, rt->object());
        ExpectRect(rt->screenRect(), c.expected, c.name);
    }
}

TEST_F(CanvasFixture, CanvasScaleAndNesting) {
    scaler->scaleFactor = 2.0f;  // canvas units are 2 pixels
    // The canvas measures itself in its own units: 1000 x 2000 pixels at 2 pixels a unit.
    ExpectRect(canvas->GetComponent<Canvas>()->rootLayout().rect, R(0, 0, 500, 1000), "canvas in canvas units");
    RectTransform* panel = Add("panel");
    panel->Place({0, 0}, {50, 50}, {100, 100});
    ExpectRect(panel->screenRect(), R(100, 100, 200, 200), "panel");
    RectTransform* inset = Add("inset", &panel->object());
    // Insets are canvas units too: 5 on each side leave 90 of the panel's 100, which is 180 pixels
    // starting at (50 + 5) * 2 = 110.
    inset->Stretch({5, 5}, {5, 5});
    ExpectRect(inset->screenRect(), R(110, 110, 180, 180), "stretched child");
    // The local rectangle is in canvas units, with the pivot at its origin. The pivot is in the
    // middle, so 90 units run from -45 to 45.
    ExpectRect(inset->rect(), R(-45, -45, 90, 90), "local rectangle around the pivot");
    // A plain object in between has its parent's rectangle.
    Object& plain = scene.CreateObject("plain", &panel->object());
    RectTransform* dot = Add("dot", &plain);
    // The plain object passes on the panel's rectangle, whose centre is (200, 200). An offset of
    // 25 units moves the dot's centre to x = 250, and its 10 units are 20 pixels, so it starts at
    // 240.
    dot->anchoredPosition = {25, 0};
    dot->sizeDelta = {10, 10};
    ExpectRect(ScreenRectOf(plain), R(100, 100, 200, 200), "plain object");
    ExpectRect(dot->screenRect(), R(240, 190, 20, 20), "child of the plain object");
    // Screen points into local units (origin at the pivot: the panel's bottom-left corner,
    // the inset's centre).
    Vector2 local = panel->ScreenToLocal({200, 300});
    // Distance from the pivot in pixels, divided by the scale: (200 - 100) / 2 = 50 and (300 -
    // 100) / 2 = 100.
    EXPECT_NEAR(local.x, 50.0f, 1e-4f);
    EXPECT_NEAR(local.y, 100.0f, 1e-4f);
    local = inset->ScreenToLocal({110, 290});
    // The inset's pivot is at (200, 200) on the screen, so the point is (110 - 200) / 2 = -45 and
    // (290 - 200) / 2 = 45.
    EXPECT_NEAR(local.x, -45.0f, 1e-4f);
    EXPECT_NEAR(local.y, 45.0f, 1e-4f);
    // Placing a pivot on the screen moves only the anchored position.
    dot->SetPivotScreenPosition({300, 400});
    EXPECT_EQ(dot->pivotScreenPosition(), Vector2(300, 400));
    // The dot's anchor is the panel's centre at (200, 200), so the new position is (300 - 200) / 2
    // and (400 - 200) / 2.
    EXPECT_EQ(dot->anchoredPosition, Vector2(50, 100));
    EXPECT_EQ(dot->sizeDelta, Vector2(10, 10));
    EXPECT_TRUE(panel->ContainsScreenPoint({100, 300}));  // edges count
    EXPECT_FALSE(panel->ContainsScreenPoint({99, 300}));
}

TEST_F(CanvasFixture, CanvasFollowsTheScreenSize) {
    RectTransform* full = Add("full");
    full->Stretch();
    // No step follows: the rectangle has to be right as soon as the screen size has changed.
    input.SetScreenSize(640, 480);
    ExpectRect(full->screenRect(), R(0, 0, 640, 480), "after a resize");
    // Under no canvas: laid out on the screen at scale 1.
    RectTransform* loose = scene.CreateObject("loose").AddComponent<RectTransform>();
    // Place uses one point as both anchor and pivot. With the bottom-right corner, the right edge
    // lies on the screen's edge, so the rectangle starts at 640 - 40 = 600.
    loose->Place({1, 0}, {0, 0}, {40, 40});
    ExpectRect(loose->screenRect(), R(600, 0, 40, 40), "no canvas");
}

TEST(CanvasScalerFactor, MatchWidthOrHeight) {
    // At 0 only the width ratio counts and at 1 only the height ratio. At 0.5 the factor is the
    // square root of their product, not their average: for 2048 x 1536 the ratios are about 1.896
    // and 0.8, which gives about 1.232.
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    // Reference 1080 x 1920: a taller phone and a landscape tablet.
    const std::vector<Case> cases = {
        {{1080, 2340}, 0.0f, 1.0f},
        {{1080, 2340}, 0.5f, std::sqrt(2340.0f / 1920.0f)},
        {{1080, 2340}, 1.0f, 2340.0f / 1920.0f},
        {{2048, 1536}, 0.0f, 2048.0f / 1080.0f},
        {{2048, 1536}, 0.5f, std::sqrt(2048.0f / 1080.0f * 1536.0f / 1920.0f)},
        {{2048, 1536}, 1.0f, 1536.0f / 1920.0f},
        {{2048, 1536}, 2.0f, 1536.0f / 1920.0f},  // clamped to 1
        {{540, 960}, 0.3f, 0.5f},                 // same shape: any match
    };
    CanvasScaler s;
    s.referenceResolution = {1080, 1920};
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // A reference side of 0 can't be divided by, so the factor falls back to 1.
    s.referenceResolution = {0, 1920};
    EXPECT_EQ(s.ComputeScaleFactor({1080, 1920}), 1.0f);
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 1.5f;
    // In this mode the screen and the reference play no part, so even a screen of one pixel gives
    // the fixed factor.
    EXPECT_EQ(s.ComputeScaleFactor({1, 1}), 1.5f);
}

TEST_F(CanvasFixture, ScaledCanvasKeepsTheReferenceLayoutOnAnotherScreen) {
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {500, 1000};
    scaler->matchWidthOrHeight = 0.5f;
    RectTransform* button = Add("button");
    button->Place({0.5f, 0}, {0, 100}, {200, 80});
    // Both ratios are 2, so the match value does not matter. The width of 200 becomes 400 about
    // the middle at 500, and the offset of 100 becomes 200.
    ExpectRect(button->screenRect(), R(300, 200, 400, 160), "twice the reference");
}

TEST_F(CanvasFixture, OpacityIsTheProductOfTheGroupsAbove) {
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* panel = Add("panel");
    CanvasGroup* panelGroup = panel->object().AddComponent<CanvasGroup>();
    panelGroup->alpha = 0.5f;
    RectTransform* icon = Add("icon", &panel->object());
    Image* image = icon->object().AddComponent<Image>();
    image->color = Vector4(1, 0, 0, 0.8f);
    EXPECT_NEAR(EffectiveAlpha(icon->object()), 0.25f, 1e-6f);
    // The image's own alpha is multiplied in last: 0.5 * 0.5 * 0.8 = 0.2. The groups leave the
    // colour channels alone.
    EXPECT_NEAR(image->drawColor().a, 0.2f, 1e-6f);
    EXPECT_EQ(image->drawColor().r, 1.0f);

    panelGroup->SetEnabled(false);  // a disabled group does nothing
    EXPECT_NEAR(EffectiveAlpha(icon->object()), 0.5f, 1e-6f);
    panelGroup->SetEnabled(true);
    // The result is 0.5 again, for another reason: before, it was the canvas's value with the
    // panel's group off, and now it is the panel's own with the canvas's left out.
    panelGroup->ignoreParentGroups = true;
    EXPECT_NEAR(EffectiveAlpha(icon->object()), 0.5f, 1e-6f);
    panelGroup->ignoreParentGroups = false;
    icon->object().AddComponent<CanvasGroup>()->alpha = 3.0f;  // clamped to 1
    EXPECT_NEAR(EffectiveAlpha(icon->object()), 0.25f, 1e-6f);

    // One group above is enough to switch the button off, although its own flag is untouched.
    // Blocking rays is a separate setting, so the disabled button still stops a press from
    // reaching what lies behind it.
    panelGroup->interactable = false;
    Button* button = icon->object().AddComponent<Button>();
    EXPECT_FALSE(GroupsAllowInteraction(icon->object()));
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->state(), SelectionState::Disabled);
    EXPECT_TRUE(GroupsBlockRaycasts(icon->object()));
}

TEST_F(CanvasFixture, LinePointsInScreenPixels) {
    RectTransform* area = Add("area");
    area->Place({0, 0}, {100, 100}, {200, 100});
    UILineRenderer* line = area->object().AddComponent<UILineRenderer>();
    // Kept from before the points are set, since setting them must raise the version.
    const uint64_t v = line->version();
    // Relative points are fractions of the rectangle: (0.5, 0.5) of 200 x 100, starting at (100,
    // 100), is (200, 150).
    line->relativeSize = true;
    line->SetPoints({{0, 0}, {1, 1}, {0.5f, 0.5f}});
    EXPECT_GT(line->version(), v);
    EXPECT_EQ(line->ScreenPoints(), (std::vector<Vector2>{{100, 100}, {300, 200}, {200, 150}}));
    // The points are now plain units from the area's bottom-left corner, which is also its pivot
    // here.
    line->relativeSize = false;
    line->SetPoints({{10, 10}});
    EXPECT_EQ(line->ScreenPoints(), (std::vector<Vector2>{{110, 110}}));
}

TEST_F(CanvasFixture, GridPlacesActiveChildrenAndFitsItsHeight) {
    RectTransform* list = Add("list");
    list->Place({0, 1}, {0, 0}, {200, 0});
    GridLayout* grid = list->object().AddComponent<GridLayout>();
    grid->columns = 2;
    grid->cellSize = {50, 40};
    grid->spacing = {10, 5};
    // The expected numbers take 5 as the space at the left, 7 at the top and 3 at the bottom.
    grid->padding = {5, 0, 7, 3};
    grid->fitHeight = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(Add("cell", &list->object()));
    // Three cells remain. The third object moves up into the second place, at x = 5 + 50 + 10 =
    // 65, and the fourth starts the next row.
    cells[1]->object().SetActive(false);
    grid->Apply();
    // Two rows, with the gap between them and the padding at both ends, make 95. The height was 0
    // before Apply.
    EXPECT_FLOAT_EQ(list->sizeDelta.y, 7 + 40 + 5 + 40 + 3);
    ExpectRect(cells[0]->screenRect(), R(5, 2000 - 7 - 40, 50, 40), "first cell");
    ExpectRect(cells[2]->screenRect(), R(65, 2000 - 7 - 40, 50, 40), "second (the hidden one is skipped)");
    // The second row ends 40 + 5 + 40 = 85 below the top padding.
    ExpectRect(cells[3]->screenRect(), R(5, 2000 - 7 - 85, 50, 40), "next row");
}

TEST_F(CanvasFixture, CopiesKeepSettingsButNotListenersAndPointAtTheirOwnParts) {
    Object& tpl = scene.CreateTemplate("tile");
    tpl.AddComponent<RectTransform>()->Place({0, 0}, {1, 2}, {3, 4});
    Button* b = tpl.AddComponent<Button>();
    b->interactable = false;
    int clicks = 0;
    b->onClick += [&] { ++clicks; };
    Object& content = scene.CreateTemplateChild("content", tpl);
    RectTransform* contentRt = content.AddComponent<RectTransform>();
    ScrollRect* list = tpl.AddComponent<ScrollRect>();
    // The list refers to a child of the template. In a copy this must lead to the copy's own
    // child; otherwise scrolling the copy would move the template's content.
    list->content = contentRt;
    Label* label = tpl.AddComponent<Label>();
    label->text = "<color=red>x";

    Object& copy = scene.Instantiate(tpl, canvas);
    EXPECT_EQ(copy.GetComponent<RectTransform>()->sizeDelta, Vector2(3, 4));
    Button* cb = copy.GetComponent<Button>();
    ASSERT_NE(cb, nullptr);
    EXPECT_FALSE(cb->interactable);
    // Listeners stay behind with the template, so whoever makes a copy has to subscribe to it
    // again.
    EXPECT_TRUE(cb->onClick.Empty());
    EXPECT_EQ(copy.GetComponent<ScrollRect>()->content.get(), copy.FindDirectChild("content")->GetComponent<RectTransform>());
    EXPECT_EQ(copy.GetComponent<Label>()->displayText(), "x");
    EXPECT_EQ(clicks, 0);
}

TEST_F(CanvasFixture, AMaximumSizeKeepsAReadableColumnAboutItsPivot) {
    struct Case {
        const char* name;
        Vector2 maxSize;
        Vector2 pivot;
        Rect expected;
    };
    // A column stretched over the 1000 x 2000 canvas, inset 100 at the top and bottom.
    const std::vector<Case> cases = {
        {"no limit", {0, 0}, {0.5f, 0.5f}, R(0, 100, 1000, 1800)},
        {"narrower, centred", {600, 0}, {0.5f, 0.5f}, R(200, 100, 600, 1800)},
        {"narrower, kept left", {600, 0}, {0.0f, 0.5f}, R(0, 100, 600, 1800)},
        {"a limit above the size does nothing", {1200, 3000}, {0.5f, 0.5f}, R(0, 100, 1000, 1800)},
        // The pivot at the top: the 1800 of height hang from the top edge, cut to 900.
        {"both axes, hanging from the top", {600, 900}, {0.5f, 1.0f}, R(200, 1100, 600, 900)},
    };
    for (const Case& c : cases) {
        RectTransform* column = Add(c.name);
        column->Stretch(Vector2(0, 100), Vector2(0, 100));
        // Changed after Stretch, which leaves the anchored position as it was. With equal insets
        // and the pivot at 1, the top edge therefore lies on the canvas's top at 2000 and not at
        // 1900, and a height cut to 900 starts at 1100.
        column->pivot = c.pivot;
        // A limit of 0 leaves that axis free. What is cut off is shared out by the pivot: from
        // 1000 to 600 with the pivot at 0.5, each side loses 200, and at 0 the left edge stays.
        column->maxSize = c.maxSize;
        ExpectRect(column->screenRect(), c.expected, c.name);
    }
}

TEST(CanvasScaler, ExpandFitsTheWholeReferenceShrinkCoversTheScreen) {
    // Expand takes the smaller of the two ratios and Shrink the larger. For 1280 x 720 they are
    // 0.375 and about 1.185: at 0.375 the canvas is about 3413 x 1920 units and holds the whole
    // reference, while at 1.185 it is 1080 wide but only about 608 high.
    struct Case {
        Vector2 screen;
        ScreenMatchMode mode;
        float expected;
    };
    const Case cases[] = {
        {{1280, 720}, ScreenMatchMode::Expand, 720.0f / 1920.0f},
        {{1280, 720}, ScreenMatchMode::Shrink, 1280.0f / 1080.0f},
        {{540, 960}, ScreenMatchMode::Expand, 0.5f},
        {{540, 960}, ScreenMatchMode::Shrink, 0.5f},
        {{1080, 2340}, ScreenMatchMode::Expand, 1.0f},
        {{1080, 2340}, ScreenMatchMode::Shrink, 2340.0f / 1920.0f},
    };
    CanvasScaler s;
    s.referenceResolution = {1080, 1920};
    for (const Case& c : cases) {
        s.screenMatchMode = c.mode;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y << " " << ToString(c.mode);
    }
}

TEST(CanvasScaler, AMinimumCanvasSizeKeepsAPhoneColumnOnALandscapeScreen) {
    // The minimum can only lower the factor, which gives the canvas more units. 1280 x 720 at
    // match 0.5 gives 2 / 3, a canvas of 1920 x 1080; that is under 1400 high, so the factor drops
    // to 720 / 1400. 1080 x 2400 would be about 966 wide, so there it is the width that brings the
    // factor down to 1.
    struct Case {
        Vector2 screen;
        float expected;  // the factor: the canvas is screen / factor units
    };
    // Reference 1080 x 1920 at match 0.5, at least 1080 x 1400 units.
    const Case cases[] = {
        {{540, 960}, 0.5f},                 // the reference shape: untouched
        {{480, 800}, std::sqrt(480.0f / 1080.0f * 800.0f / 1920.0f)},  // 1116 x 1860: untouched
        {{1280, 720}, 720.0f / 1400.0f},    // 1080 units tall at match 0.5: lowered to 1400
        {{1920, 1080}, 1080.0f / 1400.0f},
        {{1080, 2400}, 1.0f},               // a tall phone keeps 1080 units across
        {{1000, 1000}, std::sqrt(1000.0f / 1080.0f * 1000.0f / 1920.0f)},  // 1440 square: untouched
    };
    CanvasScaler s;
    s.referenceResolution = {1080, 1920};
    s.matchWidthOrHeight = 0.5f;
    s.minCanvasSize = {1080, 1400};
    for (const Case& c : cases) {
        const float f = s.ComputeScaleFactor(c.screen);
        EXPECT_NEAR(f, c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // Checks the rule itself for each case, whatever the expected factor. The small slack is
        // for float rounding.
        EXPECT_GE(c.screen.x / f, 1080.0f - 0.01f);
        EXPECT_GE(c.screen.y / f, 1400.0f - 0.01f);
    }
    // Expand and Shrink keep the floor too.
    s.screenMatchMode = ScreenMatchMode::Shrink;
    // Shrink alone would give about 1.185 and a canvas about 608 units high, so the minimum
    // decides here as well.
    EXPECT_NEAR(s.ComputeScaleFactor({1280, 720}), 720.0f / 1400.0f, 1e-5f);
}

TEST_F(CanvasFixture, AFlexibleGridTakesTheColumnsThatFitAndCentresItsCells) {
    struct Case {
        const char* name;
        float width;
        int columns;                 // expected
        std::vector<Rect> expected;  // the five cells, screen pixels (the list's top at 2000)
    };
    // Five 100 x 50 cells, 20 apart, at most three a row, centred both ways in a 300 tall list.
    const Case cases[] = {
        {"narrow: one column, taller than the list, so it overhangs both ends alike",
         150,
         1,
         {R(25, 1965, 100, 50), R(25, 1895, 100, 50), R(25, 1825, 100, 50), R(25, 1755, 100, 50), R(25, 1685, 100, 50)}},
        {"two fit, the last row centred",
         260,
         2,
         {R(20, 1895, 100, 50), R(140, 1895, 100, 50), R(20, 1825, 100, 50), R(140, 1825, 100, 50), R(80, 1755, 100, 50)}},
        {"wide: three at most",
         1000,
         3,
         {R(330, 1860, 100, 50), R(450, 1860, 100, 50), R(570, 1860, 100, 50), R(390, 1790, 100, 50), R(510, 1790, 100, 50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* list = Add("list");
        list->Place({0, 1}, {0, 0}, {c.width, 300});
        GridLayout* grid = list->object().AddComponent<GridLayout>();
        // With flexible columns this is the upper limit, not the count. The width decides: n cells
        // need 100 * n + 20 * (n - 1), so 260 holds two (220) but not three (340).
        grid->columns = 3;
        grid->flexibleColumns = true;
        grid->cellSize = {100, 50};
        grid->spacing = {20, 20};
        // Each row is centred by itself and the rows as a block. In the wide case, three cells
        // take 340 of 1000 and start at 330, while the last two take 220 and start at 390. In the
        // narrow case, five rows need 330 of 300, so the block sticks out by 15 at the top and
        // bottom.
        grid->childAlignment = {0.5f, 0.5f};
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i) cells.push_back(Add("cell", &list->object()));
        grid->Apply();
        EXPECT_EQ(grid->usedColumns(), c.columns);
        for (size_t i = 0; i < cells.size(); ++i) ExpectRect(cells[i]->screenRect(), c.expected[i], "cell " + std::to_string(i));
        scene.Destroy(&list->object());
    }
}

TEST_F(CanvasFixture, AResponsiveRectTakesTheLandscapePlacementWhenTheScreenTurns) {
    RectTransform* panel = Add("panel");
    panel->Place({0.5f, 0.5f}, {0, 100}, {400, 300});
    ResponsiveRect& r = ResponsiveRect::On(panel->object());
    // Only the landscape placement is given. The portrait one is what the panel was placed with,
    // as the check after turning back shows.
    r.landscape = RectPlacement::Placed({0, 0.5f}, {50, 0}, {600, 200});
    r.Apply();
    EXPECT_FALSE(r.IsLandscape());
    ExpectRect(panel->screenRect(), R(300, 950, 400, 300), "portrait: as it was placed");

    input.SetScreenSize(2000, 1000);
    r.Apply();
    EXPECT_TRUE(r.IsLandscape());
    // The anchor is the middle of the left edge, at y = 500 on this screen, so a height of 200
    // runs from 400 to 600.
    ExpectRect(panel->screenRect(), R(50, 400, 600, 200), "landscape: at the left edge");

    // A square screen is not landscape; turning back restores the first placement.
    input.SetScreenSize(1000, 1000);
    r.Apply();
    EXPECT_FALSE(r.IsLandscape());
    // Apply has overwritten the panel's own values in the meantime, so the first placement must
    // have been kept elsewhere to come back.
    EXPECT_EQ(panel->anchoredPosition, Vector2(0, 100));

    // It applies itself in the late step.
    input.SetScreenSize(2000, 1000);
    scene.Step(1.0f / 60.0f);
    EXPECT_EQ(panel->sizeDelta, Vector2(600, 200));
}

TEST_F(CanvasFixture, ATagRowShowsTheWordsOfItsTextAsChipsThatFitTheRow) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        {"commas", "yellow,summer,hat", {"yellow", "summer", "hat"}},
        {"commas and spaces, empty pieces skipped", " red, ,floral  hat,", {"red", "floral", "hat"}},
        {"more than fit: the rest left out", "one,two,three,four,five,six,seven,eight,nine,ten", {"one", "two", "three", "four"}},
        {"nothing", "", {}},
    };
    Object& bar = scene.CreateObject("Bar", canvas);
    bar.AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {600, 50});
    // The row is 560 wide, which is the width the chips have to fit into; the words that no longer
    // fit are dropped from tags() as well as from the screen.
    ui::TagRow& row = ui::TagRowOn(scene, bar, "Tags", anchors::kCenter, {0, 0}, {560, 50});
    Label& source = *scene.CreateObject("Source", &bar).AddComponent<Label>();
    row.source = Ref<Label>(&source);
    row.emptyText = "none yet";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.text = "<color=red>" + c.text;  // the markup is not a tag
        // The row reads its source label during the step, so the new text shows only after it.
        scene.Step(1.0f / 60.0f);
        EXPECT_EQ(row.tags(), c.tags);
        const Rect rowRect = row.object().GetComponent<RectTransform>()->screenRect();
        std::vector<std::string> chips;
        // Lies far left of any chip, so the first one passes the side by side check.
        float lastRight = -1e9f;
        for (const auto& chip : row.object().children()) {
            // Chips of the case before can still be listed among the children after they are
            // destroyed, and must not be counted again.
            if (chip->IsDestroyed()) continue;
            const Rect r = chip->GetComponent<RectTransform>()->screenRect();
            // The placeholder may appear only when there are no tags. It is kept out of the chips,
            // so the list compared at the end stays empty in that case.
            if (chip->name() == "Empty") {
                EXPECT_TRUE(c.tags.empty());
                EXPECT_EQ(chip->GetComponent<Label>()->text, "none yet");
                continue;
            }
            chips.push_back(chip->FindDirectChild("Text")->GetComponent<Label>()->text);
            EXPECT_GE(r.min.x, rowRect.min.x - 0.01f);
            EXPECT_LE(r.max.x, rowRect.max.x + 0.01f);
            EXPECT_GT(r.min.x, lastRight) << "chips side by side";
            lastRight = r.max.x;
        }
        // The chips on the screen must agree with tags() in number, order and text.
        EXPECT_EQ(chips, c.tags);
    }
}
