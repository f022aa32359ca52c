/*
 * Builds props, people, landmarks and flat emblems in code from boxes, cylinders, cones, balls and
 * tubes. MakeShowMesh looks a name up in Makers, sets g_far for the wanted detail and runs the
 * maker found, so each request builds a fresh mesh. Most makers put parts into a Builder in handy
 * natural units and return Fit(), which stretches each axis separately to length 1; the true
 * proportions are lost there and must come back through the scale of whatever shows the mesh.
 * Grid, Water and Bulb write their vertices directly at unit size and come out the same at both
 * details. Each part's colour has a fourth component saying whether the material tints it.
 */
#include "render/ShowMeshes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace render {

using eng::Matrix4;
using eng::Vector3;
using eng::Vector4;

namespace {

constexpr float kPi = 3.14159265358979f;

// Set while a far copy is built: round parts take fewer sides and windows come bigger and fewer.
bool g_far = false;
// Halves a count rounding up, but not below the least that still gives a usable shape: 12 sides
// become 6, while 8 with a least of 5 become 5. Counts written out as plain loops in the makers
// don't pass through here, so a far copy keeps the same parts and only makes them coarser.
int Fewer(int segments, int least) { return g_far ? std::max(least, (segments + 1) / 2) : segments; }

// Colours: Own keeps its colour, Tint takes the material's (times the shade given).
Vector4 Own(float r, float g, float b) { return Vector4(r, g, b, 0.0f); }
// The fourth component is the switch: 1 here, 0 in Own. A shade above 1 is allowed and brightens
// the material's colour, as on the coin's star (1.15).
Vector4 Tint(float shade = 1.0f) { return Vector4(shade, shade, shade, 1.0f); }

const Vector4 kBlack = Own(0.08f, 0.08f, 0.09f);
const Vector4 kDark = Own(0.18f, 0.18f, 0.2f);
const Vector4 kMetal = Own(0.55f, 0.56f, 0.6f);
const Vector4 kWhite = Own(0.95f, 0.95f, 0.95f);
const Vector4 kGlass = Own(0.55f, 0.75f, 0.9f);

// Each glm call multiplies on the right, so a vertex meets them in reverse: scale, then z, x and y
// turns, then the move. Sizes are therefore measured along the part's own axes before it turns. A
// cylinder with {90, yaw, 0} is first tipped from y to z and then swung round to face yaw, which
// the clock faces of BigBen depend on.
Matrix4 Place(Vector3 at, Vector3 eulerDeg, Vector3 scale) {
    Matrix4 m = glm::translate(Matrix4(1.0f), at);
    m = glm::rotate(m, glm::radians(eulerDeg.y), Vector3(0, 1, 0));
    m = glm::rotate(m, glm::radians(eulerDeg.x), Vector3(1, 0, 0));
    m = glm::rotate(m, glm::radians(eulerDeg.z), Vector3(0, 0, 1));
    return glm::scale(m, scale);
}

// Primitives placed by their centre, in natural units; Fit stretches the whole to the unit box.
class Builder {
public:
    // The raw parts before Fit. Hill and LouvrePyramid use it directly, when a piece needs more
    // work or has to be placed as a whole.
    MeshData m;

