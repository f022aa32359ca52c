/*
 * Pins down with small shapes and worked numbers how strokes become distances, a score and a
 * winning template. The tests go from the inside out: score arithmetic, then closing, scaling and
 * resampling strokes, then direction and curvature lists with their distances, then stroke orders
 * and the split over threads, and last whole searches. In the calls to Pattern the first flag
 * fixes the stroke order and the second the stroke direction. A perfect match scores 1, while an
 * empty search has the largest float in every distance and so scores 0.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "gesture/Recognizer.h"
#include "tests/gesture/GestureShapes.h"

using eng::Vector2;
using namespace shapes;

namespace {

// The distance that stands for "not comparable" or "nothing found". It is far beyond the 50 at
// which a part of the score reaches 0.
constexpr float kMax = std::numeric_limits<float>::max();

void ExpectNoMatch(const RecognitionResult& r) {
    EXPECT_EQ(r.gesture, nullptr);
    EXPECT_EQ(r.score.positionDistance, kMax);
    EXPECT_EQ(r.score.curvatureDistance, kMax);
    EXPECT_EQ(r.score.angleDistance, kMax);
    EXPECT_EQ(r.score.score(), 0.0f);
}

// Compares exactly, without tolerance: a drawing that goes through the same steps as its template
// must come out with equal points.
void ExpectExactlyOne(const Score& s) {
    EXPECT_EQ(s.positionDistance, 0.0f);
    EXPECT_EQ(s.curvatureDistance, 0.0f);
    EXPECT_EQ(s.angleDistance, 0.0f);
    EXPECT_EQ(s.score(), 1.0f);
}

// An L: not symmetric, so a stroke drawn backwards really differs.
std::vector<Vector2> Ell() {
    std::vector<Vector2> v = Segment({0.1f, 0.9f}, {0.1f, 0.1f}, 15);
    std::vector<Vector2> foot = Segment({0.1f, 0.1f}, {0.6f, 0.1f}, 10);
    // Skips the foot's first point, which is the corner already at the end of the upright. The
    // shape has 15 + 10 - 1 = 24 points.
    v.insert(v.end(), foot.begin() + 1, foot.end());
    return v;
}

GestureData Cross() { return Data({Line(Segment({0, 0}, {1, 1}, 12)), Line(Segment({1, 0}, {0, 1}, 12))}); }

// The same two strokes in the other order, each still drawn in its own direction, so only the
// order differs from Cross.
GestureData CrossSwapped() { return Data({Line(Segment({1, 0}, {0, 1}, 12)), Line(Segment({0, 0}, {1, 1}, 12))}); }

// One thread by default, so that equal scores have a predictable winner.
Recognizer With(std::vector<std::shared_ptr<GesturePattern>> patterns, int threads = 1) {
    Recognizer r;
    r.patterns = std::move(patterns);
    r.numberOfThreads = threads;
    return r;
}

}  // namespace

// ------------------------------------------------------------------ Score and result

TEST(Score, PositionWeighsFourTimesAsMuchAsEachOtherDistance) {
    struct Row {
        Score s;
        float expected;
    };
    // Each distance d gives a part 1 - d / 50, kept between 0 and 1, and the parts are weighted 4,
    // 1 and 1 and divided by 6. A position distance of 25 gives (4 * 0.5 + 1 + 1) / 6 = 0.67, a
    // curvature distance of 25 gives 5.5 / 6 = 0.92.
    const Row rows[] = {
        {{0, 0, 0}, 1.0f},
        {{50, 50, 50}, 0.0f},
        {{25, 0, 0}, (4 * 0.5f + 1 + 1) / 6},
        {{0, 25, 0}, (4 + 0.5f + 1) / 6},
        {{0, 0, 25}, (4 + 1 + 0.5f) / 6},
        {{100, 0, 0}, 2.0f / 6},  // each part clamps at 0
        {{-10, -10, -10}, 1.0f},   // and at 1
        {Score::MaxDistance, 0.0f},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(r.s.score(), r.expected) << r.s.positionDistance;
}

TEST(Score, ComparisonsLookOnlyAtTheScore) {
    const Score closerPoints{0, 30, 30};  // (4 + 0.4 + 0.4) / 6 = 0.8
    const Score better{12.5f, 0, 0};      // (3 + 1 + 1) / 6 = 0.83
    EXPECT_TRUE(better > closerPoints);
    EXPECT_TRUE(closerPoints < better);
    // Both score (4 + 1 + 0) / 6 = 0.83, so each is at once >= and <= the other although their
    // fields differ. The operators therefore cannot tell whether two scores are identical.
    const Score a{0, 50, 0}, b{0, 0, 50};  // different distances, same score
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(a < b);
    EXPECT_TRUE(a >= b);
    EXPECT_TRUE(a <= b);
}

TEST(Score, InitMaxSetsEveryDistanceToTheLargestFloat) {
    Score s{1, 2, 3};
    s.InitMax();
    EXPECT_EQ(s.positionDistance, 3.4028235e38f);
    EXPECT_EQ(s.curvatureDistance, 3.4028235e38f);
    EXPECT_EQ(s.angleDistance, 3.4028235e38f);
    EXPECT_EQ(s.score(), 0.0f);
    EXPECT_EQ(Score::MaxDistance.angleDistance, 3.4028235e38f);
}

TEST(RecognitionResult, EmptyIsOneSharedInstanceKnownByIdentityNotContent) {
    const RecognitionResultPtr& empty = RecognitionResult::Empty();
    // Compares the pointers, so both calls must hand out the same object.
    EXPECT_EQ(empty, RecognitionResult::Empty());
    EXPECT_EQ(empty->gesture, nullptr);
    EXPECT_EQ(empty->score.score(), 1.0f);  // why content must never be used to spot it
    EXPECT_TRUE(RecognitionResult::IsEmpty(empty));
    // Equal in content but at another address, which is enough to make it not empty.
    RecognitionResultPtr lookAlike = std::make_shared<RecognitionResult>(*empty);
    EXPECT_FALSE(RecognitionResult::IsEmpty(lookAlike));
}

// ------------------------------------------------------------------ normalisation

TEST(Normalisation, ClosedStrokeGetsAPointNinetyNinePercentOfTheWayBack) {
    // The last point is (10, 10) and the first (0, 0), so the added point is 10 - 0.99 * 10 = 0.1
    // on both axes. The open second stroke must get none.
    GestureData g = Data({Line({{0, 0}, {10, 0}, {10, 10}}, true), Line({{0, 0}, {5, 5}})});
    GestureData c = Recognizer::NormalizeClosedLines(g);
    ASSERT_EQ(c.lines[0].points.size(), 4u);
    EXPECT_FLOAT_EQ(c.lines[0].points[3].x, 10 + 0.99f * (0 - 10));
    EXPECT_FLOAT_EQ(c.lines[0].points[3].y, 10 + 0.99f * (0 - 10));
    EXPECT_TRUE(c.lines[0].closedLine);
    EXPECT_EQ(c.lines[1].points.size(), 2u);
    EXPECT_EQ(g.lines[0].points.size(), 3u);  // the input stays as it was
}

TEST(Normalisation, RectIsASquareCentredOnTheBoundingBox) {
    // The box is 4 wide and 2 high with its centre at (3, 4). The square takes the longer side, so
    // it begins at x 3 - 2 = 1 and y 4 - 2 = 2.
    GestureData g = Data({Line({{1, 3}, {5, 4}}), Line({{3, 5}})});  // box x 1..5, y 3..5
    GestureRect r = Recognizer::CalcRect(g);
    EXPECT_FLOAT_EQ(r.x, 1);
    EXPECT_FLOAT_EQ(r.y, 2);
    EXPECT_FLOAT_EQ(r.width, 4);
    EXPECT_FLOAT_EQ(r.height, 4);
    GestureData s = Recognizer::NormalizeScale(g);
    // The point (1, 3) becomes ((1 - 1) / 4, (3 - 2) / 4) = (0, 0.25). One divisor for both axes
    // keeps the proportions.
    EXPECT_EQ(s.lines[0].points[0], Vector2(0, 0.25f));
    EXPECT_EQ(s.lines[0].points[1], Vector2(1, 0.5f));
    EXPECT_EQ(s.lines[1].points[0], Vector2(0.5f, 0.75f));
}

TEST(Normalisation, GestureWithoutExtentScalesToTheOrigin) {
    // All points coincide, so the square has side 0 and a plain division would be 0 / 0. The
    // result must still be ordinary numbers.
    GestureData g = Data({Line({{7, 7}, {7, 7}}), Line({{7, 7}})});
    GestureData s = Recognizer::NormalizeScale(g);
    for (const GestureLine& l : s.lines)
        for (const Vector2& p : l.points) EXPECT_EQ(p, Vector2(0, 0));
}

TEST(Normalisation, ResamplesToEvenlySpacedPoints) {
    GestureLine l = Line({{0, 0}, {1, 0}, {1, 3}});  // length 4
    // Four steps over a length of 4 put a point at every whole unit along the path. The corner at
    // (1, 0) falls on one of them.
    GestureLine r = Recognizer::NormalizeDistribution(l, 4);
    ASSERT_EQ(r.points.size(), 5u);
    const Vector2 expected[] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.points[i], expected[i]) << i;
}

TEST(Normalisation, SinglePointOrUnmovedStrokeBecomesCopiesOfThatPoint) {
    // Both strokes have length 0, so the relative position of a point along them has no meaning.
    // The result still needs its full 101 points, since later comparisons pair points by index.
    for (const auto& pts : {std::vector<Vector2>{{3, 4}}, std::vector<Vector2>{{3, 4}, {3, 4}, {3, 4}}}) {
        GestureLine r = Recognizer::NormalizeDistribution(Line(pts), Recognizer::Detail);
        ASSERT_EQ(r.points.size(), 101u);
        for (const Vector2& p : r.points) EXPECT_EQ(p, Vector2(3, 4));
    }
}

TEST(Normalisation, FindByNormalizedFallsBackToAnEndWhenNoSegmentHoldsT) {
    const std::vector<Vector2> pts{{1, 1}, {2, 2}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so no segment can claim t. Then t up to 0.5 takes the first
    // point and anything above takes the last.
    const std::vector<float> undefined{nan, nan};
    EXPECT_EQ(Recognizer::FindByNormalized(pts, undefined, 0.5f), Vector2(1, 1));
    EXPECT_EQ(Recognizer::FindByNormalized(pts, undefined, 0.51f), Vector2(2, 2));
    // Equal relative positions: the segment's start.
    const std::vector<Vector2> three{{0, 0}, {0, 0}, {4, 0}};
    EXPECT_EQ(Recognizer::FindByNormalized(three, std::vector<float>{0, 0, 1}, 0.0f), Vector2(0, 0));
    // The first segment has no length, so 0.25 falls in the second one, which runs from 0 to 4:
    // 0.25 * 4 = 1.
    EXPECT_EQ(Recognizer::FindByNormalized(three, std::vector<float>{0, 0, 1}, 0.25f), Vector2(1, 0));
}

// ------------------------------------------------------------------ lists and distances

TEST(Distances, ShortStrokesHaveTwentyCurvatureZeros) {
    // Up to 20 points the list has a fixed length of 20, even for an empty stroke. Longer strokes
    // get one entry for each point, as the 30 below show.
    for (int n : {0, 1, 5, 20}) {
        std::vector<Vector2> pts = Segment({0, 0}, {1, 2}, n);
        EXPECT_EQ(Recognizer::CalcCurvature(pts), std::vector<float>(20, 0.0f)) << n;
    }
    EXPECT_EQ(Recognizer::CalcCurvature(Segment({0, 0}, {1, 2}, 30)).size(), 30u);
}

TEST(Distances, DirectionsAreDegreesCountedFromPlusX) {
    struct Row {
        Vector2 to;
        float degrees;
    };
    // The range runs on past 180 instead of turning negative, so straight down is 270 and not -90.
    for (const Row& r : {Row{{1, 0}, 0}, Row{{0, 1}, 90}, Row{{-1, 0}, 180}, Row{{0, -1}, 270}, Row{{1, 1}, 45}}) {
        std::vector<float> a = Recognizer::CalcAngles(Segment({0, 0}, r.to, 25));
        for (float v : a) EXPECT_FLOAT_EQ(v, r.degrees);
    }
}

TEST(Distances, ATightCornerShowsAsCurvature) {
    // Left along +x, then up: a quarter turn counter-clockwise around the corner.
    std::vector<Vector2> pts = Segment({0, 0}, {1, 0}, 21);
    std::vector<Vector2> up = Segment({1, 0}, {1, 1}, 21);
    // Drops the repeated corner, which leaves 41 points with the corner at index 20. Index 10 is
    // halfway along the straight first leg and must show no curvature.
    pts.insert(pts.end(), up.begin() + 1, up.end());
    std::vector<float> c = Recognizer::CalcCurvature(pts);
    EXPECT_FLOAT_EQ(c[20], 90.0f);
    EXPECT_FLOAT_EQ(c[10], 0.0f);
}

TEST(Distances, TemplateStrokeShorterThanTheDrawnOneIsAnErrorNotACrash) {
    eng::ScopedLogCapture log;
    // The second stroke is the template's. Each drawn point needs a partner in it, so 9 points for
    // 10 are refused.
    std::vector<Vector2> a = Segment({0, 0}, {1, 1}, 10), b = Segment({0, 0}, {1, 1}, 9);
    Score s = Recognizer::CalcLinearListScore(a, b);
    EXPECT_EQ(s.positionDistance, kMax);
    EXPECT_TRUE(log->Contains("Gesture comparison: the template stroke has 9 points, too few for the drawn stroke's 10"));
    // Two points short is too few even for a closed stroke.
    EXPECT_EQ(Recognizer::CalcCircularListScore(a, Segment({0, 0}, {1, 1}, 8)).angleDistance, kMax);
    // A closed stroke may be one point shorter: its rotations repeat the start.
    EXPECT_LT(Recognizer::CalcCircularListScore(a, b).positionDistance, kMax);
}

TEST(Distances, EmptyClosedTemplateStrokeIsDistanceZero) {
    // These distances would make a perfect score of 1, so a search must leave out templates with
    // an empty stroke before comparing. BrokenTemplatesAreSkippedWithAWarningOnce checks that it
    // does.
    Score s = Recognizer::CalcCircularListScore(Segment({0, 0}, {1, 1}, 10), {});
    EXPECT_EQ(s.positionDistance, 0.0f);
    EXPECT_EQ(s.curvatureDistance, 0.0f);
    EXPECT_EQ(s.angleDistance, 0.0f);
}

TEST(Distances, CalcScoreAveragesTheStrokesAndNeedsEqualCounts) {
    GestureData a = Recognizer::NormalizeData(Cross(), true);
    GestureData one = Recognizer::NormalizeData(Data({Line(Segment({0, 0}, {1, 1}, 5))}), true);
    // Two strokes against one cannot be paired, so the largest distance comes back instead of a
    // partial average.
    Score mismatch = Recognizer::CalcScore(a, one, true);
    EXPECT_EQ(mismatch.positionDistance, kMax);
    GestureData b = a;
    // Only the second stroke changes, so the first contributes zero distances and the average is
    // half of the second's. The cap at 1 also flattens the stroke's upper end, which changes its
    // direction there as well as its position.
    for (Vector2& p : b.lines[1].points) p.y = std::min(1.0f, p.y + 0.1f);
    Score s0 = Recognizer::CalcListScore(a.lines[0].points, b.lines[0].points, false);
    Score s1 = Recognizer::CalcListScore(a.lines[1].points, b.lines[1].points, false);
    Score both = Recognizer::CalcScore(a, b, true);
    EXPECT_FLOAT_EQ(both.positionDistance, (s0.positionDistance + s1.positionDistance) / 2);
    EXPECT_FLOAT_EQ(both.angleDistance, (s0.angleDistance + s1.angleDistance) / 2);
}

// ------------------------------------------------------------------ stroke orders and threads

TEST(Search, StrokeOrdersComeOutInSwapOrder) {
    using Orders = std::vector<std::vector<int>>;
    // Each position is swapped in turn with itself and every later one. Swapping 0 with 2 gives
    // {2, 1, 0} first, which is why it comes before {2, 0, 1}.
    EXPECT_EQ(Recognizer::GenPermutations({0, 1, 2}, 0),
              (Orders{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}}));
    // Starting at 1 leaves the first element where it is.
    EXPECT_EQ(Recognizer::GenPermutations({0, 1, 2}, 1), (Orders{{0, 1, 2}, {0, 2, 1}}));
    EXPECT_EQ(Recognizer::GenPermutations({7}, 0), (Orders{{7}}));
    // No strokes still have one order, the empty one, and not none.
    EXPECT_EQ(Recognizer::GenPermutations({}, 0), (Orders{{}}));
    EXPECT_EQ(Recognizer::GenPermutations({0, 1, 2, 3}, 0).size(), 24u);
}

TEST(Search, MakePermutationPutsTheStrokesInThatOrder) {
    GestureData q = Data({Line({{0, 0}}), Line({{1, 1}}), Line({{2, 2}})});
    const int order[] = {2, 0, 1};
    // Place k of the result takes stroke order[k] of the input, so {2, 0, 1} begins with the third
    // stroke.
    GestureData p = Recognizer::makePermutation(q, order);
    ASSERT_EQ(p.lines.size(), 3u);
    EXPECT_EQ(p.lines[0].points[0], Vector2(2, 2));
    EXPECT_EQ(p.lines[1].points[0], Vector2(0, 0));
    EXPECT_EQ(p.lines[2].points[0], Vector2(1, 1));
}

TEST(Search, FourTemplatesOnThreeThreadsSplitAsZeroOneAndTwoToThree) {
    // Each thread gets 4 / 3 = 1 template and the last one also takes the remainder. Both ends of
    // a range are included.
    EXPECT_EQ(Recognizer::SearchRange(0, 3, 4), std::make_pair(0, 0));
    EXPECT_EQ(Recognizer::SearchRange(1, 3, 4), std::make_pair(1, 1));
    EXPECT_EQ(Recognizer::SearchRange(2, 3, 4), std::make_pair(2, 3));
    // Every split is contiguous and covers every template once.
    for (int p = 1; p <= 12; ++p) {
        // Here no split has more threads than templates, so each range must hold at least one.
        // BestTemplateWinsHoweverTheTemplatesAreSplit covers the other case with 16 threads for 8
        // templates.
        for (int t = 1; t <= p; ++t) {
            int next = 0;
            for (int k = 0; k < t; ++k) {
                auto [first, last] = Recognizer::SearchRange(k, t, p);
                // A range has to begin right after the previous one ended, which rules out both
                // gaps and overlaps. The check after the loop makes sure the last template was
                // reached.
                EXPECT_EQ(first, next);
                EXPECT_GE(last, first);
                next = last + 1;
            }
            EXPECT_EQ(next, p);
        }
    }
}

// ------------------------------------------------------------------ recognition

TEST(Recognize, NoTemplateWithTheDrawnStrokeCountFindsNothing) {
    // The only template has two strokes and the drawing one, so there is nothing to compare.
    Recognizer r = With({Pattern("Cross", Cross(), false, false)});
    ExpectNoMatch(*r.Recognize(Data({Line(Ell())}), true));
}

TEST(Recognize, NoTemplatesOrNoThreadsFindNothing) {
    Recognizer none;
    ExpectNoMatch(*none.Recognize(Cross(), true));
    // A thread count of zero or less must return an empty result, not fail.
    for (int threads : {0, -3}) {
        Recognizer r = With({Pattern("Cross", Cross(), false, false)}, threads);
        ExpectNoMatch(*r.Recognize(Cross(), true));
    }
}

TEST(Recognize, OpenTemplateAgainstItsOwnStrokesScoresExactlyOne) {
    const GestureData shapes[] = {
        Data({Line(Ell())}),
        Cross(),
        Data({Line(Segment({0.1f, 0.1f}, {0.1f, 0.9f}, 7)), Line(Segment({0.9f, 0.1f}, {0.9f, 0.9f}, 7)),
              Line(Segment({0.1f, 0.5f}, {0.9f, 0.5f}, 5))}),
        Data({Line({{0.3f, 0.3f}})}),
    };
    for (const GestureData& g : shapes) {
        // The two low bits switch the two flags, which gives all four combinations. Allowing other
        // orders or directions must never make a perfect match worse.
        for (int flags = 0; flags < 4; ++flags) {
            for (bool scale : {false, true}) {
                // The last shape is a single dot, which has no extent and still has to match
                // itself, with and without scaling.
                Recognizer r = With({Pattern("Self", g, flags & 1, flags & 2)});
                auto result = r.Recognize(g, scale);
                EXPECT_EQ(result->gesture, r.patterns[0]);
                ExpectExactlyOne(result->score);
            }
        }
    }
}

TEST(Recognize, StrokeDirectionIsFreeOnlyWhenTheTemplateSaysSo) {
    GestureData forwards = Data({Line(Ell())});
    GestureData backwards = Data({Line(Reversed(Ell()))});
    // With one stroke the fixed order has no effect, so the two recognizers differ only in the
    // direction.
    Recognizer anyWay = With({Pattern("Ell", forwards, true, false)});
    Recognizer oneWay = With({Pattern("Ell", forwards, true, true)});
    const float ahead = anyWay.Recognize(forwards, true)->score.score();
    EXPECT_EQ(ahead, 1.0f);
    // Near and not equal, because resampling from the other end rounds differently.
    EXPECT_NEAR(anyWay.Recognize(backwards, true)->score.score(), ahead, 1e-5f);
    EXPECT_EQ(oneWay.Recognize(forwards, true)->score.score(), 1.0f);
    EXPECT_LT(oneWay.Recognize(backwards, true)->score.score(), 0.7f);
}

TEST(Recognize, StrokeOrderIsFreeOnlyWhenTheTemplateSaysSo) {
    // Both templates fix the direction, so only the order can explain a difference.
    Recognizer anyOrder = With({Pattern("Cross", Cross(), false, true)});
    Recognizer fixedOrder = With({Pattern("Cross", Cross(), true, true)});
    for (const GestureData& drawn : {Cross(), CrossSwapped()}) {
        auto r = anyOrder.Recognize(drawn, true);
        EXPECT_EQ(r->gesture, anyOrder.patterns[0]);
        // Trying the other order pairs each stroke with its exact copy, so the swapped cross is
        // perfect too.
        ExpectExactlyOne(r->score);
    }
    EXPECT_EQ(fixedOrder.Recognize(Cross(), true)->score.score(), 1.0f);
    EXPECT_LT(fixedOrder.Recognize(CrossSwapped(), true)->score.score(), 0.7f);
}

TEST(Recognize, ClosedCircleMatchesACircleStartedAnywhere) {
    auto circle = Pattern("Circle", Data({Line(Arc({0.5f, 0.5f}, 0.5f, 0, 345, 24), true)}), true, false);
    auto openCircle = Pattern("Arc", Data({Line(Arc({0.5f, 0.5f}, 0.5f, 0, 345, 24))}), true, false);
    Recognizer closed = With({circle});
    Recognizer open = With({openCircle});
    for (float start : {0.0f, 90.0f, 200.0f, 315.0f}) {
        for (bool clockwise : {false, true}) {
            // Drawn as a full turn in screen units. The clockwise drawings can match only because
            // the template leaves the direction free.
            GestureData drawn = Data({Line(Arc({400, 300}, 150, start, 360, 70, clockwise))});
            auto r = closed.Recognize(drawn, true);
            EXPECT_EQ(r->gesture, circle) << start;
            EXPECT_GT(r->score.score(), 0.95f) << start << " " << clockwise;
            // The open template always starts at 0 degrees, so a drawing begun at 200 has its
            // points paired with ones far round the circle. The closed flag is what lets the start
            // move.
            if (start == 200.0f) {
                EXPECT_LT(open.Recognize(drawn, true)->score.score(), 0.75f);
            }
        }
    }
}

TEST(Recognize, ScaleAndPlaceDoNotMatterWhenNormalisingTheScale) {
    auto tmpl = Pattern("Ell", Data({Line(Ell()), Line(Segment({0.5f, 0.5f}, {0.9f, 0.8f}, 6))}), true, true);
    Recognizer r = With({tmpl});
    // Deliberately unlike the template, so the score lies below 1. A perfect score could hide a
    // small change caused by scale or place.
    GestureData drawn = Data({Line(Arc({20, 80}, 30, 100, 120, 20)), Line(Segment({40, 40}, {70, 60}, 9))});
    GestureData big = drawn, moved = drawn;
    for (GestureLine& l : big.lines)
        for (Vector2& p : l.points) p *= 10.0f;
    for (GestureLine& l : moved.lines)
        for (Vector2& p : l.points) p += Vector2(500, -200);
    const float base = r.Recognize(drawn, true)->score.score();
    EXPECT_GT(base, 0.0f);
    EXPECT_NEAR(r.Recognize(big, true)->score.score(), base, 1e-5f);
    EXPECT_NEAR(r.Recognize(moved, true)->score.score(), base, 1e-5f);
}

TEST(Recognize, BestTemplateWinsHoweverTheTemplatesAreSplit) {
    std::vector<std::shared_ptr<GesturePattern>> list;
    for (int i = 0; i < 8; ++i)
        list.push_back(Pattern("T" + std::to_string(i),
                               Data({Line(Arc({0.5f, 0.5f}, 0.4f, 45.0f * static_cast<float>(i), 200, 20))}), true, true));
    // Starts at 45 * 5 = 225 degrees, the same as template 5, while its neighbours are turned by
    // 45 degrees either way.
    GestureData drawn = Data({Line(Arc({300, 300}, 100, 45.0f * 5, 200, 40))});
    Recognizer single = With(list, 1);
    auto expected = single.Recognize(drawn, true);
    ASSERT_EQ(expected->gesture, list[5]);
    // Covers even and uneven splits, one template for each thread, and more threads than
    // templates.
    for (int threads : {2, 3, 4, 8, 16}) {
        Recognizer r = With(list, threads);
        auto got = r.Recognize(drawn, true);
        EXPECT_EQ(got->gesture, list[5]) << threads;
        // The split may not change the arithmetic, so the distance must be equal with no
        // tolerance.
        EXPECT_EQ(got->score.positionDistance, expected->score.positionDistance) << threads;
    }
}

TEST(Recognize, WithinOneThreadTheLowestTemplateIndexWinsATie) {
    auto a = Pattern("A", Cross(), false, false);
    auto b = Pattern("B", Cross(), false, false);
    // The first template has the right stroke count but the wrong shape, so the winner is not
    // simply index 0. A and B score the same, and a later template must be strictly better to
    // replace an earlier one.
    Recognizer r = With({Pattern("Ell", Data({Line(Ell()), Line(Ell())}), true, true), a, b});
    EXPECT_EQ(r.Recognize(Cross(), true)->gesture, a);
}

TEST(Recognize, NoticesATemplateChangedInPlace) {
    auto tmpl = Pattern("Shape", Data({Line(Ell())}), true, true);
    Recognizer r = With({tmpl});
    GestureData drawn = Data({Line(Segment({0, 0}, {100, 100}, 30))});
    // A new recognizer and a new pattern for each call, so the comparison value cannot come from
    // anything kept by an earlier search.
    auto freshResult = [&] { return With({Pattern("Copy", tmpl->gesture, true, true)}).Recognize(drawn, true)->score; };
    // This search has to come before the edit: it gives the recognizer the chance to keep data
    // derived from the old points.
    const float before = r.Recognize(drawn, true)->score.score();
    EXPECT_LT(before, 0.9f);
    // Replaces the L with a diagonal like the drawn one. Three points are enough, since resampling
    // fills in the rest.
    tmpl->gesture.lines[0].points = Segment({0.2f, 0.2f}, {0.8f, 0.8f}, 3);
    EXPECT_GT(r.Recognize(drawn, true)->score.score(), 0.99f);
    EXPECT_EQ(r.Recognize(drawn, true)->score.positionDistance, freshResult().positionDistance);
    // Closing the diagonal adds a way back along it, so the one-way drawing no longer fits as
    // well.
    tmpl->gesture.lines[0].closedLine = true;  // a flag change counts too
    EXPECT_EQ(r.Recognize(drawn, true)->score.positionDistance, freshResult().positionDistance);
    EXPECT_LT(r.Recognize(drawn, true)->score.score(), 0.99f);
}

TEST(Recognize, FindPatternLeavesTheTimeToTheCaller) {
    Recognizer r = With({Pattern("Cross", Cross(), false, false)});
    // The strokes must be normalised by the caller, a step Recognize does itself before it
    // searches and sets the time.
    auto found = r.findPattern(Recognizer::NormalizeData(Cross(), true), true);
    EXPECT_EQ(found->recognitionTime, 0.0f);
    ExpectExactlyOne(found->score);
    EXPECT_GE(r.Recognize(Cross(), true)->recognitionTime, 0.0f);
}

TEST(Recognize, BrokenTemplatesAreSkippedWithAWarningOnce) {
    eng::ScopedLogCapture log;
    GestureData holey = Cross();
    // The cleared stroke has index 1, the number expected in the warning.
    holey.lines[1].points.clear();
    auto good = Pattern("Good", Cross(), false, false);
    Recognizer r = With({nullptr, Pattern("Holey", holey, false, false), Pattern("None", GestureData{}, false, false), good});
    // Searches twice, to tell warnings given once from those given in every search. The good
    // template comes last and must be found past the three others.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(r.Recognize(Cross(), true)->gesture, good);
    // A null entry is reported in each search, hence 2. The two broken patterns are reported only
    // the first time.
    EXPECT_EQ(log->Count("Gesture template 0 is missing"), 2);
    EXPECT_EQ(log->Count("Gesture pattern \"Holey\" has a stroke without points (stroke 1); it never matches"), 1);
    EXPECT_EQ(log->Count("Gesture pattern \"None\" has no strokes; it never matches"), 1);
}

TEST(Recognize, DrawingWithAnEmptyStrokeFindsNothing) {
    eng::ScopedLogCapture log;
    Recognizer r = With({Pattern("Cross", Cross(), false, false)});
    GestureData drawn = Cross();
    // One empty stroke makes the whole drawing unusable, even though the other one is intact.
    drawn.lines[0].points.clear();
    ExpectNoMatch(*r.Recognize(drawn, true));
    EXPECT_TRUE(log->Contains("Gesture recognition skipped: stroke 0 of the drawing has 0 points (1 to 101 expected)"));
}

TEST(Recognize, ManyThreadsMayRecognizeAtOnce) {
    std::vector<std::shared_ptr<GesturePattern>> list{
        Pattern("Circle", Data({Line(Arc({0.5f, 0.5f}, 0.5f, 0, 345, 24), true)}), true, false),
        Pattern("Cross", Cross(), false, false), Pattern("Ell", Data({Line(Ell())}), false, false)};
    Recognizer r = With(list, 2);
    // In the same order as the templates, so drawing d must be recognised as list[d].
    const GestureData drawings[] = {Data({Line(Arc({0, 0}, 10, 30, 360, 50))}), CrossSwapped(), Data({Line(Ell())})};
    std::vector<float> expected;
    // Worked out beforehand, each by its own single-threaded recognizer, so the shared one is
    // measured against results that no other thread could disturb.
    for (const GestureData& d : drawings) expected.push_back(With(list).Recognize(d, true)->score.score());
    std::vector<std::thread> threads;
    // One counter for each thread, so the threads write to separate elements and need no lock.
    std::vector<int> wrong(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                // The threads start at different drawings and move on in turn, so different
                // searches overlap on the one recognizer.
                const int d = (t + i) % 3;
                auto got = r.Recognize(drawings[d], true);
                if (got->gesture != list[static_cast<size_t>(d)] || got->score.score() != expected[static_cast<size_t>(d)])
                    ++wrong[static_cast<size_t>(t)];
            }
        });
    }
    // The counters may be read only after every thread has ended.
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, std::vector<int>(6, 0));
}
