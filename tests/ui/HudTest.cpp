// The HUD's counters and bonus line, and the game-over screen's labels, hooks and reset, on the
// real main scene.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "runway/PlayerController.h"
#include "scoring/ScoringController.h"
#include "tests/support/GameFixture.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LocationCompletedGUI.h"

namespace {

using Loc = GameController::Locations;

// Three frames pass before a test touches anything, so the start-up is over and cannot overwrite
// the values the test sets.
struct HudWorld {
    GameFixture fx;
    HudWorld() { fx.Step(3); }
    GameGUI& hud() { return *fx.main().hud; }
    GameOverGUI& over() { return *fx.main().gameOver; }
};

// Both setters write to the same bonus text, so whichever was called last decides what the line
// and its caption show.
TEST(Hud, TheBonusLineShowsMultipliersOrTheTrendPercent) {
    HudWorld w;
    struct Multipliers {
        int base, bonus;
        const char* text;
    };
    // The bonus is shown beside the base and not added to it: 4 and 2 give "x4" and "(+2)". A
    // negative bonus is shown as +0 in red, just like zero; green needs at least 1.
    for (const Multipliers& c : {Multipliers{12, 0, "Coinz x12<color=red> (+0)"}, Multipliers{12, -3, "Coinz x12<color=red> (+0)"},
                                 Multipliers{12, 1, "Coinz x12<color=green> (+1)"}, Multipliers{4, 2, "Coinz x4<color=green> (+2)"}}) {
        w.hud().SetCoinzMultipliers(c.base, c.bonus);
        EXPECT_EQ(w.hud().ftBonusText->text, c.text);
    }
    struct Percent {
        int pct;
        const char* text;
    };
    // Zero and negative percentages share the red "+0%"; a positive one is printed plainly, with
    // neither colour nor plus sign.
    for (const Percent& c : {Percent{0, "<color=red>+0%"}, Percent{-5, "<color=red>+0%"}, Percent{20, "20%"}, Percent{16, "16%"}}) {
        w.hud().SetFashionTrendBonusPct(c.pct);
        EXPECT_EQ(w.hud().ftBonusText->text, c.text);
    }
    // The caption says what the number is about.
    w.hud().SetCoinzMultipliers(12, 0);
    EXPECT_EQ(w.hud().ftBonusCaption->text, "Coinz per pickup");
    w.hud().SetFashionTrendBonusPct(10);
    EXPECT_EQ(w.hud().ftBonusCaption->text, "Trend bonus");
    w.hud().SetLevelName("WT-7");
    EXPECT_EQ(w.hud().levelNameText->text, "WT-7");
}

TEST(Hud, CountersRedrawOnlyWhilePlayingAndCatchUpOnTheFirstPlayingFrame) {
    HudWorld w;
    GameGUI& hud = w.hud();
    ScoringController& score = *w.fx.main().scoreCont;
    GameController& gc = w.fx.gc();
    hud.scoreText->text = "old";
    gc.playerData.coins = 1200;
    gc.playerData.bonusCoinz = 36;
    score.displayScore = 1234567.0;
    // Outside a run the mark must survive the frames untouched. If it were cleared here, the first
    // playing frame would have no reason to redraw and would leave old numbers on the HUD.
    hud.dirty = true;
    w.fx.Step(5);
    EXPECT_EQ(hud.scoreText->text, "old");
    EXPECT_TRUE(hud.dirty);

    ASSERT_TRUE(w.fx.StartRun(Loc::LONDON, 1));
    // The level start reset the run's score; the shown values catch up with these.
    score.curScore = score.displayScore = 1234567.0;
    // The current and displayed values are set equal, so no counting up is left that could change
    // the numbers during the next frame.
    score.curFollowers = score.displayFollowers = 98765.4;
    hud.dirty = true;
    w.fx.Step();
    EXPECT_EQ(hud.scoreText->text, "1,234,567");
    EXPECT_EQ(hud.followersText->text, "98,765");
    // The sum of the 1200 coins and the 36 bonus Coinz set before the run, so both have outlived
    // the level start. This counter has no thousands separator, unlike the other two.
    EXPECT_EQ(hud.currencyText->text, "1236");  // picked up in this level, shown at once
    EXPECT_FALSE(hud.dirty);

    // Nothing redraws until someone marks the counters again.
    score.curScore = score.displayScore = 5.0;
    // The score is now 5, but the mark was cleared by the last redraw, so the old text has to
    // stay.
    w.fx.Step();
    EXPECT_EQ(hud.scoreText->text, "1,234,567");
}

TEST(GameOverScreen, PricesAndTheBestScore) {
    HudWorld w;
    GameOverGUI& over = w.over();
    // The price goes to both continue labels, whichever of them is showing. The best score is
    // rounded to a whole number, 1234567.5 becoming 1,234,568, and the flag before it decides
    // whether it is shown: with false, the 99.0 below leaves the label disabled and empty.
    over.UpdateGUI(16, true, 1234567.5);
    EXPECT_EQ(over.costToContinueObject->text, "16  <sprite=0>");
    EXPECT_EQ(over.costToContinueCenteredObject->text, "16  <sprite=0>");
    EXPECT_TRUE(over.yourBestScore->enabled());
    EXPECT_EQ(over.yourBestScore->text, "Your Best:\n<color=#EFBF2C><size=90>1,234,568");
    over.UpdateGUI(4, false, 99.0);
    EXPECT_EQ(over.costToContinueObject->text, "4  <sprite=0>");
    EXPECT_FALSE(over.yourBestScore->enabled());
    EXPECT_EQ(over.yourBestScore->text, "");
}

TEST(GameOverScreen, SaysWhyTheRunWasLostAndWhatItScored) {
    struct Case {
        const char* reason;
        const char* text;
    };
    // The screen turns the runner's reason code into a sentence. A code it does not know gives an
    // empty line, so the raw code never reaches the player.
    const Case cases[] = {{"MissedTurn", "Missed a turn"},
                          {"WrongTurn", "Took a wrong turn"},
                          {"FallInGap", "Fell in the water"},
                          {"PoseTimeout", "Out of time"},
                          {"SomethingNew", ""}};
    HudWorld w;
    GameOverGUI& over = w.over();
    ScoringController& score = *w.fx.main().scoreCont;
    score.curScore = 12345.6;
    score.curFollowers = 789;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // UpdateGUI does not take the reason as an argument but picks it up from the runner, so it
        // has to be set before the call.
        w.fx.runner().reasonForLoss = c.reason;
        over.UpdateGUI(16, false, 0.0);
        EXPECT_EQ(over.reasonText->text, c.text);
        // 12345.6 is rounded, not cut, to 12,346. The displayed text is compared because it leaves
        // out the star, of which only the following space remains.
        EXPECT_EQ(over.runScoreText->displayText(), " 12,346");  // (after its star)
        EXPECT_EQ(over.runFollowersText->displayText(), " 789");
    }
}

