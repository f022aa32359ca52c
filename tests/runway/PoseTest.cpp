// The pose in the real main scene: the pattern offered, recognition results turned into a
// percent and a grade, a success only at the pose spot, the countdown and its timeout, the pose
// routine and the walk back, and the bot drawing the offered pattern through touches.

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bot/AutoPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gesture/DrawDetector.h"
#include "gesture/GesturePatternDraw.h"
#include "gesture/Recognizer.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/PoseScreen.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "scoring/ScoringController.h"
#include "tests/support/GameFixture.h"
#include "ui/PopupWindowGUI.h"

namespace {

using Loc = GameController::Locations;

const eng::Vector4 kRed(1.0f, 0.0f, 0.0f, 1.0f);

// Two straight test runways on the otherwise empty PARIS location (levels 0 and 1):
//   0 (0,0,-6) -> 1 (0,0,-4) -> 2 (0,0,-2) -> 3 (0,0,0) the pose spot.
// The pose screen opens at waypoint 2; the last leg takes 0.8 s at the model's speed.
class PoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx_.emplace();
        RunwayLocation* paris = fx().main().locations[static_cast<size_t>(Loc::PARIS)];
        for (int i = 0; i < 2; ++i) {
            LevelFile f;
            f.name = eng::Cat("PoseRunway", i);
            f.waypoints = {{0, 0, -6}, {0, 0, -4}, {0, 0, -2}, {0, 0, 0}};
            paris->Levels.emplace_back(&BuildLevel(fx().scene(), paris->object(), f, fx().main().templates));
        }
        pc().gesturePatterns = LoadGesturePatterns({"paris_0", "paris_1", "paris_2"});
        ASSERT_EQ(pc().gesturePatterns.size(), 3u);
        pc().onPoseGraded.Subscribe([this](const PlayerController::PoseGrade& g) { poses_.push_back(g); });
        pc().onRunEnded.Subscribe([this](bool won) { ends_.push_back(won); });
    }
    void TearDown() override { fx_.reset(); }

    GameFixture& fx() { return *fx_; }
    PlayerController& pc() { return fx().runner(); }
    eng::Object& screen() { return *fx().main().poseScreen; }
    eng::Label& text() { return *pc().gestureTextResult; }
    eng::ClipPlayer& countdown() { return *fx().main().poseTimer->GetComponent<eng::ClipPlayer>(); }

    void StartRun(int level = 0) { ASSERT_TRUE(fx().StartRun(Loc::PARIS, level)); }
    void ReachLastLeg(int level = 0) {
        StartRun(level);
        ASSERT_TRUE(fx().StepUntil([&] { return pc().walkingToPose; }, 600));
    }
    void ReachPoseSpot(int level = 0) {
        ReachLastLeg(level);
        ASSERT_TRUE(fx().StepUntil([&] { return pc().waitingForPose; }, 600));
    }

    // A recognition of the offered pattern whose score() is s (all three distances alike).
    RecognitionResultPtr Result(float s) {
        auto r = std::make_shared<RecognitionResult>();
        r->gesture = pc().recognizer->patterns.at(0);
        const float d = 50.0f * (1.0f - s);
        r->score = Score{d, d, d};
        return r;
    }

    std::optional<GameFixture> fx_;
    std::vector<PlayerController::PoseGrade> poses_;
    std::vector<bool> ends_;
};

}  // namespace

TEST_F(PoseTest, OpeningTheScreenOffersOneOfTheFirstPatternsAndStartsTheCountdown) {
    ReachLastLeg();
    EXPECT_TRUE(screen().activeInHierarchy());
    EXPECT_EQ(text().text, "Draw the pattern!");
    EXPECT_EQ(text().color, eng::Vector4(1.0f));
    EXPECT_TRUE(countdown().IsPlaying(kPoseCountdownClip));
    EXPECT_FLOAT_EQ(countdown().GetSpeed(kPoseCountdownClip), 10.0f / pc().path->poseTime);
    EXPECT_TRUE(fx().main().gameCont->mainCamera->poseMode);

    // The offer goes to the picture on the screen and to the recognizer's first entry; with three
    // patterns the last one never comes up.
    GesturePatternDraw* shown = screen().GetComponentInChildren<GesturePatternDraw>();
    ASSERT_NE(shown, nullptr);
    std::set<std::string> offered;
    for (int i = 0; i < 60; ++i) {
        pc().OpenPoseScreen();
        ASSERT_EQ(shown->pattern, pc().recognizer->patterns.at(0));
        offered.insert(shown->pattern->id);
    }
    EXPECT_EQ(offered, (std::set<std::string>{"paris_0", "paris_1"}));

    // A single pattern is offered; a location without any says so and offers nothing new.
    pc().gesturePatterns.resize(1);
    pc().OpenPoseScreen();
    EXPECT_EQ(shown->pattern->id, "paris_0");
    pc().gesturePatterns.clear();
    fx().log().Clear();
    pc().OpenPoseScreen();
    EXPECT_TRUE(fx().log().ContainsPart("OpenPoseScreen: no gesture pattern to offer (0 for this location)"));
    EXPECT_EQ(shown->pattern->id, "paris_0");
}

