// Front-end pieces that need no window: meshes, UI geometry, text layout, sprites, keys.

#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "render/KeyMap.h"
#include "render/MeshShapes.h"
#include "render/Sprites.h"
#include "render/TextLayout.h"
#include "render/UiGeometry.h"

using namespace render;
using eng::Rect;
using eng::Vector2;
using eng::Vector3;

namespace {

// Signed volume of a closed mesh: positive when its triangles face outward.
float SignedVolume(const MeshData& m) {
    // Each triangle and the origin span a tetrahedron of signed volume a·(b×c)/6. Over a closed
    // mesh the parts outside the shape cancel, so the sum doesn't depend on where the origin lies;
    // over an open mesh it would. The sum is kept in double so that thousands of tiny terms don't
    // lose precision.
    double v = 0.0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                      c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return float(v);
}

// A failed ASSERT here leaves just this helper, and the calling test runs on. The trace puts the
// shape's name on each failure, since the checks below are shared by many meshes.
void ExpectWellFormed(const MeshData& m, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Must come before the triangle loop below, which looks vertices up by these indices.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const MeshVertex& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(v.position[a]), 0.5f + 1e-3f) << "outside the unit box";
    }
    // Every triangle faces the way its normals point.
    int against = 0;
    // The winding gives the face direction through the cross product, and the sum of the three
    // vertex normals gives the intended one, which also works for smooth shading where the corners
    // differ. Slivers with a cross product under 1e-7 are skipped because their direction is mere
    // rounding noise.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) > 1e-7f && glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) ++against;
    }
    EXPECT_EQ(against, 0);
}

TEST(MeshShapes, PrimitivesAreClosedOutwardAndFillTheUnitBox) {
    struct Case {
        const char* name;
        MeshData mesh;
        // Volume of the ideal smooth shape with diameter and height 1: the sphere is 4/3·π·0.5³ =
        // π/6, the cylinder π·0.5²·1 = π/4, and the cone a third of that, π/12.
        float volume;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        {"Box", MakeBox(), 1.0f},
        {"Sphere", MakeSphere(48, 32), pi / 6.0f},
        {"Cylinder", MakeCylinder(64), pi / 4.0f},
        {"Capsule 1:1 is a sphere", MakeCapsule(1.0f, 48, 24), pi / 6.0f},
        {"Cone", MakeCone(64), pi / 12.0f},
    };
    for (const Case& c : cases) {
        ExpectWellFormed(c.mesh, c.name);
        // The 3% margin is for flat facets, which only approximate a curved surface. A mesh wound
        // inside out would give the negative of the volume and fail by far.
        EXPECT_NEAR(SignedVolume(c.mesh), c.volume, c.volume * 0.03f) << c.name;
    }
    // A tall capsule: a cylinder between two half spheres, in units of its diameter.
    const MeshData capsule = MakeCapsule(3.0f, 48, 24);
    // The tall capsule can't go through this check, as it reaches y = 1.5 and the helper allows
    // 0.5, so the 1:1 capsule stands in for it here.
    ExpectWellFormed(MakeCapsule(1.0f), "capsule");
    float top = 0.0f;
    for (const MeshVertex& v : capsule.vertices) top = std::max(top, v.position.y);
    // Three diameters high and centred on the origin, so the top is at 3 / 2 = 1.5.
    EXPECT_NEAR(top, 1.5f, 1e-4f);
    // The two half spheres make one sphere, π/6, and the straight part is 3 - 1 = 2 long with a
    // cross-section of π/4: about 0.524 + 1.571 = 2.094.
    EXPECT_NEAR(SignedVolume(capsule), pi / 6.0f + pi / 4.0f * 2.0f, 0.05f);
    const MeshData plane = MakePlane();
    ASSERT_EQ(plane.indices.size(), 6u);
    for (const MeshVertex& v : plane.vertices) EXPECT_EQ(v.normal, Vector3(0, 1, 0));
}

