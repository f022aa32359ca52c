// The tutorial overlays and arrows in the real main scene, and when the runner opens and
// closes them.

#include <gtest/gtest.h>

#include "bot/AutoPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "runway/RunwayPoint.h"
#include "runway/TutorialController.h"
#include "runway/TutorialTurnArrows.h"
#include "tests/runway/ActionTestLevel.h"

using namespace actiontest;
using D = SwipeDirection;

namespace {

// Fixture over the shared ActionTest helpers. Most tests build a run, let the runner or the bot
// trigger the overlays, and read the result through Shown() and Hands(); some call the overlay
// controller directly to pin down one operation.
class TutorialTest : public ActionTest {
protected:
    TutorialController& tut() { return *fx().main().tutCont; }
    // Checks the reference before the object, so an overlay or hand whose reference is empty
    // counts as hidden. It reads the object's own active flag, which says nothing about whether
    // its parents are active.
    bool Shown(const eng::Ref<eng::Object>& o) { return o && o->activeSelf(); }
    // Which hands are shown, in the order up, down, right, left.
    std::vector<bool> Hands() {
        return {Shown(tut().handAnimationUp), Shown(tut().handAnimationDown), Shown(tut().handAnimationRight),
                Shown(tut().handAnimationLeft)};
    }
    // The index is not range checked, so a level must be loaded and i must lie within its
    // waypoints.
    eng::Vector3 Waypoint(int i) { return pc().path->runwayPoints[static_cast<size_t>(i)]->object().position(); }
    // Puts the model just before waypoint i, walking toward it, input open.
    void ApproachWaypoint(int i, eng::Vector3 from) {
        // The argument from is an offset from the waypoint, not a position. For waypoint 4 on the
        // way back, (0, 0, 0.05) puts the model 0.05 short of it on the side it comes from.
        const eng::Vector3 p = Waypoint(i) + from;
        model().SetPosition(p);
        // lastPos moves together with the model, so the teleport leaves no gap between the two.
        pc().lastPos = p;
        pc().ignoringInput = 0.0f;
        pc().didNecessarySwipe = false;
    }
};

}  // namespace

