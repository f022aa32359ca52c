// The runner in the real main scene: turn grading, late, missed and wrong turns, the input
// guards, the pose spot, the walk back and the end of a run.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "bot/AutoPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "runway/TemplateLibrary.h"
#include "tests/support/GameFixture.h"

namespace {

using D = SwipeDirection;
using Loc = GameController::Locations;

// A test runway on the otherwise empty PARIS location, laid so the turn under test sits at
// the origin and every distance used below is exact in floats:
//   0 (0,0,-8) -> 1 (0,0,-4) straight -> 2 (0,0,0) turn Right -> 3 (6,0,0) turn Up
//   -> 4 (6,0,6) straight -> 5 (6,0,10) the pose spot.
class RunnerTest : public ::testing::Test {
protected:
    // Tests that loop over cases call this themselves as well as the framework. emplace destroys
    // the fixture already held before it builds the next, and graded_ is cleared, so each call
    // yields a fresh scene with no grades from an earlier run.
    void SetUp() override {
        graded_.clear();
        fx_.emplace();
        LevelFile f;
        f.name = "TestRunway";
        f.waypoints = {{0, 0, -8}, {0, 0, -4}, {0, 0, 0}, {6, 0, 0}, {6, 0, 6}, {6, 0, 10}};
        f.obstaclePositions = {{0, 0, -2}};
        f.obstacleTemplates = {TemplateLibrary::kBarrier};
        // The new level becomes index 0 of PARIS, the index StartTestRun starts and the speed test
        // looks up in Levels.
        RunwayLocation* paris = fx().main().locations[static_cast<size_t>(Loc::PARIS)];
        paris->Levels.emplace_back(&BuildLevel(fx().scene(), paris->object(), f, fx().main().templates));
        grades_ = pc().onTurnGraded.Subscribe([this](const PlayerController::TurnGrade& g) { graded_.push_back(g); });
    }
    void TearDown() override { fx_.reset(); }

    GameFixture& fx() { return *fx_; }
    PlayerController& pc() { return fx().runner(); }
    eng::Object& model() { return pc().object(); }

    void StartTestRun() { ASSERT_TRUE(fx().StartRun(Loc::PARIS, 0)); }
    // Past the warm-up leg, input open, approaching the turn at the origin.
    void ReachTurnApproach() {
        // The start blocks input for 1.5 s and the first leg of 4 units takes about 1.6 s at 2.5
        // units per second, so the block is over by about the time waypoint 2 becomes the target.
        // The last check keeps the model more than 0.5 short of the turn, with room left to place
        // it or let it walk on.
        StartTestRun();
        ASSERT_TRUE(fx().StepUntil([&] { return pc().curPoint == 2 && pc().ignoringInput <= 0.0f; }, 600));
        ASSERT_LT(model().position().z, -0.5f);
    }
    // Puts the model at a point of its current leg, as if it had walked there.
    void Place(float x, float z) {
        // The height is kept, so only the place on the runway changes. lastPos is moved along with
        // the model, so that the runner's remembered position agrees with the jump.
        const eng::Vector3 p(x, model().position().y, z);
        model().SetPosition(p);
        pc().lastPos = p;
    }

    // Held as an optional so that one test can tear the whole scene down and build it again.
    // TearDown empties it while graded_, which the subscription writes to, still exists.
    std::optional<GameFixture> fx_;
    std::vector<PlayerController::TurnGrade> graded_;
    uint64_t grades_ = 0;
};

}  // namespace

