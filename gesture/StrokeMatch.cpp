/*
 * Scores a drawn stroke against a template stroke by summing, point by point, how far they differ
 * in position, turn and direction. TemplateStroke::Build prepares the template side once, and
 * Compare then runs against those lists for each drawing. Open strokes are summed index by index,
 * forwards and, when direction is free, backwards in the same pass. Closed strokes use a
 * RotationTable, which lets one walk over the drawn points add up the sums of all starting points
 * together. The distances are sums, not averages, so they grow with the number of drawn points,
 * and the distance functions rely on Compare having checked the lengths first.
 */
#include "gesture/StrokeMatch.h"

#include <algorithm>

namespace stroke_match {

using eng::Vector2;

namespace {

// Directions of chords given by their differences, all at once (the atan2s batch up).
void Directions(const std::vector<float>& dx, const std::vector<float>& dy, float* out) {
    // Writes dx.size() entries, so out needs at least that much room and dy must be as long as dx.
    gesture_math::Atan2Floats(dy.data(), dx.data(), out, dx.size());
    for (size_t i = 0; i < dx.size(); ++i) out[i] = DegreesOfRadians(out[i]);
}

}  // namespace

// Near the ends the chord is cut off at the first or last point instead of reaching the full
// distance. With 101 points, index 50 uses the chord from 40 to 60 but index 3 uses 0 to 13.
std::vector<float> Angles(std::span<const Vector2> points) {
    const int n = static_cast<int>(points.size());
    std::vector<float> out(static_cast<size_t>(n));
    std::vector<float> dx(static_cast<size_t>(n)), dy(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Vector2& from = points[static_cast<size_t>(std::max(i - kChordReach, 0))];
        const Vector2& to = points[static_cast<size_t>(std::min(i + kChordReach, n - 1))];
        dx[static_cast<size_t>(i)] = to.x - from.x;
        dy[static_cast<size_t>(i)] = to.y - from.y;
    }
    Directions(dx, dy, out.data());
    return out;
}

std::vector<float> Curvature(std::span<const Vector2> points) {
    const int n = static_cast<int>(points.size());
    std::vector<float> out(static_cast<size_t>(std::max(n, 2 * kChordReach)), 0.0f);
    // Too short for any point to have a full chord on both sides, so all turns stay 0. The list
    // still has 20 entries, even for an empty stroke.
    if (n <= 2 * kChordReach) return out;
    // The chord reaching back from point i is the one reaching forward from i - 10: same
    // operands, same direction, so each is computed once.
    const size_t chords = static_cast<size_t>(n - kChordReach);
    std::vector<float> forward(chords), dx(chords), dy(chords);
    for (size_t j = 0; j < chords; ++j) {
        const Vector2& a = points[j];
        const Vector2& b = points[j + kChordReach];
        dx[j] = b.x - a.x;
        dy[j] = b.y - a.y;
    }
    Directions(dx, dy, forward.data());
    // Only points with a full chord on both sides get a turn. With 101 points there are 91 forward
    // chords and i runs from 10 to 90, where the last step compares chord 80 with chord 90.
    for (int i = kChordReach; i <= n - 1 - kChordReach; ++i)
        out[static_cast<size_t>(i)] =
            DeltaAngle(forward[static_cast<size_t>(i - kChordReach)], forward[static_cast<size_t>(i)]);
    return out;
}

// Gives the same lists as Angles and Curvature but sends all chords through a single Directions
// call. On the short path curvature can hold more entries than there are points, so the stroke's
// length has to be taken from points.
void StrokeLists::Assign(std::span<const Vector2> pts) {
    points.assign(pts.begin(), pts.end());
    const int n = static_cast<int>(pts.size());
    if (n <= 2 * kChordReach) {
        angles = Angles(pts);
        curvature = Curvature(pts);
        return;
    }
    // Every chord once, in one batch: the short chords forward from each point (for the curvature),
    // then the direction chords of points 1 .. n - 2. Those of the first and last point are short
    // chords already (0 to 10, n - 11 to n - 1).
    const size_t shortChords = static_cast<size_t>(n - kChordReach);
    // For 101 points this is 91 short chords followed by 99 direction chords. The direction of
    // point 1 then lies at index 91 and that of point 99 at index 189.
    const size_t chords = shortChords + static_cast<size_t>(n - 2);
    std::vector<float> dx(chords), dy(chords), dir(chords);
    for (size_t j = 0; j < shortChords; ++j) {
        dx[j] = pts[j + kChordReach].x - pts[j].x;
        dy[j] = pts[j + kChordReach].y - pts[j].y;
    }
    for (int i = 1; i <= n - 2; ++i) {
        const Vector2& from = pts[static_cast<size_t>(std::max(i - kChordReach, 0))];
        const Vector2& to = pts[static_cast<size_t>(std::min(i + kChordReach, n - 1))];
        const size_t k = shortChords + static_cast<size_t>(i - 1);
        dx[k] = to.x - from.x;
        dy[k] = to.y - from.y;
    }
    Directions(dx, dy, dir.data());
    angles.resize(static_cast<size_t>(n));
    angles.front() = dir[0];
    // The block after the short chords starts with point 1, so it is copied in one entry late. The
    // first and last entries are filled from short chords 0 and n - 11.
    std::copy(dir.begin() + static_cast<std::ptrdiff_t>(shortChords), dir.end(), angles.begin() + 1);
    angles.back() = dir[shortChords - 1];
    curvature.assign(static_cast<size_t>(n), 0.0f);
    for (int i = kChordReach; i <= n - 1 - kChordReach; ++i)
        curvature[static_cast<size_t>(i)] =
            DeltaAngle(dir[static_cast<size_t>(i - kChordReach)], dir[static_cast<size_t>(i)]);
}

namespace {

// Bounds the stack buffers of the linear comparisons. A stroke of 101 points is handled as one
// block of 64 and one of 37.
constexpr size_t kTermBlock = 64;

// The three distance terms of a's points [start, start + count) against b's (eight lanes at a
// time where the processor has AVX; the same IEEE operations either way).
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target_clones("avx", "default")))
#endif
void LinearTerms(const StrokeLists& a, const StrokeLists& b, size_t start, size_t count, float* pos, float* cur,
                 float* ang) {
    // All six pointers are moved to the block's start, so the loops count from 0. Nothing here
    // checks lengths: b's lists must reach at least as far as a's.
    const Vector2* pa = a.points.data() + start;
    const Vector2* pb = b.points.data() + start;
    const float* ca = a.curvature.data() + start;
    const float* cb = b.curvature.data() + start;
    const float* aa = a.angles.data() + start;
    const float* ab = b.angles.data() + start;
    for (size_t i = 0; i < count; ++i) pos[i] = PointDistance(pa[i], pb[i]) / kSqrt2;
    // Turns are signed and subtracted plainly, so 90 against -90 gives 180 / 360 = 0.5. Directions
    // wrap at 360, which is why the next loop goes through AbsDeltaOfDirections instead.
    for (size_t i = 0; i < count; ++i) cur[i] = std::fabs(ca[i] - cb[i]) / 360.0f;
    for (size_t i = 0; i < count; ++i) ang[i] = AbsDeltaOfDirections(aa[i], ab[i]) / 360.0f;
}

}  // namespace