TEST(MeshShapes, EveryNamedShapeBuildsAndUnknownNamesDoNot) {
    for (const std::string& name : NamedMeshNames()) {
        MeshData m;
        ASSERT_TRUE(MakeNamedMesh(name, m)) << name;
        SCOPED_TRACE(name);
        ASSERT_FALSE(m.indices.empty());
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        // Starts inverted and far outside the box, so the first vertex replaces both corners.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(v.position[a]), 0.5f + 1e-3f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // Filling the box along its widest side at least.
        EXPECT_GT(std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}), 0.85f);
        // An open flat card encloses no volume, so the sign of SignedVolume says nothing about it.
        // Shapes thinner than 1e-3 along some axis are therefore checked triangle by triangle, and
        // the rest by volume.
        if (std::min({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) < 1e-3f) {
            // Flat cards and grounds: every triangle faces the way its normals say.
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
                // Zero is let through, so a collapsed triangle does not fail the check.
                EXPECT_GE(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f);
            }
        } else {
            EXPECT_GT(SignedVolume(m), 0.0f);
        }
    }
    MeshData m;
    EXPECT_FALSE(MakeNamedMesh("Spaceship", m));
    // A flower keeps its green stem whatever the material, and its petals take the colour.
    ASSERT_TRUE(MakeNamedMesh("Flower", m));
    bool fixedGreen = false, tinted = false;
    for (const MeshVertex& v : m.vertices) {
        // Vertex alpha works here as a switch, not as opacity: 0 goes with a colour the mesh fixes
        // itself, 1 with a vertex that takes the material's colour.
        fixedGreen = fixedGreen || (v.color.a == 0.0f && v.color.g > v.color.r);
        tinted = tinted || v.color.a == 1.0f;
    }
    EXPECT_TRUE(fixedGreen);
    EXPECT_TRUE(tinted);
}

TEST(MeshShapes, AppendWithAMirrorKeepsTrianglesOutward) {
    MeshData m;
    // A scale of -1 along one axis turns the winding of each triangle around. Append has to
    // reverse the index order for such a matrix, otherwise the box would face inward and its
    // volume would come out as -1.
    m.Append(MakeBox(), glm::scale(eng::Matrix4(1.0f), Vector3(-1, 1, 1)));
    ExpectWellFormed(m, "mirrored box");
    EXPECT_NEAR(SignedVolume(m), 1.0f, 1e-4f);
}

// Drops the texture coordinates so that UI triangles can be measured by the same TriangleArea the
// polyline tests use.
float Area(const std::vector<UiPoint>& tris) {
    std::vector<Vector2> p;
    for (const UiPoint& u : tris) p.push_back(u.position);
    return TriangleArea(p);
}