TEST(GameOverScreen, AnotherOfferJoinsTheColumnAboveRestartAndEnd) {
    HudWorld w;
    GameOverGUI& over = w.over();
    eng::Button& extra = eng::ui::StyledButton(w.fx.scene(), over.object(), "StoreOfferButton", eng::anchors::kTopLeft,
                                               eng::Vector2(0.0f), GameOverGUI::kOfferSize, "GET COINZ", eng::ui::ButtonRole::Secondary);
    // The button was created directly under the screen; inserting it moves it under the parent of
    // the continue button, which is what makes it part of the column.
    over.InsertOffer(extra.object());
    over.object().SetActive(true);
    over.menuAnimCtrl->SetTrigger("Tutorial");  // the free continue, restart and end
    // The trigger takes effect over the following frames, so the rectangles are read only after
    // the buttons have appeared and been placed.
    w.fx.Step(3);
    const eng::Rect free = eng::ScreenRectOf(*over.contFreeBtn);
    const eng::Rect offer = eng::ScreenRectOf(extra.object());
    const eng::Rect restart = eng::ScreenRectOf(*over.restartBtn);
    EXPECT_EQ(extra.object().parent(), over.contFreeBtn->parent());
    // Screen y grows upwards, so "under" means that the offer's top edge is lower than the bottom
    // edge of the continue button.
    EXPECT_LT(offer.max.y, free.min.y) << "under the continue";
    EXPECT_GT(offer.min.y, restart.max.y) << "above restart and end";
}

