// Exploration only (disabled): pictures of every screen on the way through London.
#include "tests/render/GameShots.h"

#include "bot/AutoPlayer.h"
#include "bot/RunStart.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/MainScene.h"
#include "runway/PlayerController.h"
#include "ui/LevelSelectGUI.h"
#include "engine/ui/Button.h"

using namespace gameshots;

TEST_F(GameShotTest, DISABLED_Tour) {
    GameFixture& g = game();
    g.Step();
    Shoot("tour_00_first");
    Play(120);
    Shoot("tour_01_after2s");
    ASSERT_TRUE(OpenLevelSelect(g.runtime(), g.main()));
    Shoot("tour_02_levelselect");
    AutoPlayer* bot = g.scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
    bot->gameCont = eng::Ref<GameController>(&g.gc());
    bot->runner = eng::Ref<PlayerController>(&g.runner());
    eng::Button* b = g.main().levelSelect->locButtons[0].get();
    ASSERT_TRUE(TapButton(g.runtime(), *b));
    Play(30);
    Shoot("tour_03_curtain");
    ASSERT_TRUE(TapCurtainStart(g.runtime(), g.main()));
    ASSERT_TRUE(bot->WatchStartedRun(GameController::Locations::LONDON, 0));
    for (int i = 0; i < 20 && bot->playing(); ++i) {
        Play(90);
        Shoot("tour_1" + std::to_string(10 + i));
    }
    Play(120);
    Shoot("tour_20_after");
    Play(240);
    Shoot("tour_21_after");
}
