// Bodies: forces, kinematic moves, switching collision detection, determinism, and
// broken pieces that fly, land and freeze.

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"

using namespace physics_test;

namespace {

// The physics scene plus a maker for a sphere with a body and a Probe that records its callbacks.
// Mass is left at its default, so tests set it where it matters.
struct Bodies : PhysicsScene {
    Object& Ball(const std::string& name, const Vector3& at, float radius = 0.25f) {
        Object& o = scene.CreateObject(name);
        o.SetPosition(at);
        o.AddComponent<Rigidbody>();
        o.AddComponent<SphereCollider>()->radius = radius;
        o.AddComponent<Probe>();
        return o;
    }
};

}  // namespace

TEST_F(Bodies, ForceModesChangeVelocityByTheirRules) {
    // Without gravity the velocity comes from the push alone.
    physics.gravity = Vector3(0.0f);
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // velocity after one frame of 1/60 s for a push of 6
    };
    // A push of 6 on mass 2: Force is divided by mass and spread over time, 6 / 2 / 60 = 0.05;
    // Acceleration leaves out the mass, 0.1; Impulse leaves out the time, 3; VelocityChange leaves
    // out both, 6.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 6.0f / 2.0f / 60.0f},
        {ForceMode::Acceleration, 2.0f, 6.0f / 60.0f},
        {ForceMode::Impulse, 2.0f, 3.0f},
        {ForceMode::VelocityChange, 2.0f, 6.0f},
    };
    for (const Case& c : cases) {
        Object& o = Ball(std::string("Ball") + ToString(c.mode), Vector3(0, 0, 0));
        auto* rb = o.GetComponent<Rigidbody>();
        rb->mass = c.mass;
        rb->AddForce(Vector3(6, 0, 0), c.mode);
        scene.Step();
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-5f) << ToString(c.mode);
        scene.Step();  // taken once: the next frame keeps the velocity
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-5f) << ToString(c.mode);
        // Each ball is made at the origin, so the last one has to go before the next case or the
        // two would collide.
        scene.DestroyImmediate(&o);
    }
}

TEST_F(Bodies, KinematicBodyIgnoresGravityAndGoesWhereItIsMoved) {
    Object& o = Ball("Platform", Vector3(0, 5, 0));
    auto* rb = o.GetComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->AddForce(Vector3(0, 100, 0), ForceMode::Impulse);  // ignored
    Frames(30);
    EXPECT_EQ(o.position(), Vector3(0, 5, 0));
    EXPECT_EQ(rb->velocity, Vector3(0.0f));

    rb->MovePosition(Vector3(1, 5, 0));
    EXPECT_EQ(o.position(), Vector3(0, 5, 0));  // only at the next step
    scene.Step();
    EXPECT_EQ(o.position(), Vector3(1, 5, 0));
    // The velocity is worked out from the move: 1 unit in 1/60 s is 60 units per second.
    EXPECT_NEAR(rb->velocity.x, 60.0f, 1e-3f);  // the movement of that step
    scene.Step();
    // The move was used up by the step before, so the body stands still again and its velocity
    // falls back to zero.
    EXPECT_EQ(rb->velocity, Vector3(0.0f));
}

TEST_F(Bodies, KinematicBodyPushesDynamicOnesAside) {
    Floor("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Object& wall = Floor("Wall", Vector3(-2, 1, 0), Vector3(0.5f, 2, 2), "Wall");
    auto* wallBody = wall.AddComponent<Rigidbody>();
    wallBody->isKinematic = true;
    Object& ball = Ball("Ball", Vector3(0, 0.25f, 0));
    // Lets the ball settle on the ground before the wall starts to move.
    Frames(10);
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.05 take the wall's centre from x -2 to 1. With half its thickness of
        // 0.5 added, its front face ends at 1.25.
        wallBody->MovePosition(wall.position() + Vector3(0.05f, 0, 0));
        scene.Step();
    }
    // The wall's face reached x = 1.25: the ball stays in front of it, on the ground.
    EXPECT_NEAR(ball.position().x, 1.25f + 0.25f, 0.06f);
    EXPECT_NEAR(ball.position().y, 0.25f, 0.01f);
    // The face starts at -1.75 and reaches the ball's near side at -0.25 after about 30 moves.
    // That leaves some 30 frames of contact, so 20 is a loose lower bound.
    EXPECT_GE(ball.GetComponent<Probe>()->Count("CollisionStay", "Wall"), 20);
}

