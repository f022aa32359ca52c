// Pictures of the real game as the front end draws it: the main menu, a level being played, the
// pose screen, the game-over screen and the wardrobe with a bought item on the model. Each looks
// for what a player must see there (buttons, the HUD, the model, obstacles, the drawn stroke),
// mostly by drawing the frame again without a thing and seeing where the picture changes, so the
// checks hold whatever the lighting and the city's sky.

#include <algorithm>
#include <string>
#include <vector>

#include "bot/AutoPlayer.h"
#include "bot/RunStart.h"
#include "engine/core/Culture.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/MainScene.h"
#include "gesture/DrawDetector.h"
#include "online/BackendClient.h"
#include "render/Sprites.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "scoring/ScoringController.h"
#include "tests/render/GameShots.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "wardrobe/WardrobeGUI.h"
#include "wardrobe/WardrobeItemGUI.h"

namespace {

using namespace gameshots;
using eng::Vector2;
using eng::Vector3;
using Loc = GameController::Locations;

bool Reddish(Vector3 c) { return c.r > 0.3f && c.r > c.g + 0.2f && c.r > c.b + 0.15f; }
bool Darkish(Vector3 c) { return c.r < 0.35f && c.g < 0.35f && c.b < 0.4f; }

// Where the runway camera shows a world point (pixels, y up).
Vector2 OnScreen(GameFixture& g, const eng::Camera& camera, Vector3 world) {
    const Vector3 p = g.input().WorldToScreenPoint(camera, world);
    return Vector2(p.x, p.y);
}

class GameScreens : public GameShotTest {
protected:
    AutoPlayer& Bot(bool missATurn = false) {
        GameFixture& g = game();
        AutoPlayer* bot = g.scene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        bot->gameCont = eng::Ref<GameController>(&g.gc());
        bot->runner = eng::Ref<PlayerController>(&g.runner());
        bot->missATurn = missATurn;
        return *bot;
    }

    // A London level started as a player starts it, with the bot playing it.
    AutoPlayer& PlayLondon(int level, bool missATurn = false) {
        AutoPlayer& bot = Bot(missATurn);
        EXPECT_TRUE(StartLondonLevel(level));
        EXPECT_TRUE(bot.WatchStartedRun(Loc::LONDON, level));
        return bot;
    }

