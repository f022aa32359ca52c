// The fast recognizer against the plain transcription in GestureOracle: same template, same
// distances to the bit, on random drawings and templates of every kind.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "gesture/Recognizer.h"
#include "gesture/StrokeMatch.h"
#include "tests/gesture/GestureOracle.h"
#include "tests/gesture/GestureShapes.h"

using eng::Vector2;
using namespace shapes;

namespace {

// All randomness comes from one seeded generator, so a failing case number can be replayed within
// the same build. Each draw advances it: adding, removing or reordering a draw changes every later
// case of that test.
class RandomGestures {
public:
    explicit RandomGestures(uint32_t seed) : rng_(seed) {}

    // The upper end is excluded here, while Int below includes both of its ends.
    float Real(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    // A wandering stroke in the unit square; now and then a single point, a stroke that
    // stays put, or repeated points.
    std::vector<Vector2> Stroke() {
        if (Chance(0.04)) return {Vector2(Real(0, 1), Real(0, 1))};
        const int n = Int(2, 40);
        std::vector<Vector2> out;
        Vector2 p(Real(0.2f, 0.8f), Real(0.2f, 0.8f));
        // A stroke of zero length with several points, which has no direction and no length to
        // divide by when it is resampled.
        if (Chance(0.03)) return std::vector<Vector2>(static_cast<size_t>(n), p);
        float heading = Real(0, 6.2831853f);
        // A constant turn for the whole stroke bends it into an arc or spiral, and the smaller
        // random turn in the loop makes it uneven.
        const float turn = Real(-0.4f, 0.4f);
        for (int i = 0; i < n; ++i) {
            out.push_back(p);
            // The repeated point makes a segment of length zero in the middle of a stroke.
            if (Chance(0.05)) out.push_back(p);
            heading += turn + Real(-0.3f, 0.3f);
            p += Vector2(std::cos(heading), std::sin(heading)) * Real(0.01f, 0.08f);
        }
        return out;
    }

    GestureData Gesture(int strokes) {
        GestureData g;
        for (int i = 0; i < strokes; ++i) g.lines.push_back(Line(Stroke(), Chance(0.35)));
        return g;
    }

    // The template drawn again: strokes shuffled and perhaps reversed, closed ones started
    // elsewhere, points jittered and resampled unevenly.
    GestureData Copy(const GestureData& t) {
        std::vector<int> order(t.lines.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        // The shuffle ignores whether the template fixes its stroke order. A poor match is as
        // useful as a good one, since both recognizers must rate it alike.
        if (Chance(0.5)) std::shuffle(order.begin(), order.end(), rng_);
        GestureData out;
        // One copy in five has no jitter, which brings in distances at or near zero.
        const float jitter = Chance(0.2) ? 0.0f : Real(0.0f, 0.03f);
        for (int i : order) {
            std::vector<Vector2> pts = t.lines[static_cast<size_t>(i)].points;
            if (t.lines[static_cast<size_t>(i)].closedLine && pts.size() > 1) {
                // Starts the ring elsewhere and then closes it by repeating the new first point: A
                // B C turned by one becomes B C A B.
                std::rotate(pts.begin(), pts.begin() + Int(0, static_cast<int>(pts.size()) - 1), pts.end());
                pts.push_back(pts.front());
            }
            if (Chance(0.4)) pts = Reversed(pts);
            std::vector<Vector2> drawn;
            for (const Vector2& p : pts) {
                // Any point may be dropped, the ends included, so the copy can be shorter than the
                // template's stroke.
                if (Chance(0.15)) continue;
                drawn.push_back(p + Vector2(Real(-jitter, jitter), Real(-jitter, jitter)));
                // Adds the point again without jitter, which gives a tiny step, or a true
                // duplicate when jitter is 0.
                if (Chance(0.2)) drawn.push_back(p);
            }
            // If every point was dropped, one is put back, because a drawing with an empty stroke
            // is refused before any search.
            if (drawn.empty()) drawn.push_back(pts.front());
            out.lines.push_back(Line(std::move(drawn)));
        }
        return out;
    }

    // Screen-sized and moved, for searches that normalise the scale.
    void ToScreen(GestureData& g) {
        const float scale = Real(50.0f, 900.0f);
        const Vector2 offset(Real(0, 1000), Real(0, 1000));
        for (GestureLine& l : g.lines)
            for (Vector2& p : l.points) p = p * scale + offset;
    }

    // Lets std::shuffle in MakeCase draw from the same sequence as everything else.
    std::mt19937& rng() { return rng_; }

private:
    std::mt19937 rng_;
};

// NaN never equals itself, so it needs its own branch. Other values are compared with no
// tolerance, though 0 and -0 count as equal.
void ExpectSameBits(float fast, float plain, const char* what) {
    if (std::isnan(plain)) {
        EXPECT_TRUE(std::isnan(fast)) << what;
    } else {
        EXPECT_EQ(fast, plain) << what;
    }
}

struct Case {
    GestureData drawing;
    std::vector<std::shared_ptr<GesturePattern>> templates;
    bool normalizeScale = false;
    int threads = 1;
};

// Builds one to three templates and a drawing that usually copies one of them. At least one
// template has the requested number of strokes, so a search always has a candidate.
Case MakeCase(RandomGestures& r, int strokes) {
    Case c;
    c.normalizeScale = r.Chance(0.5);
    c.threads = r.Int(1, 4);
    const int count = r.Int(1, 3);
    for (int t = 0; t < count; ++t) {
        // Template 0 gets the requested stroke count and the others a random one, which mixes in
        // templates that the search must pass over.
        const int n = t == 0 ? strokes : r.Int(1, 3);
        c.templates.push_back(Pattern("t" + std::to_string(t), r.Gesture(n), r.Chance(0.5), r.Chance(0.5)));
    }
    // Moves the guaranteed candidate to a random index. From here on templates[0] may have a
    // different stroke count from the one requested.
    std::shuffle(c.templates.begin(), c.templates.end(), r.rng());
    // Mostly a copy of a template with the drawing's stroke count, sometimes something else.
    c.drawing = r.Chance(0.85) ? r.Copy(c.templates[0]->gesture) : r.Gesture(strokes);
    // Each template with the right stroke count has an even chance of becoming the source of the
    // drawing, and the first one chosen ends the loop. If none is chosen, the drawing made above
    // stays.
    for (auto& t : c.templates)
        if (static_cast<int>(t->gesture.lines.size()) == strokes && r.Chance(0.5)) {
            c.drawing = r.Copy(t->gesture);
            break;
        }
    // Without scale normalisation the drawing must stay in the template's units, or nearly
    // everything would be far away.
    if (c.normalizeScale) r.ToScreen(c.drawing);
    return c;
}

// The parameter is the number of strokes in the drawing.
class AgreesWithOracle : public ::testing::TestWithParam<int> {};

TEST_P(AgreesWithOracle, SameTemplateAndDistances) {
    const int strokes = GetParam();
    RandomGestures r(static_cast<uint32_t>(1000 + strokes));
    // Three strokes allow up to 3! = 6 orders for each template, against two orders for two
    // strokes, so one case costs more.
    const int cases = strokes == 3 ? 250 : 700;
    int matched = 0;
    for (int i = 0; i < cases; ++i) {
        Case c = MakeCase(r, strokes);
        Recognizer rec;
        rec.numberOfThreads = c.threads;
        rec.patterns = c.templates;
        std::vector<oracle::Template> plainTemplates;
        // Converted in the same order, so an index in the plain result names the same template in
        // c.templates.
        for (auto& t : c.templates) plainTemplates.push_back(ToOracle(*t));

        auto fast = rec.Recognize(c.drawing, c.normalizeScale);
        // Equal scores found by different threads may merge in either order.
        std::vector<oracle::Result> allowed =
            oracle::RecognizeSplit(ToOracle(c.drawing), plainTemplates, c.normalizeScale, c.threads);

        // Stays -1 when nothing was found, since a null gesture equals none of the templates. The
        // plain result has to report the same -1.
        int fastIndex = -1;
        for (size_t t = 0; t < c.templates.size(); ++t)
            if (fast->gesture == c.templates[t]) fastIndex = static_cast<int>(t);
        SCOPED_TRACE(testing::Message() << "case " << i);
        // Takes the allowed result that names the template the fast search chose. If there is
        // none, the first one stays and the index check below fails.
        oracle::Result plain = allowed.front();
        for (const oracle::Result& a : allowed)
            if (a.index == fastIndex) plain = a;
        ASSERT_EQ(fastIndex, plain.index);
        ExpectSameBits(fast->score.positionDistance, plain.distances.position, "position");
        ExpectSameBits(fast->score.curvatureDistance, plain.distances.curvature, "curvature");
        ExpectSameBits(fast->score.angleDistance, plain.distances.angle, "angle");
        // Only real matches count. Without a match the comparison above covers just the distances
        // of an empty search.
        if (plain.index >= 0) ++matched;
    }
    // The cases must mostly find something, or they would not test the distances.
    EXPECT_GT(matched, cases / 2);
}

INSTANTIATE_TEST_SUITE_P(Strokes, AgreesWithOracle, ::testing::Values(1, 2, 3));

// One recognizer serves all forty searches, so anything it keeps from a template between calls is
// used again and again, with both settings of the scale.
TEST(RecognizerOracle, RepeatedSearchesReuseTemplatesWithoutChangingResults) {
    RandomGestures r(77);
    Recognizer rec;
    // Stroke counts alternate between one and two, and the two flags vary in different rhythms, so
    // the templates differ in what they allow.
    for (int t = 0; t < 6; ++t) rec.patterns.push_back(Pattern("t", r.Gesture(1 + t % 2), t % 3 == 0, t % 2 == 0));
    std::vector<oracle::Template> plainTemplates;
    for (auto& t : rec.patterns) plainTemplates.push_back(ToOracle(*t));
    for (int i = 0; i < 40; ++i) {
        // Since i and i % 6 have the same parity, the one-stroke templates are always searched
        // with the scale normalised and the two-stroke ones always without.
        const bool scale = i % 2 == 0;
        GestureData drawing = r.Copy(rec.patterns[static_cast<size_t>(i % 6)]->gesture);
        auto fast = rec.Recognize(drawing, scale);
        oracle::Result plain = oracle::Recognize(ToOracle(drawing), plainTemplates, scale);
        ASSERT_EQ(fast->gesture == nullptr, plain.index < 0);
        // The index is negative without a match and must not be used to look up a template.
        if (plain.index >= 0) {
            EXPECT_EQ(fast->gesture, rec.patterns[static_cast<size_t>(plain.index)]);
        }
        ExpectSameBits(fast->score.positionDistance, plain.distances.position, "position");
        ExpectSameBits(fast->score.curvatureDistance, plain.distances.curvature, "curvature");
        ExpectSameBits(fast->score.angleDistance, plain.distances.angle, "angle");
    }
}

// The building blocks, one by one, so a disagreement above can be traced.
TEST(RecognizerOracle, NormalisationMatchesPointForPoint) {
    RandomGestures r(5);
    for (int i = 0; i < 400; ++i) {
        GestureData g = r.Gesture(r.Int(1, 3));
        const bool scale = r.Chance(0.5);
        if (scale) r.ToScreen(g);
        GestureData fast = Recognizer::NormalizeData(g, scale);
        oracle::Gesture plain = oracle::NormalizeData(ToOracle(g), scale);
        ASSERT_EQ(fast.lines.size(), plain.size());
        for (size_t l = 0; l < plain.size(); ++l) {
            // 100 equal steps have 101 end points.
            ASSERT_EQ(fast.lines[l].points.size(), 101u);
            EXPECT_EQ(fast.lines[l].closedLine, plain[l].closed);
            for (size_t k = 0; k < 101; ++k) {
                EXPECT_EQ(fast.lines[l].points[k].x, plain[l].points[k].x) << i << " " << l << " " << k;
                EXPECT_EQ(fast.lines[l].points[k].y, plain[l].points[k].y) << i << " " << l << " " << k;
            }
        }
    }
}

TEST(RecognizerOracle, DirectionAndCurvatureListsMatch) {
    RandomGestures r(6);
    // The lengths sit around the places where the lists change: empty and tiny strokes, both sides
    // of 20, up to which curvature is all zeros, and 101, the length of a resampled stroke.
    for (int n : {0, 1, 2, 10, 11, 20, 21, 22, 31, 101, 102, 130}) {
        std::vector<Vector2> pts;
        for (int i = 0; i < n; ++i) pts.push_back(Vector2(r.Real(-5, 5), r.Real(-5, 5)));
        EXPECT_EQ(Recognizer::CalcAngles(pts), oracle::Angles(pts)) << n;
        EXPECT_EQ(Recognizer::CalcCurvature(pts), oracle::Curvature(pts)) << n;
    }
}

TEST(RecognizerOracle, StrokeDistancesMatch) {
    RandomGestures r(8);
    for (int i = 0; i < 60; ++i) {
        // Resampled strokes as in a search, and small ragged ones.
        const bool small = i % 3 == 0;
        // The requested length counts only for small strokes. Resampled ones always have 101
        // points.
        auto stroke = [&](int n) {
            if (!small) return Recognizer::NormalizeDistribution(Line(r.Stroke()), 100).points;
            std::vector<Vector2> v;
            for (int k = 0; k < n; ++k) v.push_back(Vector2(r.Real(0, 1), r.Real(0, 1)));
            return v;
        };
        const int na = r.Int(1, 30);
        std::vector<Vector2> a = stroke(na);
        // The second stroke is the template's and must not have fewer points than the first, so
        // the length is only ever increased.
        std::vector<Vector2> b = stroke(na + r.Int(0, 5));
        oracle::Distances linear = oracle::LinearListScore(a, b);
        Score fl = Recognizer::CalcLinearListScore(a, b);
        EXPECT_EQ(fl.positionDistance, linear.position);
        EXPECT_EQ(fl.curvatureDistance, linear.curvature);
        EXPECT_EQ(fl.angleDistance, linear.angle);
        // Each distance computed alone must equal the one from the combined pass.
        EXPECT_EQ(Recognizer::CalcPositionDistance(a, b), linear.position);
        EXPECT_EQ(Recognizer::CalcCurvatureDistance(a, b), linear.curvature);
        EXPECT_EQ(Recognizer::CalcAngleDistance(a, b), linear.angle);

        // On odd rounds the template loses its last point. When both strokes were equally long,
        // this reaches the one case where a closed template may be a point shorter than the
        // drawing.
        std::vector<Vector2> shorter(b.begin(), b.end() - (b.size() > 1 && i % 2 ? 1 : 0));
        oracle::Distances circular = oracle::CircularListScore(a, shorter);
        Score fc = Recognizer::CalcCircularListScore(a, shorter);
        EXPECT_EQ(fc.positionDistance, circular.position) << i;
        EXPECT_EQ(fc.curvatureDistance, circular.curvature) << i;
        EXPECT_EQ(fc.angleDistance, circular.angle) << i;
    }
}

TEST(RecognizerOracle, FloorFreeTurnMatchesTheGeneralOneOnDirections) {
    // Chosen where the turn is delicate: both zeros, values that almost vanish, and the neighbours
    // of 180 and 360, where the shorter way round changes sides. Directions 359.99997 and 0, for
    // example, are almost the same. All 169 pairs are tried.
    std::vector<float> special{-0.0f, 0.0f, std::numeric_limits<float>::denorm_min(), 1e-30f, 1e-7f, 0.5f,
                               90.0f, 179.99998f, 180.0f, 180.00002f, 270.0f, 359.99997f, 360.0f};
    for (float x : special)
        for (float y : special)
            EXPECT_EQ(stroke_match::AbsDeltaOfDirections(x, y), std::fabs(oracle::DeltaAngle(x, y))) << x << " " << y;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> any(-1000, 1000);
    for (int i = 0; i < 300000; ++i) {
        float x = stroke_match::DirectionDegrees(static_cast<float>(any(rng)), static_cast<float>(any(rng)));
        float y = stroke_match::DirectionDegrees(static_cast<float>(any(rng)), static_cast<float>(any(rng)));
        // Every seventh pair is two neighbouring floats, below x for odd i and above it for even
        // i, because independent random directions would hardly ever be that close.
        if (i % 7 == 0) y = std::nextafter(x, i % 2 ? 0.0f : 400.0f);
        ASSERT_EQ(stroke_match::AbsDeltaOfDirections(x, y), std::fabs(oracle::DeltaAngle(x, y))) << x << " " << y;
    }
}

TEST(RecognizerOracle, OrdersAreListedAndVisitedAlike) {
    // Six elements already give 720 orders. Zero elements give one order, the empty one.
    for (int n = 0; n <= 6; ++n) {
        std::vector<int> list;
        for (int i = 0; i < n; ++i) list.push_back(i);
        std::vector<std::vector<int>> visited;
        // Copies the order, because the visitor rearranges one list in place and the reference
        // would show later states.
        auto collect = [&](const std::vector<int>& order) { visited.push_back(order); };
        std::vector<int> work = list;
        stroke_match::ForEachOrder(work, 0, collect);
        // After the visit the working list must be back in its starting order, so a caller can go
        // on using it.
        EXPECT_EQ(work, list);
        EXPECT_EQ(visited, Recognizer::GenPermutations(list, 0)) << n;
        EXPECT_EQ(visited, oracle::Permutations(list, 0)) << n;
    }
}

}  // namespace
