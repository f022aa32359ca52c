// Exploration only (disabled): pictures of every screen on the way through London — the menus,
// the tutorial wardrobe, each level, the bonus level, the result screen, and a lost run's
// game-over screen — and a list of what is drawn wrongly (sprites with no painter, white squares).
//   test_render_game --gtest_also_run_disabled_tests --gtest_filter='*Tour'
#include <iostream>

#include "tests/render/GameShots.h"

#include "bot/AutoPlayer.h"
#include "bot/RunStart.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/MainScene.h"
#include "runway/PlayerController.h"
#include "ui/GameOverGUI.h"
#include "ui/LeaderboardGUI.h"
#include "ui/LevelSelectGUI.h"
#include "engine/ui/Button.h"

using namespace gameshots;

TEST_F(GameShotTest, DISABLED_Tour) {
    GameFixture& g = game();
    FrameWatcher& w = watcher();
    w.KeepPictures("tour");
    g.Step();
    Play(120);
    ASSERT_TRUE(OpenLevelSelect(g.runtime(), g.main()));
    const SessionResult london = PlayLocationSession(g.runtime(), g.main(), GameController::Locations::LONDON, 240.0);
    EXPECT_TRUE(london.completed);
    Play(60);

    // A lost run: the bot misses its first turn.
    ASSERT_TRUE(g.main().levelSelect->object().activeSelf());
    AutoPlayer* bot = g.scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
    bot->gameCont = eng::Ref<GameController>(&g.gc());
    bot->runner = eng::Ref<PlayerController>(&g.runner());
    bot->missATurn = true;
    ASSERT_TRUE(StartFromLevelSelect(g.runtime(), g.main(), GameController::Locations::LONDON));
    ASSERT_TRUE(bot->WatchStartedRun(GameController::Locations::LONDON, 0));
    EXPECT_TRUE(PlayUntil([&] { return g.main().gameOver->object().activeInHierarchy(); }, 60 * 60));
    Play(120);

    for (const std::string& s : w.screensSeen) std::cout << "screens: " << s << "\n";
    std::cout << w.Report();
    for (const std::string& line : g.log().Texts())
        if (line.find("no sprite") != std::string::npos || line.find("no mesh") != std::string::npos ||
            line.find("UiRenderer") != std::string::npos || line.find("SceneRenderer") != std::string::npos || line.find("MeshCache") != std::string::npos || line.find("Thumbnail") != std::string::npos)
            std::cout << "log: " << line << "\n";
}

// A returning player's start: the main menu, the settings and back, the leaderboard.
TEST_F(GameShotTest, DISABLED_MenusTour) {
    GameFixture& g = game();
    ReturningPlayer();
    FrameWatcher& w = watcher();
    w.KeepPictures("menus");
    g.Step();
    Play(120);
    for (const char* name : {"SettingsButton", "CloseButton"}) {
        eng::Object* b = g.scene().Find(name);
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(TapButton(g.runtime(), *b->GetComponent<eng::Button>())) << name;
        Play(60);
    }
    g.main().leaderboard->object().SetActive(true);
    Play(60);
    for (const std::string& s : w.screensSeen) std::cout << "screens: " << s << "\n";
    std::cout << w.Report();
    for (const std::string& line : g.log().Texts())
        if (line.find("UiRenderer") != std::string::npos || line.find("MeshCache") != std::string::npos) std::cout << "log: " << line << "\n";
}