// Whether a point is covered by a triangle list.
bool Covers(const std::vector<UiPoint>& tris, Vector2 q) {
    // A point is in a triangle when it lies on the same side of its three edges. Only a mix of
    // signs rules it out, so either winding works and a point exactly on an edge counts as
    // covered.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 a = tris[i].position, b = tris[i + 1].position, c = tris[i + 2].position;
        // Twice the signed area of the triangle p0, p1, p: its sign tells on which side of the
        // line p0-p1 the point lies, and zero means on the line.
        auto side = [](Vector2 p0, Vector2 p1, Vector2 p) { return (p1.x - p0.x) * (p.y - p0.y) - (p1.y - p0.y) * (p.x - p0.x); };
        const float d1 = side(a, b, q), d2 = side(b, c, q), d3 = side(c, a, q);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(FillTriangles, CoverTheShownPartOfTheRectangle) {
    const Rect r{{100, 50}, {300, 150}};  // 200 x 100, centre (200, 100)
    struct Case {
        eng::FillMethod method;
        float amount;
        // Its meaning depends on the method. In the cases below, horizontal fills start at the
        // left (0) or right (1), vertical ones at the bottom (0) or top (1), and radial ones at
        // the bottom (0), right (1) or top (2). Y grows upward.
        int origin;
        bool clockwise;
        // One point that the fill must cover and one that it must leave bare. The area alone would
        // not notice a fill that starts from the wrong side.
        Vector2 inside, outside;
    };
    using F = eng::FillMethod;
    const Case cases[] = {
        {F::Horizontal, 0.25f, 0, true, {110, 100}, {160, 100}},
        {F::Horizontal, 0.25f, 1, true, {290, 100}, {240, 100}},
        {F::Vertical, 0.5f, 0, true, {200, 60}, {200, 140}},
        {F::Vertical, 0.5f, 1, true, {200, 140}, {200, 60}},
        // From the top, clockwise: a quarter is the top-right quadrant.
        {F::Radial360, 0.25f, 2, true, {260, 130}, {140, 130}},
        {F::Radial360, 0.25f, 2, false, {140, 130}, {260, 130}},
        {F::Radial360, 0.5f, 0, true, {150, 100}, {250, 100}},  // from the bottom, clockwise: the left half
        {F::Radial360, 0.75f, 1, true, {200, 60}, {250, 120}},  // from the right, clockwise: all but the top-right
    };
    for (const Case& c : cases) {
        std::vector<UiPoint> tris;
        FillTriangles(r, c.method, c.amount, c.origin, c.clockwise, tris);
        SCOPED_TRACE(eng::ToString(c.method) + std::string(" ") + std::to_string(c.amount) + " origin " + std::to_string(c.origin));
        // The share of the area equals the amount for radial fills too: a quarter of 200 x 100 is
        // 5000.
        EXPECT_NEAR(Area(tris), 200.0f * 100.0f * c.amount, 1.0f);
        EXPECT_TRUE(Covers(tris, c.inside));
        EXPECT_FALSE(Covers(tris, c.outside));
        for (const UiPoint& p : tris) {
            // Texture coordinates follow the position in the full rectangle, so a partial fill
            // crops the picture instead of squeezing it. A point at (150, 130) would get u = 50 /
            // 200 = 0.25 and v = 20 / 100 = 0.2.
            EXPECT_NEAR(p.uv.x, (p.position.x - 100) / 200.0f, 1e-5f);
            EXPECT_NEAR(p.uv.y, (150 - p.position.y) / 100.0f, 1e-5f);  // top row is v = 0
        }
    }
    std::vector<UiPoint> tris;
    FillTriangles(r, F::Radial360, 0.0f, 0, true, tris);
    EXPECT_TRUE(tris.empty());
    // An amount above 1 is held at 1, so the result is the full 20000 and not several turns over
    // each other. The list is still empty from the call before.
    FillTriangles(r, F::Radial360, 7.0f, 0, true, tris);
    EXPECT_NEAR(Area(tris), 20000.0f, 1e-2f);
    // A radial fill sweeps by angle, as a clock hand does over the rectangle seen as a square:
    // every eighth of a turn reaches a corner or the middle of a side, and shows that share.
    float previous = 0.0f;
    // Worked example for the first step: from the middle of the left side to a corner the hand
    // sweeps a triangle of 100 x 50 / 2 = 2500, which is 20000 / 8.
    for (int eighth = 1; eighth <= 8; ++eighth) {
        tris.clear();
        // The direction alternates, because at whole eighths both directions must show the same
        // area.
        FillTriangles(r, F::Radial360, float(eighth) / 8.0f, 3, eighth % 2 == 0, tris);
        EXPECT_NEAR(Area(tris), 20000.0f * float(eighth) / 8.0f, 1.0f) << eighth;
        tris.clear();
        // Between the eighths the area is no simple share of the angle, so these halfway steps are
        // compared with each other and must just keep growing.
        FillTriangles(r, F::Radial360, (float(eighth) - 0.5f) / 8.0f, 3, true, tris);
        EXPECT_GT(Area(tris), previous);
        previous = Area(tris);
    }
}

TEST(RoundedRect, NineSlicesOverTheCornerPicture) {
    const Rect r{{100, 50}, {300, 150}};  // 200 x 100
    struct Case {
        const char* name;
        float radius;
        bool frame;
        // For the frame the hole is (200 - 2·20) x (100 - 2·20) = 160 x 60, which leaves 20000 -
        // 9600 = 10400.
        float area;  // of the slices (the corner picture's own coverage rounds the corners)
        Vector2 covered, uncovered;
    };
    const Case cases[] = {
        {"filled", 20.0f, false, 20000.0f, {200, 100}, {99, 100}},
        {"a frame leaves the middle out", 20.0f, true, 20000.0f - 160.0f * 60.0f, {105, 100}, {200, 100}},
        {"a radius past half the height is a pill", 80.0f, false, 20000.0f, {200, 100}, {99, 100}},
        {"no radius: one slice", 0.0f, false, 20000.0f, {101, 51}, {99, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UiPoint> tris;
        RoundedRectTriangles(r, c.radius, c.frame, tris);
        EXPECT_NEAR(Area(tris), c.area, 0.5f);
        EXPECT_TRUE(Covers(tris, c.covered));
        EXPECT_FALSE(Covers(tris, c.uncovered));
        for (const UiPoint& p : tris) {
            // Corners map to the picture's quarters, edges to its middle row or column.
            EXPECT_GE(p.uv.x, 0.0f);
            EXPECT_LE(p.uv.x, 1.0f);
            // The same limit as the pill case expects: a radius can't exceed half the shorter
            // side, so 80 counts as 50. Points strictly between the corner columns, x from 150 to
            // 250 there, must sample the picture's middle column so that the corners are not
            // stretched.
            const float inset = std::min(c.radius, 50.0f) + 1e-3f;
            if (p.position.x > r.min.x + inset && p.position.x < r.max.x - inset) {
                EXPECT_FLOAT_EQ(p.uv.x, 0.5f);
            }
        }
    }
    std::vector<UiPoint> none;
    // A rectangle without width gives no slices at all, even with a radius.
    RoundedRectTriangles(Rect{{0, 0}, {0, 10}}, 5.0f, false, none);
    EXPECT_TRUE(none.empty());

    // The corner picture: clear outside the disc, solid inside; a ring only at its rim.
    std::vector<uint8_t> disc, ring;
    // The third argument is the ring's thickness in pixels, and 0 asks for a solid disc.
    PaintCornerPicture(40, 0.0f, disc);
    PaintCornerPicture(40, 6.0f, ring);
    // Rows of 40 pixels with four bytes each, alpha last: pixel (20, 20) has its alpha at (20·40 +
    // 20)·4 + 3 = 3283.
    auto alpha = [](const std::vector<uint8_t>& px, int x, int y) { return px[(size_t(y) * 40 + size_t(x)) * 4 + 3]; };
    EXPECT_EQ(alpha(disc, 0, 0), 0);
    EXPECT_EQ(alpha(disc, 20, 20), 255);
    EXPECT_GE(alpha(disc, 20, 0), 250);  // the edge, nearly solid to its outer pixel
    EXPECT_EQ(alpha(ring, 20, 20), 0);
    // Row 2 lies within the 6 pixel rim, while row 9 is already past it and must be clear again.
    EXPECT_EQ(alpha(ring, 20, 2), 255);
    EXPECT_EQ(alpha(ring, 20, 9), 0);
}

TEST(FitAspect, CentresTheLargestRectangleOfTheAspect) {
    const Rect r{{0, 0}, {200, 100}};
    // The aspect is width over height. At 1 the height of 100 limits the size, so the width
    // shrinks to 100 with 50 left free on each side; at 4 the width limits it, giving a height of
    // 200 / 4 = 50 and margins of 25.
    const Rect square = FitAspect(r, 1.0f);
    EXPECT_EQ(square.min, Vector2(50, 0));
    EXPECT_EQ(square.max, Vector2(150, 100));
    const Rect wide = FitAspect(r, 4.0f);
    EXPECT_EQ(wide.min, Vector2(0, 25));
    EXPECT_EQ(wide.max, Vector2(200, 75));
    // The two are 10 apart along x, and their overlap must read as empty and not as a rectangle
    // with swapped edges.
    EXPECT_TRUE(IsEmpty(Intersect(Rect{{0, 0}, {10, 10}}, Rect{{20, 0}, {30, 10}})));
}

TEST(Polyline, SegmentsHaveTheirThicknessAndCornersAreFilled) {
    PolylineStyle style;
    style.thickness = 10.0f;
    std::vector<Vector2> tris;
    PolylineTriangles({{0, 0}, {100, 0}}, style, tris);
    EXPECT_NEAR(TriangleArea(tris), 1000.0f, 1e-2f);
    tris.clear();
    style.caps = true;
    PolylineTriangles({{0, 0}, {100, 0}}, style, tris);
    EXPECT_NEAR(TriangleArea(tris), 1100.0f, 1e-2f);  // half a thickness at each end

    // A right angle: bevel adds the outer triangle, a miter the full square corner.
    style.caps = false;
    const std::vector<Vector2> corner = {{0, 0}, {100, 0}, {100, 100}};
    tris.clear();
    PolylineTriangles(corner, style, tris);
    // Each segment counts in full, 100 x 10, even where the two overlap at the inner corner. The
    // notch outside the corner is 5 x 5: a bevel fills half of it, 12.5, and a miter the whole 25.
    EXPECT_NEAR(TriangleArea(tris), 2000.0f + 12.5f, 1e-2f);
    tris.clear();
    style.join = eng::LineJoin::Miter;
    PolylineTriangles(corner, style, tris);
    EXPECT_NEAR(TriangleArea(tris), 2000.0f + 25.0f, 1e-2f);
    // A hairpin is too sharp to mitre: it falls back to a bevel.
    tris.clear();
    // The lines meet at about 0.01 radians, so a true miter tip would stick out roughly 5 /
    // sin(0.005) = 1000 units. The bound allows at most four half thicknesses past the corner, x =
    // 120.
    PolylineTriangles({{0, 0}, {100, 0}, {0, 1}}, style, tris);
    float maxX = 0.0f;
    for (Vector2 p : tris) maxX = std::max(maxX, p.x);
    EXPECT_LT(maxX, 100.0f + 4.0f * 5.0f + 1e-3f);

    // Line lists pair the points; repeated points and thin lines draw nothing extra.
    tris.clear();
    style.lineList = true;
    // Three separate pairs: 10 long gives 100, the repeated point gives nothing, and 20 long gives
    // 200. No join is added between one pair and the next.
    PolylineTriangles({{0, 0}, {10, 0}, {50, 50}, {50, 50}, {0, 20}, {0, 40}}, style, tris);
    EXPECT_NEAR(TriangleArea(tris), 100.0f + 200.0f, 1e-2f);
    tris.clear();
    style.thickness = 0.0f;
    PolylineTriangles(corner, style, tris);
    EXPECT_TRUE(tris.empty());
}

// Every character is 10 px wide per 20 px of font size (bold 12), so results are exact.
class FakeMeasurer : public TextMeasurer {
public:
    // Spaces count like any other character, which the wrapping cases rely on: "hello " at 20 px
    // is 6 · 10 = 60.
    float Width(std::string_view text, int px, bool bold, bool) override {
        return float(text.size()) * float(px) * (bold ? 0.6f : 0.5f);
    }
    // The three numbers grow with the size: 40 px gives 32, 8 and 48, and 60 px gives 48, 12 and
    // 72. The measuring test takes its ascents and line heights from these.
    FontMetrics Metrics(int px, bool, bool) override {
        return FontMetrics{0.8f * float(px), 0.2f * float(px), 1.2f * float(px)};
    }
};

// Joins the pieces of each line so that a test can compare plain strings. Sprites show as a
// placeholder, and a line without pieces stays as an empty string, which makes blank lines
// visible.
std::vector<std::string> LineTexts(const TextBlock& b) {
    std::vector<std::string> out;
    for (const LaidLine& l : b.lines) {
        std::string s;
        for (const LaidPiece& p : l.pieces) s += p.kind == eng::TextRunKind::Sprite ? std::string("[sprite]") : p.text;
        out.push_back(s);
    }
    return out;
}

TEST(TextLayout, WrapsWordsBreaksLinesAndPlacesSprites) {
    FakeMeasurer m;
    eng::TextStyle base;
    base.size = 20.0f;
    using V = std::vector<std::string>;
    struct Case {
        const char* markup;
        float maxWidth;
        V lines;
    };
    // A width of 0 turns wrapping off. In 55 px, "aa bb" takes 50 but "aa bb cc" would take 80, so
    // the line breaks there and the space at the break is dropped. In 70 px, "pay 5 " leaves 10
    // px, too little for the sprite, which moves down.
    const Case cases[] = {
        {"hello world", 0.0f, V{"hello world"}},
        {"hello world", 60.0f, V{"hello", "world"}},        // "hello " is 60; "world" does not fit after it
        {"aa bb cc dd", 55.0f, V{"aa bb", "cc dd"}},
        {"abcdefghijkl mn", 50.0f, V{"abcdefghijkl", "mn"}},  // a long word gets its own line
        {"one<br>two", 0.0f, V{"one", "two"}},
        {"a\n\nb", 0.0f, V{"a", "", "b"}},
        {"end<br>", 0.0f, V{"end", ""}},
        {"x  <b>bold</b>", 0.0f, V{"x  bold"}},
        {"pay 5 <sprite=0>", 0.0f, V{"pay 5 [sprite]"}},
        {"pay 5 <sprite=0>", 70.0f, V{"pay 5", "[sprite]"}},
        {"", 0.0f, V{}},
    };
    for (const Case& c : cases) {
        const TextBlock b = LayoutText(eng::ParseRichText(c.markup, base), 1.0f, c.maxWidth, m);
        EXPECT_EQ(LineTexts(b), c.lines) << c.markup << " in " << c.maxWidth;
        if (c.maxWidth <= 0.0f) continue;
        for (const LaidLine& l : b.lines) {
            // A single word wider than the limit is allowed to stick out, since words are not
            // split: "abcdefghijkl" is 120 px in a width of 50.
            const bool oneWord = l.pieces.size() == 1 && l.pieces[0].text.find(' ') == std::string::npos;
            if (!oneWord) {
                EXPECT_LE(l.width, c.maxWidth) << c.markup;
            }
        }
    }
}

TEST(TextLayout, MeasuresPiecesAndLinesFromTheirFonts) {
    FakeMeasurer m;
    eng::TextStyle base;
    base.size = 20.0f;
    // Scale 2: 20-unit text is 40 px. The size tag makes a taller second piece.
    const TextBlock b = LayoutText(eng::ParseRichText("ab <size=30>cd</size><br>e", base), 2.0f, 0.0f, m);
    ASSERT_EQ(b.lines.size(), 2u);
    const LaidLine& first = b.lines[0];
    ASSERT_EQ(first.pieces.size(), 2u);
    EXPECT_EQ(first.pieces[0].pixelSize, 40);
    // Three characters at 40 px: 3 · 40 · 0.5 = 60, with the space included, so the next piece
    // starts at 60. The second is 2 · 60 · 0.5 = 60 wide.
    EXPECT_FLOAT_EQ(first.pieces[0].width, 60.0f);  // "ab "
    EXPECT_EQ(first.pieces[1].pixelSize, 60);
    EXPECT_FLOAT_EQ(first.pieces[1].x, 60.0f);
    EXPECT_FLOAT_EQ(first.width, 60.0f + 60.0f);
    // The tallest piece sets the line: 0.8 · 60 = 48 for the ascent and 1.2 · 60 = 72 for the
    // height. The second line starts at 72 and adds 1.2 · 40 = 48.
    EXPECT_FLOAT_EQ(first.ascent, 48.0f);
    EXPECT_FLOAT_EQ(first.height, 72.0f);
    EXPECT_FLOAT_EQ(b.lines[1].top, 72.0f);
    EXPECT_FLOAT_EQ(b.height, 72.0f + 48.0f);
    EXPECT_FLOAT_EQ(b.width, 120.0f);
    // Bold text is measured as bold.
    const TextBlock bold = LayoutText(eng::ParseRichText("<b>ab</b>", base), 1.0f, 0.0f, m);
    EXPECT_FLOAT_EQ(bold.width, 24.0f);
    // A size that would round to nothing is held at one pixel.
    EXPECT_EQ(PixelSize(0.01f, 1.0f), 1);
    EXPECT_EQ(PixelSize(36.0f, 0.5f), 18);
}

TEST(Sprites, TheCoinIsGoldWithADarkerCAndClearCorners) {
    SpriteRegistry& reg = SpriteRegistry::Default();
    std::vector<uint8_t> px;
    ASSERT_TRUE(reg.Paint("Coin", 64, 64, px));
    // Points into px, so the pointers taken below are used up before px is passed to Paint again.
    auto at = [&](int x, int y) { return &px[(size_t(y) * 64 + size_t(x)) * 4]; };
    EXPECT_EQ(at(1, 1)[3], 0);  // outside the disc
    const uint8_t* face = at(32, 10);  // the face above the C
    EXPECT_GT(face[0], 220);
    EXPECT_GT(face[1], 150);
    EXPECT_LT(face[2], 120);
    EXPECT_EQ(face[3], 255);
    const uint8_t* letter = at(32 - 15, 32);  // the C's left stroke
    // A gap of more than 40 levels in green tells the letter from mere shading. The mirrored point
    // at x = 47 must be that much lighter again, which proves the C is open there and not an O.
    EXPECT_LT(letter[1], face[1] - 40);
    EXPECT_EQ(letter[3], 255);
    const uint8_t* gap = at(32 + 15, 32);  // the C is open on the right
    EXPECT_GT(gap[1], letter[1] + 40);

    EXPECT_EQ(reg.SpriteInSet("", 0), "Coin");
    EXPECT_EQ(reg.SpriteInSet("", 1), "");
    EXPECT_EQ(reg.SpriteInSet("Nope", 0), "");
    // An unknown name and a zero width are both reported by the return value.
    EXPECT_FALSE(reg.Paint("NoSuchSprite", 8, 8, px));
    EXPECT_FALSE(reg.Paint("Coin", 0, 8, px));
    EXPECT_FLOAT_EQ(reg.Aspect("Unknown"), 1.0f);
}

TEST(Sprites, EveryBuiltInPainterDrawsSomething) {
    // A registry of its own, so the set and the painter registered below don't end up in the
    // shared default one.
    SpriteRegistry reg;
    for (const char* name : {"Coin", "Coinz", "Circle", "Ring", "RoundedRect", "Panel", "Button", "Star", "Heart", "Arrow",
                             "ArrowLeft", "ArrowUp", "ArrowDown", "Check", "Cross", "Lock", "Play", "Pause", "Hand", "HandUp",
                             "HandDown", "HandLeft", "HandRight", "Gift", "SoundOn", "SoundOff", "MusicOn", "MusicOff",
                             "Facebook", "Trophy"}) {
        std::vector<uint8_t> px;
        ASSERT_TRUE(reg.Paint(name, 40, 30, px)) << name;
        int opaque = 0, clear = 0;
        // Steps over the alpha bytes. Of the 40 x 30 = 1200 pixels more than half must be nearly
        // solid or nearly clear; the band between 30 and 200 is left for soft edges.
        for (size_t i = 3; i < px.size(); i += 4) {
            opaque += px[i] > 200;
            clear += px[i] < 30;
        }
        EXPECT_GT(opaque, 40) << name;
        EXPECT_GT(clear + opaque, 600) << name;  // mostly crisp, not a blur
    }
    std::vector<uint8_t> fade;
    ASSERT_TRUE(reg.Paint("Gradient", 4, 10, fade));
    EXPECT_GT(fade[3], 200);                  // opaque at the top
    // First pixel of the last row: row 9 of 4 pixels, so (9 · 4) · 4 + 3 = 147.
    EXPECT_LT(fade[(9 * 4) * 4 + 3], 30);      // clear at the bottom
    reg.RegisterSet("Icons", {"Star", "Heart"});
    EXPECT_EQ(reg.SpriteInSet("Icons", 1), "Heart");
    // A painter gets a bare pointer to w · h · 4 bytes and must stay within them: 16 bytes for the
    // 2 x 2 picture below. Byte 5 is the second pixel's green, so the fill got past the first
    // pixel.
    reg.Register("Custom", [](int w, int h, uint8_t* rgba) { std::fill(rgba, rgba + w * h * 4, uint8_t(7)); }, 2.0f);
    std::vector<uint8_t> px;
    ASSERT_TRUE(reg.Paint("Custom", 2, 2, px));
    EXPECT_EQ(px[5], 7);
    EXPECT_FLOAT_EQ(reg.Aspect("Custom"), 2.0f);
}

TEST(KeyMap, SdlKeysBecomeEngineKeys) {
    using eng::Key;
    // Several SDL keys may lead to one engine key, as both Enter keys do. Letters, digits and
    // function keys are sampled at the ends of their ranges, where an offset error would show.
    const std::map<int32_t, Key> cases = {
        {SDLK_LEFT, Key::LeftArrow}, {SDLK_RIGHT, Key::RightArrow}, {SDLK_UP, Key::UpArrow}, {SDLK_DOWN, Key::DownArrow},
        {SDLK_SPACE, Key::Space},    {SDLK_ESCAPE, Key::Escape},    {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return},
        {SDLK_BACKSPACE, Key::Backspace}, {SDLK_TAB, Key::Tab},     {SDLK_a, Key::A},           {SDLK_z, Key::Z},
        {SDLK_0, Key::Alpha0},       {SDLK_9, Key::Alpha9},         {SDLK_F1, Key::F1},         {SDLK_F11, Key::F11},
        {SDLK_F12, Key::F12},
    };
    for (const auto& [sdl, key] : cases) EXPECT_EQ(KeyFromSdl(sdl), key) << eng::ToString(key);
    // Keys without a counterpart give no value instead of some default key, so the caller can
    // ignore them.
    EXPECT_FALSE(KeyFromSdl(SDLK_LSHIFT).has_value());
    EXPECT_FALSE(KeyFromSdl(SDLK_F13).has_value());
}

}  // namespace