Score LinearDistances(const StrokeLists& a, const StrokeLists& b) {
    // The terms of a block are worked out side by side (they vectorise), then summed in point
    // order as one loop would.
    float pos[kTermBlock], cur[kTermBlock], ang[kTermBlock];
    const size_t n = a.points.size();
    float position = 0.0f, curvature = 0.0f, angle = 0.0f;
    for (size_t start = 0; start < n; start += kTermBlock) {
        const size_t count = std::min(kTermBlock, n - start);
        LinearTerms(a, b, start, count, pos, cur, ang);
        for (size_t i = 0; i < count; ++i) {
            position += pos[i];
            curvature += cur[i];
            angle += ang[i];
        }
    }
    return Score{position, curvature, angle};
}

// Both b1 and b2 must be at least as long as a. Float addition depends on order, so keeping each
// sum in point order makes s1 and s2 match two separate LinearDistances calls.
void LinearDistances2(const StrokeLists& a, const StrokeLists& b1, const StrokeLists& b2, Score& s1, Score& s2) {
    // Two comparisons summed in one loop: six independent sums, each in point order.
    float pos1[kTermBlock], cur1[kTermBlock], ang1[kTermBlock];
    float pos2[kTermBlock], cur2[kTermBlock], ang2[kTermBlock];
    const size_t n = a.points.size();
    float p1 = 0.0f, c1 = 0.0f, a1 = 0.0f, p2 = 0.0f, c2 = 0.0f, a2 = 0.0f;
    for (size_t start = 0; start < n; start += kTermBlock) {
        const size_t count = std::min(kTermBlock, n - start);
        LinearTerms(a, b1, start, count, pos1, cur1, ang1);
        LinearTerms(a, b2, start, count, pos2, cur2, ang2);
        for (size_t i = 0; i < count; ++i) {
            p1 += pos1[i];
            c1 += cur1[i];
            a1 += ang1[i];
            p2 += pos2[i];
            c2 += cur2[i];
            a2 += ang2[i];
        }
    }
    s1 = Score{p1, c1, a1};
    s2 = Score{p2, c2, a2};
}

