// Whole London levels played by the autoplay bot in the real main scene.

#include <gtest/gtest.h>

#include "bot/AutoPlayer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "runway/PlayerController.h"
#include "tests/support/GameFixture.h"

using Loc = GameController::Locations;

TEST(AutoPlay, LondonLevelZeroIsWalkedOutAndBackAndWonOnce) {
    GameFixture fx;
    int wins = 0, losses = 0;
    fx.runner().onRunEnded.Subscribe([&](bool won) { (won ? wins : losses)++; });
    // Watch the last leg home as it starts.
    bool sawLastLeg = false;
    float ignoringAtLastLeg = -1.0f;
    fx.Step();
    auto* bot = fx.scene().CreateObject("Bot").AddComponent<AutoPlayer>();
    bot->gameCont = eng::Ref<GameController>(&fx.gc());
    bot->runner = eng::Ref<PlayerController>(&fx.runner());
    ASSERT_TRUE(bot->StartLevel(Loc::LONDON, 0));
    PlayerController& pc = fx.runner();
    ASSERT_TRUE(fx.StepUntil(
        [&] {
            if (!sawLastLeg && pc.direction == -1 && pc.curPoint == 0 && pc.playing) {
                sawLastLeg = true;
                ignoringAtLastLeg = pc.ignoringInput;
                fx.log().Clear();
                pc.OnAction();
                pc.OnSwipe(SwipeDirection::Left);
            }
            return !bot->playing();
        },
        60 * 120));
    EXPECT_TRUE(sawLastLeg);
    // Set to 2 s by the turn onto the last leg; the runner may already have counted down the
    // frame in which the swipe landed.
    EXPECT_LE(ignoringAtLastLeg, 2.0f);
    EXPECT_GE(ignoringAtLastLeg, 2.0f - 1.0f / 60.0f - 1e-4f);
    EXPECT_TRUE(fx.log().Contains("NO ACTION: IsTutorial"));
    EXPECT_FALSE(fx.log().ContainsPart("OnSwipe:"));

    const AutoPlayResult& r = bot->current();
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.won);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(r.grades.size(), 7u);  // three turns out, four back
    for (const auto& g : r.grades) EXPECT_EQ(g, "PERFECT");
    EXPECT_FALSE(pc.playing);
    EXPECT_EQ(pc.curPoint, 0);
    EXPECT_TRUE(pc.playerRB->isKinematic);
    EXPECT_EQ(SummaryLine(r).rfind("autoplay: LONDON level 0 WIN turns=PERFECT,", 0), 0u) << SummaryLine(r);

    fx.Step(300);  // nothing more happens
    EXPECT_EQ(wins, 1);
}

TEST(AutoPlay, EveryLondonLevelCanBeWon) {
    for (int level = 0; level < 7; ++level) {
        // A fresh game each time: a win can leave an offer on screen (the bonus level) that
        // belongs to the level-end flow, not to the next developer start.
        GameFixture fx;
        const AutoPlayResult r = PlayLevelWithBot(fx.runtime(), fx.main(), Loc::LONDON, level, 240.0);
        EXPECT_TRUE(r.won) << SummaryLine(r);
        EXPECT_GE(r.grades.size(), 2u) << SummaryLine(r);
    }
}