    const eng::Camera& RunwayCam() { return *game().main().mainCamera->object().GetComponent<eng::Camera>(); }
};

TEST_F(GameScreens, MainMenu) {
    ReturningPlayer();
    GameFixture& g = game();
    Play(90);
    ASSERT_TRUE(g.main().mainMenu->object().activeInHierarchy());
    const Picture p = Shoot("game_main_menu");
    EXPECT_GT(p.DistinctColours(), 20);
    // PLAY in pink, the other choices in the menu's plum, every caption readable.
    for (const char* name : {"PlayButton", "WardrobeButton", "LeaderboardButton", "StoreButton", "SettingsButton", "QuitButton"}) {
        SCOPED_TRACE(name);
        const eng::Object* button = g.main().mainMenu->object().FindDescendant(name);
        ASSERT_TRUE(button);
        const eng::Rect r = RectOf(*button);
        EXPECT_GT(r.width(), 200.0f);
        const bool play = std::string(name) == "PlayButton";
        EXPECT_EQ(p.Share(r, Pinkish) > 0.6f, play);
        EXPECT_GT(p.Share(r, Whitish), 0.01f);  // its caption
    }
    const eng::Object* title = g.main().mainMenu->object().FindDescendant("Title");
    ASSERT_TRUE(title);
    EXPECT_GT(p.Share(RectOf(*title), Pinkish), 0.1f) << "the title's letters";
    // The menu's dark backdrop over the stage, beside the buttons.
    EXPECT_GT(p.Share(eng::Rect{Vector2(10.0f, 380.0f), Vector2(90.0f, 560.0f)}, Darkish), 0.95f);
}

TEST_F(GameScreens, ALevelInProgressShowsTheRunwayTheModelObstaclesAndTheHud) {
    GameFixture& g = game();
    // London's second level, Soho Strut, has obstacles: a barrier on the second leg and one or two
    // more.
    PlayLondon(1);
    ASSERT_FALSE(HasFailure());
    PlayerController& runner = g.runner();
    // Round the first corner, with the barrier ahead.
    ASSERT_TRUE(PlayUntil([&] { return runner.object().position().x < -3.5f && runner.object().position().z > 6.5f; }, 60 * 20));
    Play(20);
    ASSERT_TRUE(runner.playing);
    const Picture p = Shoot("game_level");
    EXPECT_GT(p.DistinctColours(), 60);

    const eng::Camera& cam = RunwayCam();
    // The model: drawn where the camera sees her, and not drawn over by anything else.
    const Vector2 model = OnScreen(g, cam, runner.object().position() + Vector3(0.0f, 0.8f, 0.0f));
    const Picture noModel = Without({g.main().player});
    EXPECT_GT(ChangedShare(p, noModel, Around(model, 20.0f)), 0.5f) << model.x << "," << model.y;

    // The runway she has walked: the light floor behind her.
    const Vector2 floor = OnScreen(g, cam, runner.object().position() - Vector3(0.0f, 0.0f, 1.2f));
    const Vector3 floorColour = p.At(floor.x, floor.y);
    EXPECT_GT(floorColour.r, 0.55f) << floorColour.r << "," << floorColour.g << "," << floorColour.b;
    EXPECT_LT(Diff(Vector3(floorColour.r), floorColour), 0.12f);  // grey-white

    // Obstacles: at least the barrier ahead is in the picture.
    const std::vector<eng::Object*> obstacles = g.scene().FindAllWithTag("Obstacle");
    ASSERT_FALSE(obstacles.empty());
    const Picture noObstacles = Without(obstacles);
    EXPECT_GT(ChangedShare(p, noObstacles, eng::Rect{Vector2(0.0f), Vector2(float(p.w), float(p.h))}), 0.005f);
    // Coinz on the runway.
    const Picture noPickups = Without(g.scene().FindAllWithTag("Pickup"));
    EXPECT_GT(ChangedShare(p, noPickups, eng::Rect{Vector2(0.0f), Vector2(float(p.w), float(p.h))}), 0.001f);

    // The HUD: the score (the first turn was graded) and the Coinz, light (the Coinz gold) on its
    // dark cards.
    const GameGUI& hud = *g.main().hud;
    ASSERT_TRUE(hud.object().activeInHierarchy());
    const Picture noHud = Without({g.main().hud->gameObject()});
    for (const eng::Label* label : {hud.scoreText.get(), hud.currencyText.get(), hud.levelNameText.get()}) {
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->text.empty()) << label->object().name();
        const eng::Rect r = RectOf(label->object());
        EXPECT_GT(ChangedShare(p, noHud, r), 0.02f) << label->object().name() << " \"" << label->text << "\"";
        // Light glyphs on the HUD's dark cards: a two-digit number fills under 2 % of its box.
        EXPECT_GT(p.Share(r, [](Vector3 c) { return Whitish(c) || Goldish(c) || (c.r + c.g + c.b) / 3.0f > 0.7f; }), 0.01f)
            << label->object().name();
    }
    EXPECT_NE(hud.scoreText->text, "0");
}

TEST_F(GameScreens, ThePoseScreenShowsThePatternTheCountdownAndTheStrokeBeingDrawn) {
    GameFixture& g = game();
    PlayLondon(0);
    ASSERT_FALSE(HasFailure());
    const MainScene& ms = g.main();
    eng::Object* line = ms.drawDetector->object().FindDescendant("Line");
    ASSERT_TRUE(line);
    const auto* stroke = line->GetComponent<eng::UILineRenderer>();
    ASSERT_TRUE(PlayUntil([&] { return ms.poseScreen->activeInHierarchy() && stroke->points.size() >= 12; }, 60 * 60));
    const Picture p = Shoot("game_pose");

    // The pattern to copy, drawn in white lines in its box.
    eng::Object* pattern = ms.poseScreen->FindDescendant("PatternDraw");
    ASSERT_TRUE(pattern);
    const eng::Rect patternBox = RectOf(*pattern);
    EXPECT_GT(ChangedShare(p, Without({pattern}), patternBox), 0.02f);
    EXPECT_GT(p.Share(patternBox, Whitish), 0.02f);
    // The stroke so far: the picture changes along it.
    const std::vector<Vector2> points = stroke->ScreenPoints();
    const Picture noStroke = Without({line});
    int drawn = 0;
    for (const Vector2& pt : points) drawn += ChangedShare(p, noStroke, Around(pt, 2.0f)) > 0.5f ? 1 : 0;
    EXPECT_GT(drawn, int(points.size()) * 3 / 4) << drawn << " of " << points.size();
    // The countdown dial in the corner: round, with the pink time left.
    const eng::Rect dial = RectOf(*ms.poseTimer);
    EXPECT_GT(p.Share(dial, Pinkish), 0.2f);
    const Vector3 corner = p.At(dial.min.x + 3.0f, dial.max.y - 3.0f);  // outside the circle
    EXPECT_FALSE(Pinkish(corner));
    EXPECT_FALSE(Whitish(p.At(dial.min.x + 3.0f, dial.max.y - 3.0f)) && Whitish(p.At(dial.max.x - 3.0f, dial.min.y + 3.0f)));
    // The words above it.
    const eng::Object* text = ms.poseScreen->FindDescendant("GestureText");
    ASSERT_TRUE(text);
    EXPECT_GT(p.Share(RectOf(*text), Whitish), 0.03f);
}

