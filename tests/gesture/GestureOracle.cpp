/*
 * Scores a drawing against templates by brute force. NormalizeData gives every stroke on both
 * sides the same number of evenly spaced points, CalcScore compares the gestures stroke by stroke,
 * and SearchRange keeps the best template over the permitted stroke orders. Recognize makes one
 * such search, while RecognizeSplit searches consecutive slices and returns the slice winners that
 * tie for the best score. The point comparisons go index by index without checking lengths, so the
 * normalising has to come first. No state is kept between calls.
 */
#include "tests/gesture/GestureOracle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace oracle {

namespace {

// Counts intervals, not points: a resampled stroke has 101 points.
constexpr int kDetail = 100;

float Clamp01(float v) {
    if (v < 0.0f) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}

float Distance(Point a, Point b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Direction in degrees from 0 up to 360. atan2 gives -180 to 180, so negatives are lifted by a
// full turn: (0, -1) gives -90 and becomes 270. A zero vector gives 0.
float Direction(float dx, float dy) {
    float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))) * 57.29578f;
    if (a < 0.0f) a += 360.0f;
    return a;
}

// Stands for no match: distances this large clamp to a score of 0.
Distances MaxDistances() {
    const float m = std::numeric_limits<float>::max();
    return Distances{m, m, m};
}

// Finds the point at a fraction of the stroke's length, where t holds each point's fraction in
// ascending order. With t = {0, 0.25, 1} and at = 0.5 the second segment is taken at u = 0.25 /
// 0.75, a third of the way along.
Point FindByNormalized(const std::vector<Point>& p, const std::vector<float>& t, float at) {
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (t[i] <= at && at <= t[i + 1]) {
            // Repeated points make a segment of no length; u = 0 avoids dividing zero by zero.
            float u = t[i + 1] == t[i] ? 0.0f : (at - t[i]) / (t[i + 1] - t[i]);
            return p[i] + (p[i + 1] - p[i]) * u;
        }
    }
    // Reached when no segment holds the fraction: a single point, or a stroke whose points all
    // coincide, where the fractions are NaN and every comparison fails.
    return at > 0.5f ? p.back() : p.front();
}

}  // namespace

// Each distance counts 1 at zero and falls to 0 at 50, and position weighs four parts of six.
// Distances of 10, 5 and 20 give 0.8, 0.9 and 0.6, so the score is (3.2 + 0.9 + 0.6) / 6, about
// 0.78.
float Distances::Score() const {
    float p = Clamp01(1.0f - position / 50.0f);
    float c = Clamp01(1.0f - curvature / 50.0f);
    float a = Clamp01(1.0f - angle / 50.0f);
    return Clamp01((4.0f * p + c + a) / 6.0f);
}

// Spaces n + 1 points evenly along the stroke's length, so drawing speed and the density of the
// input points drop out. The stroke must have at least one point.
Line Resample(const Line& line, int n) {
    const std::vector<Point>& p = line.points;
    std::vector<float> d(p.size());
    d[0] = 0.0f;
    for (size_t i = 1; i < p.size(); ++i) d[i] = d[i - 1] + Distance(p[i - 1], p[i]);
    std::vector<float> t(p.size());
    for (size_t i = 0; i < p.size(); ++i) t[i] = d[i] / d.back();
    Line out;
    out.closed = line.closed;
    for (int k = 0; k <= n; ++k) out.points.push_back(FindByNormalized(p, t, static_cast<float>(k) / static_cast<float>(n)));
    return out;
}

