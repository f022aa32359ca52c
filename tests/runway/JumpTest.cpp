// Jumps, obstacles, pickups, the crowd, runway pieces and falls in the real main scene.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderable.h"
#include "engine/ui/Graphic.h"
#include "runway/RunwayCamera.h"
#include "tests/runway/ActionTestLevel.h"
#include "ui/GameGUI.h"

using namespace actiontest;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kFrame = 1.0f / 60.0f;

// The test runway with a barrier on the long straight: its trigger spans z 1.375 .. 1.625, so
// the model's capsule (radius 0.3) enters it at z 1.075.
LevelFile WithBarrier() {
    LevelFile f = StraightThenRight();
    f.builtInObstacles.push_back({TemplateLibrary::kBarrier, {0.0f, 0.0f, 1.5f}, 0.0f, -1, 0});
    return f;
}

class JumpTest : public ActionTest {
protected:
    void SetUp() override { Build(WithBarrier()); }

    HitObject& barrier() { return StaticObstacle(0); }
    void JumpAtZ(float z) {
        ASSERT_TRUE(WalkToZ(z));
        pc().OnAction();
        ASSERT_TRUE(fx().log().Contains("isGrounded = false"));
    }
    bool Land() { return StepUntil([&] { return pc().isGrounded; }, 120); }
};

}  // namespace

TEST_F(JumpTest, ATapWhileAirborneIsRefused) {
    StartAndOpenInput();
    pc().OnAction();
    EXPECT_TRUE(fx().log().Contains("DoJump"));
    EXPECT_FALSE(pc().isGrounded);
    fx().log().Clear();
    fx().Step(5);
    pc().OnAction();
    EXPECT_EQ(fx().log().Texts(), (std::vector<std::string>{"OnAction", "DoJump", "NO JUMP: !isGrounded"}));
    // Back on the floor the jump animation still plays: refused by the animator check.
    ASSERT_TRUE(Land());
    fx().log().Clear();
    pc().DoJump();
    EXPECT_TRUE(fx().log().ContainsPart("NO JUMP: playerAnimCtrl."));
    EXPECT_TRUE(pc().isGrounded);
}

TEST_F(JumpTest, TheImpulseGrowsWithTheJumpModifier) {
    // The vertical speed just after the jump's step, with that step's gravity added back.
    auto launchSpeed = [&](float modifier) {
        Build(WithBarrier());
        StartAndOpenInput();
        pc().jumpModifier = modifier;
        pc().DoJump();
        fx().Step();
        return pc().playerRB->velocity.y + kGravity * kFrame;
    };
    const float plain = launchSpeed(0.0f);
    EXPECT_NEAR(plain, fx().main().playerCont->jumpVert, 1e-3f);
    const float raised = launchSpeed(0.5f);
    EXPECT_NEAR(raised / plain, 1.5f, 1e-3f);
    // The horizontal part follows the heading (+z here).
    EXPECT_NEAR(pc().playerRB->velocity.z, pc().jumpHoriz, 1e-3f);
    EXPECT_NEAR(pc().playerRB->velocity.x, 0.0f, 1e-5f);
}

TEST_F(JumpTest, RunningIntoAnObstacleIsAHitWithoutAJump) {
    StartAndOpenInput();
    score().curScore = 1000;
    const int before = vibrations();
    ASSERT_TRUE(StepUntil([&] { return pc().hitObstacleBeforeLanding; }));
    EXPECT_TRUE(fx().log().Contains("Hit Obstacle and rigidbody Y velocity <= 0"));
    EXPECT_TRUE(pc().isGrounded);  // so the no-jump text
    EXPECT_EQ(score().curScore, 1000 + score().scoreHitObstacle);
    EXPECT_EQ(vibrations(), before + 1);
    EXPECT_EQ(outcomes_, std::vector<Outcome>{Outcome::ObstacleHit});
    // Broken: collider off, pieces shown, mesh hidden.
    EXPECT_FALSE(barrier().isAlive);
    EXPECT_FALSE(barrier().obstCol->enabled());
    EXPECT_TRUE(barrier().bits->activeSelf());
    EXPECT_FALSE(barrier().obst->enabled());
    // The model stumbles for 0.8 s at game speed 1 and walks on.
    EXPECT_TRUE(pc().playerAnimCtrl->GetBool("Stumble"));
    EXPECT_NEAR(FramesUntil([&] { return !pc().playerAnimCtrl->GetBool("Stumble"); }), 48, 1);
    EXPECT_TRUE(pc().playing);
    EXPECT_GT(model().position().z, 2.0f);
    // The pieces fly off at 100 units a second through the model without knocking it aside.
    EXPECT_NEAR(model().position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(pc().playerRB->velocity), 1.0f);
}