TEST_F(GameScreens, TheGameOverScreenAfterAMissedTurn) {
    GameFixture& g = game();
    PlayLondon(0, /*missATurn=*/true);
    ASSERT_FALSE(HasFailure());
    const GameOverGUI& over = *g.main().gameOver;
    ASSERT_TRUE(PlayUntil([&] { return over.object().activeInHierarchy(); }, 60 * 60));
    Play(60);  // the screen's entrance
    const Picture p = Shoot("game_over");
    EXPECT_GT(p.DistinctColours(), 10);
    const eng::Object* title = over.object().FindDescendant("Title");
    ASSERT_TRUE(title);
    EXPECT_GT(p.Share(RectOf(*title), Whitish), 0.08f);  // "GAME OVER" in big white letters
    // Why the run was lost, and what it scored.
    ASSERT_TRUE(over.reasonText && over.runScoreText);
    EXPECT_EQ(over.reasonText->text, "Missed a turn");
    EXPECT_GT(ChangedShare(p, Without({over.reasonText->gameObject()}), RectOf(*over.reasonText->gameObject())), 0.02f);
    EXPECT_NE(over.runScoreText->displayText().find(eng::Culture::N0(g.main().scoreCont->curScore)), std::string::npos);
    // The buttons: the continues in pink, restart and end in their own plum, each with its caption.
    int buttons = 0;
    for (const eng::Ref<eng::Object>& b : {over.contFreeBtn, over.contVideoBtn, over.contCurrencyBtn, over.restartBtn, over.endBtn}) {
        if (!b || !b->activeInHierarchy()) continue;
        ++buttons;
        const eng::Rect r = RectOf(*b);
        const Vector3 fill = Vector3(b->GetComponent<eng::Image>()->color);
        EXPECT_GT(p.Share(r, [&](Vector3 c) { return Near(c, fill, 0.08f); }), 0.5f) << b->name();
        if (b != over.restartBtn && b != over.endBtn) {
            EXPECT_GT(p.Share(r, Pinkish), 0.5f) << b->name();
        }
        EXPECT_GT(p.Share(r, Whitish), 0.01f) << b->name();
    }
    EXPECT_GE(buttons, 2);  // a way on (restart or end) and a continue
    ASSERT_TRUE(over.restartBtn && over.restartBtn->activeInHierarchy());
}