// The turn lies at the origin and the model comes from negative z, so placing it at z = -before
// makes the graded distance exactly that number. The rows show 0.1 as PERFECT, 0.15 to 0.3 as
// GREAT and 0.35 onwards as GOOD.
TEST_F(RunnerTest, CorrectSwipesAreGradedByDistanceBeforeTheTurn) {
    struct Case {
        float before;
        const char* grade;
        const char* text;
        float scale, volume;
    };
    const Case cases[] = {
        {0.1f, "PERFECT", "<color=green>PERFECT!", 1.5f, 1.0f},  // each edge belongs to the better grade
        {0.15f, "GREAT", "<color=#ADFF2FFF>GREAT", 0.9f, 0.35f},
        {0.25f, "GREAT", "<color=#ADFF2FFF>GREAT", 0.9f, 0.35f},
        {0.3f, "GREAT", "<color=#ADFF2FFF>GREAT", 0.9f, 0.35f},
        {0.35f, "GOOD", "<color=#FFFF00FF>GOOD", 0.6f, 0.35f},
        {2.0f, "GOOD", "<color=#FFFF00FF>GOOD", 0.6f, 0.35f},
    };
    for (const Case& c : cases) {
        // A correct swipe uses up the turn by moving curPoint on to 3, so each row needs a new
        // run. The first call replaces the fixture the framework made, and the framework's own
        // TearDown afterwards finds the optional empty.
        SetUp();
        ReachTurnApproach();
        Place(0.0f, -c.before);
        pc().OnSwipe(D::Right);
        ASSERT_EQ(graded_.size(), 1u) << c.before;
        EXPECT_EQ(graded_[0].grade, c.grade);
        EXPECT_EQ(graded_[0].feedbackText, c.text);
        EXPECT_FLOAT_EQ(graded_[0].feedbackScale, c.scale);
        EXPECT_FLOAT_EQ(graded_[0].volume, c.volume);
        EXPECT_FLOAT_EQ(graded_[0].distance, c.before);
        EXPECT_TRUE(fx().log().Contains("OnSwipe: Right"));
        // The model heads for the next waypoint at once, cutting the corner when early.
        EXPECT_EQ(pc().curPoint, 3);
        EXPECT_FALSE(pc().moveStraight);
        // Waypoint 3 lies at x = 6, so x must grow within these frames even in the row that swipes
        // 2 units before the corner.
        const float x0 = model().position().x;
        fx().Step(10);
        EXPECT_GT(model().position().x, x0);
        TearDown();
    }
}

// Passing the point without a swipe sends the model straight on but leaves curPoint at 2, so the
// turn can still be taken. A correct swipe then clears both flags and leaves the reason for loss
// at its starting value.
TEST_F(RunnerTest, ALateSwipeInsideTheGraceDistanceStillTurns) {
    ReachTurnApproach();
    ASSERT_TRUE(fx().StepUntil([&] { return pc().inGracePeriod; }, 300));
    EXPECT_TRUE(pc().moveStraight);
    EXPECT_TRUE(fx().log().Contains("MoveStraight: None"));
    EXPECT_EQ(pc().curPoint, 2);
    // This is 0.3 past the turn, inside the grace distance, and it is graded GREAT just as 0.3
    // before the turn is: the side does not matter, only the distance.
    Place(0.0f, 0.3f);
    pc().OnSwipe(D::Right);
    ASSERT_EQ(graded_.size(), 1u);
    EXPECT_EQ(graded_[0].grade, "GREAT");
    EXPECT_FALSE(pc().inGracePeriod);
    EXPECT_FALSE(pc().moveStraight);
    EXPECT_EQ(pc().curPoint, 3);
    EXPECT_EQ(pc().reasonForLoss, "FallInGap");
}