void RotationTable::Build(std::span<const Vector2> basePoints) {
    const int m = static_cast<int>(basePoints.size());
    rotations = m;
    // Rounds m up to a multiple of kLanes so the lane loops can run in whole groups. The extra
    // entries are zero padding; the code that picks a rotation reads only the first m.
    stride = (m + kLanes - 1) / kLanes * kLanes;
    const size_t lanes = static_cast<size_t>(stride);
    base.assign(lanes, Vector2(0.0f, 0.0f));
    std::copy(basePoints.begin(), basePoints.end(), base.begin());
    cyclicAngles.assign(lanes, 0.0f);
    cyclicCurvature.assign(lanes, 0.0f);
    // One entry per index of a rotation, which has m + 1 points because it ends on its starting
    // point again. -1 means the full chord fits and the cyclic lists apply.
    endRowOf.assign(static_cast<size_t>(m + 1), -1);
    endAngles.clear();
    // Must come before the lambda below is used, since it takes remainders by m.
    if (m == 0) return;

    // The remainder of a negative number is negative in C++, hence the added m. With m = 100, k =
    // -10 becomes -10 + 100 = 90.
    auto at = [&](int k) -> const Vector2& { return base[static_cast<size_t>(((k % m) + m) % m)]; };
    auto direction = [](const Vector2& from, const Vector2& to) { return DirectionDegrees(to.x - from.x, to.y - from.y); };
    // Away from a rotation's ends, direction and turn depend only on which base point is there,
    // not on where the rotation began. One list of m entries therefore serves every rotation, read
    // at (s + i) mod m.
    for (int c = 0; c < m; ++c) {
        const Vector2& back = at(c - kChordReach);
        const Vector2& here = at(c);
        const Vector2& ahead = at(c + kChordReach);
        cyclicAngles[static_cast<size_t>(c)] = direction(back, ahead);
        cyclicCurvature[static_cast<size_t>(c)] = DeltaAngle(direction(back, here), direction(here, ahead));
    }
    // Rotation s at index i: chord from max(i - 10, 0) to min(i + 10, m) of base[(s + k) mod m].
    int rows = 0;
    // With m = 100, indices 0 to 9 take rows 0 to 9 and indices 91 to 100 take rows 10 to 19.
    // Indices 10 and 90 still have full chords and keep -1.
    for (int i = 0; i <= m; ++i)
        if (i < kChordReach || i > m - kChordReach) endRowOf[static_cast<size_t>(i)] = rows++;
    endAngles.assign(static_cast<size_t>(rows) * lanes, 0.0f);
    for (int i = 0; i <= m; ++i) {
        const int r = endRowOf[static_cast<size_t>(i)];
        if (r < 0) continue;
        const int from = std::max(i - kChordReach, 0);
        const int to = std::min(i + kChordReach, m);
        // Chords are cut off at the rotation's own ends, as Angles does for an open list, so they
        // differ per rotation and are stored by s. With m = 100, i = 3 and s = 98, the chord runs
        // from base point 98 to base point 11.
        for (int s = 0; s < m; ++s)
            endAngles[static_cast<size_t>(r) * lanes + static_cast<size_t>(s)] = direction(at(s + from), at(s + to));
    }
}