// Plays the way out as a real walk up to the first turn, then sets the way back up by hand, so
// that all four directions are seen without walking the whole runway.
TEST_F(TutorialTest, OnTheFirstLondonLevelEachNeededSwipeShowsItsHand) {
    fx_.emplace();
    ASSERT_TRUE(fx().StartRun(Loc::LONDON, 0));
    EXPECT_EQ(Hands(), std::vector<bool>(4, false));
    // Out: the first turn to swipe is up, at waypoint 2.
    ASSERT_TRUE(StepUntil([&] { return Shown(tut().howToTurn); }));
    EXPECT_TRUE(fx().log().Contains("MUST SWIPE: Up"));
    EXPECT_EQ(pc().curPoint, 2);
    EXPECT_EQ(Hands(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(tut().howToTurnText->text, "Swipe Up!");
    // The swipe is held back until the model is within 0.1 of waypoint 2, the place where the turn
    // belongs. Taken there, it moves curPoint from 2 to 3.
    ASSERT_TRUE(StepUntil([&] { return eng::Distance(model().position(), Waypoint(2)) < 0.1f; }));
    pc().OnSwipe(D::Up);
    EXPECT_EQ(pc().curPoint, 3);
    // The next one opens at once for the turn after.
    EXPECT_TRUE(fx().log().Contains("MUST SWIPE: Left"));
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, false, true}));

    // Back: the turn at waypoint 4 is to the right. A correct swipe hides hand and overlay.
    pc().direction = -1;
    // With direction -1 the step goes down: from 5, MoveToNextRunwayPoint arrives at 4 and opens
    // the lesson for that turn. Starting at 5 stands in for the walk to the far end.
    pc().curPoint = 5;
    pc().MoveToNextRunwayPoint();
    ASSERT_EQ(pc().curPoint, 4);
    EXPECT_TRUE(fx().log().Contains("MUST SWIPE: Right"));
    EXPECT_TRUE(Shown(tut().howToTurn));
    EXPECT_EQ(Hands(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(tut().howToTurnText->text, "Swipe Right!");
    ApproachWaypoint(4, eng::Vector3(0.0f, 0.0f, 0.05f));
    pc().OnSwipe(D::Right);
    // On the way back a correct swipe counts the waypoint down, 4 to 3, where on the way out it
    // counted up.
    EXPECT_EQ(pc().curPoint, 3);
    // The next turn (down at waypoint 3) opened its own hand; a wrong turn closes everything.
    EXPECT_EQ(Hands(), (std::vector<bool>{false, true, false, false}));
    // Jump and catch overlays are opened by hand first; without that, the checks after the wrong
    // turn would find them hidden anyway and prove nothing about the loss closing them.
    tut().OpenHowToJump();
    tut().OpenHowToCatch();
    pc().OnSwipe(D::Up);  // the heading is Right: up is a wrong turn
    EXPECT_EQ(pc().reasonForLoss, "WrongTurn");
    EXPECT_FALSE(Shown(tut().howToTurn));
    EXPECT_FALSE(Shown(tut().howToJump));
    EXPECT_FALSE(Shown(tut().howToCatch));
    EXPECT_EQ(Hands(), std::vector<bool>(4, false));
}

// Calls OpenHowToTurn directly, with no run started, so only the overlay's own logic is tested.
TEST_F(TutorialTest, TheCaptionNamesTheDirectionAndOnlyItsHandShows) {
    fx_.emplace();
    struct Case {
        D direction;
        const char* caption;
        std::vector<bool> hands;
    };
    const Case cases[] = {
        {D::Up, "Swipe Up!", {true, false, false, false}},
        {D::Down, "Swipe Down!", {false, true, false, false}},
        {D::Right, "Swipe Right!", {false, false, true, false}},
        {D::Left, "Swipe Left!", {false, false, false, true}},
        {D::None, "Swipe None!", {false, false, false, false}},
    };
    // Nothing is closed between the cases, so each call must also put out the hand lit by the one
    // before. The None case still opens the overlay and sets a caption, but lights no hand.
    for (const Case& c : cases) {
        tut().OpenHowToTurn(c.direction);
        EXPECT_TRUE(Shown(tut().howToTurn));
        EXPECT_EQ(tut().howToTurnText->text, c.caption);
        EXPECT_EQ(Hands(), c.hands) << c.caption;
    }
    // Hands may be missing from the scene.
    tut().handAnimationLeft = nullptr;
    // With the left hand's reference cleared the call must get through without it and must not
    // light another hand instead. Hands() reports the empty reference as false.
    tut().OpenHowToTurn(D::Left);
    EXPECT_EQ(Hands(), std::vector<bool>(4, false));
}

TEST_F(TutorialTest, ClosingAnOverlayTwiceKeepsItClosed) {
    LevelFile f = StraightThenRight();
    // The barrier stands on the first straight, so after the jump has landed the runner goes on
    // and hits it. That gives a second event that closes the already closed jump overlay.
    f.builtInObstacles.push_back({TemplateLibrary::kBarrier, {0.0f, 0.0f, 1.5f}, 0.0f, -1, 0});
    Build(f);
    StartAndOpenInput();
    tut().OpenHowToJump();
    pc().DoJump();  // past the guards: closes it
    EXPECT_FALSE(Shown(tut().howToJump));
    ASSERT_TRUE(StepUntil([&] { return pc().isGrounded; }));
    ASSERT_TRUE(StepUntil([&] { return fx().log().ContainsPart("Hit Obstacle"); }));  // closes it again
    EXPECT_FALSE(Shown(tut().howToJump));
    // The turn and catch overlays were never opened in this test, so both rounds close something
    // already hidden. OnCatchableMissed reaches the overlays through the runner rather than
    // through the controller.
    for (int i = 0; i < 2; ++i) {
        tut().CloseHowToTurn();
        tut().CloseHowToCatch();
        pc().OnCatchableMissed();
    }
    EXPECT_FALSE(Shown(tut().howToTurn));
    EXPECT_FALSE(Shown(tut().howToCatch));
    // A refused jump leaves the overlay open.
    tut().OpenHowToJump();
    // A runner in the air may not jump again. The overlay must close only with a jump that really
    // happens, or the player would lose the hint by tapping at the wrong moment.
    pc().isGrounded = false;
    pc().DoJump();
    EXPECT_TRUE(Shown(tut().howToJump));
}

// Two tagged volumes on one straight, one for each walking direction. Whether the lesson opens
// depends on the pair of tag and pc().direction, so each volume is tried both ways.
TEST_F(TutorialTest, TheJumpLessonOpensInTheVolumeOfTheWalkingDirection) {
    LevelFile f = StraightThenRight();
    f.volumes.push_back({"TutorialObstacle", {0.0f, 0.5f, 0.0f}, {1.4f, 1.0f, 0.5f}});
    f.volumes.push_back({"TutorialObstacleReverse", {0.0f, 0.5f, 2.0f}, {1.4f, 1.0f, 0.5f}});
    Build(f);
    Start();
    ASSERT_TRUE(StepUntil([&] { return Shown(tut().howToJump); }));
    // The volume is centred at z 0, so a z below 0 shows that the lesson opened on the way in,
    // before the model reached the middle.
    EXPECT_LT(model().position().z, 0.0f);
    tut().CloseHowToJump();
    // Walking to z 2.5 takes the model past the centre of the reverse volume at z 2. The overlay
    // was closed just before, so it would show again if that volume reacted on the way out.
    ASSERT_TRUE(WalkToZ(2.5f));
    EXPECT_FALSE(Shown(tut().howToJump));  // the way-back volume on the way out
    // The other way round on the way back.
    auto volume = [&](const char* tag) -> eng::Collider* {
        const auto tagged = fx().scene().FindAllWithTag(tag);
        return tagged.empty() ? nullptr : tagged[0]->GetComponent<eng::Collider>();
    };
    eng::Collider* out = volume("TutorialObstacle");
    eng::Collider* back = volume("TutorialObstacleReverse");
    ASSERT_TRUE(out && back);
    pc().direction = -1;
    // The trigger is called by hand instead of walking back. The outward volume goes first because
    // the overlay has to be still hidden when it is checked; the reverse one then opens it.
    pc().OnTriggerEnter(*out);
    EXPECT_FALSE(Shown(tut().howToJump));
    pc().OnTriggerEnter(*back);
    EXPECT_TRUE(Shown(tut().howToJump));
}

TEST_F(TutorialTest, LondonLevelOneTeachesTheJumpBeforeItsFirstObstacle) {
    fx_.emplace();
    fx().Step();
    // Subscribed before the level starts, so the counts below cover the whole run from its first
    // step.
    pc().onActionOutcome.Subscribe([this](Outcome o) { outcomes_.push_back(o); });
    auto* bot = fx().scene().CreateObject("Bot").AddComponent<AutoPlayer>();
    // The bot is given the game controller and the runner before StartLevel, which starts the
    // level through the bot instead of the fixture's StartRun.
    bot->gameCont = eng::Ref<GameController>(&fx().gc());
    bot->runner = eng::Ref<PlayerController>(&pc());
    ASSERT_TRUE(bot->StartLevel(Loc::LONDON, 1));
    // Read only after the level has started, because the obstacles belong to the path of that
    // level. The first child is taken as the barrier to jump.
    const HitObject* barrier = pc().path->staticObstaclesParent->GetChild(0)->GetComponent<HitObject>();
    ASSERT_TRUE(StepUntil([&] { return Shown(tut().howToJump); }, 900));
    // Taps are taken here, and the barrier is still a good way ahead.
    EXPECT_FALSE(pc().didNecessarySwipe);
    EXPECT_EQ(pc().ignoringInput, 0.0f);
    EXPECT_GT(eng::Distance(model().position(), barrier->object().position()), 1.5f);
    EXPECT_EQ(CountOf(Outcome::ObstacleHit), 0);
    // The bot's jump over it closes the lesson.
    ASSERT_TRUE(StepUntil([&] { return !Shown(tut().howToJump); }, 300));
    // The outcome is counted only once the runner is down again: exactly one cleared jump, no hit,
    // and the barrier still standing.
    ASSERT_TRUE(StepUntil([&] { return pc().isGrounded; }, 120));
    EXPECT_EQ(CountOf(Outcome::JumpCleared), 1);
    EXPECT_EQ(CountOf(Outcome::ObstacleHit), 0);
    EXPECT_TRUE(barrier->isAlive);
}

// With no arrows there is no valid index. Reset and advance must leave curArrow at 0, and
// CurrentPosition gives the zero vector instead of reading the list.
TEST_F(TutorialTest, ArrowOperationsOnAnEmptyListDoNothing) {
    fx_.emplace();
    eng::Object& o = fx().scene().CreateObject("Arrows");
    auto* arrows = o.AddComponent<TutorialTurnArrows>();
    fx().Step();
    arrows->ResetArrows();
    arrows->MoveToNextArrow();
    EXPECT_EQ(arrows->curArrow, 0);
    EXPECT_EQ(arrows->CurrentPosition(), eng::Vector3(0.0f));
}

TEST_F(TutorialTest, ArrowsLightOneAtATimeAndNoneAfterTheLast) {
    fx_.emplace();
    eng::Object& o = fx().scene().CreateObject("Arrows");
    // The parent stays inactive until the list is filled. The component hides its arrows when it
    // is created on activation, and with an active parent that would come before there were arrows
    // to hide.
    o.SetActive(false);
    std::vector<eng::Object*> list;
    for (int i = 0; i < 3; ++i) {
        list.push_back(&fx().scene().CreateObject("Arrow", &o));
        // Each arrow's x equals its index, so CurrentPosition tells which arrow is current: x 1
        // means the second.
        list.back()->SetPosition(eng::Vector3(static_cast<float>(i), 0.0f, 1.0f));
    }
    auto* arrows = o.AddComponent<TutorialTurnArrows>();
    for (eng::Object* a : list) arrows->turnArrows.emplace_back(a);
    auto lit = [&] {
        std::vector<bool> out;
        for (eng::Object* a : list) out.push_back(a->activeSelf());
        return out;
    };
    o.SetActive(true);  // created: all hidden
    EXPECT_EQ(lit(), std::vector<bool>(3, false));
    arrows->ResetArrows();
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(arrows->CurrentPosition(), eng::Vector3(0.0f, 0.0f, 1.0f));
    arrows->MoveToNextArrow();
    EXPECT_EQ(lit(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(arrows->CurrentPosition(), eng::Vector3(1.0f, 0.0f, 1.0f));
    // Arrow 1 is lit here. The first call lights arrow 2, the second runs past the end and puts
    // all out, the third changes nothing. curArrow stays at 2, so it remains a valid index.
    arrows->MoveToNextArrow();
    arrows->MoveToNextArrow();
    arrows->MoveToNextArrow();
    EXPECT_EQ(lit(), std::vector<bool>(3, false));
    EXPECT_EQ(arrows->curArrow, 2);
}

TEST_F(TutorialTest, TurnArrowsHideAfterACorrectTurnAndComeBackSevenSecondsLater) {
    fx_.emplace();
    ASSERT_TRUE(fx().StartRun(Loc::LONDON, 0));
    // The reference is valid only while this level's path is loaded. isForActions must be false,
    // since this test is about arrows that react to turns.
    TutorialTurnArrows& arrows = *pc().path->turnArrows;
    ASSERT_FALSE(arrows.isForActions);
    arrows.object().SetActive(true);
    EXPECT_EQ(arrows.curArrow, 0);
    ASSERT_TRUE(StepUntil([&] { return pc().curPoint == 2 && pc().ignoringInput <= 0.0f; }));
    ApproachWaypoint(2, eng::Vector3(-0.05f, 0.0f, 0.0f));
    pc().OnSwipe(D::Up);
    EXPECT_FALSE(arrows.object().activeSelf());
    pc().playing = false;  // the model waits; the routine runs on
    // Seven seconds at 60 frames a second are 420 frames, with one frame of leeway. The limit of
    // 500 only ends the wait if the arrows never return. They come back already moved on from
    // arrow 0 to arrow 1.
    EXPECT_NEAR(FramesUntil([&] { return arrows.object().activeSelf(); }, 500), 420, 1);
    EXPECT_EQ(arrows.curArrow, 1);
    EXPECT_TRUE(arrows.turnArrows[1]->activeSelf());
    EXPECT_FALSE(arrows.turnArrows[0]->activeSelf());
}

TEST_F(TutorialTest, ActionArrowsShowAtTheStartAndHideAtAJumpNearTheArrowOrAHit) {
    LevelFile f = StraightThenRight();
    f.builtInObstacles.push_back({TemplateLibrary::kBarrier, {0.0f, 0.0f, 3.0f}, 0.0f, -1, 0});
    f.hasTurnArrows = true;
    f.turnArrowsForActions = true;
    // The lit arrow is at z 1.5, ahead of the barrier at z 3, so a jump can be made far from the
    // arrow, then near it, before the barrier is reached.
    f.turnArrowPositions = {{0.0f, 0.02f, 1.5f}, {0.0f, 0.02f, 6.0f}};
    Build(f);
    StartAndOpenInput();
    TutorialTurnArrows& arrows = *path().turnArrows;
    EXPECT_TRUE(arrows.object().activeSelf());
    EXPECT_TRUE(arrows.turnArrows[0]->activeSelf());
    // Far from the lit arrow: a jump leaves them.
    ASSERT_LT(model().position().z, 0.9f);
    // Below z 0.9 the runner is more than 0.6 away from the lit arrow at z 1.5, so this jump does
    // not count as following it.
    pc().DoJump();
    EXPECT_TRUE(arrows.object().activeSelf());
    ASSERT_TRUE(StepUntil([&] { return pc().isGrounded && pc().ignoringInput <= 0.0f; }));
    // Being on the ground with input open is not enough for the second jump here: the animator
    // must also have left the Jump state and finished blending.
    ASSERT_TRUE(StepUntil([&] {
        return !pc().playerAnimCtrl->IsInTransition(0) &&
               !pc().playerAnimCtrl->GetCurrentAnimatorStateInfo(0).IsName("Jump");
    }));
    // From z 1.2 the arrow at z 1.5 is about 0.3 ahead, close enough for the jump to hide the
    // arrows.
    ASSERT_TRUE(WalkToZ(1.2f));
    ASSERT_LT(model().position().z, 1.5f);
    pc().DoJump();
    EXPECT_FALSE(arrows.object().activeSelf());
    // Shown again, running into the barrier hides them.
    arrows.object().SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return pc().hitObstacleBeforeLanding; }));
    EXPECT_FALSE(arrows.object().activeSelf());
}
