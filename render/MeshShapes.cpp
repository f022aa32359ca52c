/*
 * Builds meshes on the CPU, mostly sized to a unit box around the origin: basic shapes, named
 * props and particle cards. The geometry comes from flat polygons, profiles revolved around y and
 * outlines extruded along z. FixWinding then orders triangles by their vertex normals, so the
 * normals have to be right before it runs. Props are put together with MeshData::Append, which
 * adds a placed, turned, scaled and coloured copy of a simpler mesh. MakeNamedMesh picks the
 * builder for a name and passes names it does not know on to MakeShowMesh.
 */
#include "render/MeshShapes.h"
#include "render/ShowMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace render {

using eng::Matrix4;
using eng::Vector2;
using eng::Vector3;
using eng::Vector4;

namespace {

constexpr float kPi = 3.14159265358979f;

// New vertices are white with alpha 1, until an Append with a colour replaces that in its copy.
uint32_t AddVertex(MeshData& m, Vector3 p, Vector3 n) {
    m.vertices.push_back({p, n, Vector4(1.0f)});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat polygon (convex, points in order) with one normal.
void AddFlatPolygon(MeshData& m, const std::vector<Vector3>& pts, Vector3 normal) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (const Vector3& p : pts) AddVertex(m, p, normal);
    // A fan from the first point: four points give (0, 1, 2) and (0, 2, 3). Fewer than three
    // points give no triangle, and writing i + 1 < size keeps an empty list from wrapping below
    // zero.
    for (uint32_t i = 1; i + 1 < pts.size(); ++i) AddTriangle(m, base, base + i, base + i + 1);
}

// Makes every triangle face the way its vertex normals say, whatever order it was built in.
void FixWinding(MeshData& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise. If that
        // is against the summed normals, swapping two corners turns the triangle over; running
        // this again on a finished mesh changes nothing.
        const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// Rings of (radius, y, normal) swept around y make a surface of revolution.
struct Ring {
    float radius;
    float y;
    Vector2 normal;  // (outward, up)
};

MeshData Revolve(const std::vector<Ring>& rings, int slices) {
    MeshData m;
    slices = std::max(3, slices);
    for (const Ring& r : rings) {
        // One vertex more than there are slices: the last lies on the first, so the quads below
        // can use s + 1 without wrapping round.
        for (int s = 0; s <= slices; ++s) {
            const float a = 2.0f * kPi * float(s) / float(slices);
            const float c = std::cos(a), sn = std::sin(a);
            AddVertex(m, Vector3(c * r.radius, r.y, sn * r.radius),
                      eng::Normalized(Vector3(c * r.normal.x, r.normal.y, sn * r.normal.x)));
        }
    }
    // With 8 slices a row holds 9 vertices, so the quad at i = 1, s = 2 has a = 11, b = 12, c = 20
    // and d = 21.
    const uint32_t row = static_cast<uint32_t>(slices + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < row - 1; ++s) {
            const uint32_t a = i * row + s, b = a + 1, c = a + row, d = c + 1;
            AddTriangle(m, a, c, b);
            AddTriangle(m, b, c, d);
        }
    }
    // Triangles collapsed at a pole have no area; drop them.
    std::vector<uint32_t> kept;
    kept.reserve(m.indices.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3& p0 = m.vertices[m.indices[i]].position;
        const Vector3& p1 = m.vertices[m.indices[i + 1]].position;
        const Vector3& p2 = m.vertices[m.indices[i + 2]].position;
        // This length is twice the triangle's area. Where the upper ring has radius 0, a and b are
        // the same point, so (a, c, b) goes and (b, c, d) stays. The vertices are kept, so the
        // other indices remain valid.
        if (glm::length(glm::cross(p1 - p0, p2 - p0)) < 1e-9f) continue;
        kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
    }
    m.indices = std::move(kept);
    FixWinding(m);
    return m;
}

// The rim gets vertices of its own instead of sharing the side's, because its normals point
// straight up or down and the edge should look sharp. The caller runs FixWinding afterwards.
void AddDisc(MeshData& m, float radius, float y, bool up, int slices) {
    std::vector<Vector3> pts;
    for (int s = 0; s < slices; ++s) {
        const float a = 2.0f * kPi * float(s) / float(slices);
        pts.emplace_back(std::cos(a) * radius, y, std::sin(a) * radius);
    }
    AddFlatPolygon(m, pts, Vector3(0, up ? 1.0f : -1.0f, 0));
}

// A flat outline (in x, y; every edge seen from `centre`) extruded along z.
MeshData Extrude(const std::vector<Vector2>& outline, float depth, Vector2 centre = Vector2(0.0f)) {
    MeshData m;
    const float hz = depth * 0.5f;
    const size_t n = outline.size();
    // Caps as fans from the centre, which suits star-shaped outlines.
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? hz : -hz;
        const Vector3 normal(0, 0, side == 0 ? 1.0f : -1.0f);
        const uint32_t mid = AddVertex(m, Vector3(centre, z), normal);
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (const Vector2& p : outline) AddVertex(m, Vector3(p, z), normal);
        // The remainder closes the fan: with 10 outline points the last triangle is mid, base + 9,
        // base.
        for (uint32_t i = 0; i < n; ++i) AddTriangle(m, mid, base + i, base + (i + 1) % uint32_t(n));
    }
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = outline[i], b = outline[(i + 1) % n];
        const Vector2 d = b - a;
        // The edge turned by a right angle may point in or out, depending on the outline's
        // direction, so the test below compares it with the way from the centre to the edge's
        // middle. Going down the right side from (0.5, 0.5) to (0.5, -0.5) gives (-1, 0), which is
        // flipped to (1, 0).
        Vector3 normal = eng::Normalized(Vector3(d.y, -d.x, 0));
        if (glm::dot(Vector2(normal), (a + b) * 0.5f - centre) < 0.0f) normal = -normal;
        // Four separate vertices per wall keep the corners between walls sharp.
        AddFlatPolygon(m, {Vector3(a, hz), Vector3(b, hz), Vector3(b, -hz), Vector3(a, -hz)}, normal);
    }
    FixWinding(m);
    return m;
}