    // s holds full sizes, not half sizes, and euler is in degrees, as for the other parts.
    void Box(Vector3 c, Vector3 s, Vector4 col, Vector3 euler = Vector3(0.0f)) { m.Append(Unit(box_), Place(c, euler, s), col); }
    // Along y, centred.
    void Cyl(Vector3 c, float radius, float height, Vector4 col, int slices = 12, Vector3 euler = Vector3(0.0f)) {
        // The stock cylinder is one unit across, hence twice the radius in x and z. With the
        // default 12 slices a far copy gets 6 sides.
        m.Append(MakeCylinder(Fewer(slices, 5)), Place(c, euler, Vector3(2.0f * radius, height, 2.0f * radius)), col);
    }
    // Point up, base at c.y - height/2.
    void Cone(Vector3 c, float radius, float height, Vector4 col, int slices = 12, Vector3 euler = Vector3(0.0f)) {
        m.Append(MakeCone(Fewer(slices, 4)), Place(c, euler, Vector3(2.0f * radius, height, 2.0f * radius)), col);
    }
    // A four-sided cone one unit across has its corners 0.5 from the axis and so edges of only
    // 0.7071; times 1.4142 they are 1 long, and s becomes the real base size. The 45 degree turn
    // lines the edges up with x and z. It must be done in a mesh of its own: Place scales before
    // it turns, so a single call would skew an oblong base such as Haussmann's 1.9 by 0.8 roof.
    void Pyramid(Vector3 c, Vector3 s, Vector4 col, Vector3 euler = Vector3(0.0f)) {
        MeshData p;
        p.Append(MakeCone(4), Place(Vector3(0.0f), Vector3(0, 45, 0), Vector3(1.4142f, 1.0f, 1.4142f)));
        m.Append(p, Place(c, euler, s), col);
    }
    // s gives the three diameters, so unequal values make an ellipsoid. Far copies lose one stack
    // but keep at least 3: 5 become 4, and 3 stay 3.
    void Ball(Vector3 c, Vector3 s, Vector4 col, int slices = 8, int stacks = 5, Vector3 euler = Vector3(0.0f)) {
        m.Append(MakeSphere(Fewer(slices, 5), g_far ? std::max(3, stacks - 1) : stacks), Place(c, euler, s), col);
    }
    // A capsule along y of a diameter and full height.
    void Limb(Vector3 c, Vector3 euler, float diameter, float height, Vector4 col) {
        // The capsule is made with its height as a multiple of its diameter and then scaled
        // evenly, which keeps the ends round. A body 0.5 high and 0.3 thick asks for a ratio of
        // 1.67. A height below the diameter is raised to the diameter.
        m.Append(MakeCapsule(std::max(1.0f, height / diameter), g_far ? 5 : 6, g_far ? 1 : 2), Place(c, euler, Vector3(diameter)), col);
    }
    // A limb from a to b.
    void Bone(Vector3 a, Vector3 b, float diameter, Vector4 col) {
        // Turns the stock tube by a basis whose y runs from a to b, so callers give end points
        // instead of angles. Chains share their joints by passing one bone's b as the next one's
        // a.
        const Vector3 d = b - a;
        const float len = glm::length(d);
        // Points that coincide give no direction, and dividing by the length would spoil the whole
        // mesh's bounds; such a bone is left out.
        if (len < 1e-5f) return;
        const Vector3 y = d / len;
        // The helper must not be parallel to the bone, or the cross product below shrinks towards
        // zero and can't be normalised. World up serves until the bone is nearly upright, and then
        // x takes over.
        const Vector3 helper = std::abs(y.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        const Vector3 x = eng::Normalized(glm::cross(helper, y));
        // x cross y in this order makes a right-handed basis, so the tube is turned and not
        // mirrored, and its triangles keep facing outwards.
        const Vector3 z = glm::cross(x, y);
        Matrix4 r(1.0f);
        // glm matrices are stored by column: column 0 is where the tube's own x goes, column 1 its
        // length, column 2 its z.
        r[0] = Vector4(x, 0);
        r[1] = Vector4(y, 0);
        r[2] = Vector4(z, 0);
        // A six-sided tube a little longer than the bone, so joints close up: few vertices, as
        // the crowd has hundreds of these.
        const Matrix4 t = glm::translate(Matrix4(1.0f), (a + b) * 0.5f) * r *
                          glm::scale(Matrix4(1.0f), Vector3(diameter, len + diameter * 0.6f, diameter));
        // The extra 0.6 of a diameter is shared by both ends. A thigh 0.36 long and 0.11 thick
        // becomes 0.426, reaching 0.033 past the hip and the knee, which hides the tube's open
        // ends.
        m.Append(g_far ? FarTube() : Tube(), t, col);
    }
    // radius runs to the middle of the tube and tube is its full thickness, so the outside is
    // radius + tube / 2 from the centre. The ring lies flat around y until turned; {90, 0, 0}
    // stands it up to face z. The thickness ratio is kept within 0.05 to 0.9: LondonEye's inner
    // ring asks for 0.02 / 0.96, about 0.021, and passes 0.05.
    void Ring(Vector3 c, float radius, float tube, Vector4 col, Vector3 euler = Vector3(0.0f), int rings = 32) {
        m.Append(MakeTorus(std::clamp(tube / radius, 0.05f, 0.9f), Fewer(rings, 8), g_far ? 4 : 8), Place(c, euler, Vector3(2.0f * (radius + tube * 0.5f))), col);
    }
    // Takes no colour, so the mesh added keeps those of its own vertices. Use it for pieces that
    // were already coloured while being built.
    void Add(const MeshData& other, const Matrix4& t) { m.Append(other, t); }

    // Stretches the mesh's bounds to the unit box, standing on its base.
    MeshData Fit() {
        // The bounds start inside out, so the first vertex sets both ends.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // A mesh without thickness on some axis would divide by zero below; the floor of 0.0001
        // prevents that.
        const Vector3 size = glm::max(hi - lo, Vector3(1e-4f));
        // Moving by -mid before scaling puts the result between -0.5 and 0.5 on each axis, so the
        // base ends up at y -0.5 and not at 0. Whichever part sticks out farthest sets the scale:
        // adding a taller mast to a tower makes everything under it shorter.
        const Vector3 mid = (lo + hi) * 0.5f;
        const Matrix4 t = glm::scale(Matrix4(1.0f), Vector3(1.0f) / size) * glm::translate(Matrix4(1.0f), -mid);
        MeshData out;
        out.Append(m, t);
        return out;
    }

    // Window panes and other flat marks: a quad facing `normal`.
    void Quad(Vector3 c, Vector3 u, Vector3 v, Vector3 normal, Vector4 col) {
        // c is the centre, and u and v run from it to the edges, so the pane measures twice their
        // lengths. The four vertices belong to this quad alone.
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (const Vector3& p : {c - u - v, c + u - v, c + u + v, c - u + v}) m.vertices.push_back({p, normal, col});
        const Vector3 face = glm::cross(u, v);
        // The corners run anticlockwise as seen from the side u cross v points to. If that is away
        // from the normal, the order is swapped, so callers needn't care how u and v are arranged.
        // On a wall facing +x, Windowed passes z and y, whose cross product is -x, and takes the
        // second branch.
        if (glm::dot(face, normal) >= 0.0f) m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }

private:
    static const MeshData& Unit(const MeshData& d) { return d; }
    // Kept for the whole run, as Bone needs it again and again. The near and far tubes are two
    // separate statics because a static is built once: a single one would keep the detail of
    // whichever copy came first.
    static const MeshData& Tube() {
        // Open at both ends: the ends sit inside the body or the next bone.
        static const MeshData tube = [] {
            MeshData t = MakeCylinder(6);
            // Six sides of two triangles each are 36 indices. Cutting there drops the caps only as
            // long as MakeCylinder writes the side first; change the slices and this count
            // together.
            t.indices.resize(6 * 6);  // the side comes first, then the caps
            return t;
        }();
        return tube;
    }
    static const MeshData& FarTube() {
        static const MeshData tube = [] {
            MeshData t = MakeCylinder(4);
            // Four sides at 6 indices each.
            t.indices.resize(4 * 6);
            return t;
        }();
        return tube;
    }
    // Made once per Builder, since Box is the part used most and its shape doesn't depend on the
    // detail.
    MeshData box_ = MakeBox();
};

// --- props on the runway

MeshData Barrier() {
    // A striped roadblock on two A-frames.
    Builder b;
    for (float x : {-0.46f, 0.46f}) {
        for (float z : {-0.1f, 0.1f}) b.Box({x, 0.24f, z}, {0.05f, 0.52f, 0.05f}, kMetal, {z > 0 ? 14.0f : -14.0f, 0, 0});
        b.Box({x, 0.02f, 0}, {0.08f, 0.04f, 0.34f}, kDark);
    }
    // Both boards start with a tinted stripe, so the colours line up one above the other. Eight
    // stripes of 0.125 fill the board from -0.5 to 0.5, the first centred at -0.4375.
    for (float y : {0.2f, 0.4f}) {
        const int stripes = 8;
        for (int i = 0; i < stripes; ++i) {
            const float w = 1.0f / float(stripes);
            b.Box({-0.5f + w * (float(i) + 0.5f), y, 0}, {w, 0.12f, 0.04f}, i % 2 == 0 ? Tint() : kWhite);
        }
    }
    b.Ball({0.46f, 0.52f, 0}, {0.08f, 0.06f, 0.08f}, Own(1.0f, 0.6f, 0.1f));
    return b.Fit();
}

MeshData Crate() {
    Builder b;
    // The core is 0.94 wide and reaches 0.47, while the planks reach 0.5. That step of 0.03 makes
    // them stand out and keeps the two surfaces from lying in one plane.
    b.Box({0, 0.5f, 0}, {0.94f, 0.94f, 0.94f}, Tint(0.9f));
    // Planks along every edge and a brace across two faces.
    const float t = 0.1f;
    for (float x : {-0.5f + t / 2, 0.5f - t / 2})
        for (float z : {-0.5f + t / 2, 0.5f - t / 2}) b.Box({x, 0.5f, z}, {t, 1.0f, t}, Tint(0.7f));
    for (float y : {t / 2, 1.0f - t / 2}) {
        for (float z : {-0.5f + t / 2, 0.5f - t / 2}) b.Box({0, y, z}, {1.0f, t, t}, Tint(0.7f));
        for (float x : {-0.5f + t / 2, 0.5f - t / 2}) b.Box({x, y, 0}, {t, t, 1.0f}, Tint(0.7f));
    }
    // One brace on each of the four sides. At 45 degrees its ends reach about 0.46 from the middle
    // and so run onto the planks, which begin at 0.4. Its outer face lies at 0.52, so it is the
    // braces that set the crate's width and depth in Fit.
    for (float z : {-0.5f, 0.5f}) b.Box({0, 0.5f, z}, {1.2f, 0.1f, 0.04f}, Tint(0.75f), {0, 0, 45});
    for (float x : {-0.5f, 0.5f}) b.Box({x, 0.5f, 0}, {0.04f, 0.1f, 1.2f}, Tint(0.75f), {-45, 0, 0});
    return b.Fit();
}

MeshData Suitcases() {
    // Three cases standing side by side: a big one in the material's colour, a tan and a red.
    Builder b;
    // x is the middle of the case and w, h and d its full sizes; everything else on a case is
    // worked out from these.
    struct Case { float x, w, h, d; Vector4 col; };
    const Case cases[] = {{-0.3f, 0.42f, 0.62f, 0.3f, Tint()}, {0.12f, 0.36f, 0.5f, 0.26f, Own(0.72f, 0.55f, 0.33f)},
                          {0.45f, 0.26f, 0.38f, 0.22f, Own(0.78f, 0.16f, 0.2f)}};
    for (const Case& c : cases) {
        // Lifted by 0.04 so that the wheels, 0.05 high, show below it and still touch it.
        b.Box({c.x, c.h * 0.5f + 0.04f, 0}, {c.w, c.h, c.d}, c.col);
        // Ribs and a handle.
        for (float dx : {-c.w * 0.25f, c.w * 0.25f}) b.Box({c.x + dx, c.h * 0.5f + 0.04f, 0}, {0.03f, c.h, c.d + 0.02f}, kDark);
        b.Box({c.x, c.h + 0.07f, 0}, {c.w * 0.4f, 0.025f, 0.04f}, kBlack);
        for (float dx : {-c.w * 0.18f, c.w * 0.18f}) b.Box({c.x + dx, c.h + 0.055f, 0}, {0.025f, 0.05f, 0.04f}, kBlack);
        for (float dx : {-c.w * 0.38f, c.w * 0.38f}) b.Cyl({c.x + dx, 0.025f, c.d * 0.35f}, 0.025f, 0.03f, kBlack, 8, {0, 0, 90});
    }
    // The big one's pulled-out handle.
    for (float dx : {-0.08f, 0.08f}) b.Box({-0.3f + dx, 0.82f, -0.1f}, {0.025f, 0.36f, 0.025f}, kMetal);
    b.Box({-0.3f, 1.0f, -0.1f}, {0.2f, 0.03f, 0.04f}, kBlack);
    return b.Fit();
}

MeshData Bouquet() {
    // Flowers in a paper cone: the paper takes the material's colour.
    Builder b;
    // Turned half over about x: the point is at y 0 and the open end, 0.22 in radius, at y 0.6,
    // just below the flower heads.
    b.Cone({0, 0.3f, 0}, 0.22f, 0.6f, Tint(), 12, {180, 0, 0});
    b.Ring({0, 0.26f, 0}, 0.12f, 0.03f, Own(0.85f, 0.1f, 0.3f), {0, 0, 0}, 16);
    const Vector4 petals[] = {Own(0.95f, 0.15f, 0.25f), Own(1.0f, 0.55f, 0.75f), Own(1.0f, 0.85f, 0.2f),
                              Own(0.97f, 0.97f, 0.97f), Own(0.65f, 0.3f, 0.85f), Own(1.0f, 0.45f, 0.1f),
                              Own(0.95f, 0.15f, 0.25f)};
    const Vector3 heads[] = {{0, 0.75f, 0},        {0.14f, 0.68f, 0.05f}, {-0.14f, 0.68f, -0.03f}, {0.05f, 0.66f, 0.15f},
                             {-0.06f, 0.67f, -0.15f}, {0.13f, 0.64f, -0.12f}, {-0.12f, 0.63f, 0.13f}};
    // petals and heads are read side by side, so both lists need seven entries. Each flower is
    // five flat balls 72 degrees apart around a yellow middle; neighbours sit about 0.065 apart
    // and are 0.07 wide, so they overlap.
    for (int i = 0; i < 7; ++i) {
        const Vector3 h = heads[i];
        for (int k = 0; k < 5; ++k) {
            const float a = 2.0f * kPi * float(k) / 5.0f;
            b.Ball(h + Vector3(std::cos(a) * 0.055f, 0.0f, std::sin(a) * 0.055f), {0.07f, 0.04f, 0.07f}, petals[i], 6, 4);
        }
        b.Ball(h + Vector3(0, 0.015f, 0), {0.045f, 0.04f, 0.045f}, Own(1.0f, 0.85f, 0.25f), 6, 4);
    }
    for (int k = 0; k < 5; ++k) {
        // The 0.4 turns the leaves off the regular fifths. A turn of -a about y carries the leaf's
        // own x to (cos a, 0, sin a), straight outwards, and the 20 degrees about z then lift its
        // outer end.
        const float a = 2.0f * kPi * float(k) / 5.0f + 0.4f;
        b.Ball({std::cos(a) * 0.17f, 0.58f, std::sin(a) * 0.17f}, {0.12f, 0.03f, 0.06f}, Own(0.25f, 0.6f, 0.25f), 6, 4,
               {0, -glm::degrees(a), 20});
    }
    return b.Fit();
}

MeshData Coin() {
    // A gold disc with a raised rim and a star on both faces (faces z; it spins about y).
    Builder b;
    // Tipped by 90 degrees so the faces look along z. The disc is 0.1 thick, so they lie at z 0.05
    // and -0.05, just behind the stars at 0.055.
    b.Cyl({0, 0, 0}, 0.5f, 0.1f, Tint(0.85f), 24, {90, 0, 0});
    b.Ring({0, 0, 0}, 0.44f, 0.1f, Tint(1.1f), {90, 0, 0}, 24);
    MeshData star;
    {
        std::vector<eng::Vector2> outline;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, from the top, alternating between the tips at 0.26 and
            // the notches at 0.11. Each edge can be seen from the centre, so a simple fan fills
            // the star.
            const float a = kPi * 0.5f + kPi * float(i) / 5.0f;
            const float r = i % 2 == 0 ? 0.26f : 0.11f;
            outline.emplace_back(std::cos(a) * r, std::sin(a) * r);
        }
        // A flat star, one face each side.
        for (float z : {0.055f, -0.055f}) {
            const uint32_t base = static_cast<uint32_t>(star.vertices.size());
            const Vector3 n(0, 0, z > 0 ? 1.0f : -1.0f);
            star.vertices.push_back({Vector3(0, 0, z), n, Tint(1.15f)});
            for (const auto& p : outline) star.vertices.push_back({Vector3(p.x, p.y, z), n, Tint(1.15f)});
            for (uint32_t i = 0; i < 10; ++i) {
                // The remainder closes the star: for i = 9 the next point is the first one again.
                // The back uses the opposite order, since the same outline seen from behind runs
                // the other way round.
                const uint32_t a = base + 1 + i, c = base + 1 + (i + 1) % 10;
                if (z > 0) star.indices.insert(star.indices.end(), {base, a, c});
                else star.indices.insert(star.indices.end(), {base, c, a});
            }
        }
    }
    b.Add(star, Matrix4(1.0f));
    return b.Fit();
}

// --- people

struct Look {
    Vector4 skin;
    Vector4 hair;
    int style;  // 0 short, 1 long, 2 bun, 3 hat
};

// at is the middle of the head, and the face looks along +z. Hair is a slightly larger ball moved
// up and back so it covers the skull and leaves the face clear. A style other than 0, 1 or 2 gives
// a hat, which takes the hair colour.
void Head(Builder& b, Vector3 at, const Look& look) {
    b.Ball(at, {0.19f, 0.23f, 0.2f}, look.skin, 7, 4);
    switch (look.style) {
        case 0: b.Ball(at + Vector3(0, 0.05f, -0.01f), {0.2f, 0.16f, 0.21f}, look.hair, 7, 3); break;
        case 1:
            b.Ball(at + Vector3(0, 0.04f, -0.02f), {0.21f, 0.18f, 0.21f}, look.hair, 7, 3);
            b.Box(at + Vector3(0, -0.08f, -0.07f), {0.2f, 0.25f, 0.08f}, look.hair);
            break;
        case 2:
            b.Ball(at + Vector3(0, 0.05f, -0.01f), {0.2f, 0.15f, 0.21f}, look.hair, 7, 3);
            b.Ball(at + Vector3(0, 0.13f, -0.07f), {0.1f, 0.1f, 0.1f}, look.hair, 6, 3);
            break;
        default:
            b.Cyl(at + Vector3(0, 0.1f, 0), 0.13f, 0.12f, look.hair, 8);
            b.Cyl(at + Vector3(0, 0.05f, 0), 0.2f, 0.02f, look.hair, 8);
            break;
    }
}

// The order matters: photographers pick entries 1 and 2 by number, spectators pick by variant, and
// the crowd goes through them in turn. Skin and hair are own colours, so the material's colour
// reaches only the clothes.
const Look kLooks[] = {
    {Own(0.93f, 0.76f, 0.64f), Own(0.35f, 0.2f, 0.1f), 1},
    {Own(0.55f, 0.38f, 0.27f), Own(0.08f, 0.07f, 0.07f), 0},
    {Own(0.78f, 0.58f, 0.43f), Own(0.75f, 0.55f, 0.25f), 2},
    {Own(0.36f, 0.24f, 0.18f), Own(0.15f, 0.12f, 0.22f), 3},
};

// The look repeats after four variants and the trousers after two, so 0 to 3 give all the
// different figures. The variant must not be negative, as it indexes kLooks.
MeshData SpectatorSeated(int variant) {
    // Sitting on a chair seat at y 0.45, facing +z.
    const Look& look = kLooks[variant % 4];
    const Vector4 legs = variant % 2 == 0 ? Own(0.16f, 0.18f, 0.28f) : Own(0.1f, 0.1f, 0.11f);
    Builder b;
    for (float x : {-0.08f, 0.08f}) {
        b.Bone({x, 0.47f, 0.0f}, {x, 0.47f, 0.36f}, 0.11f, legs);  // thigh
        b.Bone({x, 0.45f, 0.38f}, {x, 0.04f, 0.4f}, 0.09f, legs);  // shin
        b.Box({x, 0.02f, 0.45f}, {0.08f, 0.05f, 0.16f}, kBlack);
    }
    b.Limb({0, 0.72f, -0.02f}, {-4, 0, 0}, 0.3f, 0.5f, Tint());  // body
    b.Box({0, 0.53f, 0.02f}, {0.28f, 0.12f, 0.22f}, legs);          // lap
    for (float x : {-0.19f, 0.19f}) {
        // The forearm starts where the upper arm ends, and its 0.6 draws the hand in from 0.19 to
        // 0.114, over the lap.
        b.Bone({x, 0.86f, -0.02f}, {x * 1.05f, 0.62f, 0.06f}, 0.075f, Tint(0.92f));
        b.Bone({x * 1.05f, 0.62f, 0.06f}, {x * 0.6f, 0.55f, 0.28f}, 0.065f, Tint(0.92f));
    }
    // Hair decides the top of the bounds: short hair ends at 1.25 and the bun at 1.30. Fit brings
    // both to the same height, so with equal scales the bodies differ by a few percent.
    Head(b, {0, 1.12f, 0.0f}, look);
    return b.Fit();
}

MeshData Photographer(bool kneeling) {
    // Holding a camera up to the face, facing +z.
    const Look& look = kLooks[kneeling ? 1 : 2];
    Builder b;
    // The whole upper body is measured from the hip, so this one number moves chest, head, camera
    // and arms together. Standing gives a chest at 1.30 and a head at 1.55; kneeling gives 0.87
    // and 1.12.
    const float hip = kneeling ? 0.45f : 0.88f;
    const Vector4 legs = Own(0.15f, 0.15f, 0.17f);
    if (kneeling) {
        // One knee is up in front with the foot beneath it; the other leg goes down to the ground
        // and its shin lies back along -z.
        b.Bone({-0.1f, hip, 0.0f}, {-0.1f, 0.42f, 0.35f}, 0.12f, legs);
        b.Bone({-0.1f, 0.42f, 0.35f}, {-0.1f, 0.04f, 0.33f}, 0.1f, legs);
        b.Bone({0.1f, hip, 0.0f}, {0.1f, 0.06f, 0.05f}, 0.12f, legs);
        b.Bone({0.1f, 0.06f, 0.05f}, {0.1f, 0.06f, -0.35f}, 0.1f, legs);
    } else {
        for (float x : {-0.1f, 0.1f}) {
            b.Bone({x, hip, 0.0f}, {x * 1.3f, 0.05f, 0.02f}, 0.12f, legs);
            b.Box({x * 1.3f, 0.03f, 0.07f}, {0.09f, 0.06f, 0.2f}, kBlack);
        }
    }
    const float chest = hip + 0.42f;
    b.Limb({0, hip + 0.25f, 0}, {-6, 0, 0}, 0.32f, 0.56f, Tint());
    b.Cyl({0, chest + 0.12f, 0.0f}, 0.05f, 0.08f, look.skin, 8);
    const Vector3 head(0, chest + 0.25f, 0.0f);
    Head(b, head, look);
    // The camera in front of the face, with its lens and flash.
    const Vector3 cam = head + Vector3(0, 0.0f, 0.2f);
    b.Box(cam, {0.2f, 0.13f, 0.1f}, kBlack);
    b.Cyl(cam + Vector3(0, -0.01f, 0.1f), 0.05f, 0.12f, kDark, 10, {90, 0, 0});
    // The lens is 0.12 long around 0.1, so it ends at 0.16; the glass, 0.01 thick around 0.165,
    // sits exactly on its end.
    b.Cyl(cam + Vector3(0, -0.01f, 0.165f), 0.04f, 0.01f, kGlass, 10, {90, 0, 0});
    b.Box(cam + Vector3(0.03f, 0.12f, 0.0f), {0.09f, 0.09f, 0.06f}, kBlack);
    b.Box(cam + Vector3(0.03f, 0.12f, 0.031f), {0.08f, 0.06f, 0.005f}, kWhite);
    for (float x : {-0.18f, 0.18f}) {
        b.Bone({x, chest, 0.0f}, {x * 0.9f, chest - 0.16f, 0.1f}, 0.075f, Tint(0.92f));
        // The hands follow the camera's own position and finish at x 0.09 on either side, just
        // within its half width of 0.1.
        b.Bone({x * 0.9f, chest - 0.16f, 0.1f}, {x * 0.5f, cam.y - 0.02f, cam.z}, 0.065f, Tint(0.92f));
    }
    return b.Fit();
}

MeshData CrowdCutout() {
    // A flat card of people standing shoulder to shoulder (for the back of the stands), facing +z.
    Builder b;
    const Vector4 clothes[] = {Tint(), Own(0.2f, 0.3f, 0.6f), Own(0.85f, 0.85f, 0.82f), Own(0.55f, 0.12f, 0.2f),
                               Own(0.15f, 0.15f, 0.15f)};
    const Vector4 trousers[] = {Own(0.12f, 0.12f, 0.16f), Own(0.3f, 0.26f, 0.22f), Own(0.1f, 0.14f, 0.3f)};
    // Five people 0.4 apart, their heights varied by a fixed wave between 1.48 and 1.72, so each
    // build gives the same crowd. Each reaches 0.225 to either side with the arms, more than half
    // the spacing, so neighbours overlap and leave no gaps.
    for (int i = 0; i < 5; ++i) {
        const float x = -0.8f + 0.4f * float(i);
        const float h = 1.6f + 0.12f * std::sin(float(i) * 2.3f);
        const Look& look = kLooks[i % 4];
        const float hip = h * 0.5f, shoulder = h * 0.82f;
        for (float dx : {-0.06f, 0.06f}) b.Box({x + dx, hip * 0.5f, 0}, {0.09f, hip, 0.03f}, trousers[i % 3]);
        b.Box({x, (hip + shoulder) * 0.5f, 0}, {0.3f, shoulder - hip + 0.04f, 0.04f}, clothes[i]);
        for (float dx : {-0.19f, 0.19f}) b.Box({x + dx, shoulder - 0.22f, 0.005f}, {0.07f, 0.46f, 0.03f}, clothes[i]);
        b.Cyl({x, h * 0.91f, 0.0f}, 0.1f, 0.05f, look.skin, 10, {90, 0, 0});
        // The hair disc is a little larger, higher and farther back than the face, so it shows as
        // a rim over the head. The card is only about 0.06 deep, and Fit stretches that to 1 as
        // well; whoever shows it has to scale z down again.
        b.Cyl({x, h * 0.95f, -0.01f}, 0.105f, 0.05f, look.hair, 10, {90, 0, 0});
    }
    return b.Fit();
}

// --- the set

MeshData Chair() {
    Builder b;
    b.Box({0, 0.43f, 0}, {0.46f, 0.06f, 0.44f}, Tint());
    b.Box({0, 0.72f, -0.2f}, {0.46f, 0.5f, 0.05f}, Tint(0.9f), {-8, 0, 0});
    // Each side has one plate in place of two legs. It ends at 0.4, where the seat's underside
    // begins.
    for (float x : {-0.2f, 0.2f}) b.Box({x, 0.2f, 0}, {0.04f, 0.4f, 0.4f}, kMetal);
    return b.Fit();
}

MeshData Spotlight() {
    // A can light on a tripod, tilted up toward +z.
    Builder b;
    // Three legs 120 degrees apart, from feet 0.35 out to a common point at 0.9, where the pole
    // starts.
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * kPi * float(i) / 3.0f;
        b.Bone({0, 0.9f, 0}, {std::cos(a) * 0.35f, 0.0f, std::sin(a) * 0.35f}, 0.04f, kDark);
    }
    b.Cyl({0, 1.1f, 0}, 0.025f, 0.4f, kMetal);
    b.Cyl({0, 1.35f, 0.05f}, 0.16f, 0.36f, Tint(), 12, {70, 0, 0});
    // Tipped by 70 degrees, the can points along (0, 0.34, 0.94), which is 20 degrees above level.
    // The lit disc lies half the can's length, 0.18, along that line from its centre; a change of
    // tilt or length means moving the disc too.
    b.Cyl({0, 1.41f, 0.22f}, 0.14f, 0.02f, Own(1.0f, 0.97f, 0.85f), 12, {70, 0, 0});
    return b.Fit();
}