TEST_F(Bodies, SwitchingCollisionDetectionOffDropsThroughTheFloorAndReportsExit) {
    Floor("Ground", Vector3(0, -0.5f, 0), Vector3(4, 1, 4));
    Object& o = Ball("Piece", Vector3(0, 0.5f, 0));
    auto* rb = o.GetComponent<Rigidbody>();
    auto* probe = o.GetComponent<Probe>();
    Frames(60);
    // The box is 1 high around y -0.5, so its top is at 0 and the ball rests with its centre one
    // radius above.
    ASSERT_NEAR(o.position().y, 0.25f, 0.005f);

    // Forgets the landing, so the list below holds just what follows the switch.
    probe->Clear();
    rb->detectCollisions = false;
    Frames(30);
    EXPECT_LT(o.position().y, -0.9f);  // half a second of free fall through the box
    // Exactly one event: switching off reports the contact as ended, and falling through the box
    // adds no enter or stay.
    EXPECT_EQ(probe->Kinds(), (std::vector<std::string>{"CollisionExit:Ground"}));

    // Back on and frozen where it is: nothing moves it any more.
    rb->detectCollisions = true;
    // A kinematic body is moved neither by gravity nor by contacts, so it keeps its place even if
    // it overlaps the ground box again.
    rb->isKinematic = true;
    const Vector3 frozen = o.position();
    Frames(30);
    EXPECT_EQ(o.position(), frozen);
}

