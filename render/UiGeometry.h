#pragma once
// Triangles of UI shapes in screen pixels (y up): filled images and polylines.
// Texture coordinates run 0..1 left to right and top to bottom (row 0 of a texture is
// its top), so sprite and text pixels upload in reading order.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace render {

struct UiPoint {
    eng::Vector2 position;
    eng::Vector2 uv;
};

// The texture coordinate of a screen point in a rectangle.
eng::Vector2 RectUv(const eng::Rect& rect, eng::Vector2 p);

// The shown part of an image as a triangle list (three points each): horizontal and
// vertical fills crop the rectangle from the origin side, a radial fill sweeps from the
// origin (0 bottom, 1 right, 2 top, 3 left) clockwise or not, by angle like a clock hand
// over the rectangle seen as a square. Nothing for amount <= 0.
void FillTriangles(const eng::Rect& rect, eng::FillMethod method, float amount, int origin, bool clockwise,
                   std::vector<UiPoint>& out);

// A rounded rectangle as a nine-slice over a corner picture: a disc (or, for a frame, a ring)
// filling a square texture. Its four quarters make the corners (radius pixels, clamped to half
// the shorter side), its middle row and column stretch along the edges and its centre fills the
// middle; a frame leaves the hollow middle out. Nothing for an empty rectangle.
void RoundedRectTriangles(const eng::Rect& rect, float radius, bool frame, std::vector<UiPoint>& out);
// The corner picture: size x size RGBA (rows top first), white with anti-aliased coverage of a
// disc filling it, or of its outer ring ringWidth pixels wide when ringWidth > 0.
void PaintCornerPicture(int size, float ringWidth, std::vector<uint8_t>& rgba);

// The largest rectangle of the aspect (width / height) centred in rect.
eng::Rect FitAspect(const eng::Rect& rect, float aspect);

// Both rectangles' common part (empty: max <= min on an axis).
eng::Rect Intersect(const eng::Rect& a, const eng::Rect& b);
bool IsEmpty(const eng::Rect& r);

struct PolylineStyle {
    float thickness = 2.0f;  // pixels
    bool lineList = false;   // pairs of points are separate segments
    bool caps = false;       // square ends half the thickness long
    eng::LineJoin join = eng::LineJoin::Bevel;
    float miterLimit = 4.0f;  // times the half thickness; sharper corners are bevelled
};

// A polyline as a triangle list (positions only). Repeated points are skipped.
void PolylineTriangles(const std::vector<eng::Vector2>& points, const PolylineStyle& style,
                       std::vector<eng::Vector2>& out);

// Area of a triangle list (tests and sanity checks).
float TriangleArea(const std::vector<eng::Vector2>& tris);

}  // namespace render