MeshData StreetLamp() {
    Builder b;
    b.Cyl({0, 0.05f, 0}, 0.12f, 0.1f, Tint(0.8f), 10);
    b.Cyl({0, 1.5f, 0}, 0.04f, 3.0f, Tint(), 8);
    b.Box({0, 3.1f, 0}, {0.26f, 0.3f, 0.26f}, Own(1.0f, 0.9f, 0.6f));
    // The lantern ends at 3.25 and the roof is centred half its height above that, so it rests on
    // it.
    b.Pyramid({0, 3.33f, 0}, {0.34f, 0.16f, 0.34f}, Tint());
    return b.Fit();
}

MeshData Tree() {
    Builder b;
    b.Cyl({0, 0.7f, 0}, 0.09f, 1.4f, Own(0.4f, 0.28f, 0.18f), 8);
    // The crown reaches down to about 1.15 and the trunk up to 1.4, so they overlap. The three
    // balls differ in shade to stay apart from each other.
    b.Ball({0, 1.75f, 0}, {1.2f, 1.1f, 1.2f}, Tint(), 10, 7);
    b.Ball({0.3f, 1.5f, 0.2f}, {0.8f, 0.7f, 0.8f}, Tint(0.85f), 8, 6);
    b.Ball({-0.3f, 1.55f, -0.2f}, {0.8f, 0.7f, 0.8f}, Tint(1.1f), 8, 6);
    return b.Fit();
}

