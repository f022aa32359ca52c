// The UI layer as the front end draws it, in a portrait phone window and a landscape desktop one:
// opaque screens that look the same whatever lies behind them, a popup and a dialog that dim the
// screen behind, rounded panels and buttons, the keyboard's focus ring, and no text on show
// outside its rectangle (measured with the fonts the front end draws with). Pictures go to
// screenshots/ui_<screen>_<W>x<H>.png.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "backend/Service.h"
#include "bot/RunStart.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/TextLayout.h"
#include "game/MainScene.h"
#include "online/LocalBackendClient.h"
#include "render/Backdrops.h"
#include "render/FrontEnd.h"
#include "runway/PlayerController.h"
#include "runway/RunwayLocation.h"
#include "tests/render/GameShots.h"
#include "ui/GameGUI.h"
#include "ui/GameOverGUI.h"
#include "ui/LevelInfoGUI.h"
#include "ui/LevelSelectGUI.h"
#include "ui/MainMenuGUI.h"
#include "ui/PopupWindowGUI.h"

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
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const WindowSize size = GetParam();
        fe_ = FrontEndFor(size);
        if (!fe_) GTEST_SKIP() << "no OpenGL 3.3 context on SDL's offscreen driver here; the UI's pictures are not checked";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        backend::ServiceSettings settings;
        settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content" / "backend";
        service_ = std::make_unique<backend::Service>(settings);
        GameFixtureOptions options;
        backend::Service* service = service_.get();
        options.makeBackend = [service](eng::MainThreadQueue& q) -> std::unique_ptr<BackendClient> {
            return std::make_unique<LocalBackendClient>(q, *service);
        };
        options.scene.screenWidth = size.w;
        options.scene.screenHeight = size.h;
        game_ = std::make_unique<GameFixture>(std::move(options));
        // A returning player: the main menu first.
        game_->preferences().SetString("LastSaved", "3/4/2024 10:00:00 AM");
        game_->preferences().SetInt("DidCharSelect", 1);
        game_->Step(90);
        ASSERT_TRUE(ms().mainMenu->object().activeInHierarchy());
    }
    void TearDown() override {
        game_.reset();
        service_.reset();
    }

    // One window per size, kept open until the program ends (as GameShots does: closing unloads
    // Mesa, whose start-up allocations LeakSanitizer would report). Plain pointers, never freed.
    static render::FrontEnd* FrontEndFor(const WindowSize& size) {
        struct Window {
            int w, h;
            render::FrontEnd* fe;
            bool tried;
        };
        static Window windows[2] = {{540, 960, nullptr, false}, {1280, 720, nullptr, false}};
        for (Window& win : windows) {
            if (win.w != size.w || win.h != size.h) continue;
            if (win.tried) return win.fe;
            win.tried = true;
            win.fe = new render::FrontEnd();
            render::FrontEndOptions o;
            o.width = size.w;
            o.height = size.h;
            o.vsync = false;
            o.title = "test_render_game ui";
            o.skies = render::CitySkies();
            if (!win.fe->Open(o)) {
                delete win.fe;
                win.fe = nullptr;
            }
            return win.fe;
        }
        return nullptr;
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
    void ExpectAllTextInItsBox() {
        EXPECT_FALSE(eng::UiTextMeasurerIsApproximate()) << "measured with the front end's fonts";
        for (const eng::Label* label : eng::LabelsOutsideTheirRect(g().scene())) {
            const eng::TextExtent e = eng::MeasureLabel(*label);
            ADD_FAILURE() << PathOf(label->object()) << " \"" << label->text << "\" needs " << e.needed.x << "x" << e.needed.y
                          << " in " << e.rect.width() << "x" << e.rect.height();
        }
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
    ExpectAllTextInItsBox();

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
    ExpectAllTextInItsBox();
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
    ExpectAllTextInItsBox();
}

TEST_P(UiLayerShots, ADialogWithFieldsTheFocusAndACountdown) {
    AnswerPopups();
    eng::DialogSpec spec;
    spec.title = "Google Play Games";
    spec.message = "Catwalk would like to sign you in. Your name and e-mail address go to the game's server.";
    spec.fields = {{"name", "Name", "Your name", "", 24}, {"email", "E-mail", "you@example.com", "", 254}};
    spec.status = "Not signed in";
    spec.buttons = {{"allow", "ALLOW", eng::ui::ButtonRole::Primary, true},
                    {"cancel", "CANCEL", eng::ui::ButtonRole::Secondary}};
    spec.cancelId = "cancel";
    std::string answer;
    eng::Dialog& d = eng::Dialog::Open(g().scene(), *ms().canvas, spec, [&](const eng::DialogResult& r) { answer = r.button; });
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

INSTANTIATE_TEST_SUITE_P(Windows, UiLayerShots, ::testing::Values(WindowSize{540, 960}, WindowSize{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return info.param.w > info.param.h ? std::string("Landscape") : std::string("Portrait");
                         });

}  // namespace