TEST_F(GameScreens, AnItemBoughtInTheWardrobeShowsOnTheModel) {
    GameFixture& g = game();
    const MainScene& ms = g.main();
    ASSERT_TRUE(OpenLevelSelect(g.runtime(), ms));
    // Coinz from the back-end for the purchase, as a coin-store purchase would give them.
    ASSERT_TRUE(g.runtime().services().backend);
    bool granted = false;
    ClientModels::AddUserVirtualCurrencyRequest add;
    add.VirtualCurrency = "CZ";
    add.Amount = 1000;
    g.runtime().services().backend->AddUserVirtualCurrency(
        add,
        [&](const ClientModels::ModifyUserVirtualCurrencyResult& r) {
            g.gc().playerData.coins = r.Balance;
            granted = true;
        },
        [](const ClientModels::BackendError&) {});
    ASSERT_TRUE(PlayUntil([&] { return granted; }, 120));

    WardrobeGUI& wardrobe = *ms.wardrobe;
    wardrobe.Open(eng::Ref<eng::Object>(ms.levelSelect->gameObject()));
    Play(30);
    ASSERT_TRUE(wardrobe.object().activeInHierarchy());
    EXPECT_FALSE(ms.levelSelect->object().activeInHierarchy());

    // The red tank top, through the screen's own buttons: its category, its tile, BUY.
    const std::string item = "CH_TP_Tank01_Red";
    eng::Object* tab = wardrobe.object().FindDescendant("CategoryButton1");
    ASSERT_TRUE(tab);
    ASSERT_TRUE(TapButton(g.runtime(), *tab->GetComponent<eng::Button>()));
    Play(20);
    auto tileOf = [&]() -> WardrobeItemGUI* {
        for (WardrobeItemGUI* t : g.scene().FindAllOfType<WardrobeItemGUI>())
            if (t->itemId == item) return t;
        return nullptr;
    };
    ASSERT_TRUE(tileOf());
    EXPECT_FALSE(tileOf()->isOwned);
    // The tile shows the item's own thumbnail, painted from content.
    ASSERT_TRUE(tileOf()->thumbnail);
    EXPECT_EQ(tileOf()->thumbnail->sprite, "TN_" + item);
    ASSERT_TRUE(TapButton(g.runtime(), *tileOf()->object().GetComponent<eng::Button>()));
    Play(10);
    ASSERT_TRUE(wardrobe.buyWearButton);
    ASSERT_TRUE(TapButton(g.runtime(), *wardrobe.buyWearButton));
    ASSERT_TRUE(PlayUntil([&] { return tileOf() && tileOf()->isWorn && tileOf()->isOwned; }, 300));
    Play(60);  // the camera settles on the top
    const Picture p = Shoot("game_wardrobe_bought");

    // The top on the dressing-room model, drawn where the wardrobe's camera sees it, in its red.
    eng::Object* body = g.gc().dressingRoomScene->FindDescendant("Tank_Body");
    eng::Object* waist = g.gc().dressingRoomScene->FindDescendant("Tank_Waist");
    ASSERT_TRUE(body && waist);
    const Vector2 chest = OnScreen(g, *g.gc().dressingRoomCamera, body->position());
    EXPECT_GT(ChangedShare(p, Without({body, waist}), Around(chest, 10.0f)), 0.5f) << chest.x << "," << chest.y;
    EXPECT_GT(p.Share(Around(chest, 10.0f), Reddish), 0.6f);
    // Its tile now reads as worn; the Coinz went down by the price.
    EXPECT_EQ(g.gc().playerData.wearing.at("TP"), item);
    EXPECT_EQ(g.gc().playerData.coins, 1000 - 150);
    // The thumbnail is the item's red, not the placeholder's grey.
    const eng::Rect thumb = RectOf(tileOf()->thumbnail->object());
    EXPECT_GT(p.Share(thumb, Reddish), 0.1f);
}

// Every sprite name the game's screens and content name is one the front end can paint (no
// window needed): the pictures of every screen's images, shown or not, the cities' backdrops,
// every level's curtain, and the wardrobe's placeholder and trend icons.
TEST(GameSprites, EverySpriteNameTheGameUsesHasAPainter) {
    GameFixtureOptions options;
    options.scene = MainSceneConfig();  // every city's levels
    GameFixture g(std::move(options));
    g.Step();
    std::vector<std::string> names;
    for (const eng::Image* image : g.scene().FindAllOfType<eng::Image>(true))
        if (!image->sprite.empty()) names.push_back(image->sprite);
    for (const std::string& name : g.gc().locationBackgrounds) names.push_back(name);
    size_t levels = 0;
    for (const RunwayLocation* location : g.main().locations)
        for (const auto& level : location->Levels)
            if (level) {
                names.push_back(level->levelBackground);
                ++levels;
            }
    EXPECT_GE(levels, 28u);
    const WardrobeGUI& wardrobe = *g.main().wardrobe;
    names.push_back(wardrobe.todoSprite);
    names.insert(names.end(), wardrobe.trendingIcons.begin(), wardrobe.trendingIcons.end());
    const render::SpriteRegistry& sprites = render::SpriteRegistry::Default();
    for (const std::string& name : names) EXPECT_TRUE(sprites.Has(name)) << "\"" << name << "\"";
}

}  // namespace