MeshData Hill() {
    Builder b;
    b.Ball({0, 0, 0}, {1.0f, 0.7f, 1.0f}, Tint(), 16, 8);
    b.Ball({0.3f, 0, 0.1f}, {0.7f, 0.5f, 0.7f}, Tint(0.9f), 12, 6);
    // Both balls are centred on y 0, so after this first Fit the middle of the hill is at y 0 and
    // the cut below can be made there.
    MeshData m = b.Fit();
    // Only the top half: drop what lies below the middle, then fit again.
    Builder top;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        // Only triangles wholly below the cut are dropped. Those that cross it stay and have their
        // low corners raised to 0, which closes the rim in a flat line instead of a jagged one.
        if (a.position.y < -0.02f && m.vertices[m.indices[i + 1]].position.y < -0.02f &&
            m.vertices[m.indices[i + 2]].position.y < -0.02f)
            continue;
        // Each kept triangle gets three vertices of its own, so no index has to be mapped from the
        // old mesh to the new one.
        const uint32_t base = static_cast<uint32_t>(top.m.vertices.size());
        for (int k = 0; k < 3; ++k) {
            MeshVertex v = m.vertices[m.indices[i + size_t(k)]];
            v.position.y = std::max(v.position.y, 0.0f);
            top.m.vertices.push_back(v);
        }
        top.m.indices.insert(top.m.indices.end(), {base, base + 1, base + 2});
    }
    // What is left spans 0 to 0.5 in height; fitting again spreads it over the whole unit, with
    // the cut as the base.
    return top.Fit();
}