Gesture NormalizeData(const Gesture& data, bool normalizeScale) {
    Gesture g = data;
    // A closed stroke gets a point 99% of the way back to its start, so the closing edge takes its
    // share of the resampled points without repeating the start exactly. This has to happen before
    // resampling.
    for (Line& line : g)
        if (line.closed) line.points.push_back(line.points.back() + (line.points.front() - line.points.back()) * 0.99f);
    if (normalizeScale) {
        // One box for all strokes keeps their sizes and places relative to each other. The first
        // stroke must have a point.
        float xMin = g[0].points[0].x, xMax = xMin, yMin = g[0].points[0].y, yMax = yMin;
        for (const Line& line : g) {
            for (const Point& p : line.points) {
                xMin = std::min(xMin, p.x);
                xMax = std::max(xMax, p.x);
                yMin = std::min(yMin, p.y);
                yMax = std::max(yMax, p.y);
            }
        }
        float w = xMax - xMin, h = yMax - yMin;
        // The box grows to a square about its centre, so proportions survive. For x 100 to 300 and
        // y 50 to 150 the side is 200 and y0 is 0, which puts y at 0.25 to 0.75.
        float side = std::max(w, h);
        float x0 = (xMin + w / 2.0f) - side / 2.0f;
        float y0 = (yMin + h / 2.0f) - side / 2.0f;
        for (Line& line : g) {
            for (Point& p : line.points) {
                p.x = side == 0.0f ? 0.0f : Clamp01((p.x - x0) / side);
                p.y = side == 0.0f ? 0.0f : Clamp01((p.y - y0) / side);
            }
        }
    }
    for (Line& line : g) line = Resample(line, kDetail);
    return g;
}

// Lists the orders of the elements from low on, leaving those before it in place. The second swap
// restores the list for the next choice. The unchanged order comes first, and SearchRange depends
// on that: {0, 1, 2} gives 012, 021, 102, 120, 210, 201.
std::vector<std::vector<int>> Permutations(std::vector<int> list, int low) {
    std::vector<std::vector<int>> out;
    if (low + 1 >= static_cast<int>(list.size())) return {list};
    for (auto& r : Permutations(list, low + 1)) out.push_back(r);
    for (int i = low + 1; i < static_cast<int>(list.size()); ++i) {
        std::swap(list[low], list[i]);
        for (auto& r : Permutations(list, low + 1)) out.push_back(r);
        std::swap(list[low], list[i]);
    }
    return out;
}

// The shortest signed turn from x to y, above -180 and up to 180. From 350 to 10, d is -340 and
// wraps to 20; from 10 to 350 it is 340 and becomes -20.
float DeltaAngle(float x, float y) {
    float d = y - x;
    float r = d - std::floor(d / 360.0f) * 360.0f;
    if (r < 0.0f) r = 0.0f;
    else if (r > 360.0f) r = 360.0f;
    if (r > 180.0f) r -= 360.0f;
    return r;
}

// Takes the direction of the chord from ten points before to ten points after, which evens out
// small wobbles. Near the ends the chord is cut short at the first or last point.
std::vector<float> Angles(const std::vector<Point>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        Point from = p[std::max(i - 10, 0)];
        Point to = p[std::min(i + 10, n - 1)];
        out.push_back(Direction(to.x - from.x, to.y - from.y));
    }
    return out;
}

// The turn between the ten-point chord behind and the one ahead. The first and last ten points
// lack a full chord and stay 0, so 101 points give 10 + 81 + 10 values.
std::vector<float> Curvature(const std::vector<Point>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<float> out(10, 0.0f);
    for (int i = 10; i <= n - 11; ++i) {
        Point back = p[i] - p[i - 10];
        Point ahead = p[i + 10] - p[i];
        out.push_back(DeltaAngle(Direction(back.x, back.y), Direction(ahead.x, ahead.y)));
    }
    for (int i = 0; i < 10; ++i) out.push_back(0.0f);
    return out;
}

// The distances are sums over the points, not averages, so they depend on the resampling count. b
// needs at least as many points as a. Position is measured in diagonals of the unit square.
// Curvature differences are not wrapped, so 170 against -170 counts 340 / 360, while angle
// differences wrap and add at most a half.
Distances LinearListScore(const std::vector<Point>& a, const std::vector<Point>& b) {
    Distances d;
    for (size_t i = 0; i < a.size(); ++i) d.position += Distance(a[i], b[i]) / 1.4142135f;
    std::vector<float> ca = Curvature(a), cb = Curvature(b);
    for (size_t i = 0; i < a.size(); ++i) d.curvature += std::fabs(ca[i] - cb[i]) / 360.0f;
    std::vector<float> aa = Angles(a), ab = Angles(b);
    for (size_t i = 0; i < a.size(); ++i) d.angle += std::fabs(DeltaAngle(aa[i], ab[i])) / 360.0f;
    return d;
}

