/*
 * Turns UI shapes into flat triangle lists on the CPU, with no drawing calls and nothing kept
 * between calls. The builders append three points per triangle to the caller's vector without
 * clearing it, so a caller that reuses one must empty it first. FillTriangles and
 * RoundedRectTriangles add texture coordinates, the latter laid out for the texture
 * PaintCornerPicture makes; PolylineTriangles gives bare positions.
 */
#include "render/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace render {

using eng::Rect;
using eng::Vector2;

namespace {

constexpr float kPi = 3.14159265358979f;

// The coordinates come from the whole rect, not from shown, so a partial fill crops the texture
// instead of squeezing it: the right quarter of an image gets u from 0.75 to 1.
void Quad(const Rect& rect, const Rect& shown, std::vector<UiPoint>& out) {
    const Vector2 a = shown.min, b(shown.max.x, shown.min.y), c = shown.max, d(shown.min.x, shown.max.y);
    for (Vector2 p : {a, b, c, a, c, d}) out.push_back({p, RectUv(rect, p)});
}

// Where a ray from the centre of the square -1 .. 1 at an angle leaves it. Radial fills
// sweep this square stretched over the rectangle, so the area shown follows the amount.
Vector2 SquareBoundary(float angle) {
    const Vector2 d(std::cos(angle), std::sin(angle));
    // Dividing by the larger component puts the point on an edge: at 45 degrees both are about
    // 0.707, t is about 1.414 and the result is the corner (1, 1).
    const float t = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
    return d * t;
}

}  // namespace

Vector2 RectUv(const Rect& rect, Vector2 p) {
    const float w = rect.width(), h = rect.height();
    // v is measured down from max.y because y grows upward. A side of no length gives 0 instead of
    // a division by zero.
    return Vector2(w != 0.0f ? (p.x - rect.min.x) / w : 0.0f, h != 0.0f ? (rect.max.y - p.y) / h : 0.0f);
}

void FillTriangles(const Rect& rect, eng::FillMethod method, float amount, int origin, bool clockwise,
                   std::vector<UiPoint>& out) {
    amount = eng::Clamp01(amount);
    if (amount <= 0.0f || IsEmpty(rect)) return;
    if (amount >= 1.0f) {
        Quad(rect, rect, out);
        return;
    }
    Rect shown = rect;
    switch (method) {
        case eng::FillMethod::Horizontal:
            if (origin == 1) shown.min.x = rect.max.x - rect.width() * amount;
            else shown.max.x = rect.min.x + rect.width() * amount;
            Quad(rect, shown, out);
            return;
        case eng::FillMethod::Vertical:
            if (origin == 1) shown.min.y = rect.max.y - rect.height() * amount;
            else shown.max.y = rect.min.y + rect.height() * amount;
            Quad(rect, shown, out);
            return;
        case eng::FillMethod::Radial360: break;
    }
    static const float kStart[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};  // bottom, right, top, left
    const float start = kStart[std::clamp(origin, 0, 3)];
    // Angles grow counterclockwise, so a clockwise sweep is negative. A quarter from the bottom,
    // clockwise, runs from -90 to -180 degrees; only the corner at -135 is passed, 45 degrees
    // along, so two triangles cover the bottom left quarter.
    const float sweep = 2.0f * kPi * amount * (clockwise ? -1.0f : 1.0f);
    // The boundary is straight between corners, so the start, the corners passed and the
    // end make the exact outline.
    std::vector<float> angles{start};
    const Vector2 c = rect.center(), half = rect.size() * 0.5f;
    std::vector<float> passed;
    for (float k : {-0.75f * kPi, -0.25f * kPi, 0.25f * kPi, 0.75f * kPi}) {  // the square's corners
        // Distance along the sweep from the start to this corner, in (0, |sweep|).
        float along = clockwise ? start - k : k - start;
        // fmod keeps the sign of its first argument, so a negative result needs a full turn added
        // to become a distance ahead.
        along = std::fmod(along, 2.0f * kPi);
        if (along < 0.0f) along += 2.0f * kPi;
        if (along > 1e-6f && along < std::abs(sweep)) passed.push_back(along);
    }
    // The corners were tested in a fixed order, but the outline needs them in the order the sweep
    // meets them.
    std::sort(passed.begin(), passed.end());
    for (float along : passed) angles.push_back(start + (clockwise ? -along : along));
    angles.push_back(start + sweep);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vector2 p = c + half * SquareBoundary(angles[i]), q = c + half * SquareBoundary(angles[i + 1]);
        for (Vector2 v : {c, p, q}) out.push_back({v, RectUv(rect, v)});
    }
}

void RoundedRectTriangles(const Rect& rect, float radius, bool frame, std::vector<UiPoint>& out) {
    if (IsEmpty(rect)) return;
    // The limit keeps opposite corners from overlapping: a 100 by 40 rectangle with radius 30 gets
    // 20, which leaves the middle row without height, and the size test below drops it.
    const float r = std::clamp(radius, 0.0f, 0.5f * std::min(rect.width(), rect.height()));
    // Columns and rows of the nine slices, with the texture coordinate at each edge (v grows
    // downward: row 0 of the texture is its top).
    const float xs[4] = {rect.min.x, rect.min.x + r, rect.max.x - r, rect.max.x};
    const float ys[4] = {rect.max.y, rect.max.y - r, rect.min.y + r, rect.min.y};
    // The table serves u by column and v by row. A middle slice has 0.5 at both ends, so it
    // repeats the picture's centre line along the edge.
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (frame && row == 1 && col == 1) continue;
            if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1]) continue;  // a slice of no size
            const UiPoint a{{xs[col], ys[row + 1]}, {us[col], us[row + 1]}};
            const UiPoint b{{xs[col + 1], ys[row + 1]}, {us[col + 1], us[row + 1]}};
            const UiPoint c{{xs[col + 1], ys[row]}, {us[col + 1], us[row]}};
            const UiPoint d{{xs[col], ys[row]}, {us[col], us[row]}};
            for (const UiPoint& p : {a, b, c, a, c, d}) out.push_back(p);
        }
    }
}

