// The game's screens as the front end draws them, in a portrait phone window and a landscape
// desktop one: the main menu, the character select (online and offline), the level select (new
// and all completed, online and offline), the curtain, a level with its HUD, the pose, the game
// over, the wardrobe with a tab selected and the result with new clothing, a popup and a dialog.
// Each is checked for what it must show, and for what every screen must: opaque screens look the
// same whatever lies behind them, no text on show outside its rectangle (measured with the fonts
// the front end draws with), nothing outside the window, no HUD on menu screens. Pictures go to
// screenshots/ui_<screen>_<W>x<H>.png.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/anim/Animator.h"
#include "engine/core/DateTime.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiBuild.h"
#include "game/MainScene.h"
#include "gesture/DrawDetector.h"
#include "online/LocalBackendClient.h"
#include "render/Backdrops.h"
#include "render/FrontEnd.h"
#include "runway/PlayerController.h"
#include "runway/PoseScreen.h"
#include "runway/RunwayLocation.h"
#include "scoring/FashionTrendController.h"
#include "scoring/ScoringController.h"
#include "tests/render/GameShots.h"
#include "tests/support/ScreenChecks.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/LocationCompletedGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"
#include "wardrobe/WardrobeGUI.h"

namespace {

using namespace gameshots;
using eng::Vector2;
using eng::Vector3;

struct WindowSize {
    int w, h;
};

std::string Name(const WindowSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

float Brightness(Vector3 c) { return (c.r + c.g + c.b) / 3.0f; }

class UiLayerShots : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        fe_ = gameshots::OffscreenWindow(GetParam().w, GetParam().h);
        if (!fe_) GTEST_SKIP() << "no OpenGL 3.3 context on SDL's offscreen driver here; the UI's pictures are not checked";
        Launch(/*online=*/true);
        ASSERT_TRUE(ms().mainMenu->object().activeInHierarchy());
    }
    // The game from its start: online on the local back-end, or offline (no back-end: the
    // "Offline" popup shows); a returning player opens on the main menu, a new one on the
    // character select. The first 90 frames are played.
    void Launch(bool online, bool returning = true) {
        game_.reset();
        service_.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        GameFixtureOptions options;
        if (online) {
            backend::ServiceSettings settings;
            settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
            service_ = std::make_unique<backend::Service>(settings);
            backend::Service* service = service_.get();
            options.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
                return std::make_unique<LocalBackendClient>(q, *service);
            };
        }
        options.scene.screenWidth = GetParam().w;
        options.scene.screenHeight = GetParam().h;
        game_ = std::make_unique<GameFixture>(std::move(options));
        if (returning) {
            game_->preferences().SetString("LastSaved", "3/4/2024 10:00:00 AM");
            game_->preferences().SetInt("DidCharSelect", 1);
        }
        game_->Step(90);
    }
    void TearDown() override {
        game_.reset();
        service_.reset();
    }


    GameFixture& g() { return *game_; }
    const MainScene& ms() { return game_->main(); }

    Picture Draw() {
        fe_->Render(g().scene());
        Picture p;
        EXPECT_TRUE(fe_->ReadPixels(p.rgba, p.w, p.h));
        return p;
    }
    Picture Shoot(const std::string& screen) {
        Picture p = Draw();
        const std::filesystem::path dir = std::filesystem::path(CATWALK_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(fe_->SaveScreenshot((dir / ("ui_" + screen + "_" + Name(GetParam()) + ".png")).string()));
        return p;
    }
    eng::Rect Full() const { return eng::Rect{Vector2(0.0f), Vector2(float(GetParam().w), float(GetParam().h))}; }

    // Drawn again with the objects switched on: a screen that hides what is behind it looks the same.
    Picture With(const std::vector<eng::Object*>& shown) {
        std::vector<eng::Object*> turnedOn;
        for (eng::Object* o : shown)
            if (o && !o->activeSelf()) {
                o->SetActive(true);
                turnedOn.push_back(o);
            }
        Picture p = Draw();
        for (eng::Object* o : turnedOn) o->SetActive(false);
        return p;
    }
    // Drawn again with the objects switched off.
    Picture Without(const std::vector<eng::Object*>& hidden) {
        std::vector<eng::Object*> turnedOff;
        for (eng::Object* o : hidden)
            if (o && o->activeSelf()) {
                o->SetActive(false);
                turnedOff.push_back(o);
            }
        Picture p = Draw();
        for (eng::Object* o : turnedOff) o->SetActive(true);
        return p;
    }
    void ExpectAllTextInItsBox() {
        EXPECT_FALSE(eng::UiTextMeasurerIsApproximate()) << "measured with the front end's fonts";
        for (const eng::Label* label : eng::LabelsOutsideTheirRect(g().scene())) {
            const eng::TextExtent e = eng::MeasureLabel(*label);
            ADD_FAILURE() << PathOf(label->object()) << " \"" << label->text << "\" needs " << e.needed.x << "x" << e.needed.y
                          << " in " << e.rect.width() << "x" << e.rect.height();
        }
    }
    // Every text and button on show inside the window and clear of the other buttons.
    void ExpectLaidOutInTheWindow() {
        for (const std::string& problem : LayoutProblems(g().scene())) ADD_FAILURE() << problem;
    }
    // What every menu screen must show: texts in their boxes, everything in the window, no HUD.
    void ExpectAMenuScreen() {
        ExpectAllTextInItsBox();
        ExpectLaidOutInTheWindow();
        EXPECT_FALSE(eng::IsOnShow(*ms().hud->gameObject())) << "the HUD on a menu screen";
    }
    // An opaque screen looks the same whatever lies behind it: the HUD and a city's runway.
    void ExpectOpaque(const Picture& p) {
        const Picture behind = With({ms().hud->gameObject(), ms().locations[0]->gameObject()});
        EXPECT_LT(ChangedShare(p, behind, Full(), 0.02f), 0.001f) << "what lies behind shows through";
    }
    const eng::Label* LabelIn(const eng::Object& root, const char* name) {
        const eng::Object* o = root.FindDescendant(name);
        return o ? o->GetComponent<eng::Label>() : nullptr;
    }
    void AnswerPopups() {
        for (PopupWindowGUI* popup : g().scene().FindAllOfType<PopupWindowGUI>()) popup->OnOK();
        g().Step();
    }
    // A rounded rectangle: its very corner shows what is behind, its middle its own colour.
    void ExpectRoundedCorners(const Picture& p, const eng::Object& obj, const char* what) {
        const eng::Rect r = RectOf(obj);
        const Vector3 corner = p.At(r.min.x + 1.5f, r.max.y - 1.5f);
        const Vector3 edge = p.At(r.center().x, r.max.y - 1.5f);
        EXPECT_GT(Diff(corner, edge), 0.15f) << what << ": its corner is drawn square";
    }

    render::FrontEnd* fe_ = nullptr;
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<GameFixture> game_;
};