TEST_F(PoseTest, RecognitionScoresBecomeAPercentAndAGrade) {
    ReachPoseSpot();
    ScoringController& score = *fx().main().scoreCont;
    score.bonusPctFromTends = 0.0f;
    struct Case {
        float score;
        int pct;
        const char* text;  // empty: not a pose
        eng::Vector4 color;
        double points;
    };
    const eng::Vector4 yellow(1.0f, 0.92f, 0.016f, 1.0f);
    const eng::Vector4 great(171.0f / 255.0f, 1.0f, 89.0f / 255.0f, 1.0f);
    const eng::Vector4 green(0.0f, 1.0f, 0.0f, 1.0f);
    const Case cases[] = {
        {0.694f, 69, "", kRed, 0},
        {0.696f, 70, "GOOD (70%)", yellow, 30},
        {0.625f, 62, "", kRed, 0},  // 62.5 goes to the even neighbour
        {0.8f, 80, "GREAT! (80%)", great, 40},
        {0.875f, 88, "GREAT! (88%)", great, 40},
        {0.9f, 90, "PERFECT! (90%)", green, 60},  // the edge is PERFECT
        {0.90625f, 91, "PERFECT! (91%)", green, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        pc().waitingForPose = true;  // back at the spot for every row
        pc().doingPoseAnim = false;
        poses_.clear();
        fx().log().Clear();
        const double before = score.curScore;
        pc().OnRecognize(Result(c.score));
        const std::string id = pc().recognizer->patterns.at(0)->id;
        EXPECT_EQ(fx().log().Texts().at(0), eng::Cat("GestureRecognitition OnRecgonize ", id, "\n", c.pct, "%"));
        EXPECT_EQ(text().color, c.color);
        EXPECT_DOUBLE_EQ(score.curScore - before, c.points);
        if (std::string(c.text).empty()) {
            EXPECT_EQ(text().text, "TRY AGAIN");
            EXPECT_TRUE(pc().waitingForPose);
            EXPECT_FALSE(pc().doingPoseAnim);
            EXPECT_TRUE(poses_.empty());
        } else {
            EXPECT_EQ(text().text, c.text);
            EXPECT_FALSE(pc().waitingForPose);
            EXPECT_TRUE(pc().doingPoseAnim);
            ASSERT_EQ(poses_.size(), 1u);
            EXPECT_EQ(poses_[0].patternId, id);
            EXPECT_EQ(poses_[0].percent, c.pct);
        }
        EXPECT_TRUE(pc().playing);
        EXPECT_TRUE(pc().gestureTextAnim->IsPlaying(kPoseTextClip));
    }
}

TEST_F(PoseTest, AFailedRecognitionSaysTryAgainAndTheCountdownGoesOn) {
    ReachPoseSpot();
    fx().log().Clear();
    pc().OnRecognize(RecognitionResult::Empty());
    EXPECT_TRUE(fx().log().Contains("GestureRecognitition OnRecgonize result is Empty"));
    EXPECT_EQ(text().text, "TRY AGAIN");
    EXPECT_EQ(text().color, kRed);
    fx().Step(5);
    EXPECT_TRUE(pc().waitingForPose);
    EXPECT_TRUE(pc().playing);
    EXPECT_TRUE(screen().activeInHierarchy());
    EXPECT_TRUE(countdown().IsPlaying(kPoseCountdownClip));
}

TEST_F(PoseTest, ASuccessWhileStillWalkingIsIgnored) {
    ReachLastLeg();
    pc().OnRecognize(Result(0.95f));
    EXPECT_TRUE(poses_.empty());
    EXPECT_EQ(text().text, "Draw the pattern!");
    EXPECT_TRUE(pc().walkingToPose);
    EXPECT_FALSE(pc().doingPoseAnim);
    // The model still arrives and waits for the pose, which then counts.
    ASSERT_TRUE(fx().StepUntil([&] { return pc().waitingForPose; }, 600));
    pc().OnRecognize(Result(0.95f));
    ASSERT_EQ(poses_.size(), 1u);
    EXPECT_EQ(text().text, "PERFECT! (95%)");
}

TEST_F(PoseTest, ASuccessfulPoseClosesTheScreenAndTheModelWalksBackToWin) {
    ReachPoseSpot();
    // The countdown would end half-way through the pose: it must not cost the run.
    countdown().SetTime(kPoseCountdownClip, 9.9f);
    pc().OnRecognize(Result(0.85f));
    EXPECT_FALSE(fx().main().poseTimer->activeSelf());  // hidden at once: the countdown stops
    EXPECT_FALSE(countdown().IsPlaying(kPoseCountdownClip));
    eng::Animator& model = *pc().playerAnimCtrl;
    fx().Step(60);  // 1 s: still standing
    EXPECT_FALSE(model.GetCurrentAnimatorStateInfo(0).IsName("Pose"));
    fx().Step(45);  // past 1.5 s: the pose starts, the screen has faded out
    EXPECT_TRUE(model.GetCurrentAnimatorStateInfo(0).IsName("Pose") || model.GetNextAnimatorStateInfo(0).IsName("Pose"));
    EXPECT_TRUE(pc().poseScreenAnimCtrl->GetCurrentAnimatorStateInfo(0).IsName(kPoseFadeOutState));
    EXPECT_TRUE(screen().activeSelf());
    fx().Step(60);  // past 2.5 s
    EXPECT_FALSE(screen().activeSelf());
    EXPECT_TRUE(fx().main().poseTimer->activeSelf());
    EXPECT_FLOAT_EQ(pc().timerImg->fillAmount, 1.0f);
    EXPECT_FALSE(fx().main().gameCont->mainCamera->poseMode);

    ASSERT_TRUE(fx().StepUntil([&] { return !ends_.empty(); }, 60 * 30));
    EXPECT_EQ(ends_, (std::vector<bool>{true}));
    EXPECT_EQ(pc().reasonForLoss, "FallInGap");
    EXPECT_FALSE(fx().log().Contains("Time Ran Out"));
}

TEST_F(PoseTest, TheCountdownEndingWhileWalkingLosesTheRunLater) {
    struct Case {
        int level;
        int framesToLoss;  // 2 s on a location's first level, else 1.5 s
    };
    for (const Case c : {Case{0, 120}, Case{1, 90}}) {
        SCOPED_TRACE(c.level);
        SetUp();
        StartRun(c.level);
        pc().path->poseTime = 0.4f;  // runs out half-way along the last leg
        ASSERT_TRUE(fx().StepUntil([&] { return pc().walkingToPose; }, 600));
        const int64_t opened = fx().runtime().frameCount();
        ASSERT_TRUE(fx().StepUntil([&] { return pc().reasonForLoss == "PoseTimeout"; }, 120));
        const int64_t lasted = fx().runtime().frameCount() - opened;
        EXPECT_GE(lasted, 23);  // 0.4 s of a 10 s countdown at speed 25
        EXPECT_LE(lasted, 26);
        EXPECT_TRUE(pc().walkingToPose);
        EXPECT_FALSE(pc().playing);
        EXPECT_FALSE(pc().waitingForPose);
        EXPECT_EQ(text().text, "Time Ran Out");
        EXPECT_EQ(text().color, kRed);

        fx().Step(c.framesToLoss - 3);
        EXPECT_TRUE(ends_.empty());
        EXPECT_FALSE(screen().activeSelf());  // closed after 1.1 s
        EXPECT_FALSE(fx().main().gameCont->mainCamera->poseMode);
        fx().Step(5);
        EXPECT_EQ(ends_, (std::vector<bool>{false}));
        EXPECT_EQ(pc().reasonForLoss, "PoseTimeout");
        TearDown();
        ends_.clear();
    }
}

TEST_F(PoseTest, ACountdownEndAfterASuccessOrAfterTheRunEndedDoesNothing) {
    ReachPoseSpot();
    pc().OnRecognize(Result(0.95f));
    pc().OnPoseTimeout();
    EXPECT_TRUE(pc().playing);
    EXPECT_EQ(pc().reasonForLoss, "FallInGap");
    EXPECT_EQ(text().text, "PERFECT! (95%)");

    // A run that ended otherwise while the screen was up (a fall on the last leg) is not lost
    // a second time when the countdown then ends.
    TearDown();
    SetUp();
    ReachLastLeg();
    pc().playing = false;
    ASSERT_TRUE(fx().StepUntil([&] { return !screen().activeSelf(); }, 60 * 10));
    EXPECT_TRUE(fx().log().Contains("OnPoseTimeout: the run is over already"));
    fx().Step(180);
    EXPECT_TRUE(ends_.empty());
    EXPECT_EQ(pc().reasonForLoss, "FallInGap");
}

TEST_F(PoseTest, AContinueAfterAFallOnTheLastLegStartsWithTheScreenClosed) {
    StartRun(1);
    pc().path->poseTime = 5.0f;  // outlasts the fall, the game-over screen and half the next run
    ASSERT_TRUE(fx().StepUntil([&] { return pc().walkingToPose; }, 600));
    ASSERT_TRUE(countdown().IsPlaying(kPoseCountdownClip));
    // Off the runway's side on the last leg: the fall ends the run 2 s later.
    pc().object().SetPosition({6.0f, -3.0f, -1.0f});
    ASSERT_TRUE(fx().StepUntil([&] { return !ends_.empty(); }, 60 * 3));
    ASSERT_EQ(ends_, (std::vector<bool>{false}));
    ASSERT_EQ(fx().gc().gameState, GameState::GameOver);
    ASSERT_TRUE(screen().activeSelf());  // the countdown of the lost run still runs behind

    fx().gc().LoseGameContinueFree();
    EXPECT_TRUE(pc().playing);
    EXPECT_FALSE(screen().activeSelf());
    EXPECT_FALSE(countdown().IsPlaying(kPoseCountdownClip));
    EXPECT_FALSE(fx().main().gameCont->mainCamera->poseMode);

    // Well past the old countdown's end the new run stands at the pose spot under a countdown of
    // its own, started afresh on its own last leg.
    fx().Step(60 * 3);
    EXPECT_TRUE(pc().playing);
    EXPECT_TRUE(pc().waitingForPose);
    EXPECT_EQ(pc().reasonForLoss, "FallInGap");
    EXPECT_EQ(ends_.size(), 1u);
    EXPECT_FALSE(fx().log().Contains("Time Ran Out"));
    EXPECT_TRUE(countdown().IsPlaying(kPoseCountdownClip));
}

TEST_F(PoseTest, TheBotDrawsTheOfferedPatternOnTheDrawingArea) {
    fx().Step();
    const AutoPlayResult r = PlayLevelWithBot(fx().runtime(), fx().main(), Loc::PARIS, 0, 60.0);
    ASSERT_TRUE(r.won) << SummaryLine(r);
    ASSERT_EQ(r.poses.size(), 1u) << SummaryLine(r);
    const std::string offered = pc().recognizer->patterns.at(0)->id;
    EXPECT_EQ(r.poses[0].rfind(offered + " ", 0), 0u) << r.poses[0];
    EXPECT_NE(SummaryLine(r).find(" pose=" + r.poses[0] + " "), std::string::npos) << SummaryLine(r);
    // The strokes came through the drawing area, not a shortcut.
    EXPECT_FALSE(pc().drawDetector->data.lines.empty());
    EXPECT_TRUE(fx().log().ContainsPart("GestureRecognitition OnRecgonize " + offered + "\n"));
}

// ------------------------------------------------------------------ the model's side of the pose

TEST_F(PoseTest, AtTheSpotTheModelTurnsToFaceTheCameraAndStrikesThePatternsOwnPose) {
    ReachPoseSpot();
    const eng::Object& model = pc().object();
    auto facingCamera = [&] {
        eng::Vector3 to = fx().main().gameCont->mainCamera->object().position() - model.position();
        to.y = 0.0f;
        return glm::dot(model.forward(), eng::Normalized(to));
    };
    EXPECT_LT(facingCamera(), 0.0f) << "arrives with her back to the camera";
    fx().Step(45);  // the turn takes 0.6 s
    EXPECT_GT(facingCamera(), 0.99f);

    // Each offered pattern strikes its own pose: the style the scene's table gives it.
    const std::string offered = pc().recognizer->patterns.at(0)->id;
    ASSERT_TRUE(pc().poseStyles.count(offered)) << offered;
    eng::Animator& anim = *pc().playerAnimCtrl;
    pc().OnRecognize(Result(0.95f));
    ASSERT_TRUE(fx().StepUntil([&] { return anim.GetCurrentAnimatorStateInfo(0).IsName("Pose"); }, 200));
    EXPECT_EQ(anim.GetInteger(eng::kPoseStyleParameter), pc().poseStyles.at(offered));
    fx().Step(20);
    EXPECT_GT(facingCamera(), 0.99f) << "she holds her pose facing the camera";
    // Walking back, she is already facing the way she goes.
    ASSERT_TRUE(fx().StepUntil([&] { return pc().direction < 0 && !pc().doingPoseAnim; }, 60 * 5));
    fx().Step(10);
    EXPECT_GT(glm::dot(model.forward(), eng::Vector3(0.0f, 0.0f, -1.0f)), 0.99f);
}

TEST_F(PoseTest, AFailedDrawingShakesHerHeadAndATimeoutDropsHerShoulders) {
    ReachPoseSpot();
    eng::Animator& anim = *pc().playerAnimCtrl;
    const int reaction = anim.GetLayerIndex("Reaction");
    ASSERT_GE(reaction, 0);
    pc().OnRecognize(RecognitionResult::Empty());
    fx().Step(2);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(reaction).IsName("HeadShake") ||
                anim.GetNextAnimatorStateInfo(reaction).IsName("HeadShake"));
    EXPECT_EQ(text().text, "TRY AGAIN");

    // The countdown ends: not the fall of a missed turn, a reaction of her own.
    countdown().SetTime(kPoseCountdownClip, 9.99f);
    ASSERT_TRUE(fx().StepUntil([&] { return pc().reasonForLoss == "PoseTimeout"; }, 30));
    ASSERT_TRUE(fx().StepUntil([&] { return anim.GetCurrentAnimatorStateInfo(0).IsName("PoseTimedOut"); }, 60));
    fx().Step(10);
    const auto* rig = pc().object().GetComponentInChildren<eng::ProceduralRig>();
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->motion(), eng::RigMotion::Dismay);
}

