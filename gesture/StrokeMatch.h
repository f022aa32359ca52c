#pragma once
// The stroke comparisons behind Recognizer, arranged so a search repeats no work that does not
// depend on the drawing: a template stroke keeps its points, direction and curvature lists in
// both directions, and a closed one what every rotation (every starting point) needs, so one
// pass over the drawn stroke scores all rotations at once, one rotation per SIMD lane. Every
// distance is still summed in point order, term by term, exactly as comparing the rotations one
// by one would: the results are the same to the bit.

#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "gesture/Atan2.h"
#include "gesture/Score.h"

namespace stroke_match {

inline constexpr float kSqrt2 = 1.4142135f;    // diagonal of the unit square
inline constexpr float kRad2Deg = 57.29578f;   // degrees per radian
inline constexpr int kChordReach = 10;         // points on either side of a direction chord

inline float PointDistance(const eng::Vector2& a, const eng::Vector2& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Direction of (dx, dy) in degrees, in [0, 360] (360 only by rounding a tiny negative angle):
// the double atan2 rounded to a float, times kRad2Deg.
inline float DegreesOfRadians(float radians) {
    float a = radians * kRad2Deg;
    if (a < 0.0f) a += 360.0f;
    return a;
}
inline float DirectionDegrees(float dx, float dy) { return DegreesOfRadians(gesture_math::Atan2Float(dy, dx)); }

// Signed shortest turn from x to y in degrees: y - x reduced into (-180, 180].
inline float DeltaAngle(float x, float y) {
    float d = y - x;
    float r = d - std::floor(d / 360.0f) * 360.0f;
    r = r < 0.0f ? 0.0f : (r > 360.0f ? 360.0f : r);
    if (r > 180.0f) r -= 360.0f;
    return r;
}

// |DeltaAngle(x, y)| for directions (x, y in [0, 360], so y - x lies in [-360, 360]), without the
// floor: there d / 360 floors to -1 exactly when d < 0 and to 1 only at d = 360, and the result
// differs from the general form at most in the sign of a zero, which the absolute value drops.
inline float AbsDeltaOfDirections(float x, float y) {
    float d = y - x;
    float up = d + 360.0f;
    float down = d - 360.0f;
    float r = d < 0.0f ? up : (d >= 360.0f ? down : d);
    float wrapped = r - 360.0f;
    r = r > 180.0f ? wrapped : r;
    return std::fabs(r);
}

// One entry per point: the direction of the chord from kChordReach points before to kChordReach
// points after (clamped to the stroke's ends).
std::vector<float> Angles(std::span<const eng::Vector2> points);
// kChordReach zeros, the turn between the chords reaching back and forward from each inner
// point, kChordReach zeros; max(n, 20) entries.
std::vector<float> Curvature(std::span<const eng::Vector2> points);

// A stroke with the lists every comparison reads.
struct StrokeLists {
    std::vector<eng::Vector2> points;
    std::vector<float> angles;
    std::vector<float> curvature;

    StrokeLists() = default;
    explicit StrokeLists(std::span<const eng::Vector2> pts) { Assign(pts); }
    void Assign(std::span<const eng::Vector2> pts);
    int size() const { return static_cast<int>(points.size()); }
};

// Point-by-point distances of a against b over a's points; b must have at least as many.
Score LinearDistances(const StrokeLists& a, const StrokeLists& b);
// The same against two strokes at once (s1 = LinearDistances(a, b1), s2 = ... b2).
void LinearDistances2(const StrokeLists& a, const StrokeLists& b1, const StrokeLists& b2, Score& s1, Score& s2);

// Every rotation of one closed stroke: rotation s is base[(s + j) mod m] for j = 0..m (the
// start repeated at the end). Away from a rotation's ends (index i in [10, m - 10]) its direction
// and curvature come from chords that do not touch the ends, so they equal those of the closed
// stroke taken cyclically at base index (s + i) mod m: one list of m values serves every
// rotation. Only the direction rows near the ends differ per rotation; they are kept
// [row][rotation], padded to a multiple of kLanes with zeros. (Curvature near the ends is 0.)
struct RotationTable {
    static constexpr int kLanes = 8;

    int rotations = 0;               // m
    int stride = 0;                  // m rounded up to kLanes
    std::vector<eng::Vector2> base;  // the m points, then zeros up to stride
    std::vector<float> cyclicAngles;     // by base index, padded to stride
    std::vector<float> cyclicCurvature;  // by base index, padded to stride
    std::vector<int> endRowOf;           // per index 0..m: its row in endAngles, or -1 away from the ends
    std::vector<float> endAngles;

    void Build(std::span<const eng::Vector2> basePoints);
};

// Scratch space of one search thread, so comparisons allocate nothing once it has grown.
struct Workspace {
    std::vector<float> sums;  // 6 rows of stride: position, curvature, angle for two directions
    std::vector<float> row;
    std::vector<float> rowReversed;
    std::vector<float> terms;
};

// The best rotation of forward (the first one of the highest score) against a; with reversed
// (the rotations of the reversed base), also its best rotation. a may have up to m + 1 points.
// An empty base scores all distances 0.
void CircularDistances(const StrokeLists& a, const RotationTable& forward, const RotationTable* reversed,
                       Workspace& ws, Score& bestForward, Score& bestReversed);

// A template stroke ready to be compared with drawn strokes.
class TemplateStroke {
public:
    TemplateStroke() = default;
    TemplateStroke(std::span<const eng::Vector2> points, bool closed) { Build(points, closed); }
    void Build(std::span<const eng::Vector2> points, bool closed);

    bool closed() const { return closed_; }
    int size() const { return static_cast<int>(forward_.points.size()); }
    // Most points a drawn stroke may have to be compared with this one.
    int MaxDrawnPoints() const { return closed_ ? size() + 1 : size(); }

    // The stroke's distances to drawn, in the template's direction only, or the better of both
    // directions (the reversed one on equal scores). MaxDistance when drawn has too many points.
    Score Compare(const StrokeLists& drawn, bool useLinesDirections, Workspace& ws) const;

private:
    bool closed_ = false;
    StrokeLists forward_, reversed_;               // open strokes (forward_ also holds closed points)
    RotationTable forwardTurns_, reversedTurns_;  // closed strokes
};

// Calls f with every order of list[low..], in the order Recognizer::GenPermutations lists them,
// without building that list (ten strokes have 3.6 million orders). list is restored afterwards.
template <typename F>
void ForEachOrder(std::vector<int>& list, int low, F& f) {
    const int n = static_cast<int>(list.size());
    if (low + 1 >= n) {
        f(static_cast<const std::vector<int>&>(list));
        return;
    }
    ForEachOrder(list, low + 1, f);
    for (int i = low + 1; i < n; ++i) {
        std::swap(list[static_cast<size_t>(low)], list[static_cast<size_t>(i)]);
        ForEachOrder(list, low + 1, f);
        std::swap(list[static_cast<size_t>(low)], list[static_cast<size_t>(i)]);
    }
}

}  // namespace stroke_match