// A flat grid facing +y: tiles of two shades (Tiles) or mown stripes (Lawn).
MeshData Grid(int n, bool stripes) {
    MeshData m;
    const float step = 1.0f / float(n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const bool alt = stripes ? (z % 2 == 0) : ((x + z) % 2 == 0);
            // A little variation from tile to tile, so the ground never reads as one flat colour.
            const float jitter = 0.04f * std::sin(float(x * 7 + z * 13));
            const float shade = (alt ? 1.0f : 0.86f) + jitter;
            const Vector4 col(shade, shade, shade, 1.0f);
            const float x0 = -0.5f + step * float(x), z0 = -0.5f + step * float(z);
            // Tiles share no vertices, though their corners meet; shared ones would blend the
            // shades into each other.
            const uint32_t base = static_cast<uint32_t>(m.vertices.size());
            for (const Vector3& p : {Vector3(x0, 0, z0), Vector3(x0 + step, 0, z0), Vector3(x0 + step, 0, z0 + step),
                                     Vector3(x0, 0, z0 + step)})
                m.vertices.push_back({p, Vector3(0, 1, 0), col});
            // This order makes the triangles face up. x to z is a clockwise turn seen from above,
            // so the corners as listed would face down.
            m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    return m;
}

MeshData Water() {
    // A pool's surface: rings from deep to light, with glints.
    MeshData m;
    const int slices = 24, rings = 4;
    // The centre is vertex 0, so ring r starts at 1 + (r - 1) * 24; the index sums below rely on
    // it.
    m.vertices.push_back({Vector3(0.0f), Vector3(0, 1, 0), Vector4(0.75f, 0.85f, 1.0f, 1.0f)});
    for (int r = 1; r <= rings; ++r) {
        const float radius = 0.5f * float(r) / float(rings);
        const float shade = r % 2 == 0 ? 1.0f : 0.8f;
        for (int i = 0; i < slices; ++i) {
            const float a = 2.0f * kPi * float(i) / float(slices);
            // The wave alone could reach 1.04. Divided by 1.05 it stays at 0.99 or less, so the
            // outer ring never passes the unit square's 0.5.
            const float wobble = (1.0f + 0.04f * std::sin(3.0f * a + float(r))) / 1.05f;
            const float glint = (i + r) % 7 == 0 ? 1.35f : shade;
            m.vertices.push_back({Vector3(std::cos(a) * radius * wobble, 0, std::sin(a) * radius * wobble), Vector3(0, 1, 0),
                                  Vector4(glint, glint, glint, 1.0f)});
        }
    }
    for (uint32_t i = 0; i < uint32_t(slices); ++i) {
        const uint32_t n = uint32_t(slices);
        m.indices.insert(m.indices.end(), {0, 1 + (i + 1) % n, 1 + i});
        // Joins each ring to the next, three bands for four rings. For r = 1 and i = 23, a is 48
        // and b wraps back to 25, with c = 72 and d = 49 directly outside them.
        for (uint32_t r = 0; r + 1 < uint32_t(rings); ++r) {
            const uint32_t a = 1 + r * n + i, b = 1 + r * n + (i + 1) % n, c = a + n, d = b + n;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    }
    return m;
}

// --- London

MeshData BigBen() {
    Builder b;
    const Vector4 stone = Tint(), lines = Tint(0.8f);
    // The blocks stand end on end: base to 1.2, shaft to 4.8, clock storey to 5.8, belfry to 6.3,
    // roof to 7.7. Changing one height means moving all the centres above it.
    b.Box({0, 0.6f, 0}, {1.3f, 1.2f, 1.3f}, stone);
    b.Box({0, 3.0f, 0}, {1.0f, 3.6f, 1.0f}, stone);
    // Vertical ribs up the shaft.
    for (float x : {-0.5f, -0.17f, 0.17f, 0.5f})
        for (float z : {-0.51f, 0.51f}) b.Box({x * 0.95f, 3.0f, z}, {0.06f, 3.6f, 0.03f}, lines);
    for (float z : {-0.5f, -0.17f, 0.17f, 0.5f})
        for (float x : {-0.51f, 0.51f}) b.Box({x, 3.0f, z * 0.95f}, {0.03f, 3.6f, 0.06f}, lines);
    b.Box({0, 5.3f, 0}, {1.2f, 1.0f, 1.2f}, stone);
    // Four clock faces.
    for (int i = 0; i < 4; ++i) {
        const float yaw = 90.0f * float(i);
        // The outward direction of a face, matching Place's turn about y. The clock storey reaches
        // 0.6, the dial is centred at 0.61 and the hands at 0.64, so each layer stands clear of
        // the one behind it.
        const Vector3 n(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
        b.Cyl(Vector3(0, 5.3f, 0) + n * 0.61f, 0.38f, 0.03f, Own(0.96f, 0.93f, 0.8f), 16, {90, yaw, 0});
        b.Box(Vector3(0, 5.37f, 0) + n * 0.64f, {0.03f, 0.24f, 0.02f}, kBlack, {0, yaw, 0});
        b.Box(Vector3(0.08f, 5.3f, 0) + n * 0.64f, {0.16f, 0.03f, 0.02f}, kBlack, {0, yaw, 0});
    }
    b.Box({0, 6.05f, 0}, {0.95f, 0.5f, 0.95f}, stone);
    b.Pyramid({0, 7.0f, 0}, {0.95f, 1.4f, 0.95f}, Own(0.22f, 0.3f, 0.28f));
    b.Cyl({0, 7.95f, 0}, 0.04f, 0.5f, Own(0.8f, 0.65f, 0.3f), 6);
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) b.Cone({x, 6.55f, z}, 0.08f, 0.5f, Own(0.22f, 0.3f, 0.28f), 6);
    return b.Fit();
}

MeshData LondonEye() {
    Builder b;
    const Vector3 hub(0, 1.15f, 0);
    b.Ring(hub, 1.0f, 0.04f, Tint(), {90, 0, 0}, 40);
    b.Ring(hub, 0.96f, 0.02f, Tint(0.9f), {90, 0, 0}, 40);
    const int spokes = 16;
    // Sixteen spokes 22.5 degrees apart in the plane of the wheel, each with a glass cabin 0.06
    // beyond the rim. The lowest cabin comes down to 0.05, so moving the hub or enlarging the
    // wheel can push it through the ground.
    for (int i = 0; i < spokes; ++i) {
        const float a = 2.0f * kPi * float(i) / float(spokes);
        const Vector3 rim = hub + Vector3(std::cos(a), std::sin(a), 0.0f);
        b.Bone(hub, rim, 0.012f, Tint(0.9f));
        b.Ball(rim * 1.0f + Vector3(std::cos(a), std::sin(a), 0) * 0.06f, {0.12f, 0.08f, 0.12f}, kGlass, 6, 4);
    }
    b.Cyl(hub, 0.07f, 0.14f, kMetal, 10, {90, 0, 0});
    // The legs start behind the hub and run back to z -0.5, which keeps them out of the wheel's
    // plane.
    for (float x : {-0.45f, 0.45f}) b.Bone(hub + Vector3(0, 0, -0.1f), {x, 0.0f, -0.5f}, 0.06f, Tint(0.95f));
    b.Box({0, 0.05f, -0.45f}, {1.2f, 0.1f, 0.2f}, kDark);
    return b.Fit();
}

MeshData TowerBridge() {
    Builder b;
    const Vector4 stone = Tint(), roof = Own(0.3f, 0.36f, 0.42f), steel = Own(0.42f, 0.6f, 0.78f);
    for (float x : {-1.0f, 1.0f}) {
        b.Box({x, 1.2f, 0}, {0.55f, 2.4f, 0.55f}, stone);
        b.Box({x, 2.5f, 0}, {0.62f, 0.2f, 0.62f}, stone);
        b.Pyramid({x, 2.85f, 0}, {0.55f, 0.5f, 0.55f}, roof);
        for (float dx : {-0.27f, 0.27f})
            for (float dz : {-0.27f, 0.27f}) {
                b.Cyl({x + dx, 2.75f, dz}, 0.06f, 0.3f, stone, 8);
                b.Cone({x + dx, 3.0f, dz}, 0.07f, 0.22f, roof, 8);
            }
        // Arched openings.
        b.Box({x, 0.9f, 0.28f}, {0.22f, 0.8f, 0.02f}, kDark);
    }
    b.Box({0, 0.7f, 0}, {3.2f, 0.12f, 0.5f}, stone);
    // The walkways are 1.45 long, exactly the gap between the towers' inner faces at -0.725 and
    // 0.725.
    b.Box({0, 2.15f, 0}, {1.45f, 0.16f, 0.3f}, steel);
    b.Box({0, 2.35f, 0}, {1.45f, 0.06f, 0.3f}, steel);
    for (float s : {-1.0f, 1.0f}) {
        b.Bone({s * 1.25f, 2.2f, 0.2f}, {s * 1.9f, 0.8f, 0.2f}, 0.06f, steel);
        b.Bone({s * 1.25f, 2.2f, -0.2f}, {s * 1.9f, 0.8f, -0.2f}, 0.06f, steel);
    }
    // At 4.0 this is the widest part, so it sets the bridge's width in Fit.
    b.Box({0, 0.3f, 0}, {4.0f, 0.6f, 0.1f}, Own(0.3f, 0.4f, 0.45f));  // the river wall below
    return b.Fit();
}

MeshData Shard() {
    Builder b;
    // Two pyramids, the second narrower, turned by 12 degrees and off centre, so the sides don't
    // run in parallel. It is also the taller one, 5.2 against 5.0, and forms the tip.
    b.Pyramid({0, 2.5f, 0}, {1.0f, 5.0f, 1.0f}, Tint());
    b.Pyramid({0.08f, 2.6f, 0.06f}, {0.7f, 5.2f, 0.7f}, Tint(1.12f), {0, 12, 0});
    return b.Fit();
}

// --- Los Angeles

// Block letters built from bars on a 3 x 5 grid (x right, y up).
void Letter(Builder& b, char c, float x0, float h, Vector4 col) {
    // x0 is the left edge and y 0 the foot of the letter. With h = 1 a cell is 0.2, so a letter is
    // 0.6 wide.
    const float u = h / 5.0f, t = u * 0.9f;
    // x and y are a bar's middle in cells, w and hh its size in cells. The small addition to the
    // width makes neighbouring bars overlap slightly, so no seam shows between them.
    auto bar = [&](float x, float y, float w, float hh) { b.Box({x0 + x * u, y * u, 0}, {w * u + t * 0.1f, hh * u, u * 0.3f}, col); };
    switch (c) {
        case 'H': bar(0.5f, 2.5f, 1, 5); bar(2.5f, 2.5f, 1, 5); bar(1.5f, 2.5f, 1, 1); break;
        case 'O': bar(0.5f, 2.5f, 1, 5); bar(2.5f, 2.5f, 1, 5); bar(1.5f, 0.5f, 1, 1); bar(1.5f, 4.5f, 1, 1); break;
        case 'L': bar(0.5f, 2.5f, 1, 5); bar(1.5f, 0.5f, 3, 1); break;
        case 'Y': bar(1.5f, 1.25f, 1, 2.5f); bar(0.5f, 3.75f, 1, 2.5f); bar(2.5f, 3.75f, 1, 2.5f); bar(1.5f, 2.75f, 1, 0.5f); break;
        case 'W': bar(0.5f, 2.5f, 1, 5); bar(2.5f, 2.5f, 1, 5); bar(1.5f, 1.5f, 1, 3); bar(1.5f, 0.5f, 3, 1); break;
        case 'D': bar(0.5f, 2.5f, 1, 5); bar(2.5f, 2.5f, 1, 3.6f); bar(1.3f, 0.5f, 1.6f, 1); bar(1.3f, 4.5f, 1.6f, 1); break;
        // A letter without a case adds nothing, leaving a gap in the word; a new word may need new
        // cases.
        default: break;
    }
}

MeshData HollywoodSign() {
    Builder b;
    const char* word = "HOLLYWOOD";
    for (int i = 0; word[i]; ++i) {
        // One unit per letter, of which 0.6 is letter and 0.4 is gap. The word runs towards +x and
        // reads properly from +z.
        const float x = float(i) * 1.0f;
        Letter(b, word[i], x, 1.0f, Tint());
        // Scaffold behind each letter.
        b.Box({x + 0.3f, 0.4f, -0.12f}, {0.04f, 0.8f, 0.04f}, kDark);
    }
    return b.Fit();
}

MeshData PalmTree() {
    Builder b;
    const Vector4 trunk = Own(0.55f, 0.42f, 0.28f), leaf = Tint();
    // p climbs with the trunk: each segment starts at the last one's end, leaning a little more
    // and getting 0.008 thinner. After the loop p is the top, about (0.34, 4, 0), where the fronds
    // and nuts are hung.
    Vector3 p(0.0f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 next = p + Vector3(0.03f * float(i) * 0.4f, 0.5f, 0.0f);
        b.Bone(p, next, 0.16f - 0.008f * float(i), i % 2 == 0 ? trunk : Own(0.48f, 0.36f, 0.24f));
        p = next;
    }
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * kPi * float(i) / 8.0f;
        const Vector3 dir(std::cos(a), 0.0f, std::sin(a));
        const Vector3 mid = p + dir * 0.45f + Vector3(0, 0.12f, 0);
        const Vector3 tip = p + dir * 0.95f + Vector3(0, -0.25f, 0);
        // A frond is two boxes lying along z. Turning by 90 - a about y points z outwards along
        // dir; the angle about x then raises the first half and drops the second by about 36
        // degrees. The figures in atan2 repeat the offsets of mid and tip (0.37 = 0.12 + 0.25, 0.5
        // = 0.95 - 0.45), so change them together.
        b.Box((p + mid) * 0.5f, {0.14f, 0.03f, glm::length(mid - p)}, leaf, {-glm::degrees(std::atan2(0.12f, 0.45f)), -glm::degrees(a) + 90.0f, 0});
        b.Box((mid + tip) * 0.5f, {0.12f, 0.03f, glm::length(tip - mid)}, Tint(0.85f), {glm::degrees(std::atan2(0.37f, 0.5f)), -glm::degrees(a) + 90.0f, 0});
    }
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * kPi * float(i) / 3.0f;
        b.Ball(p + Vector3(std::cos(a) * 0.08f, -0.06f, std::sin(a) * 0.08f), Vector3(0.09f), Own(0.35f, 0.25f, 0.12f), 6, 4);
    }
    return b.Fit();
}

