// Tours of the game with pictures. London's (exploration only, disabled): every screen on the way
// through London — the tutorial wardrobe, each level, the bonus level, the result screen, and a
// lost run's game-over screen — and a list of what is drawn wrongly (sprites with no painter,
// white squares).
//   test_render_game --gtest_also_run_disabled_tests --gtest_filter='*Tour'
// The menus' (bot/MenuTour.h) runs always.
#include <iostream>

#include "tests/render/GameShots.h"

#include "bot/AutoPlayer.h"
#include "bot/MenuTour.h"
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

// The bot's menu tour on the real game, drawn: every screen it passes (settings, the sign-in
// dialogs, the link popups, both leaderboard tabs with both filters, the developer menu, the pause
// panel, the first-time flow) kept as a picture, and nothing drawn wrongly on the way.
TEST_F(GameShotTest, MenusTour) {
    GameFixture& g = game();
    ReturningPlayer();
    FrameWatcher& w = watcher();
    w.KeepPictures("menus");
    g.Step();
    const MenuTourResult tour = PlayMenuTour(g.runtime(), g.main(), MenuTourOptions{});
    EXPECT_TRUE(tour.completed) << tour.failure;
    EXPECT_GE(tour.lines.size(), 40u);
    for (const std::string& s : w.screensSeen) std::cout << "screens: " << s << "\n";
    for (const std::string& line : tour.lines) std::cout << line << "\n";
}