// A point is scaled first, then turned, then moved, so s is measured along the mesh's own axes and
// t is not affected by the other two.
Matrix4 TRS(Vector3 t, Vector3 eulerDeg = Vector3(0.0f), Vector3 s = Vector3(1.0f)) {
    return glm::translate(Matrix4(1.0f), t) * glm::mat4_cast(eng::EulerDegrees(eulerDeg.x, eulerDeg.y, eulerDeg.z)) *
           glm::scale(Matrix4(1.0f), s);
}

// A capsule of a diameter and total height, placed and turned.
void AddCapsule(MeshData& m, Vector3 pos, Vector3 eulerDeg, float diameter, float height, const Vector4& color) {
    // MakeCapsule gives a diameter of 1, so one even scale sets both measures: 0.8 high and 0.2
    // wide makes a ratio of 4, and 4 * 0.2 is 0.8 again. A height below the diameter comes out as
    // a sphere. The diameter must not be 0.
    m.Append(MakeCapsule(height / diameter, 8, 3), TRS(pos, eulerDeg, Vector3(diameter)), color);
}

// Alpha is 1 in kTinted and 0 in the other colours here. It travels with the vertex colour to the
// shader, so keep it when changing a shade.
const Vector4 kGreen{0.22f, 0.55f, 0.22f, 0.0f};
const Vector4 kYellow{1.0f, 0.85f, 0.2f, 0.0f};
const Vector4 kSkin{0.87f, 0.68f, 0.56f, 0.0f};
const Vector4 kTinted{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kGrey{0.8f, 0.8f, 0.82f, 0.0f};
const Vector4 kWhite{1.0f, 1.0f, 1.0f, 0.0f};
const Vector4 kPot{0.72f, 0.38f, 0.22f, 0.0f};

MeshData Flower() {
    MeshData m;
    // Centred at -0.15 and 0.7 high, the stem stands from -0.5, the bottom of the unit box, up to
    // 0.2.
    m.Append(MakeCylinder(8), TRS({0, -0.15f, 0}, {}, {0.05f, 0.7f, 0.05f}), kGreen);
    m.Append(MakeSphere(8, 5), TRS({0.1f, -0.2f, 0}, {0, 0, -35}, {0.22f, 0.06f, 0.1f}), kGreen);
    m.Append(MakeSphere(8, 5), TRS({-0.1f, -0.05f, 0}, {0, 0, 35}, {0.22f, 0.06f, 0.1f}), kGreen);
    const Vector3 head(0, 0.28f, 0);
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 60.0f;
        const Vector3 dir(std::cos(glm::radians(a)), std::sin(glm::radians(a)), 0);
        // The petal is turned by the angle of its own direction, which lays its 0.22 length
        // outward: it reaches from 0.02 to 0.24 from the head's centre.
        m.Append(MakeSphere(10, 6), TRS(head + dir * 0.13f, {0, 0, a}, {0.22f, 0.12f, 0.06f}), kTinted);
    }
    // Moved forward and thicker than the petals, the middle reaches z = 0.06 against their 0.03,
    // so it is not hidden from the front.
    m.Append(MakeSphere(10, 6), TRS(head + Vector3(0, 0, 0.02f), {}, {0.12f, 0.12f, 0.08f}), kYellow);
    return m;
}