MeshData Observatory() {
    Builder b;
    const Vector4 wall = Tint(), dome = Own(0.2f, 0.3f, 0.3f);
    b.Box({0, 0.35f, 0}, {3.0f, 0.7f, 1.0f}, wall);
    b.Cyl({0, 0.85f, 0}, 0.5f, 0.3f, wall, 16);
    // A whole ball centred on the drum's top at 1.0: the lower half is hidden inside and the rest
    // is the dome. The side domes work the same way.
    b.Ball({0, 1.0f, 0}, {1.0f, 0.9f, 1.0f}, dome, 16, 8);
    for (float x : {-1.3f, 1.3f}) {
        b.Cyl({x, 0.85f, 0}, 0.25f, 0.3f, wall, 12);
        b.Ball({x, 1.0f, 0}, {0.5f, 0.45f, 0.5f}, dome, 12, 6);
    }
    return b.Fit();
}

// --- New York

// A block with rows of windows on its four sides.
void Windowed(Builder& b, Vector3 c, Vector3 s, Vector4 wall, Vector4 window, int cols, int rows) {
    // c and s are the block's centre and full size. Panes are laid over the solid walls rather
    // than cut into them.
    b.Box(c, s, wall);
    // In a far copy 4 by 14 panes become 2 by 7 per side. The cells are fractions of the wall, so
    // each pane doubles in both directions and the wall looks about as full with a quarter of the
    // quads.
    cols = Fewer(cols, 1);
    rows = Fewer(rows, 1);
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float sign = side % 2 == 0 ? 1.0f : -1.0f;
        const float width = alongX ? s.x : s.z;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                // The middle of a cell as a fraction of the wall: four columns lie at -0.375,
                // -0.125, 0.125 and 0.375.
                const float u = (float(k) + 0.5f) / float(cols) - 0.5f;
                const float v = (float(r) + 0.5f) / float(rows) - 0.5f;
                // Raised 0.01 off the wall; in the same plane the two would flicker through each
                // other. This also widens the block's bounds by 0.02.
                const Vector3 at = c + (alongX ? Vector3(u * width, v * s.y, sign * (s.z * 0.5f + 0.01f))
                                               : Vector3(sign * (s.x * 0.5f + 0.01f), v * s.y, u * width));
                const Vector3 normal = alongX ? Vector3(0, 0, sign) : Vector3(sign, 0, 0);
                // Quad takes half sizes, so 0.28 of a cell fills 56 percent of it and leaves wall
                // between the panes.
                const Vector3 across = (alongX ? Vector3(1, 0, 0) : Vector3(0, 0, 1)) * (width / float(cols) * 0.28f);
                const Vector3 up(0.0f, s.y / float(rows) * 0.28f, 0.0f);
                // Some lit, some dark, in a fixed pattern.
                const bool lit = ((r * 7 + k * 3 + side) % 5) < 2;
                b.Quad(at, across, up, normal, lit ? window : Own(window.r * 0.35f, window.g * 0.35f, window.b * 0.4f));
            }
    }
}

// lit changes only the panes' colour, warm or bluish; the shape is the same.
MeshData Skyscraper(bool lit) {
    Builder b;
    const Vector4 window = lit ? Own(1.0f, 0.88f, 0.55f) : Own(0.6f, 0.72f, 0.85f);
    Windowed(b, {0, 2.5f, 0}, {1.0f, 5.0f, 1.0f}, Tint(), window, 4, 14);
    b.Box({0, 5.1f, 0}, {0.8f, 0.2f, 0.8f}, Tint(0.8f));
    return b.Fit();
}

MeshData EmpireState() {
    Builder b;
    const Vector4 wall = Tint(), window = Own(1.0f, 0.88f, 0.55f);
    // Each tier starts at the height where the one below ends: 1.2, 2.0, 6.0 and 6.6. The window
    // counts shrink with the tiers to keep the panes of similar size.
    Windowed(b, {0, 0.6f, 0}, {2.0f, 1.2f, 1.4f}, wall, window, 6, 3);
    Windowed(b, {0, 1.6f, 0}, {1.6f, 0.8f, 1.1f}, wall, window, 5, 2);
    Windowed(b, {0, 4.0f, 0}, {1.1f, 4.0f, 0.8f}, wall, window, 4, 12);
    Windowed(b, {0, 6.3f, 0}, {0.75f, 0.6f, 0.55f}, wall, window, 3, 2);
    b.Box({0, 6.8f, 0}, {0.5f, 0.4f, 0.4f}, wall);
    b.Cyl({0, 7.2f, 0}, 0.12f, 0.5f, wall, 8);
    b.Cyl({0, 7.85f, 0}, 0.03f, 0.9f, kMetal, 6);
    return b.Fit();
}

