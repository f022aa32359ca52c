// Contact geometry between the shapes, and colliders following their object's
// position, rotation and scale.

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/PhysicsShapes.h"

using namespace physics_test;
namespace ph = eng::physics;

namespace {

// half holds half extents, unlike BoxCollider's full size. The axes are the rotated unit vectors,
// so a turned box keeps its extents and only its directions change.
ph::Shape Box(const Vector3& c, const Vector3& half, const Quaternion& q = kIdentityRotation) {
    ph::Shape s;
    s.box = true;
    s.center = c;
    s.half = half;
    s.axis[0] = q * Vector3(1, 0, 0);
    s.axis[1] = q * Vector3(0, 1, 0);
    s.axis[2] = q * Vector3(0, 0, 1);
    return s;
}

// A capsule is the segment p0 to p1 thickened by r; equal end points make it a sphere.
ph::Shape Round(const Vector3& p0, const Vector3& p1, float r) {
    ph::Shape s;
    s.p0 = p0;
    s.p1 = p1;
    s.center = (p0 + p1) * 0.5f;
    s.radius = r;
    return s;
}

}  // namespace

// The normal points from the second shape towards the first, so swapping the floor and the sphere
// flips it to (0, -1, 0). Depth is positive for an overlap and negative for a gap.
TEST(Shapes, ContactDepthAndNormalPushTheFirstShapeOut) {
    const ph::Shape floor = Box(Vector3(0, -0.5f, 0), Vector3(5, 0.5f, 5));
    struct Case {
        const char* what;
        ph::Shape a;
        ph::Shape b;
        float depth;
        Vector3 normal;
    };
    // About 0.707, each component of the unit diagonal between +x and +y.
    const float s2 = std::sqrt(0.5f);
    // Worked depths: the sphere at (5.3, 0.3) is 0.3 from the edge on both axes, so 0.424 away,
    // and 0.5 - 0.424 leaves 0.076. The sphere centred inside at x = 4.9 is 0.1 from the side but
    // 0.5 from the top, so it leaves sideways by 0.1 + radius 0.2 = 0.3. The box on its edge
    // reaches 0.141 below its centre at height 0.1, so it sinks 0.041. The crossing capsules'
    // segments are 0.5 apart with radii adding up to 0.6, giving 0.1.
    const Case cases[] = {
        {"sphere sunk into the floor", Round(Vector3(1, 0.4f, 0), Vector3(1, 0.4f, 0), 0.5f), floor, 0.1f, {0, 1, 0}},
        {"sphere apart from the floor", Round(Vector3(0, 0.505f, 0), Vector3(0, 0.505f, 0), 0.5f), floor, -0.005f, {0, 1, 0}},
        {"sphere centre inside, near the side", Round(Vector3(4.9f, -0.5f, 0), Vector3(4.9f, -0.5f, 0), 0.2f), floor, 0.3f, {1, 0, 0}},
        {"sphere on the floor's edge", Round(Vector3(5.3f, 0.3f, 0), Vector3(5.3f, 0.3f, 0), 0.5f), floor, 0.5f - 0.3f * std::sqrt(2.0f), {s2, s2, 0}},
        {"upright capsule standing in the floor", Round(Vector3(0, 0.28f, 0), Vector3(0, 1.5f, 0), 0.3f), floor, 0.02f, {0, 1, 0}},
        {"lying capsule crossing the floor's top", Round(Vector3(-8, 0.25f, 0), Vector3(8, 0.25f, 0), 0.3f), floor, 0.05f, {0, 1, 0}},
        {"tilted capsule, lower end in the floor", Round(Vector3(0, -0.1f, 0), Vector3(1, 1.0f, 0), 0.2f), floor, 0.3f, {0, 1, 0}},
        {"box resting into the floor", Box(Vector3(0, 0.09f, 0), Vector3(0.1f)), floor, 0.01f, {0, 1, 0}},
        {"box turned 45 degrees on its edge", Box(Vector3(0, 0.1f, 0), Vector3(0.1f), EulerDegrees(0, 0, 45)), floor, 0.1f * std::sqrt(2.0f) - 0.1f, {0, 1, 0}},
        {"floor against a sphere (reversed)", floor, Round(Vector3(1, 0.4f, 0), Vector3(1, 0.4f, 0), 0.5f), 0.1f, {0, -1, 0}},
        {"two spheres", Round(Vector3(0.8f, 0, 0), Vector3(0.8f, 0, 0), 0.5f), Round(Vector3(0, 0, 0), Vector3(0, 0, 0), 0.5f), 0.2f, {1, 0, 0}},
        {"capsules crossing", Round(Vector3(-1, 0.5f, 0), Vector3(1, 0.5f, 0), 0.3f), Round(Vector3(0, 0, -1), Vector3(0, 0, 1), 0.3f), 0.1f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        ph::Contact ct;
        // The offset of 0.01 lets shapes that nearly touch count as a contact: the sphere hovering
        // 0.005 above the floor is reported with depth -0.005.
        ASSERT_TRUE(ph::Collide(c.a, c.b, 0.01f, ct)) << c.what;
        EXPECT_NEAR(ct.depth, c.depth, 1e-4f) << c.what;
        // The length of the difference is near zero only if direction and length both match, so a
        // normal that is not of unit length fails too.
        EXPECT_NEAR(glm::length(ct.normal - c.normal), 0.0f, 1e-3f)
            << c.what << ": " << ToString(ct.normal);
    }
}

TEST(Shapes, SeparatedShapesBeyondTheOffsetDoNotTouch) {
    ph::Contact ct;
    const ph::Shape floor = Box(Vector3(0, -0.5f, 0), Vector3(5, 0.5f, 5));
    // The sphere's lowest point is at 0.1, ten times the offset above the floor.
    EXPECT_FALSE(ph::Collide(Round(Vector3(0, 0.6f, 0), Vector3(0, 0.6f, 0), 0.5f), floor, 0.01f, ct));
    // Near the corner the boxes' faces would overlap when extended; the corners are apart.
    EXPECT_FALSE(ph::Collide(Box(Vector3(5.2f, 0.2f, 5.2f), Vector3(0.1f), EulerDegrees(0, 45, 0)), floor, 0.01f, ct));
    // The centre is 0.25 past the edge on x and on y, each less than the radius, but the true
    // distance is 0.354, more than 0.3. Testing the axes one by one would wrongly report a touch.
    EXPECT_FALSE(ph::Collide(Round(Vector3(5.25f, 0.25f, 0), Vector3(5.25f, 0.25f, 0), 0.3f), floor, 0.0f, ct));
    // The segments pass 1 apart and the radii add up to 0.6, which leaves a gap of 0.4.
    EXPECT_FALSE(ph::Collide(Round(Vector3(-1, 1, 0), Vector3(1, 1, 0), 0.3f), Round(Vector3(0, 0, -1), Vector3(0, 0, 1), 0.3f), 0.01f, ct));
}

TEST(Shapes, RayHitsEachShapeOnItsNearSide) {
    struct Case {
        const char* what;
        ph::Shape s;
        float distance;
        Vector3 normal;
    };
    // For the tilted box the ray meets a face 1 from the centre at 30 degrees, so the hit is 1 /
    // cos(30) = 1.155 before the centre, at about 3.845. The other shapes all reach 1 towards the
    // origin from z = 5, hence 4.
    const Case cases[] = {
        {"box", Box(Vector3(0, 0, 5), Vector3(1)), 4.0f, {0, 0, -1}},
        {"tilted box", Box(Vector3(0, 0, 5), Vector3(1), EulerDegrees(30, 0, 0)), 5.0f - 1.0f / std::cos(glm::radians(30.0f)),
         EulerDegrees(30, 0, 0) * Vector3(0, 0, -1)},
        {"sphere", Round(Vector3(0, 0, 5), Vector3(0, 0, 5), 1), 4.0f, {0, 0, -1}},
        {"capsule across", Round(Vector3(-3, 0, 5), Vector3(3, 0, 5), 1), 4.0f, {0, 0, -1}},
        {"capsule end on", Round(Vector3(0, 0, 5), Vector3(0, 0, 8), 1), 4.0f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        float t = 0;
        Vector3 n;
        ASSERT_TRUE(ph::RayCast(c.s, Vector3(0, 0, 0), Vector3(0, 0, 1), 100, t, n)) << c.what;
        EXPECT_NEAR(t, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(glm::length(n - c.normal), 0.0f, 1e-3f) << c.what;
        // The next three calls must miss: a ray pointing away, one whose range ends 0.01 short of
        // the surface, and one that starts inside the shape, which does not count as a hit at
        // distance zero.
        EXPECT_FALSE(ph::RayCast(c.s, Vector3(0, 0, 0), Vector3(0, 0, -1), 100, t, n)) << c.what;
        EXPECT_FALSE(ph::RayCast(c.s, Vector3(0, 0, 0), Vector3(0, 0, 1), c.distance - 0.01f, t, n)) << c.what;
        EXPECT_FALSE(ph::RayCast(c.s, c.s.center, Vector3(0, 0, 1), 100, t, n)) << c.what << " from inside";
    }
}

TEST_F(PhysicsScene, CollidersFollowTheirObjectsScaleAndRotation) {
    // A floor turned a quarter round: its long side now runs along x.
    Object& floor = Floor("Runway", Vector3(0, -0.5f, 0), Vector3(2, 1, 10));
    floor.SetRotation(EulerDegrees(0, 90, 0));
    // The 10 long side turns from z to x and the 2 wide side from x to z, so the bounds run from
    // -5 to 5 in x and from -1 to 1 in z.
    Bounds b = floor.GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.min.x, -5.0f, 1e-4f);
    EXPECT_NEAR(b.max.z, 1.0f, 1e-4f);

    // A parent scaled twice: a child's sphere of radius 0.25 acts as 0.5.
    Object& holder = scene.CreateObject("Holder");
    holder.SetLocalScale(Vector3(2.0f));
    holder.SetPosition(Vector3(4, 3, 0));
    Object& ball = scene.CreateObject("Ball", &holder);
    ball.AddComponent<SphereCollider>()->radius = 0.25f;
    ball.AddComponent<Rigidbody>();
    // A capsule lying along z.
    Object& log = scene.CreateObject("Log");
    log.SetPosition(Vector3(-4, 2, 0));
    auto* cap = log.AddComponent<CapsuleCollider>();
    // Direction 2 lays the capsule along z, so its bounds are the full height of 1.5 in z and
    // twice the radius, 0.4, in y.
    cap->direction = 2;
    cap->radius = 0.2f;
    cap->height = 1.5f;
    // With rotation frozen the log cannot roll or tip, so it must come to rest exactly one radius
    // above the floor.
    log.AddComponent<Rigidbody>()->freezeRotation = true;
    EXPECT_NEAR(cap->bounds().size().z, 1.5f, 1e-4f);
    EXPECT_NEAR(cap->bounds().size().y, 0.4f, 1e-4f);

    // 1.5 seconds is ample: the ball drops 2.5 units, which takes about 0.7 seconds at 9.81, and
    // the rest is time to settle.
    Frames(90);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.005f);
    EXPECT_NEAR(ball.position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(log.position().y, 0.2f, 0.005f);
}
