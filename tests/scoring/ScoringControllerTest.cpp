/*
 * Drives a ScoringController through its award methods and checks three results: the score and
 * follower totals, the displayed numbers that chase them, and the HUD's dirty flag. An award
 * changes both totals at once, with gains raised by the trend bonus and each total held at zero or
 * above. The displayed values move when the scene steps, counting up over several frames but
 * dropping in one. StartGame resets the totals and works out the bonus afresh, so most tests call
 * it before the first award. The last test feeds in title data through the GameController and
 * follows it to the amounts and the bonus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/GameController.h"
#include "scoring/FashionTrendController.h"
#include "scoring/ScoringController.h"
#include "ui/GameGUI.h"

namespace {

using Mode = GameController::GameMode;
using Award = void (ScoringController::*)();

// A scoring controller wired to a controller and HUD that never run (their object is inactive),
// so only the HUD's dirty flag is seen.
struct ScoringWorld {
    eng::Scene scene;
    GameController* game = nullptr;
    GameGUI* hud = nullptr;
    ScoringController* scoring = nullptr;

    // The scoring object has no direct link to the HUD here; it is reached through gameCont and
    // its gameGUI. The link back, scoreCont, gives the game controller the object whose amounts
    // title data replaces.
    explicit ScoringWorld(float frameSeconds = 0.1f) {
        // Steps of a tenth of a second keep the catch-up arithmetic in round numbers.
        scene.time().fixedDeltaTime = frameSeconds;
        eng::Object& hub = scene.CreateObject("Game");
        hub.SetActive(false);
        game = hub.AddComponent<GameController>();
        hud = hub.AddComponent<GameGUI>();
        game->gameGUI = eng::Ref<GameGUI>(hud);
        scoring = scene.CreateObject("Scoring").AddComponent<ScoringController>();
        scoring->gameCont = eng::Ref<GameController>(game);
        game->scoreCont = eng::Ref<ScoringController>(scoring);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step();
    }
};

}  // namespace

TEST(ScoringAwards, EachEventAddsItsOwnField) {
    ScoringWorld w;
    ScoringController& s = *w.scoring;
    // Distinct amounts, so an event wired to the wrong field shows.
    struct Case {
        const char* name;
        Award award;
        // Holding a pointer to the member, not a value, lets one loop both write the amount and
        // read it back.
        int32_t ScoringController::*field;
    };
    const std::vector<Case> cases = {
        {"PassedPointNoTurnRequired", &ScoringController::PassedPointNoTurnRequired, &ScoringController::scoreWalk},
        {"CorrectTurn", &ScoringController::CorrectTurn, &ScoringController::scoreTurn},
        {"CorrectTurnPerfect", &ScoringController::CorrectTurnPerfect, &ScoringController::scoreTurnPerfect},
        {"CorrectTurnGreat", &ScoringController::CorrectTurnGreat, &ScoringController::scoreTurnGreat},
        {"CorrectTurnGood", &ScoringController::CorrectTurnGood, &ScoringController::scoreTurnGood},
        {"CorrectPose", &ScoringController::CorrectPose, &ScoringController::scorePose},
        {"PerfectPose", &ScoringController::PerfectPose, &ScoringController::scorePosePerfect},
        {"GreatPose", &ScoringController::GreatPose, &ScoringController::scorePoseGreat},
        {"GoodPose", &ScoringController::GoodPose, &ScoringController::scorePoseGood},
        {"JumpedOverObstacle", &ScoringController::JumpedOverObstacle, &ScoringController::scoreJump},
        {"HitObstacle", &ScoringController::HitObstacle, &ScoringController::scoreHitObstacle},
        {"DidCatch", &ScoringController::DidCatch, &ScoringController::scoreCatch},
        {"BadCatch", &ScoringController::BadCatch, &ScoringController::scoreBadCatch},
        {"MissedCatch", &ScoringController::MissedCatch, &ScoringController::scoreMissedCatch},
        {"NoBadCatch", &ScoringController::NoBadCatch, &ScoringController::scoreNoBadCatch},
    };
    // The amounts run from 101 to 115. Making the loss fields positive as well matters: a negative
    // amount on a score of 0 would be clamped to 0 and hide which field was used.
    for (size_t i = 0; i < cases.size(); ++i) s.*(cases[i].field) = 101 + static_cast<int32_t>(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting puts the score back to 0 and the followers to 1000, so each award is measured
        // alone.
        s.StartGame(Mode::ONECITY, 1000);
        (s.*(c.award))();
        EXPECT_EQ(s.curScore, s.*(c.field));
        EXPECT_EQ(s.curFollowers, 1000 + s.*(c.field));
    }
}

// The amounts a controller starts with, which play wherever title data names none.
TEST(ScoringAwards, TheDefaultAmountsAreTheAwardTable) {
    struct Case {
        const char* name;
        Award award;
        double points;
    };
    const Case cases[] = {
        {"walk", &ScoringController::PassedPointNoTurnRequired, 5},
        {"ungraded turn", &ScoringController::CorrectTurn, 10},
        {"PERFECT turn", &ScoringController::CorrectTurnPerfect, 30},
        {"GREAT turn", &ScoringController::CorrectTurnGreat, 20},
        {"GOOD turn", &ScoringController::CorrectTurnGood, 10},
        {"ungraded pose", &ScoringController::CorrectPose, 50},
        {"PERFECT pose", &ScoringController::PerfectPose, 60},
        {"GREAT pose", &ScoringController::GreatPose, 40},
        {"GOOD pose", &ScoringController::GoodPose, 30},
        {"jump", &ScoringController::JumpedOverObstacle, 35},
        {"obstacle hit", &ScoringController::HitObstacle, -35},
        {"catch", &ScoringController::DidCatch, 50},
        {"bad catch", &ScoringController::BadCatch, -35},
        {"missed catch", &ScoringController::MissedCatch, -20},
        {"cactus let by", &ScoringController::NoBadCatch, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case leaves the amounts at their initial values, which is what this
        // test reads.
        ScoringWorld w;
        ScoringController& s = *w.scoring;
        s.StartGame(Mode::ONECITY, 0);
        s.AddScore(100, 0);  // room for the losses
        (s.*(c.award))();
        EXPECT_EQ(s.curScore, 100 + c.points);
    }
    ScoringWorld w;
    EXPECT_FLOAT_EQ(w.scoring->bonusPctPerTrendMatch, 0.1f);
}

TEST(ScoringAwards, TrendBonusScalesOnlyGainsAndTruncates) {
    struct Case {
        const char* name;
        int32_t matches;
        Award award;
        double startScore;
        // This is the change caused by the award under test, bonus included, not the final score.
        double expectedDelta;
    };
    // Each match adds a tenth. A walk with three matches earns 5 * 0.3 = 1.5, cut to 1, so 6 in
    // all; with one match the 0.5 is cut to nothing. Losses pass through unscaled.
    const std::vector<Case> cases = {
        {"no matches: walk", 0, &ScoringController::PassedPointNoTurnRequired, 100, 5},
        {"no matches: obstacle", 0, &ScoringController::HitObstacle, 100, -35},
        {"three matches: catch 50 + 15", 3, &ScoringController::DidCatch, 100, 65},
        {"three matches: walk 5 + 1.5 truncated", 3, &ScoringController::PassedPointNoTurnRequired, 100, 6},
        {"three matches: obstacle not scaled", 3, &ScoringController::HitObstacle, 100, -35},
        {"three matches: missed catch not scaled", 3, &ScoringController::MissedCatch, 100, -20},
        {"one match: walk 0.5 truncates to nothing", 1, &ScoringController::PassedPointNoTurnRequired, 100, 5},
        {"two matches: perfect pose 60 + 12", 2, &ScoringController::PerfectPose, 100, 72},
        {"three matches: perfect turn 30 + 9", 3, &ScoringController::CorrectTurnPerfect, 100, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoringWorld w;
        ScoringController& s = *w.scoring;
        s.SetNumTrendMatches(c.matches);
        s.StartGame(Mode::ONECITY, 0);
        // This opening amount is a gain too, so it is scaled as well: with three matches 100
        // becomes 130. That is why the change is measured from the score read afterwards and not
        // from startScore.
        s.AddScore(static_cast<int32_t>(c.startScore), 0);
        const double before = s.curScore;
        (s.*(c.award))();
        EXPECT_EQ(s.curScore - before, c.expectedDelta);
    }
}

TEST(ScoringAwards, ZeroAwardsAreNeverScaled) {
    ScoringWorld w;
    ScoringController& s = *w.scoring;
    s.bonusPctPerTrendMatch = -1.0f;  // even a bonus that would subtract leaves 0 alone
    s.SetNumTrendMatches(3);
    s.StartGame(Mode::ONECITY, 10);
    s.AddScore(0, 0);
    EXPECT_EQ(s.curScore, 0);
    EXPECT_EQ(s.curFollowers, 10);
}

TEST(ScoringAwards, AbsurdBonusSaturatesInsteadOfOverflowing) {
    ScoringWorld w;
    ScoringController& s = *w.scoring;
    s.bonusPctPerTrendMatch = 1e30f;
    s.SetNumTrendMatches(1);
    s.StartGame(Mode::ONECITY, 0);
    s.AddScore(50, 0);
    // The bonus of 50 * 1e30 is held at the largest 32-bit value before it is added. The sum,
    // 2147483697, no longer fits in 32 bits, so the total itself must be kept in a wider type.
    EXPECT_EQ(s.curScore, 50.0 + 2147483647.0);
}

TEST(ScoringAwards, BonusFollowsTheLastStartOrMatchCount) {
    ScoringWorld w;
    ScoringController& s = *w.scoring;
    s.SetNumTrendMatches(3);
    EXPECT_FLOAT_EQ(s.bonusPctFromTends, 0.3f);

    // A new fraction alone changes nothing until the count is set or a run starts.
    s.bonusPctPerTrendMatch = 0.2f;
    EXPECT_FLOAT_EQ(s.bonusPctFromTends, 0.3f);
    // Starting a run keeps the match count of 3 and multiplies it by the new fraction, 3 * 0.2 =
    // 0.6.
    s.StartGame(Mode::WORLDTOUR, 0);
    EXPECT_EQ(s.gameMode, Mode::WORLDTOUR);
    EXPECT_FLOAT_EQ(s.bonusPctFromTends, 0.6f);

    // Mid-level: the next award already uses the new count.
    s.DidCatch();
    // 50 for the catch plus 50 * 0.6 = 30.
    EXPECT_EQ(s.curScore, 80);
    s.SetNumTrendMatches(2);
    s.DidCatch();
    // Two matches give 0.4, so this catch is worth 50 + 20, while the points already earned stay
    // as they were.
    EXPECT_EQ(s.curScore, 80 + 70);
}

TEST(ScoringClamping, ScoreAndFollowersStopAtZeroEachOnItsOwn) {
    ScoringWorld w;
    ScoringController& s = *w.scoring;
    s.StartGame(Mode::ONECITY, 1000);
    s.AddScore(10, 0);
    ASSERT_EQ(s.curScore, 10);
    ASSERT_EQ(s.curFollowers, 1010);

    s.HitObstacle();
    // 10 - 35 would be -25 and is held at 0, while the followers lose the full 35, from 1010 to
    // 975.
    EXPECT_EQ(s.curScore, 0);
    EXPECT_EQ(s.curFollowers, 975);
    s.DidCatch();
    // The part of the loss that was cut off is forgotten, so the next gain counts from 0 and not
    // from -25.
    EXPECT_EQ(s.curScore, 50);
    EXPECT_EQ(s.curFollowers, 1025);

    // Now the followers are the ones to run out: 20 - 35 stops at 0, and the catch then brings
    // them to 50.
    s.StartGame(Mode::ONECITY, 20);
    s.HitObstacle();
    EXPECT_EQ(s.curScore, 0);
    EXPECT_EQ(s.curFollowers, 0);
    s.DidCatch();
    EXPECT_EQ(s.curFollowers, 50);
}

TEST(ScoringDisplay, StartShowsFollowersAtOnceAndScoreZero) {
    ScoringWorld w;
    ScoringController& s = *w.scoring;
    s.StartGame(Mode::ONECITY, 500);
    s.DidCatch();
    // Two seconds are enough for the display to catch up, so the restart has a non-zero score on
    // show to clear.
    w.Step(20);
    s.StartGame(Mode::ONECITY, 12345);
    EXPECT_EQ(s.displayFollowers, 12345);
    EXPECT_EQ(s.displayScore, 0);
    EXPECT_EQ(s.curScore, 0);
    // A rate left over from the previous run could move the numbers in the step below.
    EXPECT_EQ(s.displayCatchupRate, 0);
    w.Step();
    EXPECT_EQ(s.displayFollowers, 12345);
    EXPECT_EQ(s.displayScore, 0);
}

TEST(ScoringDisplay, GainsCountUpAtTwiceTheGapAndStopExactlyOnTarget) {
    ScoringWorld w(0.1f);
    ScoringController& s = *w.scoring;
    s.StartGame(Mode::ONECITY, 1000);
    s.AddScore(100, 0);
    // The rate is per second and twice the gap of 100. At 0.1 s a step that is 20 points a frame,
    // so the count takes five frames. It is set by the award, before the display has moved.
    EXPECT_EQ(s.displayCatchupRate, 200);
    EXPECT_EQ(s.displayScore, 0);

    for (int frame = 1; frame <= 4; ++frame) {
        w.Step();
        // The step length is a float, so the values on the way may carry a small rounding error
        // and get a tolerance.
        EXPECT_NEAR(s.displayScore, 20.0 * frame, 1e-4) << "frame " << frame;
        EXPECT_NEAR(s.displayFollowers, 1000 + 20.0 * frame, 1e-4) << "frame " << frame;
    }
    w.Step();
    // The fifth frame must land on the total itself, with no rounding left over, hence the exact
    // comparison.
    EXPECT_EQ(s.displayScore, 100);
    EXPECT_EQ(s.displayFollowers, 1100);
    // Further steps must not carry the numbers past the target.
    w.Step(3);
    EXPECT_EQ(s.displayScore, 100);
    EXPECT_EQ(s.displayFollowers, 1100);
}

TEST(ScoringDisplay, AnAwardOnTheWaySetsTheRateFromTheNewGap) {
    ScoringWorld w(0.1f);
    ScoringController& s = *w.scoring;
    s.StartGame(Mode::ONECITY, 0);
    s.AddScore(100, 0);
    w.Step(2);
    // The first rate, 200 a second, has covered 40 of the 100 points after two steps.
    ASSERT_NEAR(s.displayScore, 40, 1e-4);
    s.AddScore(90, 0);  // gap 190 - 40 = 150
    // The new rate is twice the whole remaining gap; it is not added to the 200 that was running.
    EXPECT_NEAR(s.displayCatchupRate, 300, 1e-3);
    w.Step();
    // 300 a second for 0.1 s adds 30 to the 40 already shown.
    EXPECT_NEAR(s.displayScore, 70, 1e-3);
}

TEST(ScoringDisplay, LossesShowInTheSameFrame) {
    ScoringWorld w(0.1f);
    ScoringController& s = *w.scoring;
    s.StartGame(Mode::ONECITY, 1000);
    s.AddScore(100, 0);
    // Ten steps bring the display level with the totals, so the drop below starts from settled
    // numbers.
    w.Step(10);
    ASSERT_EQ(s.displayScore, 100);
    s.HitObstacle();
    w.Step();
    // One step takes the display from 100 straight to 65. At a rate of twice the gap it would have
    // been at 93.
    EXPECT_EQ(s.displayScore, 65);
    EXPECT_EQ(s.displayFollowers, 1065);
}

TEST(ScoringDisplay, TheHudRedrawsOnlyWhileSomethingChanges) {
    ScoringWorld w(0.1f);
    ScoringController& s = *w.scoring;
    s.StartGame(Mode::ONECITY, 0);
    // The flag is cleared by hand before each check, so that a later true can come from nothing
    // but the action in between.
    w.hud->dirty = false;
    s.DidCatch();
    // The award marks the HUD itself, before a step has run.
    EXPECT_TRUE(w.hud->dirty);

    w.hud->dirty = false;
    w.Step();
    EXPECT_TRUE(w.hud->dirty);  // counting up

    // A gap of 50 closes at 10 a frame, so ten steps are more than the count needs.
    w.Step(10);
    w.hud->dirty = false;
    w.Step();
    EXPECT_FALSE(w.hud->dirty);  // caught up: nothing to redraw
}

TEST(ScoringDisplay, WorksWithoutAHud) {
    eng::Scene scene;
    scene.time().fixedDeltaTime = 0.1f;
    // With no gameCont set there is no way to a HUD, and both awarding and counting up have to
    // work regardless.
    ScoringController& s = *scene.CreateObject("Scoring").AddComponent<ScoringController>();
    s.StartGame(Mode::ONECITY, 0);
    s.DidCatch();
    scene.Step();
    EXPECT_EQ(s.curScore, 50);
    EXPECT_GT(s.displayScore, 0);
}

TEST(ScoringTuning, TitleDataReplacesAmountsAndBonusFraction) {
    ScoringWorld w;
    FashionTrendController* trends = w.scene.CreateObject("Trends").AddComponent<FashionTrendController>();
    // This link must be set before the title data arrives, since the trend change rate is handed
    // on through it.
    w.game->ftCont = eng::Ref<FashionTrendController>(trends);
    ScoringController& s = *w.scoring;
    s.scoreWalk = 99;  // a scene value the record's default replaces

    TitleDataMap data;
    // ScoreWalk is left out on purpose, to show that an absent key brings back the default of 5
    // and does not keep the 99 set above.
    data["TitleData"] = R"({"ScoreCatch": 70, "ScoreHitObstacle": -50, "BonusPctPerTrendMatch": 0.2,
                           "WorldTourFashionTrendChangeRate": 5})";
    w.game->OnGotTitleData(data);

    EXPECT_EQ(s.scoreCatch, 70);
    EXPECT_EQ(s.scoreHitObstacle, -50);
    EXPECT_EQ(s.scoreWalk, 5);
    EXPECT_FLOAT_EQ(s.bonusPctPerTrendMatch, 0.2f);
    EXPECT_EQ(trends->wtChangeRate, 5);

    // Setting the count after the title data makes the bonus use the new fraction of 0.2.
    s.SetNumTrendMatches(1);
    s.StartGame(Mode::ONECITY, 0);
    s.DidCatch();
    EXPECT_EQ(s.curScore, 84);  // 70 + 14
}