MeshData Chrysler() {
    Builder b;
    const Vector4 wall = Tint(), crown = Own(0.85f, 0.86f, 0.9f), window = Own(1.0f, 0.88f, 0.55f);
    Windowed(b, {0, 2.2f, 0}, {1.0f, 4.4f, 1.0f}, wall, window, 4, 13);
    for (int i = 0; i < 5; ++i) {
        // Five drums of 0.3 from the shaft's top at 4.4, with radii from 0.5 down to 0.18. The
        // dark windows use the same r, so they stay on each drum's surface, turned with their thin
        // side outwards.
        const float r = 0.5f - 0.08f * float(i);
        b.Cyl({0, 4.55f + 0.3f * float(i), 0}, r, 0.3f, crown, 12);
        for (int k = 0; k < 8; ++k) {
            const float a = 2.0f * kPi * float(k) / 8.0f;
            b.Box({std::cos(a) * r, 4.6f + 0.3f * float(i), std::sin(a) * r}, {0.06f, 0.16f, 0.02f}, Own(0.2f, 0.2f, 0.25f),
                  {0, -glm::degrees(a) + 90.0f, 0});
        }
    }
    b.Cone({0, 6.4f, 0}, 0.14f, 1.2f, crown, 10);
    return b.Fit();
}

MeshData Liberty() {
    Builder b;
    const Vector4 stone = Own(0.72f, 0.66f, 0.55f), green = Tint();
    b.Box({0, 0.5f, 0}, {1.4f, 1.0f, 1.4f}, stone);
    b.Box({0, 1.3f, 0}, {0.9f, 0.6f, 0.9f}, stone);
    b.Pyramid({0, 1.7f, 0}, {0.8f, 0.2f, 0.8f}, stone);
    b.Cone({0, 2.55f, 0}, 0.32f, 1.6f, green, 12);  // the robe
    b.Limb({0, 3.0f, 0}, {0, 0, 0}, 0.32f, 0.7f, green);
    b.Ball({0, 3.5f, 0}, {0.22f, 0.26f, 0.22f}, green);
    for (int i = 0; i < 7; ++i) {
        // Seven rays from 27 to 153 degrees, an arc around the front of the head. Each leans
        // outwards by half of cos a read as radians: the first by about 25 degrees towards +x, the
        // middle one not at all, the last as far towards -x.
        const float a = kPi * (0.15f + 0.7f * float(i) / 6.0f);
        b.Cone({std::cos(a) * 0.13f, 3.68f, std::sin(a) * 0.13f - 0.02f}, 0.025f, 0.2f, green, 5, {0, 0, -glm::degrees(std::cos(a)) * 0.5f});
    }
    b.Bone({0.14f, 3.2f, 0}, {0.3f, 4.1f, 0}, 0.1f, green);
    b.Cyl({0.31f, 4.2f, 0}, 0.08f, 0.12f, green, 8);
    b.Cone({0.31f, 4.35f, 0}, 0.07f, 0.22f, Own(1.0f, 0.75f, 0.2f), 8);
    b.Box({-0.2f, 2.95f, 0.12f}, {0.12f, 0.3f, 0.05f}, green, {0, 0, 12});
    return b.Fit();
}

// --- Paris

MeshData Eiffel() {
    Builder b;
    const Vector4 iron = Tint(), dark = Tint(0.75f);
    const float base = 1.1f;
    // Four legs meeting at the first platform, braced across.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            // The three bones of a leg share their joints, so a platform's inset must be changed
            // in both bones that meet there.
            b.Bone({x * base, 0.0f, z * base}, {x * 0.45f, 1.1f, z * 0.45f}, 0.16f, iron);
            b.Bone({x * 0.45f, 1.1f, z * 0.45f}, {x * 0.2f, 2.5f, z * 0.2f}, 0.1f, iron);
            b.Bone({x * 0.2f, 2.5f, z * 0.2f}, {x * 0.05f, 4.2f, z * 0.05f}, 0.06f, iron);
        }
    for (int i = 0; i < 4; ++i) {
        const float y0 = 0.15f + 0.3f * float(i), y1 = y0 + 0.3f;
        // Half the tower's width at a height, on the straight line from 1.1 at the ground to 0.45
        // at 1.1, so the braces meet the legs. The lowest run from 1.011 at y 0.15 to 0.834 at y
        // 0.45, crossing in pairs on each of the four sides.
        const float w0 = base - (base - 0.45f) * y0 / 1.1f, w1 = base - (base - 0.45f) * y1 / 1.1f;
        for (float s : {-1.0f, 1.0f}) {
            b.Bone({-w0, y0, s * w0}, {w1, y1, s * w1}, 0.03f, dark);
            b.Bone({w0, y0, s * w0}, {-w1, y1, s * w1}, 0.03f, dark);
            b.Bone({s * w0, y0, -w0}, {s * w1, y1, w1}, 0.03f, dark);
            b.Bone({s * w0, y0, w0}, {s * w1, y1, -w1}, 0.03f, dark);
        }
    }
    // The arch between the legs.
    b.Ring({0, 0.1f, -base * 0.95f}, 0.8f, 0.06f, iron, {90, 0, 0}, 24);
    b.Ring({0, 0.1f, base * 0.95f}, 0.8f, 0.06f, iron, {90, 0, 0}, 24);
    b.Box({0, 1.12f, 0}, {1.2f, 0.12f, 1.2f}, iron);
    b.Box({0, 2.5f, 0}, {0.6f, 0.1f, 0.6f}, iron);
    b.Box({0, 4.25f, 0}, {0.22f, 0.14f, 0.22f}, iron);
    b.Cyl({0, 4.6f, 0}, 0.02f, 0.6f, iron, 6);
    return b.Fit();
}

MeshData ArcDeTriomphe() {
    Builder b;
    const Vector4 stone = Tint();
    for (float x : {-0.75f, 0.75f}) b.Box({x, 0.9f, 0}, {0.7f, 1.8f, 1.0f}, stone);
    b.Box({0, 2.15f, 0}, {2.2f, 0.7f, 1.0f}, stone);
    b.Box({0, 2.55f, 0}, {2.3f, 0.1f, 1.05f}, Tint(0.85f));
    // The ring's outer edge, 0.5 from its centre, sinks into the pillars, whose inner faces are at
    // 0.4, and into the block above, which starts at 1.8. The inner edge is left to round off the
    // opening.
    b.Ring({0, 1.4f, 0}, 0.42f, 0.16f, stone, {90, 0, 0}, 20);
    for (float x : {-0.75f, 0.75f}) b.Box({x, 1.0f, 0.51f}, {0.4f, 0.6f, 0.02f}, Tint(0.85f));
    return b.Fit();
}

MeshData LouvrePyramid() {
    Builder b;
    b.Pyramid({0, 0.5f, 0}, {1.4f, 1.0f, 1.4f}, Tint());
    // Glazing bars: thin ridges up each face.
    for (int face = 0; face < 4; ++face) {
        const float yaw = 90.0f * float(face);
        for (int k = -2; k <= 2; ++k) {
            // Bars are laid out for the +z face in a Builder of their own, and the finished piece
            // is turned about the centre. Place turns a part only on its own spot, so it couldn't
            // carry the bar round to the other faces. bar.m is taken unfitted, or it would lose
            // its size and place.
            Builder bar;
            bar.Box({float(k) * 0.12f, 0.35f, 0.36f}, {0.012f, 0.75f, 0.012f}, Own(0.3f, 0.35f, 0.4f), {-35, 0, 0});
            b.Add(bar.m, glm::rotate(Matrix4(1.0f), glm::radians(yaw), Vector3(0, 1, 0)));
        }
    }
    return b.Fit();
}

MeshData Haussmann() {
    Builder b;
    const Vector4 window = Own(0.3f, 0.36f, 0.45f);
    Windowed(b, {0, 1.2f, 0}, {2.0f, 2.4f, 1.0f}, Tint(), window, 6, 5);
    // A storey is 2.4 / 5 = 0.48 high, so rows 1 and 3 give ledges at 0.72 and 1.68. The figures
    // must follow the wall's height and its five rows.
    for (int r = 1; r < 5; r += 2) b.Box({0, 0.24f + 0.48f * float(r), 0.52f}, {2.0f, 0.04f, 0.06f}, kDark);
    // The grey mansard roof.
    b.Box({0, 2.6f, 0}, {1.9f, 0.4f, 0.8f}, Own(0.42f, 0.46f, 0.52f), {0, 0, 0});
    b.Pyramid({0, 2.95f, 0}, {1.9f, 0.3f, 0.8f}, Own(0.38f, 0.42f, 0.48f));
    for (float x : {-0.6f, 0.0f, 0.6f}) b.Box({x, 3.0f, 0}, {0.12f, 0.3f, 0.12f}, Own(0.7f, 0.5f, 0.4f));
    return b.Fit();
}

// --- emblems for the backdrops (flat, facing +z)