MeshData Cactus() {
    MeshData m;
    const Vector4 body{0.3f, 0.65f, 0.3f, 1.0f};
    // The pot fills -0.5 to -0.32, and the trunk starts at -0.38 so that its round end is sunk
    // into it.
    m.Append(MakeCylinder(12), TRS({0, -0.41f, 0}, {}, {0.36f, 0.18f, 0.36f}), kPot);
    AddCapsule(m, {0, 0.02f, 0}, {}, 0.22f, 0.8f, body);
    // An arm is a lying capsule and an upright one. This one spans x from -0.32 to -0.08 and so
    // ends inside the trunk, whose radius is 0.11; the next rises from its outer end.
    AddCapsule(m, {-0.2f, 0.05f, 0}, {0, 0, 90}, 0.12f, 0.24f, body);
    AddCapsule(m, {-0.28f, 0.16f, 0}, {}, 0.12f, 0.32f, body);
    AddCapsule(m, {0.2f, -0.05f, 0}, {0, 0, 90}, 0.12f, 0.24f, body);
    AddCapsule(m, {0.28f, 0.04f, 0}, {}, 0.12f, 0.26f, body);
    return m;
}

MeshData Spectator() {
    MeshData m;
    // The parts overlap slightly and fill the unit height: legs from -0.5 to -0.16, body from
    // -0.225 to 0.225, head from 0.22 to 0.5.
    AddCapsule(m, {0, -0.33f, 0}, {}, 0.22f, 0.34f, kTinted);  // legs
    AddCapsule(m, {0, 0.0f, 0}, {}, 0.34f, 0.45f, kTinted);    // body
    AddCapsule(m, {-0.2f, 0.02f, 0}, {0, 0, -10}, 0.09f, 0.34f, kTinted);
    AddCapsule(m, {0.2f, 0.02f, 0}, {0, 0, 10}, 0.09f, 0.34f, kTinted);
    m.Append(MakeSphere(8, 6), TRS({0, 0.36f, 0}, {}, {0.24f, 0.28f, 0.24f}), kSkin);
    return m;
}

MeshData Hurdle() {
    MeshData m;
    for (float x : {-0.45f, 0.45f}) {
        m.Append(MakeBox(), TRS({x, -0.1f, 0}, {}, {0.06f, 0.8f, 0.06f}), kGrey);
        m.Append(MakeBox(), TRS({x, -0.47f, 0}, {}, {0.1f, 0.06f, 0.5f}), kGrey);
    }
    for (int i = 0; i < 6; ++i) {
        // Six planks of 0.14 fill the 0.84 between the posts' inner faces at -0.42 and 0.42; the
        // first is centred at -0.42 + 0.07 = -0.35.
        const float x = -0.42f + 0.14f * (float(i) + 0.5f);
        m.Append(MakeBox(), TRS({x, 0.22f, 0}, {}, {0.14f, 0.16f, 0.04f}), i % 2 == 0 ? kTinted : kWhite);
    }
    return m;
}