namespace {

constexpr int kLanes = RotationTable::kLanes;

// sums[s] += row[(s + offset) mod m] for every rotation s.
void AddRotated(float* __restrict sums, const float* __restrict row, int m, int offset) {
    // Two plain loops replace a remainder per entry; offset must lie in 0 to m - 1. With m = 100
    // and offset = 30, s = 69 reads row[99] and s = 70 starts again at row[0].
    const int split = m - offset;
    for (int s = 0; s < split; ++s) sums[s] += row[s + offset];
    for (int s = split; s < m; ++s) sums[s] += row[s - split];
}

// The row is already ordered by rotation, so no shift is needed. It adds to the padding entries
// too, so sums must be stride long.
void AddAngleRow(float* __restrict sums, float drawn, const float* __restrict row, int stride) {
    for (int s0 = 0; s0 < stride; s0 += kLanes)
        for (int j = 0; j < kLanes; ++j) sums[s0 + j] += AbsDeltaOfDirections(drawn, row[s0 + j]) / 360.0f;
}

// Terms come out by base point, not by rotation; AddRotated then shifts them into place.
void AngleTerms(float* __restrict out, float drawn, const float* __restrict row, int stride) {
    for (int k0 = 0; k0 < stride; k0 += kLanes)
        for (int j = 0; j < kLanes; ++j) out[k0 + j] = AbsDeltaOfDirections(drawn, row[k0 + j]) / 360.0f;
}

void CurvatureTerms(float* __restrict out, float drawn, const float* __restrict row, int stride) {
    for (int k0 = 0; k0 < stride; k0 += kLanes)
        for (int j = 0; j < kLanes; ++j) out[k0 + j] = std::fabs(drawn - row[k0 + j]) / 360.0f;
}

void AddToAll(float* __restrict sums, float term, int m) {
    for (int s = 0; s < m; ++s) sums[s] += term;
}

void DistanceRow(float* __restrict out, const Vector2& p, const Vector2* __restrict base, int stride) {
    for (int k0 = 0; k0 < stride; k0 += kLanes)
        for (int j = 0; j < kLanes; ++j) out[k0 + j] = PointDistance(p, base[k0 + j]) / kSqrt2;
}

// The first rotation with the highest score.
Score BestRotation(const float* position, const float* curvature, const float* angle, int m) {
    // Reads entry 0 unconditionally, so m must be at least 1. Rotations are compared by the
    // combined score, since the one with the smallest position sum need not have the smallest turn
    // or direction sums.
    Score best{position[0], curvature[0], angle[0]};
    float bestScore = best.score();
    for (int s = 1; s < m; ++s) {
        Score candidate{position[s], curvature[s], angle[s]};
        float sc = candidate.score();
        if (sc > bestScore) {
            best = candidate;
            bestScore = sc;
        }
    }
    return best;
}

// Points into the workspace's sums buffer and owns nothing; each array is stride entries long and
// indexed by rotation.
struct Sums {
    float* position;
    float* curvature;
    float* angle;
};

// Adds drawn point i's direction and curvature terms for every rotation of t.
void AddListTerms(const RotationTable& t, Sums sums, int i, float drawnAngle, float drawnCurvature, float* terms) {
    const int m = t.rotations;
    // i may be at most m, the last index endRowOf holds.
    const int row = t.endRowOf[static_cast<size_t>(i)];
    if (row < 0) {
        const int offset = i % m;
        AngleTerms(terms, drawnAngle, t.cyclicAngles.data(), t.stride);
        AddRotated(sums.angle, terms, m, offset);
        CurvatureTerms(terms, drawnCurvature, t.cyclicCurvature.data(), t.stride);
        AddRotated(sums.curvature, terms, m, offset);
    } else {
        AddAngleRow(sums.angle, drawnAngle, t.endAngles.data() + static_cast<size_t>(row) * static_cast<size_t>(t.stride),
                    t.stride);
        // Every rotation's curvature is 0 here. Adding |0 - 0| / 360 = +0 leaves a sum as it is.
        if (drawnCurvature != 0.0f) AddToAll(sums.curvature, std::fabs(drawnCurvature - 0.0f) / 360.0f, m);
    }
}

}  // namespace