TEST_P(UiLayerShots, TheMainMenuIsOpaqueRoundedAndTakesTheKeyboard) {
    AnswerPopups();
    const Picture p = Shoot("main_menu");
    // Whatever lies behind (the HUD, a city's runway), the menu looks the same.
    const Picture behind = With({ms().hud->gameObject(), ms().locations[0]->gameObject()});
    EXPECT_LT(ChangedShare(p, behind, Full(), 0.02f), 0.001f);
    eng::Object* play = ms().mainMenu->object().FindDescendant("PlayButton");
    ASSERT_TRUE(play);
    EXPECT_GT(p.Share(RectOf(*play), Pinkish), 0.6f);
    ExpectRoundedCorners(p, *play, "PLAY");
    ExpectAMenuScreen();

    // Tab: the focus ring around PLAY, drawn outside the button.
    g().input().InjectKey(eng::Key::Tab, true);
    g().Step();
    g().input().InjectKey(eng::Key::Tab, false);
    g().Step();
    ASSERT_EQ(g().runtime().eventSystem().navigation().focusedObject(), play);
    const Picture focused = Shoot("main_menu_focus");
    const eng::Rect r = RectOf(*play);
    const eng::Rect band{Vector2(r.min.x - 4.0f, r.center().y - 10.0f), Vector2(r.min.x - 2.0f, r.center().y + 10.0f)};
    EXPECT_GT(ChangedShare(focused, p, band), 0.5f) << "no focus ring beside the button";
}