TEST_F(Bodies, DynamicBodiesShareThePushByMass) {
    physics.gravity = Vector3(0.0f);
    Object& heavy = Ball("Heavy", Vector3(0, 0, 0), 0.5f);
    Object& light = Ball("Light", Vector3(0.9f, 0, 0), 0.5f);  // overlapping by 0.1
    // The overlap is shared by inverse mass, 1/3 against 1 for the light ball at default mass. Of
    // the 0.1, the heavy ball takes 0.025 to the left and the light one 0.075 to the right, from
    // 0.9 to 0.975.
    heavy.GetComponent<Rigidbody>()->mass = 3.0f;
    scene.Step();
    // The radii add up to 1, so the balls are just touching after one step.
    EXPECT_NEAR(light.position().x - heavy.position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(heavy.position().x, -0.025f, 1e-4f);  // a quarter of the overlap
    EXPECT_NEAR(light.position().x, 0.975f, 1e-4f);
    EXPECT_EQ(heavy.GetComponent<Probe>()->Count("CollisionEnter", "Light"), 1);
    EXPECT_EQ(light.GetComponent<Probe>()->Count("CollisionEnter", "Heavy"), 1);
}

namespace {

// One broken obstacle: a few box pieces under a parent, flung with a velocity and
// spinning, above a runway floor.
struct Debris {
    Scene scene;
    PhysicsWorld physics;
    std::vector<Object*> pieces;

    explicit Debris(float frameTime) {
        scene.time().fixedDeltaTime = frameTime;
        // The scene is given the address of this object's own member, so a Debris has to stay
        // where it was built.
        scene.AddSystem(&physics);
        Object& floor = scene.CreateObject("Runway");
        // Half of the 0.5 thickness below zero, which puts the runway's top at y = 0 for the
        // checks on landed pieces.
        floor.SetPosition(Vector3(0, -0.25f, 0));
        floor.AddComponent<BoxCollider>()->size = Vector3(20, 0.5f, 60);
        Object& bits = scene.CreateObject("Bits");
        bits.SetPosition(Vector3(0, 0.5f, 0));
        for (int i = 0; i < 6; ++i) {
            Object& p = scene.CreateObject("Piece" + std::to_string(i), &bits);
            // A grid of three columns and two rows; the integer division i / 3 picks the row.
            // Piece 4 gets x = 0 and y = 0.25, which is 0.75 in the world with the parent at 0.5.
            p.SetLocalPosition(Vector3(0.3f * static_cast<float>(i % 3) - 0.3f, 0.25f * static_cast<float>(i / 3), 0));
            p.SetLocalRotation(EulerDegrees(10.0f * static_cast<float>(i), 25.0f, 0));
            p.AddComponent<BoxCollider>()->size = Vector3(0.2f, 0.1f, 0.15f);
            auto* rb = p.AddComponent<Rigidbody>();
            rb->mass = 0.2f;
            // Normalizing first gives every piece the speed 8; i changes just the direction,
            // fanning x from -0.25 for piece 0 to 0.25 for piece 5.
            rb->velocity = Normalized(Vector3(0.1f * static_cast<float>(i) - 0.25f, 0.3f, 1)) * 8.0f;
            rb->angularVelocity = Vector3(3.0f, 1.0f * static_cast<float>(i), 0.5f);
            // The scene keeps the objects; these pointers only serve to look at them later.
            pieces.push_back(&p);
        }
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step();
    }
};

}  // namespace

TEST(Debris, PiecesFlyLandAndComeToRestOnTheFloor) {
    Debris d(1.0f / 60.0f);
    d.Run(300);
    for (Object* p : d.pieces) {
        auto* rb = p->GetComponent<Rigidbody>();
        // World bounds of the turned box, so the check holds whichever side the piece came to lie
        // on.
        const Bounds b = p->GetComponent<BoxCollider>()->bounds();
        EXPECT_GT(p->position().z, 1.0f) << p->name();  // they flew forward
        EXPECT_NEAR(b.min.y, 0.0f, 0.02f) << p->name();  // lying on the floor, not in it
        // Leaves room for a little remaining movement, as the pieces need not be perfectly still
        // after 300 frames.
        EXPECT_LT(glm::length(rb->velocity), 0.3f) << p->name();
    }
}

TEST(Debris, SameFrameTimesGiveTheSameResult) {
    Debris a(1.0f / 60.0f), b(1.0f / 60.0f);
    a.Run(120);
    b.Run(120);
    for (size_t i = 0; i < a.pieces.size(); ++i) {
        // Compared exactly on purpose: equal starts and equal frame times must give equal floats,
        // not merely close ones.
        EXPECT_EQ(a.pieces[i]->position(), b.pieces[i]->position());
        EXPECT_EQ(a.pieces[i]->rotation(), b.pieces[i]->rotation());
    }
    // Another frame time takes other sub-steps, but lands in the same place give or take.
    Debris c(1.0f / 30.0f);
    // 60 frames of 1/30 s cover the same 2 seconds as 120 frames of 1/60 s.
    c.Run(60);
    for (size_t i = 0; i < a.pieces.size(); ++i)
        EXPECT_NEAR(c.pieces[i]->position().y, a.pieces[i]->position().y, 0.1f);
}

TEST(Debris, FastSmallPieceDoesNotPassThroughAThinFloor) {
    Scene scene;
    PhysicsWorld physics;
    scene.time().fixedDeltaTime = 1.0f / 60.0f;
    scene.AddSystem(&physics);
    Object& floor = scene.CreateObject("Runway");
    floor.SetPosition(Vector3(0, -0.1f, 0));
    // Reaches 200 units ahead, so a piece flying at 100 per second for one second cannot run off
    // the end.
    floor.AddComponent<BoxCollider>()->size = Vector3(100, 0.2f, 400);
    Object& piece = scene.CreateObject("Piece");
    piece.SetPosition(Vector3(0, 1, 0));
    piece.AddComponent<BoxCollider>()->size = Vector3(0.1f);
    auto* rb = piece.AddComponent<Rigidbody>();
    // In one frame it falls 40 / 60, about 0.67. From y = 1 it would be near 0.33 after one frame
    // and near -0.33 after two, wholly below a floor that ends at -0.2. Looking at the end
    // positions alone would miss the floor, so the path between them has to be tested.
    rb->velocity = Vector3(0, -40, 100);  // covers far more than its size in one frame
    for (int i = 0; i < 60; ++i) scene.Step();
    EXPECT_NEAR(piece.GetComponent<BoxCollider>()->bounds().min.y, 0.0f, 0.02f);
}

TEST_F(Bodies, BodyWithBrokenNumbersIsLeftOutWithOneErrorLine) {
    ScopedLogCapture log;
    Floor("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Object& bad = Ball("Broken", Vector3(0, 1, 0));
    // The NaN spreads from the velocity to the position once the body is moved.
    bad.GetComponent<Rigidbody>()->velocity = Vector3(std::nanf(""), 0, 0);
    Object& good = Ball("Fine", Vector3(2, 1, 0));
    Frames(60);
    // One line over 60 frames: the body stays broken, but it is not reported again on each step.
    EXPECT_EQ(log->Count("PhysicsWorld: the collider of 'Broken' has no finite position or size; it is left out"), 1);
    // The other ball falls, lands and reports its contact as usual, so the broken one does not
    // spoil the rest of the world.
    EXPECT_NEAR(good.position().y, 0.25f, 0.005f);
    EXPECT_EQ(good.GetComponent<Probe>()->Count("CollisionEnter", "Ground"), 1);
}