MeshData Puddle() {
    std::vector<Vector2> outline;
    for (int i = 0; i < 16; ++i) {
        const float a = 2.0f * kPi * float(i) / 16.0f;
        // The wave moves the radius by at most 0.07, so it stays between 0.36 and 0.5. It never
        // reaches the centre, as Extrude's fans need, nor leaves the unit box.
        const float r = 0.43f + 0.07f * std::sin(3.0f * a) * std::cos(2.0f * a + 1.0f);
        outline.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    MeshData m;
    // Turned to lie flat and 0.02 thick, it covers y from -0.5 to -0.48, just on the bottom of the
    // unit box.
    m.Append(Extrude(outline, 0.02f), TRS({0, -0.49f, 0}, {90, 0, 0}), kTinted);
    return m;
}

MeshData Star() {
    std::vector<Vector2> outline;
    for (int i = 0; i < 10; ++i) {
        // Points are 36 degrees apart, starting straight up; even ones are tips at radius 0.5, odd
        // ones the notches at 0.2.
        const float a = kPi * 0.5f + kPi * float(i) / 5.0f;
        const float r = i % 2 == 0 ? 0.5f : 0.2f;
        outline.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return Extrude(outline, 0.2f);
}

MeshData Arrow() {
    // Lies flat and points along +z.
    const std::vector<Vector2> outline = {{0.0f, 0.5f},   {-0.4f, 0.05f}, {-0.17f, 0.05f}, {-0.17f, -0.5f},
                                          {0.17f, -0.5f}, {0.17f, 0.05f}, {0.4f, 0.05f}};
    // Every edge of the outline is seen from the foot of the head, so the caps fan from there.
    MeshData m;
    // The two edges under the head are level with the centre, so Extrude's side test gives 0 and
    // keeps its first normal. That one points outward only because the outline runs
    // counter-clockwise, so keep the order of the points.
    m.Append(Extrude(outline, 0.1f, Vector2(0.0f, 0.05f)), TRS({0, 0, 0}, {90, 0, 0}));
    return m;
}

MeshData Wedge() {
    // A ramp rising toward +z.
    MeshData m;
    const Vector3 a(-0.5f, -0.5f, -0.5f), b(0.5f, -0.5f, -0.5f), c(0.5f, -0.5f, 0.5f), d(-0.5f, -0.5f, 0.5f);
    const Vector3 e(-0.5f, 0.5f, 0.5f), f(0.5f, 0.5f, 0.5f);
    AddFlatPolygon(m, {a, b, c, d}, Vector3(0, -1, 0));
    AddFlatPolygon(m, {d, c, f, e}, Vector3(0, 0, 1));
    // The slope climbs 1 over a run of 1, so its normal leans toward -z as much as it points up.
    AddFlatPolygon(m, {a, e, f, b}, eng::Normalized(Vector3(0, 1, -1)));
    AddFlatPolygon(m, {a, d, e}, Vector3(-1, 0, 0));
    AddFlatPolygon(m, {b, f, c}, Vector3(1, 0, 0));
    FixWinding(m);
    return m;
}

MeshData Gem() {
    // The profile runs from the top point at 0.5 to the bottom point at -0.5. Neighbouring bands
    // use the same ring, normal included, so their normals agree where they meet.
    std::vector<Ring> rings = {{0.0f, 0.5f, {0, 1}}, {0.3f, 0.35f, {0.5f, 1}}, {0.5f, 0.15f, {1, 0.3f}},
                               {0.0f, -0.5f, {0.8f, -0.6f}}};
    MeshData top = Revolve({rings[0], rings[1]}, 8);
    MeshData crown = Revolve({rings[1], rings[2]}, 8);
    MeshData pavilion = Revolve({rings[2], rings[3]}, 8);
    MeshData m;
    m.Append(top, Matrix4(1.0f));
    m.Append(crown, Matrix4(1.0f));
    m.Append(pavilion, Matrix4(1.0f));
    return m;
}

// Flat cards for particles, facing +z, centred, fitting the unit box.
MeshData SparkCard() {
    // A four-pointed twinkle, bright at the middle.
    MeshData m;
    const uint32_t mid = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({Vector3(0.0f), Vector3(0, 0, 1), Vector4(1, 1, 1, 1)});
    const int points = 8;
    for (int i = 0; i < points; ++i) {
        const float a = kPi * 0.5f + 2.0f * kPi * float(i) / float(points);
        const float r = i % 2 == 0 ? 0.5f : 0.12f;
        m.vertices.push_back({Vector3(std::cos(a) * r, std::sin(a) * r, 0.0f), Vector3(0, 0, 1), Vector4(0.55f, 0.55f, 0.55f, 1)});
    }
    // The rim starts at index 1, after the middle; the remainder makes the last triangle (0, 8,
    // 1).
    for (int i = 0; i < points; ++i) AddTriangle(m, mid, mid + 1 + uint32_t(i), mid + 1 + uint32_t((i + 1) % points));
    FixWinding(m);
    return m;
}

MeshData GlowCard() {
    // A round glow: white in the middle, nothing at the rim (drawn adding light).
    MeshData m;
    m.vertices.push_back({Vector3(0.0f), Vector3(0, 0, 1), Vector4(1, 1, 1, 1)});
    const int slices = 20;
    // The inner ring takes indices 1 to 20, the outer one 21 to 40; the triangles below count on
    // this layout.
    for (int ring = 1; ring <= 2; ++ring) {
        const float r = ring == 1 ? 0.18f : 0.5f;
        const float v = ring == 1 ? 0.7f : 0.0f;
        for (int i = 0; i < slices; ++i) {
            const float a = 2.0f * kPi * float(i) / float(slices);
            m.vertices.push_back({Vector3(std::cos(a) * r, std::sin(a) * r, 0.0f), Vector3(0, 0, 1), Vector4(v, v, v, 1)});
        }
    }
    // For i = 0 this gives (0, 1, 2) in the middle and (1, 21, 22) and (1, 22, 2) between the
    // rings. At i = 19, b wraps back to 1.
    for (uint32_t i = 0; i < uint32_t(slices); ++i) {
        const uint32_t a = 1 + i, b = 1 + (i + 1) % uint32_t(slices);
        AddTriangle(m, 0, a, b);
        AddTriangle(m, a, a + uint32_t(slices), b + uint32_t(slices));
        AddTriangle(m, a, b + uint32_t(slices), b);
    }
    FixWinding(m);
    return m;
}

}  // namespace

// Adds a transformed copy of the other mesh in one colour, shifting its indices past the vertices
// already here. The other mesh must not be this one, as it is read while the lists grow.
void MeshData::Append(const MeshData& other, const Matrix4& transform, const Vector4& color) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals at right angles to surfaces under uneven scaling: a
    // normal along (1, 1, 0) on a mesh doubled in x becomes (0.5, 1, 0) before normalising. It
    // needs an inverse, so no scale may be 0.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A negative determinant means the transform mirrors, which would turn the triangles inside
    // out; swapping two corners undoes that.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (const MeshVertex& v : other.vertices)
        vertices.push_back({Vector3(transform * Vector4(v.position, 1.0f)), eng::Normalized(normalMat * v.normal), color});
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
        if (mirrored) indices.insert(indices.end(), {a, c, b});
        else indices.insert(indices.end(), {a, b, c});
    }
}