TEST_F(PoseTest, RecognitionWaitsForEveryStrokeOfThePatternAndTheScreenSaysWhichStrokeIsNext) {
    pc().gesturePatterns = LoadGesturePatterns({"paris_0"});  // the tower: two strokes
    ReachPoseSpot();
    // The fixture plays offline: its "Offline" popup would take the finger.
    for (PopupWindowGUI* popup : fx().scene().FindAllOfType<PopupWindowGUI>()) popup->OnOK();
    fx().Step();
    DrawDetector& draw = *fx().main().drawDetector;
    EXPECT_EQ(draw.MinLines(), 2);
    EXPECT_EQ(draw.MaxLines(), 2);
    const eng::Label* hint = screen().FindDescendant("StrokeText")->GetComponent<eng::Label>();
    EXPECT_EQ(hint->text, "Stroke 1 of 2");

    // Strokes that are no tower, across a square in the middle of the drawing area (two long
    // strokes across a wide area come close enough to the tower's to pass as one).
    const eng::Rect whole = eng::ScreenRectOf(draw.object());
    const float side = std::min(whole.size().x, whole.size().y);
    const eng::Vector2 corner = whole.min + (whole.size() - eng::Vector2(side)) * 0.5f;
    const auto stroke = [&](float y) {
        fx().Swipe(corner + side * eng::Vector2(0.2f, y), corner + side * eng::Vector2(0.8f, y), 6);
    };
    constexpr const char* kEmpty = "GestureRecognitition OnRecgonize result is Empty";
    fx().log().Clear();
    stroke(0.3f);
    fx().Step(30);
    EXPECT_EQ(fx().log().Count(kEmpty), 0) << "one stroke of two is not judged";
    EXPECT_EQ(text().text, "Draw the pattern!");
    EXPECT_EQ(hint->text, "Stroke 2 of 2");

    stroke(0.6f);
    ASSERT_TRUE(fx().StepUntil([&] { return fx().log().Count(kEmpty) > 0; }, 300));
    fx().Step(30);
    EXPECT_EQ(fx().log().Count(kEmpty), 1) << "the whole drawing, once";
    EXPECT_EQ(text().text, "TRY AGAIN");
    EXPECT_EQ(hint->text, "Stroke 1 of 2");

    // The next stroke starts a new drawing: alone, it is not judged with the old ones.
    stroke(0.45f);
    fx().Step(30);
    EXPECT_EQ(draw.data.lines.size(), 1u);
    EXPECT_EQ(fx().log().Count(kEmpty), 1);
    EXPECT_EQ(hint->text, "Stroke 2 of 2");

    // A one-stroke pattern offered next: one stroke is a whole drawing.
    pc().gesturePatterns = LoadGesturePatterns({"paris_1"});  // the heart, closed
    pc().OpenPoseScreen();
    fx().Step();
    EXPECT_EQ(draw.MinLines(), 1);
    EXPECT_EQ(draw.MaxLines(), 1);
    EXPECT_EQ(hint->text, "In one stroke");
}