// The model first walks straight on in the grace period, and only when that distance is used up
// does the reason become MissedTurn and the input block begin. The miss is seen between 0.4 and
// 0.5 past the point.
TEST_F(RunnerTest, NoSwipeBeyondTheGraceDistanceIsAMissedTurnAndTheModelFalls) {
    ReachTurnApproach();
    ASSERT_TRUE(fx().StepUntil([&] { return pc().reasonForLoss == "MissedTurn"; }, 300));
    EXPECT_FALSE(pc().inGracePeriod);
    EXPECT_TRUE(pc().moveStraight);
    EXPECT_FLOAT_EQ(pc().ignoringInput, 0.5f);
    EXPECT_GT(model().position().z, 0.4f);
    EXPECT_LT(model().position().z, 0.5f);

    pc().OnSwipe(D::Right);  // blocked
    EXPECT_TRUE(graded_.empty());
    EXPECT_TRUE(pc().moveStraight);
    // The block of 0.5 s is 30 frames at 60 per second. After 29 frames about 0.017 s is left, and
    // two more take it to exactly zero, not below.
    fx().Step(29);
    EXPECT_GT(pc().ignoringInput, 0.0f);
    fx().Step(2);
    EXPECT_EQ(pc().ignoringInput, 0.0f);

    // Straight on past the end of the floor, and down.
    fx().Step(90);
    EXPECT_NEAR(model().position().x, 0.0f, 1e-3f);
    EXPECT_GT(model().position().z, 2.0f);
    EXPECT_LT(model().position().y, -0.5f);
    // Going from the grace period to the missed turn does not start a second straight walk: the
    // one logged at the point simply goes on.
    EXPECT_EQ(fx().log().Count("MoveStraight: None"), 1);
}

// With a distance of zero there is no stretch in which a late swipe counts, so the reason is
// already set when the model is first seen walking straight.
TEST_F(RunnerTest, WithoutAGraceDistanceTheTurnIsMissedAtThePoint) {
    ReachTurnApproach();
    pc().gracePeriodDistance = 0.0f;
    ASSERT_TRUE(fx().StepUntil([&] { return pc().moveStraight; }, 300));
    EXPECT_EQ(pc().reasonForLoss, "MissedTurn");
    EXPECT_FALSE(pc().inGracePeriod);
}