// A flat outline extruded along z (every edge seen from the origin).
MeshData Flat(const std::vector<eng::Vector2>& outline, float depth) {
    MeshData m;
    const float hz = depth * 0.5f;
    const size_t n = outline.size();
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? hz : -hz;
        const Vector3 normal(0, 0, side == 0 ? 1.0f : -1.0f);
        const uint32_t mid = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({Vector3(0, 0, z), normal, Tint()});
        for (const auto& p : outline) m.vertices.push_back({Vector3(p.x, p.y, z), normal, Tint()});
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = mid + 1 + i, b = mid + 1 + (i + 1) % uint32_t(n);
            if (side == 0) m.indices.insert(m.indices.end(), {mid, a, b});
            else m.indices.insert(m.indices.end(), {mid, b, a});
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const auto a = outline[i], b = outline[(i + 1) % n];
        Vector3 normal = eng::Normalized(Vector3(b.y - a.y, a.x - b.x, 0));
        // Turns the normal away from the origin, judged by the edge's middle. An edge centred on
        // the origin gives 0 and is left alone: the foot of Crown's spikes is one, and its normal
        // points down only because those points run anticlockwise.
        if (glm::dot(eng::Vector2(normal), (a + b) * 0.5f) < 0.0f) normal = -normal;
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        // The walls get vertices of their own, so the edge to the faces stays sharp, and a darker
        // shade to set them off.
        for (const Vector3& p : {Vector3(a, hz), Vector3(b, hz), Vector3(b, -hz), Vector3(a, -hz)})
            m.vertices.push_back({p, normal, Tint(0.8f)});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Make every triangle face the way its normals say.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal) < 0.0f)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    return m;
}

MeshData Heart() {
    std::vector<eng::Vector2> outline;
    for (int i = 0; i < 40; ++i) {
        const float t = 2.0f * kPi * float(i) / 40.0f;
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // Brings the curve to about unit size around the origin. The notch at t = 0 has y 5 and
        // lands at 0.206, the point at t = pi has y -17 and lands at -0.44, so the origin lies
        // between them, as Flat needs. The points run clockwise.
        outline.emplace_back(x / 34.0f, (y + 2.0f) / 34.0f);
    }
    Builder b;
    b.Add(Flat(outline, 0.15f), Matrix4(1.0f));
    return b.Fit();
}

MeshData Crown() {
    Builder b;
    b.Box({0, 0.12f, 0}, {1.0f, 0.24f, 0.12f}, Tint());
    for (int i = 0; i < 5; ++i) {
        const float x = -0.4f + 0.2f * float(i);
        const float h = i % 2 == 0 ? 0.55f : 0.4f;
        std::vector<eng::Vector2> spike = {{-0.09f, 0.0f}, {0.09f, 0.0f}, {0.0f, h}};
        // Each spike is outlined around its own origin, for Flat's sake, and moved into place
        // afterwards. It starts at 0.2, a little inside the band that ends at 0.24. Heights
        // alternate, with the outer and middle spikes tall.
        b.Add(Flat(spike, 0.1f), glm::translate(Matrix4(1.0f), Vector3(x, 0.2f, 0.0f)));
        b.Ball({x, 0.22f + h, 0}, Vector3(0.09f), Tint(1.1f), 8, 5);
    }
    for (int i = 0; i < 4; ++i) b.Ball({-0.3f + 0.2f * float(i), 0.12f, 0.07f}, Vector3(0.07f, 0.07f, 0.04f), Own(0.85f, 0.1f, 0.2f), 8, 5);
    return b.Fit();
}

MeshData Apple() {
    Builder b;
    // Two overlapping balls side by side leave a dip between them, where the stalk stands.
    b.Ball({-0.12f, 0.45f, 0}, {0.55f, 0.62f, 0.5f}, Tint(), 14, 8);
    b.Ball({0.12f, 0.45f, 0}, {0.55f, 0.62f, 0.5f}, Tint(), 14, 8);
    b.Box({0.0f, 0.83f, 0}, {0.05f, 0.18f, 0.05f}, Own(0.35f, 0.22f, 0.1f), {0, 0, -12});
    b.Ball({0.13f, 0.86f, 0}, {0.22f, 0.08f, 0.08f}, Own(0.25f, 0.6f, 0.25f), 8, 4, {0, 0, 25});
    return b.Fit();
}

// A confetti cannon: a tube on a short mount, pointing along +z.
MeshData ConfettiCannon() {
    Builder b;
    b.Cyl({0, 0, 0.05f}, 0.2f, 0.2f, kDark, 10, {90, 0, 0});
    // The barrel runs from z 0.1 to 1.0, and the first ring sits around its mouth. If its length
    // changes, the ring has to move along.
    b.Cyl({0, 0, 0.55f}, 0.16f, 0.9f, Tint(), 12, {90, 0, 0});
    b.Ring({0, 0, 1.0f}, 0.16f, 0.05f, Own(1.0f, 0.85f, 0.3f), {90, 0, 0}, 14);
    b.Ring({0, 0, 0.4f}, 0.165f, 0.04f, Own(1.0f, 0.85f, 0.3f), {90, 0, 0}, 14);
    return b.Fit();
}

// A light bulb for rows of lights: eight faces (drawn unlit, so its normals hardly matter).
MeshData Bulb() {
    MeshData m;
    const Vector3 pts[6] = {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}};
    for (const Vector3& p : pts) m.vertices.push_back({p, eng::Normalized(p), Tint()});
    const uint32_t faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (const auto& f : faces) {
        // Compares the triangle's facing with the way from the centre to its middle; one that
        // looks inwards is swapped, so the order within the table's rows doesn't matter.
        const Vector3 n = glm::cross(pts[f[1]] - pts[f[0]], pts[f[2]] - pts[f[0]]);
        const Vector3 mid = (pts[f[0]] + pts[f[1]] + pts[f[2]]) / 3.0f;
        if (glm::dot(n, mid) >= 0.0f) m.indices.insert(m.indices.end(), {f[0], f[1], f[2]});
        else m.indices.insert(m.indices.end(), {f[0], f[2], f[1]});
    }
    return m;
}

using Maker = std::function<MeshData()>;
// std::less<> lets find take a string_view without making a string. The table is built at the
// first call and then kept. The keys are the names callers ask for, so renaming one breaks whoever
// uses it; a new mesh needs only its maker and an entry here.
const std::map<std::string, Maker, std::less<>>& Makers() {
    static const std::map<std::string, Maker, std::less<>> makers = {
        {"Barrier", Barrier},
        {"Crate", Crate},
        {"Suitcases", Suitcases},
        {"Bouquet", Bouquet},
        {"Coin", Coin},
        {"SpectatorSeatedA", [] { return SpectatorSeated(0); }},
        {"SpectatorSeatedB", [] { return SpectatorSeated(1); }},
        {"SpectatorSeatedC", [] { return SpectatorSeated(2); }},
        {"SpectatorSeatedD", [] { return SpectatorSeated(3); }},
        {"Photographer", [] { return Photographer(false); }},
        {"PhotographerKneeling", [] { return Photographer(true); }},
        {"CrowdCutout", CrowdCutout},
        {"Chair", Chair},
        {"Spotlight", Spotlight},
        {"StreetLamp", StreetLamp},
        {"Water", Water},
        {"Tiles", [] { return Grid(24, false); }},
        {"Lawn", [] { return Grid(24, true); }},
        {"Tree", Tree},
        {"Hill", Hill},
        {"BigBen", BigBen},
        {"LondonEye", LondonEye},
        {"TowerBridge", TowerBridge},
        {"Shard", Shard},
        {"HollywoodSign", HollywoodSign},
        {"PalmTree", PalmTree},
        {"Observatory", Observatory},
        {"EmpireState", EmpireState},
        {"Chrysler", Chrysler},
        {"Liberty", Liberty},
        {"Skyscraper", [] { return Skyscraper(false); }},
        {"SkyscraperLit", [] { return Skyscraper(true); }},
        {"Eiffel", Eiffel},
        {"ArcDeTriomphe", ArcDeTriomphe},
        {"LouvrePyramid", LouvrePyramid},
        {"Haussmann", Haussmann},
        {"Bulb", Bulb},
        {"ConfettiCannon", ConfettiCannon},
        {"Heart", Heart},
        {"Crown", Crown},
        {"Apple", Apple},
    };
    return makers;
}

}  // namespace

// An unknown name returns false and leaves out as it was; a known one replaces it. g_far is shared
// by all builders and set only while the maker runs, so meshes have to be built one at a time, and
// a maker called from elsewhere gets the near detail.
bool MakeShowMesh(std::string_view name, MeshData& out, MeshDetail detail) {
    auto it = Makers().find(name);
    if (it == Makers().end()) return false;
    g_far = detail == MeshDetail::Far;
    out = it->second();
    g_far = false;
    return true;
}

// The names come in the map's order, which is sorted by character, not in the order written above.
// The list is made once, and the reference stays good for the rest of the run.
const std::vector<std::string>& ShowMeshNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, maker] : Makers()) n.push_back(name);
        return n;
    }();
    return names;
}

}  // namespace render