void CircularDistances(const StrokeLists& a, const RotationTable& forward, const RotationTable* reversed,
                       Workspace& ws, Score& bestForward, Score& bestReversed) {
    // Both tables must come from the same points, because the forward table's m and stride are
    // used for the reversed sums as well. Without a reversed table, bestReversed is left untouched
    // unless the template is empty.
    const int m = forward.rotations;
    if (m == 0) {
        bestForward = bestReversed = Score{};
        return;
    }
    const int n = a.size();
    const size_t lanes = static_cast<size_t>(forward.stride);
    // The sums must start at zero for every call, while the scratch rows below only grow and may
    // hold old values, as they are overwritten before being read. A workspace therefore serves one
    // comparison at a time.
    ws.sums.assign(6 * lanes, 0.0f);
    if (ws.row.size() < lanes) ws.row.resize(lanes);
    if (ws.rowReversed.size() < lanes) ws.rowReversed.resize(lanes);
    if (ws.terms.size() < lanes) ws.terms.resize(lanes);
    float* sums = ws.sums.data();
    const Sums f{sums, sums + lanes, sums + 2 * lanes};
    const Sums r{sums + 3 * lanes, sums + 4 * lanes, sums + 5 * lanes};
    float* row = ws.row.data();
    float* rowReversed = ws.rowReversed.data();
    float* terms = ws.terms.data();

    for (int i = 0; i < n; ++i) {
        // At i = m the offset returns to 0, so the closing point of each rotation is compared with
        // its starting point again.
        const int offset = i % m;
        // Rotation s puts base[(s + i) mod m] at index i; the reversed base holds the same points
        // backwards, so its distances are this row reversed.
        DistanceRow(row, a.points[static_cast<size_t>(i)], forward.base.data(), forward.stride);
        AddRotated(f.position, row, m, offset);
        const float drawnAngle = a.angles[static_cast<size_t>(i)];
        const float drawnCurvature = a.curvature[static_cast<size_t>(i)];
        AddListTerms(forward, f, i, drawnAngle, drawnCurvature, terms);
        if (reversed) {
            // With m = 100, entry 0 of the reversed row is row[99]. Only the point distances can
            // be reused like this; directions and turns come from the reversed table's own lists.
            for (int k = 0; k < m; ++k) rowReversed[k] = row[m - 1 - k];
            AddRotated(r.position, rowReversed, m, offset);
            AddListTerms(*reversed, r, i, drawnAngle, drawnCurvature, terms);
        }
    }
    bestForward = BestRotation(f.position, f.curvature, f.angle, m);
    if (reversed) bestReversed = BestRotation(r.position, r.curvature, r.angle, m);
}

void TemplateStroke::Build(std::span<const Vector2> points, bool closed) {
    closed_ = closed;
    std::vector<Vector2> back(points.rbegin(), points.rend());
    if (closed) {
        // A closed stroke keeps only its points here, because the circular comparison takes
        // directions and turns from the two tables.
        forward_.points.assign(points.begin(), points.end());
        forwardTurns_.Build(points);
        reversedTurns_.Build(back);
    } else {
        forward_.Assign(points);
        reversed_.Assign(back);
    }
}

Score TemplateStroke::Compare(const StrokeLists& drawn, bool useLinesDirections, Workspace& ws) const {
    // The distance loops index the template by drawn point without checking, so a drawing that is
    // too long is turned away here with a score of 0. An empty closed template is let through, as
    // CircularDistances returns before indexing anything.
    if (drawn.size() > MaxDrawnPoints() && !(closed_ && size() == 0)) return Score::MaxDistance;
    Score s, r;
    if (closed_) {
        CircularDistances(drawn, forwardTurns_, useLinesDirections ? nullptr : &reversedTurns_, ws, s, r);
    } else {
        if (useLinesDirections)
            s = LinearDistances(drawn, forward_);
        else
            LinearDistances2(drawn, forward_, reversed_, s, r);
    }
    // r still holds zero distances in this case, which would score 1 and win the comparison below.
    // When both directions were tried, a tie goes to the reversed one.
    if (useLinesDirections) return s;
    return s.score() > r.score() ? s : r;
}

}  // namespace stroke_match