TEST_P(UiLayerShots, TheLevelSelectAndAPopupOverIt) {
    AnswerPopups();
    ASSERT_TRUE(OpenLevelSelect(g().runtime(), ms()));
    g().Step(10);
    const Picture select = Shoot("level_select");
    EXPECT_LT(ChangedShare(select, With({ms().hud->gameObject()}), Full(), 0.02f), 0.001f);
    ExpectAllTextInItsBox();

    g().gc().DoPopup(PopupWindowGUI::PopupWindowMode::YESNO, "Locked",
                     "Complete all levels\nfrom previous locations.");
    g().Step(2);
    const Picture popup = Shoot("popup");
    const PopupWindowGUI& top = *g().scene().FindFirstOfType<PopupWindowGUI>();
    eng::Object* panel = top.object().FindDescendant("Panel");
    ASSERT_TRUE(panel);
    ExpectRoundedCorners(popup, *panel, "the popup's card");
    // The level select stays in view behind it, dimmed: the London button is darker, still pink.
    const eng::Object& london = *ms().levelSelect->locButtons[0]->gameObject();
    const eng::Rect lr = RectOf(london);
    const Vector2 beside(lr.min.x + 12.0f, lr.center().y);
    if (!RectOf(*panel).Contains(beside)) {
        const Vector3 before = select.At(beside.x, beside.y), after = popup.At(beside.x, beside.y);
        EXPECT_LT(Brightness(after), Brightness(before) * 0.6f);
        EXPECT_GT(Brightness(after), 0.05f);
    }
    ExpectAllTextInItsBox();
}

TEST_P(UiLayerShots, TheCurtainHidesTheLevelSelectAndTheHud) {
    AnswerPopups();
    ASSERT_TRUE(OpenLevelSelect(g().runtime(), ms()));
    ASSERT_TRUE(TapButton(g().runtime(), *ms().levelSelect->locButtons[0]));
    g().Step(40);
    ASSERT_TRUE(ms().levelInfo->object().activeInHierarchy());
    const Picture curtain = Shoot("curtain");
    EXPECT_LT(ChangedShare(curtain, With({ms().hud->gameObject()}), Full(), 0.02f), 0.001f);
    // The level select behind it (still switched on) is not drawn.
    ASSERT_TRUE(ms().levelSelect->object().activeInHierarchy());
    EXPECT_FALSE(eng::IsOnShow(ms().levelSelect->locButtons[0]->object()));
    ExpectAMenuScreen();
}

TEST_P(UiLayerShots, GameOverCoversTheHud) {
    AnswerPopups();
    ASSERT_TRUE(g().StartRun(GameController::Locations::LONDON, 0));
    g().Step(30);
    g().gc().LoseGame();
    ASSERT_TRUE(g().StepUntil([&] { return ms().gameOver->object().activeInHierarchy(); }, 600));
    g().Step(60);
    const Picture over = Shoot("game_over");
    ASSERT_TRUE(ms().hud->object().activeInHierarchy());
    ms().hud->object().SetActive(false);
    const Picture noHud = Draw();
    ms().hud->object().SetActive(true);
    EXPECT_LT(ChangedShare(over, noHud, Full(), 0.02f), 0.001f) << "the HUD shows through";
    ExpectAMenuScreen();
    // Why the run was lost and what it scored, in view.
    const GameOverGUI& screen = *ms().gameOver;
    EXPECT_EQ(screen.reasonText->text, "Fell in the water");
    for (const eng::Label* label : {screen.reasonText.get(), screen.runScoreText.get(), screen.runFollowersText.get()})
        EXPECT_GT(ChangedShare(over, Without({label->gameObject()}), RectOf(label->object())), 0.02f) << label->object().name();

    // Every offer at once, and a best score: the column still fits.
    ms().gameOver->UpdateGUI(16, true, 1234567.0);
    ms().gameOver->menuAnimCtrl->SetTrigger("LoseGameBtns");
    g().Step(5);
    ASSERT_TRUE(eng::IsOnShow(*screen.contVideoBtn));
    const Picture offers = Shoot("game_over_offers");
    ExpectAMenuScreen();
    for (const eng::Ref<eng::Object>& b : {screen.contFreeBtn, screen.contVideoBtn, screen.contCurrencyBtn, screen.restartBtn, screen.endBtn})
        EXPECT_GT(offers.Share(RectOf(*b), Whitish), 0.01f) << b->name() << ": its caption";
    EXPECT_GT(offers.Share(RectOf(screen.costToContinueObject->object()), Goldish), 0.01f) << "the price in gold";
}

