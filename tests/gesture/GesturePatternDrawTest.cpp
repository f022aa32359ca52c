// The template drawing on the pose screen: one line list of segments.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gesture/GesturePatternDraw.h"
#include "tests/gesture/GestureShapes.h"

using eng::Vector2;
using namespace shapes;

namespace {

struct DrawFixture {
    eng::Scene scene;
    GesturePatternDraw* draw = nullptr;

    explicit DrawFixture(Vector2 size = {400, 400}) {
        eng::Object& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        canvas.AddComponent<eng::CanvasScaler>()->uiScaleMode = eng::ScaleMode::ConstantPixelSize;
        eng::Object& o = scene.CreateObject("Pattern", &canvas);
        o.AddComponent<eng::RectTransform>()->Place({0, 0}, {0, 0}, size);
        draw = o.AddComponent<GesturePatternDraw>();
    }
};

using Segments = std::vector<std::pair<Vector2, Vector2>>;

Segments SegmentsOf(const std::vector<Vector2>& points) {
    Segments out;
    for (size_t i = 0; i + 1 < points.size(); i += 2) out.emplace_back(points[i], points[i + 1]);
    return out;
}

void ExpectNear(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
}

}  // namespace

TEST(GesturePatternDraw, OpenStrokesAreSegmentsAndClosedOnesJoinTheirStart) {
    DrawFixture f;
    // A closed triangle and an open stroke, authored in the unit square.
    f.draw->fitToRect = false;
    f.draw->SetPattern(Pattern("Mixed",
                               Data({Line({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.5f, 0.9f}}, true),
                                     Line({{0.2f, 0.5f}, {0.8f, 0.5f}})}),
                               false, false));
    EXPECT_TRUE(f.draw->lineList);
    EXPECT_TRUE(f.draw->relativeSize);
    const Segments s = SegmentsOf(f.draw->points);
    const Segments expected = {{{0.1f, 0.1f}, {0.9f, 0.1f}},
                               {{0.9f, 0.1f}, {0.5f, 0.9f}},
                               {{0.5f, 0.9f}, {0.1f, 0.1f}},  // back to the start
                               {{0.2f, 0.5f}, {0.8f, 0.5f}}};
    EXPECT_EQ(s, expected);
    EXPECT_EQ(f.draw->points.size() % 2, 0u);
}

TEST(GesturePatternDraw, FittingKeepsTheShapeCentredOnAnyRectangle) {
    DrawFixture f({800, 400});
    // A square authored in pixels, far from the origin.
    f.draw->SetPattern(Pattern("Square", Data({Line({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, true)}), false,
                               false));
    const auto screen = f.draw->ScreenPoints();
    ASSERT_EQ(screen.size(), 8u);
    // The 400 x 400 square sits in the middle of the 800 x 400 rectangle.
    ExpectNear(screen[0], {200, 0}, "first corner");
    ExpectNear(screen[1], {600, 0}, "second corner");
    ExpectNear(screen[3], {600, 400}, "third corner");
    ExpectNear(screen[5], {200, 400}, "fourth corner");
}

TEST(GesturePatternDraw, MarksSitOnEachStrokesLastPointOnlyWhenSized) {
    auto pattern = Pattern("Two", Data({Line({{0, 0}, {1, 0}}), Line({{0.5f, 0.5f}})}), false, false);
    struct Case {
        float markSize;
        size_t segments;  // the line, plus two wings or a cross per stroke
    };
    for (const Case& c : {Case{0.0f, 1}, Case{-2.0f, 1}, Case{20.0f, 5}}) {
        DrawFixture f;
        f.draw->fitToRect = false;
        f.draw->markSize = c.markSize;
        f.draw->SetPattern(pattern);
        const Segments s = SegmentsOf(f.draw->ScreenPoints());
        ASSERT_EQ(s.size(), c.segments) << c.markSize;
        if (c.segments == 1) continue;
        // The arrowhead's wings start at the end of the line, reach back markSize pixels.
        for (size_t i = 1; i <= 2; ++i) {
            ExpectNear(s[i].first, {400, 0}, "wing start");
            EXPECT_NEAR(glm::length(s[i].second - s[i].first), 20.0f, 1e-3f);
            EXPECT_LT(s[i].second.x, 400.0f);
        }
        // The one-point stroke gets a cross centred on it.
        ExpectNear((s[3].first + s[3].second) * 0.5f, {200, 200}, "cross centre");
        ExpectNear((s[4].first + s[4].second) * 0.5f, {200, 200}, "cross centre");
    }
}

TEST(GesturePatternDraw, NoPatternDrawsNothingAndCopiesKeepThePattern) {
    DrawFixture f;
    f.draw->SetPattern(Pattern("Line", Data({Line({{0, 0}, {1, 1}})}), false, false));
    EXPECT_FALSE(f.draw->points.empty());
    eng::Object& copy = f.scene.Instantiate(f.draw->object(), f.draw->object().parent());
    auto* copied = copy.GetComponent<GesturePatternDraw>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->pattern, f.draw->pattern);
    const uint64_t version = f.draw->version();
    f.draw->SetPattern(nullptr);
    EXPECT_TRUE(f.draw->points.empty());
    EXPECT_GT(f.draw->version(), version);  // the front end redraws
}