// Runs the other overload in white, then puts the source's own colours back. That works because
// the copy keeps the vertex order and starts at the size noted before the call.
void MeshData::Append(const MeshData& other, const Matrix4& transform) {
    const size_t first = vertices.size();
    Append(other, transform, Vector4(1.0f));
    for (size_t i = 0; i < other.vertices.size(); ++i) vertices[first + i].color = other.vertices[i].color;
}

MeshData MakeBox() {
    MeshData m;
    const float h = 0.5f;
    const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& normal : n) {
        // Two axes spanning the face.
        const Vector3 u = std::abs(normal.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // Both u and v have to be at right angles to the normal, which is why u is x for the top
        // and bottom and y elsewhere. For the +x face u is y and v is z.
        const Vector3 v = glm::cross(normal, u);
        const Vector3 c = normal * h;
        AddFlatPolygon(m, {c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h}, normal);
    }
    FixWinding(m);
    return m;
}

MeshData MakeSphere(int slices, int stacks) {
    std::vector<Ring> rings;
    // With one stack there would be just the two poles and no surface between them.
    stacks = std::max(2, stacks);
    for (int i = 0; i <= stacks; ++i) {
        // t runs from 0 at the top pole to pi at the bottom; on a sphere the normal has the same
        // direction as the position.
        const float t = kPi * float(i) / float(stacks);
        rings.push_back({0.5f * std::sin(t), 0.5f * std::cos(t), {std::sin(t), std::cos(t)}});
    }
    return Revolve(rings, slices);
}

MeshData MakeCylinder(int slices) {
    MeshData m = Revolve({{0.5f, 0.5f, {1, 0}}, {0.5f, -0.5f, {1, 0}}}, slices);
    // Revolve raises slices to at least 3 by itself; the discs have to use the same count or their
    // rims would not meet the side.
    AddDisc(m, 0.5f, 0.5f, true, std::max(3, slices));
    AddDisc(m, 0.5f, -0.5f, false, std::max(3, slices));
    FixWinding(m);
    return m;
}

