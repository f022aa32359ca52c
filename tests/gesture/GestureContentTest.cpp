// The shipped gesture patterns: well-formed, each recognises itself, and the patterns of one
// location are told apart.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gesture/PatternStrokes.h"
#include "gesture/Recognizer.h"
#include "tests/gesture/GestureContent.h"

using eng::Vector2;

namespace {

// A score below this counts as not accepted in the tests here; change it together with the
// detector's default, since nothing ties the two together.
constexpr float kDefaultScoreToAccept = 0.8f;  // the draw detector's default threshold
constexpr int kDefaultMaxLines = 2;            // the draw detector's default stroke limit

const eng::Rect kArea{{100, 100}, {900, 900}};

// Makes an imitation hand drawing of the pattern, with the seed choosing the variation. Every
// stroke is handed over as open, even where the pattern's own line is closed, so only the pattern
// can tell the recognizer that a shape is a loop.
GestureData Drawing(const GesturePattern& pattern, uint64_t seed, bool fixedArea) {
    PatternStrokeOptions options;
    options.seed = seed;
    options.fixedArea = fixedArea;
    // Fixed-area drawings arrive mapped into the area's unit square.
    const eng::Rect area = fixedArea ? eng::Rect{{0, 0}, {1, 1}} : kArea;
    GestureData out;
    for (auto& points : PatternStrokes(pattern, area, options))
        out.lines.push_back(GestureLine{std::move(points), false});
    return out;
}

// The recognizer holds this one pattern, so the score belongs to it and not to the best of
// several. normalizeScale has to suit the drawing: true for one made in kArea's pixels, false for
// one already in the unit square.
float ScoreAgainst(const std::shared_ptr<GesturePattern>& pattern, const GestureData& drawing, bool normalizeScale) {
    Recognizer recognizer;
    recognizer.patterns = {pattern};
    return recognizer.Recognize(drawing, normalizeScale)->score.score();
}

}  // namespace

TEST(GestureContent, EveryLocationHasThreeWellFormedPatterns) {
    for (const char* location : content::kLocations) {
        // Both flags gather over the patterns of one location and start afresh for the next, so
        // each location needs its own closed shape and its own open two-stroke shape.
        bool closed = false, multiStroke = false;
        for (int i = 0; i < content::kPatternsPerLocation; ++i) {
            const std::string name = content::PatternName(location, i);
            auto pattern = content::LoadPattern(name);
            // An assertion, not an expectation, because the lines below dereference the pattern.
            ASSERT_TRUE(pattern) << name;
            EXPECT_EQ(pattern->id, name);
            const auto& lines = pattern->gesture.lines;
            // Drawable with the draw detector's default stroke limit.
            EXPECT_GE(lines.size(), 1u) << name;
            EXPECT_LE(lines.size(), static_cast<size_t>(kDefaultMaxLines)) << name;
            for (const GestureLine& line : lines) {
                closed = closed || line.closedLine;
                for (const Vector2& p : line.points) {
                    // Authored in the unit square, so they also serve fixed-area drawing.
                    EXPECT_TRUE(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f) << name;
                }
            }
            // The size test comes first so that lines[1] is read only when it exists.
            multiStroke = multiStroke || (lines.size() > 1 && !lines[0].closedLine && !lines[1].closedLine);
        }
        EXPECT_TRUE(closed) << location << " has no closed shape";
        EXPECT_TRUE(multiStroke) << location << " has no open multi-stroke shape";
    }
}

TEST(GestureContent, EachPatternRecognisesItselfAndAJitteredCopy) {
    for (const char* location : content::kLocations) {
        for (const auto& pattern : content::LocationPatterns(location)) {
            ASSERT_TRUE(pattern) << location;
            // The pattern's own gesture, closed flags included, goes in without jitter, so the bar
            // can sit close to a perfect 1.
            EXPECT_GT(ScoreAgainst(pattern, pattern->gesture, true), 0.99f) << pattern->id;
            // Four seeds in two modes give eight drawings per pattern. The scale flag is the
            // opposite of fixedArea: unit-square drawings are compared where they lie, pixel
            // drawings are first scaled to fit.
            for (uint64_t seed = 1; seed <= 4; ++seed)
                for (bool fixedArea : {false, true})
                    EXPECT_GT(ScoreAgainst(pattern, Drawing(*pattern, seed, fixedArea), !fixedArea), 0.9f)
                        << pattern->id << " seed " << seed << (fixedArea ? " fixed area" : "");
        }
    }
}

TEST(GestureContent, ThePatternsOfALocationAreToldApart) {
    for (const char* location : content::kLocations) {
        const auto patterns = content::LocationPatterns(location);
        for (const auto& drawn : patterns) {
            ASSERT_TRUE(drawn) << location;
            for (uint64_t seed = 1; seed <= 3; ++seed) {
                const GestureData drawing = Drawing(*drawn, seed, false);
                // The drawn pattern's own score is the bar for the others. A fixed limit alone
                // would not show that the right pattern wins for this seed.
                const float own = ScoreAgainst(drawn, drawing, true);
                for (const auto& other : patterns) {
                    // Comparing pointers is enough, as both loops walk the same vector.
                    if (other == drawn) continue;
                    const float score = ScoreAgainst(other, drawing, true);
                    EXPECT_LT(score, own) << drawn->id << " drawn, " << other->id << " scored";
                    // Never accepted as the other either.
                    EXPECT_LT(score, kDefaultScoreToAccept) << drawn->id << " drawn, " << other->id << " scored";
                }
                // The first stroke of a two-stroke pattern, tried alone after it is drawn, is
                // accepted as nothing.
                if (drawing.lines.size() > 1) {
                    // The loop below does not skip the drawn pattern: half of a two-stroke shape
                    // must not pass for the whole shape either.
                    GestureData first;
                    first.lines = {drawing.lines[0]};
                    for (const auto& other : patterns)
                        EXPECT_LT(ScoreAgainst(other, first, true), kDefaultScoreToAccept)
                            << drawn->id << "'s first stroke, " << other->id << " scored";
                }
            }
        }
    }
}