// World Tour speeds of 1.5 to 3 shorten the stumble in proportion.
TEST_F(JumpTest, TheStumbleShortensWithTheGameSpeed) {
    for (const float speed : {1.5f, 2.25f, 3.0f}) {
        SCOPED_TRACE(speed);
        Build(WithBarrier());
        path().gameSpeed = speed;
        StartAndOpenInput();
        ASSERT_FLOAT_EQ(fx().gc().gameSpeed, speed);
        ASSERT_TRUE(StepUntil([&] { return pc().hitObstacleBeforeLanding; }));
        ASSERT_TRUE(pc().playerAnimCtrl->GetBool("Stumble"));
        EXPECT_NEAR(FramesUntil([&] { return !pc().playerAnimCtrl->GetBool("Stumble"); }), 48.0f / speed, 1.0f);
    }
}

TEST_F(JumpTest, AnObstacleAcrossASidewaysLegIsHitToo) {
    // Walking along x the floor box is turned; the model standing on it is still not rising.
    LevelFile f = StraightThenRight();
    f.builtInObstacles.push_back({TemplateLibrary::kCrate, {2.5f, 0.0f, 4.0f}, 90.0f, -1, 0});
    Build(f);
    StartAndOpenInput();
    ASSERT_TRUE(StepUntil([&] { return eng::Distance(model().position(), eng::Vector3(0, 0, 4)) < 0.1f; }));
    pc().OnSwipe(SwipeDirection::Right);
    ASSERT_TRUE(StepUntil([&] { return pc().hitObstacleBeforeLanding; }));
    EXPECT_TRUE(fx().log().Contains("Hit Obstacle and rigidbody Y velocity <= 0"));
    EXPECT_FALSE(fx().log().Contains("Hit Obstacle and rigidbody Y velocity > 0"));
    EXPECT_FALSE(StaticObstacle(0).isAlive);
}

TEST_F(JumpTest, ComingDownOnAnObstacleIsAHitInTheAir) {
    StartAndOpenInput();
    score().curScore = 1000;
    JumpAtZ(-0.6f);
    bool groundedAtHit = true;
    ASSERT_TRUE(StepUntil([&] {
        groundedAtHit = pc().isGrounded;
        return pc().hitObstacleBeforeLanding;
    }));
    EXPECT_FALSE(groundedAtHit);  // so the early-jump text
    EXPECT_TRUE(fx().log().Contains("Hit Obstacle and rigidbody Y velocity <= 0"));
    EXPECT_FALSE(barrier().isAlive);
    // The landing after a hit is not rewarded.
    ASSERT_TRUE(Land());
    EXPECT_EQ(outcomes_, std::vector<Outcome>{Outcome::ObstacleHit});
    EXPECT_EQ(score().curScore, 1000 + score().scoreHitObstacle);
}

TEST_F(JumpTest, RisingThroughAnObstacleIsNoHitAndTheJumpIsRewarded) {
    StartAndOpenInput();
    score().curScore = 1000;
    JumpAtZ(0.95f);
    ASSERT_TRUE(Land());
    EXPECT_TRUE(fx().log().Contains("Hit Obstacle and rigidbody Y velocity > 0"));
    EXPECT_FALSE(fx().log().Contains("Hit Obstacle and rigidbody Y velocity <= 0"));
    EXPECT_TRUE(barrier().isAlive);
    EXPECT_GT(model().position().z, 1.8f);
    EXPECT_EQ(outcomes_, std::vector<Outcome>{Outcome::JumpCleared});
    EXPECT_EQ(score().curScore, 1000 + score().scoreJump);
    EXPECT_FALSE(pc().jumpedOverObstacle);
}