TEST_P(UiLayerShots, ADialogWithFieldsTheFocusAndACountdown) {
    AnswerPopups();
    eng::DialogSpec ask;
    ask.title = "Google Play Games";
    ask.message = "Catwalk would like to sign you in. Your name and e-mail address go to the game's server.";
    ask.fields = {{"name", "Name", "Your name", "", 24}, {"email", "E-mail", "you@example.com", "", 254}};
    ask.status = "Not signed in";
    ask.buttons = {{"allow", "ALLOW", eng::ui::ButtonRole::Primary, true},
                    {"cancel", "CANCEL", eng::ui::ButtonRole::Secondary}};
    ask.cancelId = "cancel";
    std::string answer;
    eng::Dialog& d = eng::Dialog::Open(g().scene(), *ms().canvas, ask, [&](const eng::DialogResult& r) { answer = r.button; });
    g().input().InjectText("Ada Lovelace");
    g().Step();
    g().input().InjectKey(eng::Key::Tab, true);
    g().Step();
    g().input().InjectKey(eng::Key::Tab, false);
    g().input().InjectText("ada@exam");
    g().Step(2);
    EXPECT_EQ(d.FieldNamed("name")->text(), "Ada Lovelace");
    EXPECT_TRUE(d.FieldNamed("email")->isFocused());
    const Picture p = Shoot("dialog");
    eng::Object* card = d.object().FindDescendant("Panel");
    ASSERT_TRUE(card);
    ExpectRoundedCorners(p, *card, "the dialog's card");
    ExpectAllTextInItsBox();
    // The ring around the focused field.
    g().runtime().eventSystem().navigation().ClearFocus();
    const Picture unfocused = Draw();
    const eng::Rect field = RectOf(d.FieldNamed("email")->object());
    const eng::Rect band{Vector2(field.min.x - 4.0f, field.center().y - 6.0f), Vector2(field.min.x - 2.0f, field.center().y + 6.0f)};
    EXPECT_GT(ChangedShare(p, unfocused, band), 0.5f);
    d.FieldNamed("email")->Focus();
    g().input().InjectKey(eng::Key::Escape, true);
    g().Step();
    EXPECT_EQ(answer, "cancel");
}

TEST_P(UiLayerShots, TheCharacterSelectPreviewsTheLooksAndSaysWhatNeedsTheBackEnd) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        Launch(online, /*returning=*/false);
        AnswerPopups();
        if (online) {
            ASSERT_TRUE(g().StepUntil([&] { return g().gc().catalogContents.has_value(); }, 600));
        }
        g().Step(3);
        ASSERT_TRUE(ms().charSelectMenu->activeInHierarchy());
        const Picture p = Shoot(online ? "character_select" : "character_select_offline");
        ExpectOpaque(p);
        ExpectAMenuScreen();
        // Each look shows its clothes: the thumbnails of its hair, top, bottom and shoes.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const eng::Object* preview = ms().charSelectMenu->FindDescendant("Character" + std::to_string(i))->FindDescendant("Preview");
            ASSERT_TRUE(preview);
            ASSERT_EQ(preview->children().size(), 4u);
            for (const auto& piece : preview->children()) {
                const eng::Image* image = piece->GetComponent<eng::Image>();
                EXPECT_EQ(image->sprite.rfind("TN_CH_", 0), 0u) << piece->name() << " shows " << image->sprite;
            }
            EXPECT_GT(ChangedShare(p, Without({const_cast<eng::Object*>(preview)}), RectOf(*preview)), 0.08f) << "no clothes drawn";
        }
        // "MY OWN LOOK" needs the catalog: offline it says so and cannot be chosen.
        const eng::Object& own = *ms().charSelectMenu->FindDescendant("Character3");
        const eng::Label* line = LabelIn(own, "NeedsConnection");
        ASSERT_TRUE(line);
        EXPECT_EQ(own.GetComponent<eng::Button>()->interactable, online);
        EXPECT_EQ(eng::IsOnShow(line->object()), !online);
        if (!online) {
            EXPECT_EQ(line->text, "Connect to get your own look");
        }
    }
    // The login screen of a first launch replayed (the developer menu's first-timer).
    ms().charSelectMenu->SetActive(false);
    ms().loginMenu->SetActive(true);
    g().Step(2);
    ExpectOpaque(Shoot("login"));
    ExpectAMenuScreen();
}