TEST(GameOverScreen, TheAnimatorIsItsOwnAndHidingResetsItsParts) {
    HudWorld w;
    GameOverGUI& over = w.over();
    over.object().SetActive(true);
    ASSERT_NE(over.menuAnimCtrl.get(), nullptr);
    EXPECT_EQ(over.menuAnimCtrl.get(), over.object().GetComponent<eng::Animator>());
    // An empty list would let the reset loop below pass without checking a single part.
    ASSERT_FALSE(over.resetObj.empty());
    over.menuAnimCtrl->SetTrigger("LoseGameBtns");
    w.fx.Step(3);
    EXPECT_TRUE(over.contCurrencyBtn->activeSelf());
    EXPECT_EQ(over.contCurrencyBtn->localScale(), eng::Vector3(1.0f));
    EXPECT_EQ(over.countdownText->text, "10");

    // The reset is checked without a step in between: hiding the screen has to switch off and
    // shrink the parts at once, not on a later frame.
    over.object().SetActive(false);
    for (const auto& part : over.resetObj) {
        EXPECT_FALSE(part->activeSelf()) << part->name();
        EXPECT_EQ(part->localScale(), eng::Vector3(0.0f)) << part->name();
    }
    // Shown again, it starts from scratch: no choices until a signal comes.
    over.object().SetActive(true);
    // The trigger from before the hiding must not linger: after two frames the animator still
    // rests in its state without buttons.
    w.fx.Step(2);
    EXPECT_FALSE(over.contCurrencyBtn->activeSelf());
    EXPECT_EQ(over.menuAnimCtrl->GetCurrentAnimatorStateInfo(0).name, "NoButtons");
}

TEST(GameOverScreen, HooksAndTheMainMenu) {
    HudWorld w;
    GameOverGUI& over = w.over();
    over.object().SetActive(true);
    // The call without the flag has to come first. The captured log keeps its lines, so after the
    // second call the message would be there in either case.
    over.OutOfRetriesBtns();
    EXPECT_FALSE(w.fx.log().Contains("<color=red>Moving Continue Btn</color>"));
    over.menuAnimCtrl->SetBool("OutOfRetries", true);
    over.OutOfRetriesBtns();
    EXPECT_TRUE(w.fx.log().Contains("<color=red>Moving Continue Btn</color>"));
    over.RetryBtns();
    over.RateButton();

    // Outside World Tour the time-out only closes the offer.
    w.fx.gc().gameMode = GameController::GameMode::ONECITY;
    over.TimeOutAction();
    // The time-out only signals the animator, which needs frames to reach the "TimeOut" state; the
    // screen itself stays open and no result screen appears.
    w.fx.Step(2);
    EXPECT_EQ(over.menuAnimCtrl->GetCurrentAnimatorStateInfo(0).name, "TimeOut");
    EXPECT_TRUE(over.object().activeSelf());
    EXPECT_FALSE(w.fx.main().locationCompleted->object().activeSelf());

    // Going to the main menu swaps the two screens within the call, so no frame is needed before
    // the checks.
    over.OpenMainMenu();
    EXPECT_FALSE(over.object().activeSelf());
    EXPECT_TRUE(over.mainPnl->activeSelf());
}

}  // namespace