TEST_F(JumpTest, AJumpCountsOnlyNearALiveObstacle) {
    // Markers without a collider, so only the distance check decides; placed 1.2 ahead of the
    // take-off, where the model passes in the air.
    struct Case {
        const char* what;
        float sideways;
        bool alive, active, onStaticParent, rewarded;
    };
    const Case cases[] = {
        {"0.4 units aside", 0.4f, true, true, false, true},
        {"0.6 units aside", 0.6f, true, true, false, false},
        {"a broken one", 0.0f, false, true, false, false},
        {"an inactive one", 0.0f, true, false, false, false},
        {"a built-in one 0.4 aside", 0.4f, true, true, true, true},
    };
    for (const Case& c : cases) {
        LevelFile f = StraightThenRight();
        Build(f);
        StartAndOpenInput();
        ASSERT_TRUE(WalkToZ(-1.0f));
        eng::Object* parent = (c.onStaticParent ? path().staticObstaclesParent : path().obstaclesParent).get();
        eng::Object& marker = fx().scene().CreateObject("Marker", parent);
        marker.SetPosition(eng::Vector3(c.sideways, 0.0f, model().position().z + 1.2f));
        marker.AddComponent<HitObject>()->isAlive = c.alive;
        marker.SetActive(c.active);
        pc().OnAction();
        ASSERT_TRUE(Land()) << c.what;
        EXPECT_EQ(CountOf(Outcome::JumpCleared), c.rewarded ? 1 : 0) << c.what;
    }
}

TEST_F(JumpTest, ATapReachesTheJumpThroughTheTouchScreen) {
    StartAndOpenInput();
    fx().Tap(eng::Vector2(270.0f, 480.0f));
    EXPECT_TRUE(fx().log().Contains("SwipeDetector_OnSwipe in Direction: None"));
    EXPECT_TRUE(fx().log().Contains("DoJump"));
    EXPECT_FALSE(pc().isGrounded);
    EXPECT_GT(model().position().y, 0.02f);
}

TEST_F(JumpTest, PickupsPayTheCoinMultiplierAndVanish) {
    LevelFile f = StraightThenRight();
    f.pickupPositions = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    Build(f);
    fx().gc().curCoinMultiplier = 3;
    fx().gc().playerData.bonusCoinz = 0;
    Start();
    const int64_t coins = fx().gc().playerData.coins;
    ASSERT_TRUE(WalkToZ(0.5f));
    EXPECT_EQ(fx().log().Count("Hit Pickup"), 1);
    EXPECT_EQ(fx().gc().playerData.bonusCoinz, 3);
    // The pickup marks the HUD for a redraw, which shows the level's Coinz at once.
    EXPECT_EQ(fx().main().hud->currencyText->text, std::to_string(coins + 3));
    eng::Object* coin = path().pickupParent->GetChild(0);
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->GetComponent<HitObject>()->obst->enabled());
    EXPECT_TRUE(coin->activeSelf());
    fx().Step(61);
    EXPECT_FALSE(coin->activeSelf());  // gone a second later
    ASSERT_TRUE(WalkToZ(2.5f));
    EXPECT_EQ(fx().gc().playerData.bonusCoinz, 6);
    EXPECT_EQ(CountOf(Outcome::PickupTaken), 2);
}

TEST_F(JumpTest, TheCrowdScreamsAtMostFiveTimesWithinASecond) {
    StartAndOpenInput();
    eng::Object& fan = fx().scene().CreateObject("Fan");
    fan.SetTag("Audience");
    eng::Collision contact;
    contact.gameObject = &fan;
    const int before = vibrations();
    for (int i = 0; i < 6; ++i) {
        pc().OnCollisionEnter(contact);
        fx().Step(5);
    }
    EXPECT_EQ(pc().screamCount, 5);
    EXPECT_TRUE(fx().log().Contains("screamCount = 5"));
    EXPECT_FALSE(fx().log().Contains("screamCount = 6"));
    EXPECT_EQ(vibrations(), before + 5);
    EXPECT_TRUE(pc().hasEntered);
    // A second after the first contact the crowd is quiet for the rest of the run.
    EXPECT_FALSE(fx().log().Contains("StopScream"));
    ASSERT_TRUE(StepUntil([&] { return pc().stopAudio; }, 60));
    EXPECT_TRUE(fx().log().Contains("StopScream"));
    // Other contacts are no crowd.
    eng::Object& wall = fx().scene().CreateObject("Wall");
    contact.gameObject = &wall;
    pc().stopAudio = false;
    pc().screamCount = 0;
    pc().OnCollisionEnter(contact);
    EXPECT_EQ(pc().screamCount, 0);
}