TEST_P(UiLayerShots, TheLevelSelectFreshAndCompletedOnlineAndOffline) {
    struct Case {
        const char* name;
        bool online, completed;
    };
    const Case cases[] = {{"fresh", true, false}, {"fresh_offline", false, false}, {"completed", true, true}, {"completed_offline", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch(c.online);
        AnswerPopups();
        if (c.online) {
            ASSERT_TRUE(g().StepUntil([&] { return g().gc().catalogContents.has_value(); }, 600));
        }
        GameController& gc = g().gc();
        PlayerData& pd = gc.playerData;
        pd.coins = 12345;
        if (c.completed) {
            pd.lastLocationCompleted = 3;
            pd.worldTourUnlocked = true;
            pd.bestWorldTourScore = 98765;
            gc.dailiesEnabled = c.online;  // the bonuses stay off offline until title data turns them on
            if (c.online) pd.locationCompletedDateTime[2] = eng::DateTime::UtcNow().AddHours(-21);
        }
        ASSERT_TRUE(OpenLevelSelect(g().runtime(), ms()));
        g().Step(5);
        const Picture p = Shoot(std::string("level_select_") + c.name);
        ExpectOpaque(p);
        ExpectAMenuScreen();
        const LevelSelectGUI& select = *ms().levelSelect;
        EXPECT_EQ(select.coinzText->text, "12,345");
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            // The reward line says which bonus it is about, so "Locked" never reads as the city.
            const std::string& caption = select.prizeCaption[k]->text;
            const std::string& prize = select.prizeText[k]->text;
            EXPECT_TRUE(eng::IsOnShow(select.prizeCaption[k]->object()));
            if (prize == "Locked") {
                EXPECT_EQ(caption, "Daily bonus");
            }
            if (!c.completed && k == 0) {
                EXPECT_EQ(caption, "Win bonus");
            }
            if (c.completed && c.online && k == 2) {
                EXPECT_EQ(caption, "Daily bonus in");
            }
        }
        EXPECT_EQ(select.worldTourCaption->text, c.completed ? "Best score 98,765" : "Opens once Paris is complete");
        // Cities that cannot be played look it: dimmer than London.
        const Vector3 london = p.At(RectOf(select.locButtons[0]->object()).center().x - 100.0f, RectOf(select.locButtons[0]->object()).min.y + 8.0f);
        const eng::Rect paris = RectOf(select.locButtons[3]->object());
        const Vector3 parisColour = p.At(paris.center().x - 100.0f, paris.min.y + 8.0f);
        if (c.completed) {
            EXPECT_LT(Diff(london, parisColour), 0.05f);
        } else {
            EXPECT_LT(Brightness(parisColour), Brightness(london) * 0.8f);
        }
    }
}

TEST_P(UiLayerShots, ALevelKeepsTheHudInTheTopCornersWithWordsForItsNumbers) {
    AnswerPopups();
    ASSERT_TRUE(g().StartRun(GameController::Locations::LONDON, 1));
    g().Step(150);
    ASSERT_TRUE(g().runner().playing);
    const Picture p = Shoot("level");
    ExpectAllTextInItsBox();
    ExpectLaidOutInTheWindow();
    const GameGUI& hud = *ms().hud;
    ASSERT_TRUE(eng::IsOnShow(*hud.gameObject()));
    const float w = float(GetParam().w), h = float(GetParam().h);
    const eng::Rect stats = RectOf(*hud.object().FindDescendant("StatsPanel"));
    const eng::Rect coinz = RectOf(*hud.object().FindDescendant("CoinzPanel"));
    // Each card in its own top corner, the middle of the screen left to the runway.
    EXPECT_LT(stats.min.x, 0.05f * w);
    EXPECT_GT(coinz.max.x, 0.95f * w);
    EXPECT_GT(std::min(stats.max.y, coinz.max.y), 0.95f * h);
    EXPECT_GT(std::min(stats.min.y, coinz.min.y), 0.6f * h);
    if (w > h) {
        EXPECT_LT(std::max(stats.width(), coinz.width()), 0.3f * w) << "landscape: corners, not a band";
    }
    EXPECT_LT(stats.max.x, coinz.min.x);
    // The pause button in the stats card's corner covers none of its words.
    const eng::Rect pause = RectOf(*hud.object().FindDescendant("PauseButton"));
    for (const eng::Label* label : hud.object().FindDescendant("StatsPanel")->GetComponentsInChildren<eng::Label>()) {
        const eng::Rect r = RectOf(label->object());
        EXPECT_FALSE(r.min.x < pause.max.x && pause.min.x < r.max.x && r.min.y < pause.max.y && pause.min.y < r.max.y)
            << label->object().name() << " lies under the pause button";
    }
    // What the bonus number means, beside it.
    ASSERT_TRUE(hud.ftBonusCaption);
    EXPECT_EQ(hud.ftBonusCaption->text, "Trend bonus");
    EXPECT_TRUE(eng::IsOnShow(hud.ftBonusCaption->object()));
    const Picture noHud = Without({hud.gameObject()});
    for (const eng::Label* label : {hud.scoreText.get(), hud.followersText.get(), hud.currencyText.get(), hud.ftBonusText.get()})
        EXPECT_GT(ChangedShare(p, noHud, RectOf(label->object())), 0.02f) << label->object().name();
}