Distances CircularListScore(const std::vector<Point>& a, const std::vector<Point>& b) {
    const size_t m = b.size();
    if (m == 0) return Distances{};
    Distances best;
    for (size_t s = 0; s < m; ++s) {
        std::vector<Point> turn;
        // Runs one point past a full round, back to the start. With 101 points on each side that
        // extra point is not compared itself, but the chords near the end reach it.
        for (size_t j = 0; j <= m; ++j) turn.push_back(b[(s + j) % m]);
        Distances d = LinearListScore(a, turn);
        // The first rotation is taken unconditionally, because an untouched best has zero
        // distances and a perfect score that nothing could beat.
        if (s == 0 || d.Score() > best.Score()) best = d;
    }
    return best;
}

Distances CalcScore(const Gesture& drawn, const Gesture& tmpl, bool useLinesDirections) {
    if (drawn.size() != tmpl.size()) return MaxDistances();
    Distances sum;
    for (size_t i = 0; i < drawn.size(); ++i) {
        auto listScore = [&](const std::vector<Point>& b) {
            // The template's closed flag alone decides; the drawn stroke's flag is not read.
            return tmpl[i].closed ? CircularListScore(drawn[i].points, b) : LinearListScore(drawn[i].points, b);
        };
        Distances s = listScore(tmpl[i].points);
        if (!useLinesDirections) {
            std::vector<Point> back(tmpl[i].points.rbegin(), tmpl[i].points.rend());
            Distances r = listScore(back);
            // On equal scores the reversed direction is taken.
            if (!(s.Score() > r.Score())) s = r;
        }
        sum.position += s.position;
        sum.curvature += s.curvature;
        sum.angle += s.angle;
    }
    const float n = static_cast<float>(drawn.size());
    return Distances{sum.position / n, sum.curvature / n, sum.angle / n};
}

namespace {

// Searches templates first to last, last included. Only a score above 0 can replace the starting
// value, so the index stays -1 when nothing resembles the drawing, and on ties the earlier
// template and order stay.
Result SearchRange(const Gesture& data, const std::vector<Template>& templates, bool normalizeScale, size_t first,
                   size_t last) {
    Gesture q = NormalizeData(data, normalizeScale);
    std::vector<int> identity;
    for (size_t i = 0; i < q.size(); ++i) identity.push_back(static_cast<int>(i));
    std::vector<std::vector<int>> orders = Permutations(identity, 0);
    std::vector<std::vector<int>> single{orders[0]};

    Result best;
    best.distances = MaxDistances();
    for (size_t t = first; t <= last; ++t) {
        Gesture p = NormalizeData(templates[t].gesture, normalizeScale);
        if (p.size() != q.size()) continue;
        // A template that fixes the stroke order is tried only with the strokes as drawn; others
        // get all orders, 2 for two strokes and 6 for three.
        for (const auto& order : templates[t].useLinesOrder ? single : orders) {
            Gesture candidate;
            for (int i : order) candidate.push_back(q[i]);
            Distances s = CalcScore(candidate, p, templates[t].useLinesDirections);
            if (s.Score() > best.distances.Score()) {
                best.distances = s;
                best.index = static_cast<int>(t);
            }
        }
    }
    return best;
}

}  // namespace

Result Recognize(const Gesture& data, const std::vector<Template>& templates, bool normalizeScale) {
    // Without this, size() - 1 would wrap around to a huge index.
    if (templates.empty()) return Result{-1, MaxDistances()};
    return SearchRange(data, templates, normalizeScale, 0, templates.size() - 1);
}

// Runs the slices one after another and starts no threads. Five templates over two slices give 0
// to 1 and 2 to 4. Capping the slices at the template count keeps each from being empty.
std::vector<Result> RecognizeSplit(const Gesture& data, const std::vector<Template>& templates, bool normalizeScale,
                                   int threads) {
    const int p = static_cast<int>(templates.size());
    const int t = std::min(threads, p);
    std::vector<Result> local;
    float best = 0.0f;
    for (int k = 0; k < t; ++k) {
        local.push_back(SearchRange(data, templates, normalizeScale, static_cast<size_t>(p * k / t),
                                    static_cast<size_t>(p * (k + 1) / t - 1)));
        best = std::max(best, local.back().distances.Score());
    }
    std::vector<Result> out;
    for (const Result& r : local)
        if (r.index >= 0 && r.distances.Score() == best) out.push_back(r);
    if (out.empty()) out.push_back(Result{-1, MaxDistances()});
    return out;
}

}  // namespace oracle