TEST_F(JumpTest, AContactMoreThanASecondAfterTheFirstMakesNoScream) {
    StartAndOpenInput();
    eng::Object& fan = fx().scene().CreateObject("Fan");
    fan.SetTag("Audience");
    eng::Collision contact;
    contact.gameObject = &fan;
    pc().OnCollisionEnter(contact);
    fx().Step(62);
    pc().OnCollisionEnter(contact);
    EXPECT_EQ(pc().screamCount, 1);
    // The next run starts quiet again.
    Start();
    EXPECT_FALSE(pc().stopAudio);
    EXPECT_EQ(pc().screamCount, 0);
    pc().OnCollisionEnter(contact);
    EXPECT_EQ(pc().screamCount, 1);
}

TEST_F(JumpTest, AMissedTurnEndsInAFallAndTheRunIsLostTwoSecondsLater) {
    Start();
    int ends = 0;
    bool won = true;
    pc().onRunEnded.Subscribe([&](bool w) {
        ++ends;
        won = w;
    });
    // Over the barrier, then no swipe at the turn.
    ASSERT_TRUE(WalkToZ(0.95f));
    pc().OnAction();
    const int beforeFall = vibrations();
    ASSERT_TRUE(StepUntil([&] { return !pc().playing; }, 600));
    EXPECT_EQ(pc().reasonForLoss, "MissedTurn");
    EXPECT_TRUE(fx().log().Contains("Hit OutOfBounds: Below"));
    EXPECT_EQ(CountOf(Outcome::Fell), 1);
    EXPECT_TRUE(pc().playerAnimCtrl->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
    EXPECT_TRUE(fx().gc().mainCamera->poseMode);
    EXPECT_EQ(vibrations(), beforeFall + 1);
    EXPECT_NEAR(FramesUntil([&] { return ends > 0; }), 120, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(won);
    EXPECT_EQ(pc().reasonForLoss, "MissedTurn");
    EXPECT_TRUE(pc().playerRB->isKinematic);
    EXPECT_EQ(model().position(), eng::Vector3(0, 0, -6));
    // Falling on after the run ended changes nothing.
    fx().Step(120);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(CountOf(Outcome::Fell), 1);
}

TEST_F(JumpTest, WaterSplashesWhereTheModelWalksIn) {
    LevelFile f = StraightThenRight();
    f.volumes.push_back({"Water", {0.0f, 0.1f, 0.0f}, {1.4f, 0.4f, 1.0f}});
    Build(f);
    Start();
    const size_t roots = fx().scene().roots().size();
    ASSERT_TRUE(WalkToZ(-0.5f));
    // The splash effect, unrotated, half a unit below the model.
    bool found = false;
    for (size_t i = roots; i < fx().scene().roots().size(); ++i) {
        const eng::Object& o = *fx().scene().roots()[i];
        if (o.name().find(TemplateLibrary::kWaterSplashEffect) == std::string::npos) continue;
        found = true;
        EXPECT_NEAR(o.position().y, model().position().y - 0.5f, 0.05f);
        EXPECT_EQ(o.rotation(), eng::kIdentityRotation);
    }
    EXPECT_TRUE(found);
}

// ------------------------------------------------------------------ HitObject

namespace {

// A straight runway of nine waypoints two units apart along +z, with one built-in barrier that
// waypoint 5 sets off (it breaks apart), and a second barrier for hits.
LevelFile PieceRunway() {
    LevelFile f = StraightThenRight();
    f.waypoints.clear();
    for (int i = 0; i < 9; ++i) f.waypoints.push_back({0.0f, 0.0f, 2.0f * static_cast<float>(i)});
    f.builtInObstacles.push_back({TemplateLibrary::kBarrier, {3.0f, 0.0f, 9.0f}, 0.0f, 5, 1});
    return f;
}

class HitObjectTest : public ActionTest {
protected:
    void SetUp() override {
        Build(PieceRunway());
        Start();
        piece_ = &StaticObstacle(0);
        // The volume that sets it off (scene content gives the piece one).
        eng::Object& t = fx().scene().CreateObject("AnimTrigger", &piece_->object());
        t.SetTag("ObstacleTrigger");
        auto* box = t.AddComponent<eng::BoxCollider>();
        box->isTrigger = true;
        piece_->ObstactleAnimTrigger = eng::Ref<eng::Collider>(box);
        pc().runwayPieceHitObjects = {eng::Ref<HitObject>(piece_)};
    }
    bool Fired() const { return !piece_->ObstactleAnimTrigger->enabled(); }
    std::vector<eng::Object*> Pieces() const {
        std::vector<eng::Object*> out;
        for (const auto& c : piece_->bits->children()) out.push_back(c.get());
        return out;
    }

    HitObject* piece_ = nullptr;
};

}  // namespace

TEST_F(HitObjectTest, ARunwayPieceFiresNearItsWaypointInItsDirection) {
    // Out: the runner takes each new target in turn; the piece fires when target 4 is taken.
    piece_->triggerBeforePointForward = true;
    pc().direction = 1;
    for (int target = 2; target <= 5; ++target) {
        pc().curPoint = target - 1;
        pc().MoveToNextRunwayPoint();
        ASSERT_EQ(pc().curPoint, target);
        EXPECT_EQ(Fired(), target >= 4) << "target " << target;
    }
    // Back: target 6 or lower, and only on the way back.
    piece_->ResetObstacle();
    piece_->triggerBeforePointForward = false;
    pc().direction = 1;
    for (int target = 2; target <= 7; ++target) {
        pc().curPoint = target - 1;
        pc().MoveToNextRunwayPoint();
    }
    EXPECT_FALSE(Fired());
    pc().direction = -1;
    for (int target = 7; target >= 5; --target) {
        pc().curPoint = target + 1;
        pc().MoveToNextRunwayPoint();
        ASSERT_EQ(pc().curPoint, target);
        EXPECT_EQ(Fired(), target <= 6) << "target " << target;
    }
}

TEST_F(HitObjectTest, TheRunwayPieceFiresOnTheWalkOut) {
    piece_->triggerBeforePointForward = true;
    int firedAtTarget = -1;
    ASSERT_TRUE(StepUntil([&] {
        if (Fired() && firedAtTarget < 0) firedAtTarget = pc().curPoint;
        return firedAtTarget >= 0;
    }));
    EXPECT_EQ(firedAtTarget, 4);
    // Broken by itself: pieces drop toward the camera side, it still counts as alive.
    EXPECT_TRUE(piece_->isAlive);
    EXPECT_TRUE(piece_->bits->activeSelf());
    EXPECT_FALSE(piece_->obst->enabled());
    EXPECT_FALSE(piece_->obstCol->enabled());
    for (eng::Object* p : Pieces()) {
        EXPECT_FALSE(p->GetComponent<eng::Rigidbody>()->isKinematic);
        EXPECT_LT(p->GetComponent<eng::Rigidbody>()->velocity.z, 0.0f);
    }
    // At most once per run.
    pc().curPoint = 3;
    pc().MoveToNextRunwayPoint();
    EXPECT_TRUE(Fired());
}

TEST_F(HitObjectTest, TriggerMethodsSwitchOnBreakOrDoNothing) {
    eng::Object& anim = fx().scene().CreateObject("Anim", &piece_->object());
    anim.SetActive(false);
    piece_->ObstactleAnim = eng::Ref<eng::Object>(&anim);
    struct Case {
        int method;
        bool animOn, broken, triggerOff;
    };
    const Case cases[] = {{0, true, false, true}, {1, false, true, true}, {2, false, false, false}};
    for (const Case& c : cases) {
        anim.SetActive(false);
        piece_->ResetObstacle();
        piece_->triggerMethod = c.method;
        piece_->TriggerObstactleAnim();
        EXPECT_EQ(anim.activeSelf(), c.animOn) << c.method;
        EXPECT_EQ(piece_->bits->activeSelf(), c.broken) << c.method;
        EXPECT_EQ(!piece_->obst->enabled(), c.broken) << c.method;
        EXPECT_EQ(Fired(), c.triggerOff) << c.method;
        EXPECT_TRUE(piece_->isAlive) << c.method;
    }
}

TEST_F(HitObjectTest, AHitSpinsThePiecesFor34FramesThenDropsAndFreezesThem) {
    piece_->HitObstacle(eng::Vector3(0.0f, 0.0f, 2.0f));
    EXPECT_FALSE(piece_->isAlive);
    const std::vector<eng::Object*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 3u);
    for (eng::Object* p : pieces) {
        const auto* rb = p->GetComponent<eng::Rigidbody>();
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_NEAR(rb->velocity.z, 100.0f, 1e-3f);
    }
    // Rotated on the frame of the hit and on 33 more; then no more turning by the routine
    // (bodies are turned by physics too, so count the turns of a piece held still).
    eng::Object* p = pieces[0];
    auto* rb = p->GetComponent<eng::Rigidbody>();
    rb->isKinematic = true;
    int turned = 1;
    for (int frame = 0; frame < 40; ++frame) {
        const eng::Quaternion before = p->localRotation();
        fx().Step();
        turned += before != p->localRotation();
    }
    EXPECT_EQ(turned, 34);
    // Two seconds after the spin it stops colliding, a second later it is frozen.
    EXPECT_NEAR(FramesUntil([&] { return !rb->detectCollisions; }) + 40, 34 + 120, 1);
    EXPECT_NEAR(FramesUntil([&] { return rb->detectCollisions; }), 60, 1);
    EXPECT_TRUE(pieces[1]->GetComponent<eng::Rigidbody>()->isKinematic);
}

TEST_F(HitObjectTest, AResetRebuildsTheObstacleAndRedrawsItsDirection) {
    piece_->HitObstacle(eng::Vector3(1.0f, 0.0f, 0.0f));
    piece_->TriggerObstactleAnim();
    fx().Step(20);
    piece_->object().SetActive(false);
    for (eng::Object* p : Pieces()) ASSERT_NE(p->localPosition(), eng::Vector3(0.0f));

    piece_->ResetObstacle();
    EXPECT_TRUE(piece_->isAlive);
    EXPECT_TRUE(piece_->object().activeSelf());
    EXPECT_TRUE(piece_->obstCol->enabled());
    EXPECT_TRUE(piece_->obst->enabled());
    EXPECT_FALSE(piece_->bits->activeSelf());
    EXPECT_FALSE(Fired());
    for (eng::Object* p : Pieces()) {
        EXPECT_EQ(p->localPosition(), eng::Vector3(0.0f));
        EXPECT_EQ(p->rotation(), eng::kIdentityRotation);
    }
    std::set<bool> directions;
    for (int i = 0; i < 40; ++i) {
        piece_->ResetObstacle();
        directions.insert(piece_->triggerBeforePointForward);
    }
    EXPECT_EQ(directions.size(), 2u);
}

TEST_F(HitObjectTest, EveryRunStartRestoresBrokenBuiltInObstacles) {
    piece_->HitObstacle(eng::Vector3(1.0f, 0.0f, 0.0f));
    fx().Step(10);
    Start();
    EXPECT_TRUE(piece_->isAlive);
    EXPECT_FALSE(piece_->bits->activeSelf());
    EXPECT_TRUE(piece_->obst->enabled());
}

TEST_F(HitObjectTest, APickupHidesShowsItsEffectAndGoesASecondLater) {
    eng::Object* templ = fx().main().templates->Find(TemplateLibrary::kPickup);
    ASSERT_NE(templ, nullptr);
    eng::Object& coin = fx().scene().Instantiate(*templ, nullptr, eng::Vector3(10.0f, 0.0f, 0.0f), eng::kIdentityRotation);
    HitObject& hit = *coin.GetComponent<HitObject>();
    const size_t roots = fx().scene().roots().size();
    hit.HitPickup(eng::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(hit.obst->enabled());
    EXPECT_EQ(fx().scene().roots().size(), roots + 1);  // the effect
    EXPECT_NEAR(FramesUntil([&] { return !coin.activeSelf(); }), 60, 1);
}
