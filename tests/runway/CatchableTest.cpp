// Catchables in the real main scene: where the item is offered, good or bad, the catch window,
// the flight, the verdict at the tap and the rewards for letting items go.

#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "runway/CatchableController.h"
#include "runway/RunwayCamera.h"
#include "runway/TutorialController.h"
#include "tests/runway/ActionTestLevel.h"

using namespace actiontest;

namespace {

// Straight along +z, emitters beside the runway ahead. With a trigger, the trip's catchable
// trigger goes on the one obstacle position, (0, 0, 1), which the model reaches at about z 0.1;
// without one, items are offered only by the test.
LevelFile CatchRunway(bool withTrigger = false) {
    // Only the camera box is kept from the shared level; the waypoints are replaced by a straight
    // line, so no turn interrupts a test that waits for an item.
    LevelFile f = StraightThenRight();
    f.waypoints = {{0, 0, -6}, {0, 0, -3}, {0, 0, 8}, {0, 0, 14}};
    if (withTrigger) f.obstaclePositions = {{0.0f, 0.0f, 1.0f}};
    f.emitters = {{1.8f, 1.2f, 2.0f}, {1.8f, 1.2f, 6.0f}, {-1.8f, 1.2f, 10.0f}};
    return f;
}

// Each test starts from a run in progress with input open and no item on offer. Offer() then puts
// one up on demand, and the tests either tap, wait for the window to end, or take the item away.
// Calling BuildAndStart again replaces the whole fixture, so settings and references taken from
// the old one have to be set or fetched again.
class CatchableTest : public ActionTest {
protected:
    void SetUp() override { BuildAndStart(CatchRunway()); }

    void BuildAndStart(const LevelFile& f, Loc loc = Loc::PARIS, int level = 0) {
        // Outside PARIS the level comes from the scene itself and f is not used. Outcomes are
        // recorded and path() is set by Build alone, so tests of other locations must not rely on
        // either.
        if (loc == Loc::PARIS)
            Build(f);
        else
            fx_.emplace();
        fx().Step();
        ASSERT_TRUE(fx().StartRun(loc, level));
        // Behind the model as a run has it, four units back (the camera's own default).
        RunwayCamera& cam = *fx().gc().mainCamera;
        // The camera matters here because an item is only offered at an emitter that is on screen.
        cam.followDistance = RunwayCamera().followDistance;
        cam.clampLeft = cam.clampBackward = -100.0f;
        cam.clampRight = cam.clampForward = 100.0f;
        cam.poseMode = false;
        cam.StartFollowing(eng::Ref<eng::Object>(&model()));
        ASSERT_TRUE(StepUntil([&] { return pc().ignoringInput <= 0.0f && pc().isGrounded && !pc().didNecessarySwipe; }));
        // Set after the wait, so that nothing scored on the way in counts. The tests then check
        // the change against 1000.
        score().curScore = 1000;
    }
    CatchableController& cc() { return *fx().main().catchCont; }
    // Null once the item is caught, removed or timed out, so ask again after stepping instead of
    // keeping the pointer.
    eng::Object* item() { return cc().catchable.get(); }
    // Offers an item now, as the trip's trigger does.
    void Offer() {
        // Calls the runner's handler directly, so no trigger volume has to be reached and the test
        // chooses the moment.
        pc().OnFlowerTrigger();
        ASSERT_NE(item(), nullptr);
        ASSERT_TRUE(pc().canCatchNow);
    }
};

}  // namespace

TEST_F(CatchableTest, WalkingIntoTheTripsTriggerOffersAnItem) {
    BuildAndStart(CatchRunway(true));
    ASSERT_TRUE(StepUntil([&] { return fx().log().Contains("Hit FlowerTrigger"); }));
    EXPECT_TRUE(fx().log().Contains("SpawnCatchable"));
    EXPECT_TRUE(fx().log().Contains("GetMainGameViewSize = 540,960"));
    ASSERT_NE(item(), nullptr);
    EXPECT_TRUE(cc().catchableSpawned);
    EXPECT_TRUE(pc().canCatchNow);
    EXPECT_FALSE(pc().didCatchAction);
    EXPECT_EQ(item()->parent(), &cc().object());
    // With the model near z 0.1 this emitter is about 2.9 units away and the next one about 6.3,
    // so it is the closest to the preferred 1.5.
    EXPECT_EQ(item()->position(), eng::Vector3(1.8f, 1.2f, 2.0f));
    EXPECT_EQ(item()->tag(), "Catchable");
}