TEST_P(UiLayerShots, ThePoseScreenWaitsForTheWholePatternAndSaysWhichStroke) {
    AnswerPopups();
    ASSERT_TRUE(g().StartRun(GameController::Locations::LONDON, 0));
    g().Step(30);
    PlayerController& runner = g().runner();
    runner.gesturePatterns = LoadGesturePatterns({"london_1"});  // two strokes
    runner.OpenPoseScreen();
    g().Step(30);
    ASSERT_TRUE(ms().poseScreen->activeInHierarchy());
    const Picture p = Shoot("pose");
    ExpectAllTextInItsBox();
    ExpectLaidOutInTheWindow();
    EXPECT_EQ(ms().drawDetector->MinLines(), 2);
    EXPECT_EQ(ms().drawDetector->MaxLines(), 2);
    const eng::Label* strokes = LabelIn(*ms().poseScreen, "StrokeText");
    ASSERT_TRUE(strokes);
    EXPECT_EQ(strokes->text, "Stroke 1 of 2");
    // The pattern, the drawing area, the timer, the words and the HUD's cards each have their own
    // place.
    std::vector<std::pair<std::string, eng::Rect>> parts;
    for (const char* name : {"PatternCard", "DrawArea", "PoseTimer", "GestureTextBack"})
        parts.emplace_back(name, RectOf(*ms().poseScreen->FindDescendant(name)));
    for (const char* name : {"StatsPanel", "CoinzPanel"}) parts.emplace_back(name, RectOf(*ms().hud->object().FindDescendant(name)));
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const eng::Rect& a = parts[i].second;
            const eng::Rect& b = parts[j].second;
            EXPECT_FALSE(a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y)
                << parts[i].first << " overlaps " << parts[j].first;
        }
    const eng::Object* pattern = ms().poseScreen->FindDescendant("PatternDraw");
    EXPECT_GT(p.Share(RectOf(*pattern), Whitish), 0.02f) << "the pattern to copy";
}