// The heading is +z, so Left means -x, both for the walking direction and for the rotation the
// model turns towards. The input block is 1.5 s here, longer than the 0.5 s after a missed turn.
TEST_F(RunnerTest, AWrongSidewaysSwipeSendsTheModelOffThatWay) {
    ReachTurnApproach();
    pc().OnSwipe(D::Left);
    EXPECT_EQ(pc().reasonForLoss, "WrongTurn");
    EXPECT_TRUE(pc().moveStraight);
    EXPECT_EQ(pc().moveStraightDirection, eng::Vector3(-1, 0, 0));
    EXPECT_FLOAT_EQ(pc().ignoringInput, 1.5f);
    EXPECT_TRUE(fx().log().Contains("MoveStraight: Left"));
    const eng::Vector3 facing = pc().targetRotation * eng::Vector3(0, 0, 1);
    EXPECT_NEAR(facing.x, -1.0f, 1e-5f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
    fx().Step(60);
    EXPECT_LT(model().position().x, -2.0f);
    EXPECT_TRUE(graded_.empty());
}

// The two correct turns, each taken 0.05 before its corner, bring the model to the leg towards
// waypoint 4, where the path runs straight on and no swipe is needed. The heading is +z again, so
// Right leads off towards +x.
TEST_F(RunnerTest, ASidewaysSwipeWhereNoTurnIsNeededIsAWrongTurn) {
    ReachTurnApproach();
    Place(0.0f, -0.05f);
    pc().OnSwipe(D::Right);
    ASSERT_TRUE(fx().StepUntil([&] { return model().position().x > 5.5f; }, 300));
    Place(5.95f, 0.0f);
    pc().OnSwipe(D::Up);
    ASSERT_EQ(graded_.size(), 2u);
    ASSERT_EQ(pc().curPoint, 4);
    EXPECT_EQ(pc().GetNextSwipeDirectionNeeded(), D::None);
    pc().OnSwipe(D::Right);
    EXPECT_EQ(pc().reasonForLoss, "WrongTurn");
    EXPECT_EQ(pc().moveStraightDirection, eng::Vector3(1, 0, 0));
}

// The heading here is +z, which is Up. A swipe along it is not even logged, while one against it
// is logged but has no further effect. Neither counts as a wrong turn, so the right swipe can
// still follow.
TEST_F(RunnerTest, SwipesAlongOrAgainstTheHeadingChangeNothing) {
    ReachTurnApproach();
    pc().OnSwipe(D::Up);
    EXPECT_FALSE(fx().log().Contains("OnSwipe: Up"));
    pc().OnSwipe(D::Down);
    EXPECT_TRUE(fx().log().Contains("OnSwipe: Down"));
    EXPECT_TRUE(graded_.empty());
    EXPECT_FALSE(pc().moveStraight);
    EXPECT_EQ(pc().curPoint, 2);
    EXPECT_EQ(pc().reasonForLoss, "FallInGap");
    EXPECT_EQ(pc().ignoringInput, 0.0f);
}

TEST_F(RunnerTest, TheWarmUpLegIgnoresEveryInput) {
    StartTestRun();
    EXPECT_TRUE(pc().didNecessarySwipe);
    EXPECT_FLOAT_EQ(pc().ignoringInput, 1.5f);
    // The 1.5 s block lasts 90 frames. After 92 frames the model has covered at most about 3.8 of
    // the leg's 4 units, so only didNecessarySwipe can be what stops the input now.
    fx().Step(92);  // input no longer blocked by time, still the first leg
    ASSERT_EQ(pc().curPoint, 1);
    ASSERT_EQ(pc().ignoringInput, 0.0f);
    pc().OnSwipe(D::Right);
    pc().OnAction();
    EXPECT_FALSE(fx().log().ContainsPart("OnSwipe:"));
    EXPECT_TRUE(fx().log().Contains("NO ACTION: didNecessarySwipe"));
    EXPECT_FALSE(pc().moveStraight);
    // The first waypoint passes by itself.
    ASSERT_TRUE(fx().StepUntil([&] { return pc().curPoint == 2; }, 300));
    EXPECT_FALSE(pc().didNecessarySwipe);
}

// World Tour levels run at 1.5 to 3 times the walking speed: the input blocks shrink with it.
TEST_F(RunnerTest, InputBlocksShrinkWithTheGameSpeed) {
    for (const float speed : {1.5f, 2.25f, 3.0f}) {
        SCOPED_TRACE(speed);
        SetUp();
        // The speed is set on the level before the run starts, because the start is where the game
        // takes it over and scales the first input block by it.
        fx().main().locations[static_cast<size_t>(Loc::PARIS)]->Levels[0]->gameSpeed = speed;
        StartTestRun();
        ASSERT_FLOAT_EQ(fx().gc().gameSpeed, speed);
        EXPECT_FLOAT_EQ(pc().ignoringInput, 1.5f / speed);  // the run's start
        // It runs out within a frame of 1.5 / speed seconds (frame times add up with rounding).
        const int frames = static_cast<int>(std::ceil(1.5f / speed * 60.0f - 1e-3f));
        fx().Step(frames - 1);
        EXPECT_GT(pc().ignoringInput, 0.0f);
        fx().Step(2);
        EXPECT_EQ(pc().ignoringInput, 0.0f);

        // The leg takes about 1.6 / speed seconds and the block 1.5 / speed, so at each speed the
        // block has run out by the time the second leg begins and the wrong swipe gets through.
        ASSERT_TRUE(fx().StepUntil([&] { return pc().curPoint == 2; }, 600));
        pc().OnSwipe(D::Left);  // a wrong turn
        ASSERT_EQ(pc().reasonForLoss, "WrongTurn");
        EXPECT_FLOAT_EQ(pc().ignoringInput, 1.5f / speed);
        TearDown();
    }
}

// A run begins with didNecessarySwipe set, which would give a reason of its own. The log shows
// that the tutorial guard comes first and that only one reason is given.
TEST_F(RunnerTest, OnTheFirstTutorialLevelTapsGiveTheTutorialReason) {
    ASSERT_TRUE(fx().StartRun(Loc::LONDON, 0));
    pc().OnAction();
    EXPECT_TRUE(fx().log().Contains("NO ACTION: IsTutorial"));
    EXPECT_FALSE(fx().log().Contains("NO ACTION: didNecessarySwipe"));
}

TEST_F(RunnerTest, ActionGuardsAreCheckedInOrder) {
    fx().Step();
    // On the first tutorial level the tutorial guard would answer instead of some of the guards
    // tested here.
    fx().gc().curLevel = 1;  // not the first tutorial level
    struct Case {
        bool playing, moveStraight, walkingToPose, didNecessarySwipe;
        float ignoring;
        const char* line;
    };
    // Each row releases one more guard and leaves the later ones set, so the line logged names the
    // first guard still closed. Swapping two guards in the runner would change a row's reason.
    const Case cases[] = {
        {false, true, true, true, 1.0f, "NO ACTION: Not playing"},
        {true, true, true, true, 1.0f, "NO ACTION: moveToFallOff"},
        {true, false, true, true, 1.0f, "NO ACTION: walkingToPose"},
        {true, false, false, true, 1.0f, "NO ACTION: didNecessarySwipe"},
        {true, false, false, false, 0.25f, "NO ACTION: ignoringInput=0.25"},
    };
    for (const Case& c : cases) {
        fx().log().Clear();
        pc().playing = c.playing;
        pc().moveStraight = c.moveStraight;
        pc().walkingToPose = c.walkingToPose;
        pc().didNecessarySwipe = c.didNecessarySwipe;
        pc().ignoringInput = c.ignoring;
        pc().OnAction();
        // The whole log is compared, so a second reason after the first would fail the row too.
        EXPECT_EQ(fx().log().Texts(), (std::vector<std::string>{"OnAction", c.line}));
    }
    pc().playing = false;
}

// Two quick correct turns lead to the last leg. There the state goes from walkingToPose to
// waitingForPose to doingPoseAnim, and ends with direction at -1 and the previous waypoint as the
// target.
TEST_F(RunnerTest, AtThePoseSpotTheModelWaitsThenPosesAndWalksBack) {
    ReachTurnApproach();
    Place(0.0f, -0.05f);
    pc().OnSwipe(D::Right);
    ASSERT_TRUE(fx().StepUntil([&] { return model().position().x > 5.5f; }, 300));
    Place(5.95f, 0.0f);
    pc().OnSwipe(D::Up);
    // The last leg out: swipes are ignored, the pose spot is no turn.
    ASSERT_TRUE(fx().StepUntil([&] { return pc().walkingToPose; }, 600));
    EXPECT_EQ(pc().curPoint, 5);
    // On an ordinary leg this swipe would be a wrong turn. The unchanged reason for loss shows
    // that it was dropped.
    pc().OnSwipe(D::Left);
    EXPECT_EQ(pc().reasonForLoss, "FallInGap");
    ASSERT_TRUE(fx().StepUntil([&] { return pc().waitingForPose; }, 600));
    EXPECT_FALSE(pc().walkingToPose);
    EXPECT_EQ(pc().curPoint, 5);
    EXPECT_TRUE(pc().playerAnimCtrl->GetBool("Idle"));
    const eng::Vector3 spot = model().position();
    fx().Step(60);
    EXPECT_LT(eng::Distance(model().position(), spot), 1e-3f);  // waits in place

    // Called directly, so the test needs no drawing or recognition to get past the pose spot.
    pc().OnSuccessfulPose(95);
    EXPECT_TRUE(pc().doingPoseAnim);
    EXPECT_FALSE(pc().waitingForPose);
    ASSERT_TRUE(fx().StepUntil([&] { return pc().direction == -1; }, 600));
    EXPECT_TRUE(fx().log().Contains("Going back to walking, curPoint is 5 and path length is 6"));
    EXPECT_EQ(pc().curPoint, 4);
    EXPECT_FALSE(pc().doingPoseAnim);
    fx().Step(30);
    // The way back leads from z = 10 towards waypoint 4 at z = 6, so z must fall. Half a second at
    // 2.5 units per second would cover about 1.25 units.
    EXPECT_LT(model().position().z, spot.z - 0.5f);
}

// The delay of 0.5 s is 30 frames: nothing may have ended after 25, and the run must be lost after
// 35. Ending it also puts the model back at the first waypoint, idle and kinematic.
TEST_F(RunnerTest, EndGameInSecondsLosesTheRunLater) {
    StartTestRun();
    int ends = 0;
    bool lastWon = true;
    pc().onRunEnded.Subscribe([&](bool won) {
        ++ends;
        lastWon = won;
    });
    pc().playing = false;  // as after a fall
    pc().StartRoutine(pc().EndGameInSeconds(0.5f));
    fx().Step(25);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(pc().stopAudio);
    fx().Step(10);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(lastWon);
    EXPECT_TRUE(pc().stopAudio);
    EXPECT_TRUE(pc().playerRB->isKinematic);
    EXPECT_EQ(model().position(), eng::Vector3(0, 0, -8));
    EXPECT_TRUE(pc().playerAnimCtrl->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(RunnerTest, DebugWinLevelWinsAtOnce) {
    StartTestRun();
    int wins = 0;
    // Adding the bool counts wins only; a loss adds nothing.
    pc().onRunEnded.Subscribe([&](bool won) { wins += won; });
    pc().DebugWinLevel();
    EXPECT_EQ(wins, 1);
    EXPECT_FALSE(pc().playing);
    EXPECT_EQ(pc().curPoint, 0);
    EXPECT_TRUE(pc().playerRB->isKinematic);
    // Another second of frames must not report the same win again.
    fx().Step(60);
    EXPECT_EQ(wins, 1);
}

TEST_F(RunnerTest, GameStartPutsTheModelAtTheStartReadyToWalk) {
    StartTestRun();
    EXPECT_TRUE(pc().playing);
    EXPECT_EQ(pc().curPoint, 1);
    EXPECT_EQ(pc().direction, 1);
    EXPECT_EQ(pc().reasonForLoss, "FallInGap");
    EXPECT_EQ(model().position(), eng::Vector3(0, 0, -8));
    EXPECT_FALSE(pc().playerRB->isKinematic);
    EXPECT_TRUE(pc().playerAnimCtrl->GetCurrentAnimatorStateInfo(0).IsName("Move"));
    fx().Step(60);
    // The expected distance allows for one frame without movement: 59 frames at 2.5 units per
    // second are about 2.46 units, which puts the model near z = -5.54.
    EXPECT_NEAR(model().position().z, -8.0f + 2.5f * 59.0f / 60.0f, 0.1f);
    EXPECT_NEAR(model().position().y, 0.0f, 0.05f);  // on the floor
}

TEST_F(RunnerTest, TouchesReachTheRunnerThroughTheSwipeDetector) {
    ReachTurnApproach();
    Place(0.0f, -0.3f);
    // The finger moves 140 units to the right at constant height, which the detector must report
    // as Right before the runner can grade it.
    fx().Swipe(eng::Vector2(200, 480), eng::Vector2(340, 480));
    EXPECT_TRUE(fx().log().Contains("SwipeDetector_OnSwipe in Direction: Right"));
    ASSERT_EQ(graded_.size(), 1u);
    EXPECT_EQ(pc().curPoint, 3);
    // Cleared so that the OnAction line found below can only come from the tap, which the detector
    // reports as a swipe with direction None.
    fx().log().Clear();
    fx().Tap(eng::Vector2(270, 480));
    EXPECT_TRUE(fx().log().Contains("SwipeDetector_OnSwipe in Direction: None"));
    EXPECT_TRUE(fx().log().Contains("OnAction"));
}