TEST_F(CatchableTest, TheTriggerOfTheOtherTripIsIgnored) {
    BuildAndStart(CatchRunway(true));
    eng::Object* trigger = path().catchableTriggersParent->GetChild(0);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->tag(), "FlowerTrigger");
    // Only the tag changes, while the volume stays in the model's path on the way out.
    trigger->SetTag("FlowerTriggerReverse");
    // Past the trigger at z 1, so the missing log entry means it was ignored and not just
    // unreached.
    ASSERT_TRUE(WalkToZ(2.0f));
    EXPECT_FALSE(fx().log().Contains("Hit FlowerTrigger"));
    EXPECT_EQ(item(), nullptr);
}

TEST_F(CatchableTest, TheItemIsShownOnScreenClosestToOneAndAHalfUnits) {
    // Emitters at chosen distances from the model (at z -2, the camera four units behind).
    model().SetPosition(eng::Vector3(0.0f, 0.0f, -2.0f));
    // The level's own emitters would compete with the ones placed below.
    for (eng::Object* e : fx().scene().FindAllWithTag("FeedbackEmitter")) e->SetActive(false);
    auto emitter = [&](eng::Vector3 at) {
        eng::Object& e = fx().scene().CreateObject("E");
        e.SetTag("FeedbackEmitter");
        e.SetPosition(at);
    };
    emitter({0.0f, 0.0f, -3.5f});   // 1.5 away, but below the view
    emitter({0.0f, 1.0f, 0.2f});    // 2.42 away
    emitter({0.0f, 0.0f, -0.75f});  // 1.25 away: the closest to 1.5 on screen
    emitter({0.0f, 0.0f, -0.25f});  // 1.75 away: as close, but later
    // No frame is stepped after the model is placed, so the distances hold exactly. The last two
    // emitters are both 0.25 off the ideal, and the earlier one keeps the place.
    Offer();
    EXPECT_EQ(item()->position(), eng::Vector3(0.0f, 0.0f, -0.75f));
}

TEST_F(CatchableTest, WithNoEmitterOnScreenNothingIsOfferedAndATapJumps) {
    for (eng::Object* e : fx().scene().FindAllWithTag("FeedbackEmitter")) e->SetActive(false);
    pc().OnFlowerTrigger();
    EXPECT_TRUE(fx().log().Contains("[Catchable] Did not find any 'valid' spawn locations!"));
    EXPECT_EQ(item(), nullptr);
    EXPECT_FALSE(pc().canCatchNow);
    fx().log().Clear();
    pc().OnAction();
    // The full list is compared: DoCatch must not appear, since canCatchNow stayed false and the
    // tap went straight to the jump.
    EXPECT_EQ(fx().log().Texts(), (std::vector<std::string>{"OnAction", "DoJump", "isGrounded = false"}));
}

TEST_F(CatchableTest, TheWindowLastsTheBaseTimeOverTheGameSpeed) {
    struct Case {
        float gameSpeed;
        int frames;
    };
    for (const Case c : {Case{1.0f, 120}, Case{2.0f, 60}}) {
        BuildAndStart(CatchRunway());
        // Set after the rebuild, which brings a new controller. At 60 frames a second the window
        // is 2 s at speed 1, so 120 frames, and 1 s at speed 2, so 60.
        fx().gc().gameSpeed = c.gameSpeed;
        Offer();
        // A reference that turns false when the object is destroyed. item() is already null when
        // the window closes, but the object itself is checked one frame later.
        eng::Ref<eng::Object> shown(item());
        EXPECT_NEAR(FramesUntil([&] { return !cc().catchableSpawned; }), c.frames, 1) << c.gameSpeed;
        EXPECT_EQ(item(), nullptr);
        EXPECT_FALSE(pc().canCatchNow);
        fx().Step();
        EXPECT_FALSE(shown) << "destroyed";
        // Back at zero, so the next offer gets a full window.
        EXPECT_FLOAT_EQ(cc().elapsedTime, 0.0f);
    }
}

