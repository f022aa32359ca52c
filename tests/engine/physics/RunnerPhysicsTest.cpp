// The runner's physics: walking on floor boxes, jumping and landing, falling off an edge
// into the out-of-bounds volume.

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// Moves its body forward every frame the way the runner does: a move handed to the body.
class StepForward : public Component {
public:
    float speed = 3.0f;
    void Update() override {
        auto* rb = object().GetComponent<Rigidbody>();
        rb->MovePosition(object().position() + Vector3(0, 0, speed * time().deltaTime));
    }
};

struct Runway : PhysicsScene {
    Object* player = nullptr;
    Probe* probe = nullptr;
    Rigidbody* rb = nullptr;

    Runway() {
        Floor("Runway", Vector3(0, -0.5f, 0), Vector3(2, 1, 10));  // top at y = 0, ends at z = +-5
        player = &Walker("Model", Vector3(0, 1.5f, 0));
        probe = player->GetComponent<Probe>();
        rb = player->GetComponent<Rigidbody>();
    }
};

}  // namespace

TEST_F(Runway, CapsuleLandsAndReportsStayEveryFrameWhileGrounded) {
    Frames(60);
    ASSERT_EQ(probe->Count("CollisionEnter", "Runway"), 1);
    EXPECT_LT(probe->First("CollisionEnter")->frame, 40);  // about 0.6 units of drop
    EXPECT_EQ(probe->First("CollisionEnter")->tag, "Floor");
    EXPECT_GT(probe->First("CollisionEnter")->normal.y, 0.99f);
    EXPECT_LT(probe->First("CollisionEnter")->relativeVelocity.y, -1.0f);  // it came down on the floor

    probe->Clear();
    Frames(30);
    ASSERT_EQ(probe->Count("CollisionStay", "Runway"), 30);
    for (size_t i = 0; i < probe->heard.size(); ++i) EXPECT_EQ(probe->heard[i].frame, 61 + static_cast<int64_t>(i));
    EXPECT_EQ(probe->Count("CollisionExit"), 0);
    EXPECT_NEAR(player->position().y, 0.9f, 0.005f);  // half the capsule above the top face
    EXPECT_LE(rb->velocity.y, 0.0f);                 // grounded: not rising
    EXPECT_GT(rb->velocity.y, -0.2f);
}

TEST_F(Runway, ImpulseJumpsAndLandsAgain) {
    Frames(60);
    const float ground = player->position().y;
    probe->Clear();

    rb->AddForce(Vector3(0, 5, 0), ForceMode::Impulse);  // mass 1: 5 units per second up
    float top = ground;
    int airborne = 0;
    for (int i = 0; i < 120 && (i == 0 || probe->Count("CollisionEnter") == 0); ++i) {
        Frames(1);
        top = std::max(top, player->position().y);
        if (probe->Count("CollisionEnter") == 0) ++airborne;
    }
    EXPECT_EQ(probe->Count("CollisionExit", "Runway"), 1);
    ASSERT_EQ(probe->Count("CollisionEnter", "Runway"), 1);
    EXPECT_NEAR(top - ground, 25.0f / (2 * 9.81f), 0.05f);  // v^2 / 2g
    EXPECT_NEAR(airborne / 60.0f, 2 * 5.0f / 9.81f, 0.05f);  // time of flight 2v/g
    EXPECT_EQ(probe->Count("CollisionStay"), 0);              // no stay while in the air
    Frames(2);
    EXPECT_NEAR(player->position().y, ground, 0.005f);
    EXPECT_EQ(probe->Count("CollisionStay", "Runway"), 2);
}

TEST_F(Runway, WalkingOffTheEdgeFallsIntoOutOfBounds) {
    Volume("Below", Vector3(0, -6, 0), Vector3(100, 2, 100), "OutOfBounds");
    Frames(30);
    player->AddComponent<StepForward>();
    probe->Clear();
    int64_t leftFloor = -1, fellIn = -1;
    for (int i = 0; i < 240 && fellIn < 0; ++i) {
        Frames(1);
        if (leftFloor < 0 && probe->Count("CollisionExit", "Runway")) leftFloor = scene.time().frameCount;
        if (probe->Count("TriggerEnter")) fellIn = scene.time().frameCount;
    }
    ASSERT_GT(leftFloor, 0);
    ASSERT_GT(fellIn, leftFloor);
    EXPECT_EQ(probe->First("TriggerEnter")->tag, "OutOfBounds");
    EXPECT_EQ(probe->Count("TriggerEnter"), 1);
    // It kept walking on the floor until the capsule's foot passed the edge.
    EXPECT_GT(player->position().z, 5.0f);
    EXPECT_LT(player->position().y, -5.0f + 0.9f);  // its foot reached the volume's top
}

TEST_F(Runway, WalksAcrossJoinedFloorPiecesWithoutLeavingTheGround) {
    // A second piece continues the first: the seam must not trip or lift the model.
    Floor("Runway2", Vector3(0, -0.5f, 10), Vector3(2, 1, 10));
    Frames(30);
    player->AddComponent<StepForward>()->speed = 4.0f;
    probe->Clear();
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        lowest = std::min(lowest, player->position().y);
        highest = std::max(highest, player->position().y);
        const bool touching = probe->Count("CollisionStay") + probe->Count("CollisionEnter") > 0;
        ASSERT_TRUE(touching) << "frame " << i;
        probe->Clear();
    }
    EXPECT_GT(player->position().z, 7.5f);
    EXPECT_NEAR(lowest, 0.9f, 0.01f);
    EXPECT_NEAR(highest, 0.9f, 0.01f);
    EXPECT_NEAR(player->position().x, 0.0f, 0.01f);
}