MeshData MakeCapsule(float heightOverDiameter, int slices, int stacks) {
    // Half the length of the straight part: a ratio of 2.4 gives 1.2 - 0.5 = 0.7, and with the
    // round ends the height is 2 * (0.7 + 0.5) = 2.4. Ratios below 1 count as 1, a plain sphere.
    const float half = std::max(0.0f, std::max(1.0f, heightOverDiameter) * 0.5f - 0.5f);
    stacks = std::max(2, stacks);
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float t = 0.5f * kPi * float(i) / float(stacks);
        rings.push_back({0.5f * std::sin(t), half + 0.5f * std::cos(t), {std::sin(t), std::cos(t)}});
    }
    // The lower half starts at the equator again, so there are two rings of full radius, and the
    // quads between them form the straight wall. For a sphere the two coincide and Revolve drops
    // those triangles.
    for (int i = 0; i <= stacks; ++i) {
        const float t = 0.5f * kPi + 0.5f * kPi * float(i) / float(stacks);
        rings.push_back({0.5f * std::sin(t), -half + 0.5f * std::cos(t), {std::sin(t), std::cos(t)}});
    }
    return Revolve(rings, slices);
}

MeshData MakePlane() {
    MeshData m;
    // A single face at y = 0 that faces up; there is no underside.
    AddFlatPolygon(m, {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}}, Vector3(0, 1, 0));
    FixWinding(m);
    return m;
}

MeshData MakeCone(int slices) {
    // Side normals lean up by the slope (radius 0.5 over height 1).
    MeshData m = Revolve({{0.0f, 0.5f, {1, 0.5f}}, {0.5f, -0.5f, {1, 0.5f}}}, slices);
    AddDisc(m, 0.5f, -0.5f, false, std::max(3, slices));
    FixWinding(m);
    return m;
}

MeshData MakeTorus(float tubeRatio, int rings, int sides) {
    const float r = std::clamp(tubeRatio, 0.05f, 0.45f) * 0.5f;  // tube radius
    // The outer edge comes to 0.5: a ratio of 0.3 gives r = 0.15 and big = 0.35, so the ring runs
    // from 0.2 to 0.5. At the clamp's upper end, 0.45, a hole of radius 0.05 is left.
    const float big = 0.5f - r;
    std::vector<Ring> profile;
    sides = std::max(3, sides);
    for (int i = 0; i <= sides; ++i) {
        const float a = 2.0f * kPi * float(i) / float(sides);
        profile.push_back({big + r * std::cos(a), r * std::sin(a), {std::cos(a), std::sin(a)}});
    }
    return Revolve(profile, rings);
}

// The names here win over show meshes, since MakeShowMesh is asked last and its answer is returned
// as it stands.
bool MakeNamedMesh(std::string_view name, MeshData& out) {
    if (name == "Cone") out = MakeCone();
    else if (name == "Pyramid") {
        out = MeshData();
        // Four slices put the base corners on the axes at 0.5. Scaled to 0.707 and then turned by
        // 45 degrees, they land at 0.5 in both x and z, a unit square along the axes.
        out.Append(MakeCone(4), TRS({}, {0, 45, 0}, {1.4142f, 1, 1.4142f}));
    } else if (name == "Wedge") out = Wedge();
    else if (name == "Gem") out = Gem();
    else if (name == "Star") out = Star();
    else if (name == "Ring") out = MakeTorus(0.3f);
    else if (name == "Arrow") out = Arrow();
    else if (name == "Flower") out = Flower();
    else if (name == "Cactus") out = Cactus();
    else if (name == "Spectator") out = Spectator();
    else if (name == "Hurdle") out = Hurdle();
    else if (name == "Puddle") out = Puddle();
    else if (name == "FX_Spark") out = SparkCard();
    else if (name == "FX_Glow") out = GlowCard();
    else if (name == "FX_Confetti") {
        out = MeshData();
        out.Append(MakeBox(), TRS({}, {}, {1.0f, 0.6f, 0.06f}));
    } else if (name == "FX_Droplet") out = MakeSphere(8, 5);
    else return MakeShowMesh(name, out);
    return true;
}

const std::vector<std::string>& NamedMeshNames() {
    // Built at the first call and kept for the program's life, so the returned reference stays
    // valid. The list is separate from the tests in MakeNamedMesh; a name added there has to be
    // added here too.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"Arrow",  "Cactus",   "Cone",      "Flower",      "Gem",      "Hurdle",
                                      "Puddle", "Pyramid",  "Ring",      "Spectator",   "Star",     "Wedge",
                                      "FX_Spark", "FX_Glow", "FX_Confetti", "FX_Droplet"};
        for (const std::string& show : ShowMeshNames()) n.push_back(show);
        std::sort(n.begin(), n.end());
        return n;
    }();
    return names;
}

}  // namespace render