TEST_P(UiLayerShots, TheWardrobeMarksItsSelectedTabAndShowsTheTrendsAsTags) {
    AnswerPopups();
    ASSERT_TRUE(g().StepUntil([&] { return g().gc().catalogContents.has_value() && !g().gc().storeContents.empty(); }, 600));
    ms().ftCont->ChooseNewTrend(false);  // as the first city does
    ASSERT_TRUE(OpenLevelSelect(g().runtime(), ms()));
    ASSERT_TRUE(TapButton(g().runtime(), *ms().levelSelect->wardrobeButton));
    g().Step(5);
    WardrobeGUI& wardrobe = *ms().wardrobe;
    ASSERT_TRUE(wardrobe.object().activeInHierarchy());
    const eng::Object* tab = wardrobe.object().FindDescendant("CategoryButton1");
    ASSERT_TRUE(TapButton(g().runtime(), *tab->GetComponent<eng::Button>()));
    g().Step(40);
    const Picture p = Shoot("wardrobe");
    ExpectAllTextInItsBox();
    ExpectLaidOutInTheWindow();
    EXPECT_FALSE(eng::IsOnShow(*ms().hud->gameObject()));
    EXPECT_FALSE(eng::IsOnShow(*ms().levelSelect->gameObject()));
    EXPECT_EQ(wardrobe.categoryTabs->selected(), 1);
    EXPECT_GT(p.Share(RectOf(*tab), Pinkish), 0.5f) << "the selected tab is marked";
    const eng::Object* other = wardrobe.object().FindDescendant("CategoryButton3");
    EXPECT_LT(p.Share(RectOf(*other), Pinkish), 0.1f);
    // The trends as tags, one chip a word, and not the text they come from.
    const eng::ui::TagRow* tags = wardrobe.object().FindDescendant("TrendTags")->GetComponent<eng::ui::TagRow>();
    ASSERT_TRUE(tags);
    ASSERT_FALSE(wardrobe.ftTrendText->text.empty());
    EXPECT_EQ(wardrobe.ftTrendText->text.find(' '), std::string::npos);
    EXPECT_FALSE(tags->tags().empty());
    for (const std::string& tag : tags->tags()) EXPECT_EQ(wardrobe.ftTrendText->text.find(tag) == std::string::npos, false) << tag;
    EXPECT_GT(p.Share(RectOf(tags->object()), Pinkish), 0.2f);
    EXPECT_FALSE(eng::IsOnShow(*wardrobe.object().FindDescendant("EmptyListText")));

    // A tile tapped: its panel beside the model, clear of the list.
    const eng::Object* content = wardrobe.storeContentsParent.get();
    ASSERT_TRUE(content && content->children().size() > 2);
    ASSERT_TRUE(TapButton(g().runtime(), *content->children()[2]->GetComponent<eng::Button>()));
    g().Step(5);
    ASSERT_TRUE(eng::IsOnShow(*wardrobe.infoPanel));
    Shoot("wardrobe_item");
    ExpectAllTextInItsBox();
    ExpectLaidOutInTheWindow();
    const eng::Rect panel = RectOf(*wardrobe.infoPanel);
    const eng::Rect list = RectOf(*wardrobe.object().FindDescendant("ItemList"));
    EXPECT_FALSE(panel.min.x < list.max.x && list.min.x < panel.max.x && panel.min.y < list.max.y && list.min.y < panel.max.y)
        << "the panel covers the list";
}

TEST_P(UiLayerShots, TheLocationResultShowsTheScoreTheCoinzAndTheNewClothing) {
    AnswerPopups();
    ASSERT_TRUE(g().StepUntil([&] { return g().gc().catalogContents.has_value(); }, 600));
    GameController& gc = g().gc();
    gc.gameMode = GameController::GameMode::ONECITY;
    gc.curLocation = GameController::Locations::LOSANGELES;
    gc.playerData.lastLocationCompleted = 0;
    gc.coinzEarned = 30;
    ms().scoreCont->curScore = 4321;
    gc.DoCompletedLocation(true);
    g().Step(5);
    const LocationCompletedGUI& result = *ms().locationCompleted;
    ASSERT_TRUE(result.object().activeInHierarchy());
    const Picture p = Shoot("location_result");
    ExpectOpaque(p);
    ExpectAMenuScreen();
    EXPECT_EQ(result.scoreText->text, "SCORE: 4321");
    EXPECT_EQ(result.rewardsText->text, "Unlocked New York and earned 30  <sprite index=0>");
    ASSERT_TRUE(eng::IsOnShow(*result.newClothingNotification));
    // Los Angeles unlocks the flower crown, the yellow platforms and the ocean make-up.
    const eng::Object& row = *result.newClothingItems;
    std::vector<std::string> sprites;
    for (const auto& item : row.children()) {
        if (item->IsDestroyed()) continue;
        const eng::Image* thumb = item->FindDescendant("Thumbnail")->GetComponent<eng::Image>();
        sprites.push_back(thumb->sprite);
        EXPECT_GT(ChangedShare(p, Without({item.get()}), RectOf(*item)), 0.05f) << thumb->sprite;
    }
    EXPECT_EQ(sprites, (std::vector<std::string>{"TN_CH_HD_FlowerCrown01", "TN_CH_FT_Platforms01_Yellow", "TN_CH_FC_Face06"}));
    EXPECT_FALSE(eng::IsOnShow(result.newClothingHint->object()));
}

INSTANTIATE_TEST_SUITE_P(Windows, UiLayerShots, ::testing::Values(WindowSize{540, 960}, WindowSize{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return info.param.w > info.param.h ? std::string("Landscape") : std::string("Portrait");
                         });

}  // namespace