void PaintCornerPicture(int size, float ringWidth, std::vector<uint8_t>& rgba) {
    size = std::max(size, 2);
    // All bytes start at 255 and only alpha is written later, so linear filtering at the rim mixes
    // white with white and adds no dark fringe.
    rgba.assign(size_t(size) * size_t(size) * 4, 255);
    const float half = 0.5f * float(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - half, float(y) + 0.5f - half) - half;  // < 0 inside
            // Coverage ramps over one pixel around the circle: a pixel centre 0.5 inside is full,
            // one on the circle is half and one 0.5 outside is clear. The next line does the same
            // at the inner rim, ringWidth further in.
            float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (ringWidth > 0.0f) cover *= std::clamp(0.5f + d + ringWidth, 0.0f, 1.0f);
            rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
        }
    }
}

Rect FitAspect(const Rect& rect, float aspect) {
    // Written as a negation so that NaN is turned away along with zero and negative aspects; the
    // rectangle then comes back unchanged.
    if (!(aspect > 0.0f) || IsEmpty(rect)) return rect;
    Vector2 size = rect.size();
    if (size.x / size.y > aspect) size.x = size.y * aspect;
    else size.y = size.x / aspect;
    const Vector2 c = rect.center();
    return Rect{c - size * 0.5f, c + size * 0.5f};
}

Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

// NaN makes the comparisons false, so such a rectangle also counts as empty.
bool IsEmpty(const Rect& r) { return !(r.max.x > r.min.x && r.max.y > r.min.y); }

namespace {

Vector2 LeftNormal(Vector2 d) { return Vector2(-d.y, d.x); }

// a and b must differ, since normalising a zero vector gives NaN; the length tests in
// PolylineTriangles see to that.
void Segment(Vector2 a, Vector2 b, float h, bool capStart, bool capEnd, std::vector<Vector2>& out) {
    const Vector2 d = glm::normalize(b - a);
    if (capStart) a -= d * h;
    if (capEnd) b += d * h;
    const Vector2 n = LeftNormal(d) * h;
    for (Vector2 p : {a - n, b - n, b + n, a - n, b + n, a + n}) out.push_back(p);
}

}  // namespace

void PolylineTriangles(const std::vector<Vector2>& input, const PolylineStyle& style, std::vector<Vector2>& out) {
    const float h = std::max(0.0f, style.thickness) * 0.5f;
    if (h <= 0.0f || input.size() < 2) return;
    if (style.lineList) {
        for (size_t i = 0; i + 1 < input.size(); i += 2)
            if (glm::length(input[i + 1] - input[i]) > 1e-4f) Segment(input[i], input[i + 1], h, style.caps, style.caps, out);
        return;
    }
    std::vector<Vector2> pts;
    for (Vector2 p : input)
        if (pts.empty() || glm::length(p - pts.back()) > 1e-4f) pts.push_back(p);
    if (pts.size() < 2) return;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        Segment(pts[i], pts[i + 1], h, style.caps && i == 0, style.caps && i + 2 == pts.size(), out);
    // Fill the wedge on the outer side of every corner.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const Vector2 p = pts[i];
        const Vector2 d1 = glm::normalize(p - pts[i - 1]), d2 = glm::normalize(pts[i + 1] - p);
        const float turn = d1.x * d2.y - d1.y * d2.x;  // > 0: turning left
        if (std::abs(turn) < 1e-5f && glm::dot(d1, d2) > 0.0f) continue;  // straight on
        const float side = turn > 0.0f ? -1.0f : 1.0f;          // outer side: right of a left turn
        const Vector2 e1 = p + LeftNormal(d1) * h * side, e2 = p + LeftNormal(d2) * h * side;
        bool mitred = false;
        if (style.join == eng::LineJoin::Miter) {
            const Vector2 sum = LeftNormal(d1) + LeftNormal(d2);
            if (glm::length(sum) > 1e-4f) {
                const Vector2 m = glm::normalize(sum);
                // The tip lies h / cosHalf from the point: at a right-angle turn cosHalf is about
                // 0.707 and the tip is 1.414 h away, within the default limit of 4. A line that
                // doubles back has a near-zero sum and falls to the bevel.
                const float cosHalf = glm::dot(m, LeftNormal(d1));
                const float len = cosHalf > 1e-4f ? h / cosHalf : 1e30f;
                if (len <= style.miterLimit * h) {
                    const Vector2 tip = p + m * len * side;
                    for (Vector2 v : {p, e1, tip, p, tip, e2}) out.push_back(v);
                    mitred = true;
                }
            }
        }
        if (!mitred)
            for (Vector2 v : {p, e1, e2}) out.push_back(v);
    }
}

float TriangleArea(const std::vector<Vector2>& tris) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // The absolute value makes the winding irrelevant; overlapping triangles are counted
        // separately.
        area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return area;
}

}  // namespace render
