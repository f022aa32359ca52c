// Touch strokes made from a template, and the bot's path: those strokes through the real input,
// EventSystem and DrawDetector.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gesture/PatternStrokes.h"
#include "tests/gesture/DrawWorld.h"
#include "tests/gesture/GestureContent.h"
#include "tests/gesture/GestureShapes.h"

using eng::Vector2;
using namespace shapes;

namespace {

// Side 800 from corner 100, as the fixed-area test's numbers show. It is handed to the stroke
// maker as the target rectangle in every test here.
const eng::Rect kArea{{DrawWorld::kAreaMin, DrawWorld::kAreaMin},
                      {DrawWorld::kAreaMin + DrawWorld::kAreaSize, DrawWorld::kAreaMin + DrawWorld::kAreaSize}};

// The line runs from x 0.1 to 0.9 and is wider than the 0.6 square, so it alone sets the
// horizontal fit. The first test relies on this when it expects the line's ends at the margins.
std::shared_ptr<GesturePattern> SquareAndLine() {
    return Pattern("SquareAndLine",
                   Data({Line({{0.2f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}}, true),
                         Line({{0.1f, 0.1f}, {0.9f, 0.1f}})}),
                   false, false);
}

}  // namespace

TEST(PatternStrokes, SeededNaturalStrokesInsideTheArea) {
    auto pattern = SquareAndLine();
    PatternStrokeOptions options;
    const auto strokes = PatternStrokes(*pattern, kArea, options);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(PatternStrokes(*pattern, kArea, options), strokes);  // same seed, same strokes
    options.seed = 2;
    EXPECT_NE(PatternStrokes(*pattern, kArea, options), strokes);

    // Jitter is a fraction of the width left between the margins, so this is the furthest a point
    // may be pushed, in area units. The bounds below are built from it.
    const float wobble = options.jitter * kArea.width() * (1.0f - 2.0f * options.margin);
    for (const auto& stroke : strokes) {
        // The template has only four and two points, so this shows that the strokes were filled in
        // between the corners.
        ASSERT_GT(stroke.size(), 20u);
        for (size_t i = 0; i < stroke.size(); ++i) {
            EXPECT_TRUE(kArea.Contains(stroke[i])) << eng::ToString(stroke[i]);
            if (i == 0) continue;
            const float step = glm::length(stroke[i] - stroke[i - 1]);
            // Two neighbouring points never coincide.
            EXPECT_GT(step, 0.0f);
            // Neighbours may be pushed in opposite directions, one wobble each, on top of the
            // regular spacing.
            EXPECT_LE(step, options.spacing + 2.0f * wobble);
        }
    }
    // The closed stroke comes back to where it began.
    EXPECT_LE(glm::length(strokes[0].back() - strokes[0].front()), 2.0f * wobble);
    // Fitted with the shape kept: the widest stroke spans the area less its margins.
    EXPECT_NEAR(strokes[1].front().x, kArea.min.x + options.margin * kArea.width(), wobble + 0.01f);
    EXPECT_NEAR(strokes[1].back().x, kArea.max.x - options.margin * kArea.width(), wobble + 0.01f);
}

TEST(PatternStrokes, FixedAreaPlacesTheUnitSquareOnTheArea) {
    auto pattern = Pattern("Dot line", Data({Line({{0.25f, 0.5f}, {0.75f, 0.5f}})}), false, false);
    PatternStrokeOptions options;
    // The template's own coordinates now place it, without fitting or margins: 100 + 0.25 * 800 =
    // 300 and 100 + 0.75 * 800 = 700. Fitting would have stretched the half-width line instead.
    options.fixedArea = true;
    // Without jitter the end points can be compared exactly.
    options.jitter = 0.0f;
    const auto strokes = PatternStrokes(*pattern, kArea, options);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].front(), Vector2(300, 500));
    EXPECT_EQ(strokes[0].back(), Vector2(700, 500));
}

TEST(PatternStrokes, TheBotsStrokesAreRecognisedThroughTheDrawDetector) {
    struct Mode {
        const char* name;
        bool fixedArea;
    };
    for (const Mode& mode : {Mode{"fitted", false}, Mode{"fixed area", true}}) {
        for (const char* location : content::kLocations) {
            const auto patterns = content::LocationPatterns(location);
            for (int index = 0; index < content::kPatternsPerLocation; ++index) {
                const std::string name = content::PatternName(location, index);
                ASSERT_TRUE(patterns[index]) << name;
                // A new world for each pattern keeps results of earlier patterns out of w.results.
                // The detector's fixedArea must agree with the one in the stroke options below, or
                // drawing and template would be placed by different rules.
                DrawWorld w([&](DrawDetector& d) { d.fixedArea = mode.fixedArea; });
                // The pose template first; the location's others are searched as well.
                w.recognizer->patterns = {patterns[index]};
                for (int other = 0; other < content::kPatternsPerLocation; ++other)
                    if (other != index) w.recognizer->patterns.push_back(patterns[other]);

                PatternStrokeOptions options;
                options.seed = 7 + static_cast<uint64_t>(index);
                options.fixedArea = mode.fixedArea;
                // Each stroke settles before the next begins, so a pattern of several strokes can
                // leave several results, the earlier ones from an unfinished drawing.
                for (const auto& stroke : PatternStrokes(*patterns[index], kArea, options)) w.DrawAndSettle(stroke);

                // Earlier strokes alone are not accepted as anything; the last attempt is the pattern.
                ASSERT_FALSE(w.results.empty()) << mode.name << " " << name;
                for (size_t i = 0; i + 1 < w.results.size(); ++i)
                    EXPECT_TRUE(RecognitionResult::IsEmpty(w.results[i]))
                        << mode.name << " " << name << " attempt " << i;
                const RecognitionResultPtr& last = w.results.back();
                // Stops here on an empty result, whose gesture is null, before the lines below
                // read its id.
                ASSERT_FALSE(RecognitionResult::IsEmpty(last)) << mode.name << " " << name;
                EXPECT_EQ(last->gesture->id, name) << mode.name;
                EXPECT_GT(last->score.score(), 0.9f) << mode.name << " " << name;
            }
        }
    }
}