TEST_F(CatchableTest, FlowersAreScoredAtTheTapAndCaughtOnArrival) {
    cc().chanceForBad = 0;
    Offer();
    EXPECT_FALSE(cc().badCatchable);
    fx().log().Clear();
    pc().OnAction();
    EXPECT_EQ(fx().log().Texts(), (std::vector<std::string>{"OnAction", "DoCatch"}));
    EXPECT_EQ(score().curScore, 1000 + score().scoreCatch);  // before it arrives
    EXPECT_EQ(outcomes_, std::vector<Outcome>{Outcome::GoodCatch});
    EXPECT_TRUE(cc().doingCatch);
    EXPECT_TRUE(pc().didCatchAction);
    EXPECT_FALSE(pc().canCatchNow);
    EXPECT_FALSE(item()->GetComponent<eng::ClipPlayer>()->IsPlaying("Catchable_Loop"));
    ASSERT_TRUE(StepUntil([&] { return fx().log().Contains("Hit Catchable"); }, 10));
    EXPECT_FALSE(cc().doingCatch);
    EXPECT_EQ(item(), nullptr);
    EXPECT_FALSE(pc().playerAnimCtrl->GetBool("Stumble"));
    // The window still ends on time, with nothing more to score.
    ASSERT_TRUE(StepUntil([&] { return !cc().catchableSpawned; }, 150));
    EXPECT_EQ(score().curScore, 1000 + score().scoreCatch);
    // A window that ends without a catch reports MissedCatch; after a catch it must add no second
    // outcome.
    EXPECT_EQ(outcomes_.size(), 1u);
}

TEST_F(CatchableTest, ACactusFailsAtTheTapAndTripsTheModelOnArrival) {
    cc().chanceForBad = 99;
    Offer();
    EXPECT_TRUE(cc().badCatchable);
    // Counted from before the tap, so tap and arrival together make exactly one vibration.
    const int before = vibrations();
    pc().OnAction();
    EXPECT_EQ(score().curScore, 1000 + score().scoreBadCatch);
    EXPECT_EQ(outcomes_, std::vector<Outcome>{Outcome::BadCatch});
    EXPECT_FALSE(pc().playerAnimCtrl->GetBool("Stumble"));
    ASSERT_TRUE(StepUntil([&] { return fx().log().Contains("Hit Catchable"); }, 10));
    EXPECT_TRUE(pc().playerAnimCtrl->GetBool("Stumble"));
    EXPECT_EQ(vibrations(), before + 1);
    EXPECT_EQ(item(), nullptr);
}

TEST_F(CatchableTest, LettingAnItemGoIsRewardedOnlyForTheCactus) {
    struct Case {
        int chanceForBad;
        Outcome outcome;
        int score;
    };
    const Case cases[] = {{99, Outcome::CactusLeftAlone, 35}, {0, Outcome::MissedCatch, -20}};
    for (const Case& c : cases) {
        // A new run for each case, so the outcome list is empty and the score is 1000 again: 1035
        // for the cactus left alone, 980 for the missed flowers.
        BuildAndStart(CatchRunway());
        cc().chanceForBad = c.chanceForBad;
        Offer();
        ASSERT_TRUE(StepUntil([&] { return !cc().catchableSpawned; }, 150));
        EXPECT_EQ(outcomes_, std::vector<Outcome>{c.outcome});
        EXPECT_EQ(score().curScore, 1000 + c.score);
        EXPECT_FALSE(pc().canCatchNow);
    }
}

TEST_F(CatchableTest, ChanceForBadZeroNeverOffersACactusAndNinetyNineAlways) {
    for (int chance : {0, 99}) {
        cc().chanceForBad = chance;
        std::set<bool> kinds;
        for (int i = 0; i < 40; ++i) {
            // Offers follow one another without a frame between them; a new one does not need the
            // previous window to end.
            Offer();
            kinds.insert(cc().badCatchable);
        }
        EXPECT_EQ(kinds, std::set<bool>{chance == 99}) << chance;
    }
    // In between both come up.
    cc().chanceForBad = 50;
    std::set<bool> kinds;
    for (int i = 0; i < 40; ++i) {
        Offer();
        kinds.insert(cc().badCatchable);
    }
    // If both kinds are about equally likely, 40 draws of one kind come up about twice in a
    // trillion runs.
    EXPECT_EQ(kinds.size(), 2u);
}

TEST_F(CatchableTest, TheWindowStandsStillWhileTheItemFlies) {
    cc().movingSpeed = 0.001f;  // a slow flight
    Offer();
    fx().Step(30);
    const float elapsed = cc().elapsedTime;
    // 30 frames are 0.5 s.
    EXPECT_GT(elapsed, 0.4f);
    pc().OnAction();
    fx().Step(60);
    // This is the check that shows the pause: even a running clock would reach only 1.5 s by now,
    // short of the 2 s window, and the item would still be there.
    EXPECT_FLOAT_EQ(cc().elapsedTime, elapsed);
    EXPECT_TRUE(cc().catchableSpawned);
    EXPECT_NE(item(), nullptr);
}

TEST_F(CatchableTest, AnItemGoneBeforeTheTapMakesTheTapAJump) {
    Offer();
    // The item goes but the catch stays open, so the tap still enters DoCatch, which finds
    // nothing, closes the catch and jumps instead.
    cc().RemoveCatchable();
    fx().log().Clear();
    pc().OnAction();
    EXPECT_TRUE(fx().log().Contains("DoCatch: catchable==null"));
    EXPECT_TRUE(fx().log().Contains("DoJump"));
    EXPECT_FALSE(pc().canCatchNow);
    EXPECT_FALSE(pc().isGrounded);
    // An item lost in flight is noticed once.
    cc().doingCatch = true;
    // The first frame logs the loss and clears doingCatch, so the second has nothing to report.
    fx().Step(2);
    EXPECT_EQ(fx().log().Count("doingCatch but catchable was null"), 1);
    EXPECT_FALSE(cc().doingCatch);
}

TEST_F(CatchableTest, TheCatchingLessonOffersFlowersOutAndACactusBack) {
    BuildAndStart(LevelFile(), Loc::LONDON, 2);
    pc().playing = false;  // the model stands still meanwhile
    TutorialController& tut = *fx().main().tutCont;
    struct Case {
        GameController::GameMode mode;
        int direction;
        bool bad, overlay;
    };
    const Case cases[] = {
        {GameController::GameMode::ONECITY, 1, false, true},
        {GameController::GameMode::ONECITY, -1, true, false},
        {GameController::GameMode::WORLDTOUR, 1, false, false},
        {GameController::GameMode::WORLDTOUR, -1, true, false},
    };
    // At 0 and 99 the draw would give one kind only, so getting both kinds by direction shows that
    // the lesson overrides the chance.
    for (int chance : {0, 99}) {
        cc().chanceForBad = chance;
        for (const Case& c : cases) {
            fx().gc().gameMode = c.mode;
            pc().direction = c.direction;
            // Closed before each offer, so an overlay seen below was opened by that offer.
            tut.CloseHowToCatch();
            Offer();
            EXPECT_EQ(cc().badCatchable, c.bad) << chance << " " << c.direction;
            EXPECT_EQ(tut.howToCatch->activeSelf(), c.overlay) << chance << " " << c.direction;
        }
    }
    // The loop ends on the way back in World Tour, where no overlay opens; the checks below need
    // the way out in ONECITY.
    pc().direction = 1;
    // The catch tap closes the lesson, and so does the end of the window.
    fx().gc().gameMode = GameController::GameMode::ONECITY;
    Offer();
    ASSERT_TRUE(tut.howToCatch->activeSelf());
    pc().DoCatch();
    EXPECT_FALSE(tut.howToCatch->activeSelf());
    // Lets the first window run out, so the second offer starts afresh. No tap follows that one,
    // so only the end of its window can close the lesson.
    ASSERT_TRUE(StepUntil([&] { return !cc().catchableSpawned; }, 150));
    Offer();
    ASSERT_TRUE(tut.howToCatch->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return !cc().catchableSpawned; }, 150));
    EXPECT_FALSE(tut.howToCatch->activeSelf());
}
