/*
 * Builds the main menu and runs its few behaviours: the version label, the quit button's
 * visibility, opening, and the timed splash panel. Build makes the tree hidden and binds a table
 * of buttons to GameController methods; gameCont is assigned afterwards and looked up at each
 * press. Awake and OnEnable then complete the menu when it is activated, so settings made between
 * Build and the first opening still count.
 */
#include "ui/MainMenuGUI.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "ui/MenuWidgets.h"
#include "ui/ScreenStyle.h"

namespace {

constexpr float kSplashSeconds = 4.5f;

}  // namespace

void MainMenuGUI::Awake() {
    eng::Label* label = versionText.get();
    if (!label) return;
    // Title data may already have extended the label (when this menu opens later than it came).
    if (!label->text.empty()) return;
    const GameController* gc = gameCont.get();
    // If the controller, its services or the device is absent, the version is empty and the label
    // reads just "Beta v".
    const std::string version =
        gc && gc->services && gc->services->device ? gc->services->device->ApplicationVersion() : std::string();
    label->text = "Beta v" + version;
}

// showQuit is applied here and not in Build, so a value set after building takes effect when the
// menu is next enabled.
void MainMenuGUI::OnEnable() {
    if (eng::Button* quit = quitButton.get()) quit->object().SetActive(showQuit);
}

// A missing controller skips the HUD step, but the menu still opens.
void MainMenuGUI::Open() {
    if (GameController* gc = gameCont.get()) gc->HideHUD();
    object().SetActive(true);
}

eng::Routine MainMenuGUI::OpenSplashScreen() {
    if (eng::Object* splash = splashScreen.get()) splash->SetActive(true);
    co_await eng::Wait(kSplashSeconds);
    // The panel is looked up again after the wait, because it may have been destroyed in those 4.5
    // seconds.
    if (eng::Object* splash = splashScreen.get()) splash->SetActive(false);
}

MainMenuGUI& MainMenuGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Menu();
    eng::Object& root = Screen(scene, parent, "MainMenu", eng::ModalBackdrop::Opaque, palette);
    // Hidden before the component is added, so that Awake waits for the first activation, by which
    // time gameCont can be set.
    root.SetActive(false);
    auto* menu = root.AddComponent<MainMenuGUI>();
    eng::Object& column = MenuBlock(scene, root, "Column", eng::Vector2(900.0f, 1380.0f));

    eng::Label& title = StyledText(scene, column, "Title", eng::anchors::kTop, eng::Vector2(0.0f, 0.0f),
                                   eng::Vector2(900.0f, 220.0f), "CATWALK", TextRole::Title, palette);
    title.fontSize = 170.0f;
    title.color = palette.primary;
    StyledText(scene, column, "Tagline", eng::anchors::kTop, eng::Vector2(0.0f, -225.0f), eng::Vector2(900.0f, 60.0f),
               "Walk the runway. Strike a pose.", TextRole::Caption, palette);

    // The buttons, top to bottom (the keyboard's order).
    const eng::Ref<MainMenuGUI> self(menu);
    // Turns a GameController method into a click handler. The method is fixed when the handler is
    // made, but the menu and its controller are resolved at each press, so the handler outlives
    // neither of them by a raw pointer.
    auto withController = [self](void (GameController::*action)()) {
        return [self, action] {
            MainMenuGUI* m = self.get();
            GameController* gc = m ? m->gameCont.get() : nullptr;
            if (!gc) {
                eng::Log::Error("MainMenuGUI: no game controller; the button does nothing");
                return;
            }
            // Settings come back here through their own way back.
            if (action == &GameController::MainMenuGoToSettings) m->object().SetActive(false);
            (gc->*action)();
        };
    };
    struct Entry {
        const char* name;
        const char* caption;
        ButtonRole role;
        void (GameController::*action)();
    };
    const Entry entries[] = {
        {"PlayButton", "PLAY", ButtonRole::Primary, &GameController::MainMenuPlay},
        {"WardrobeButton", "WARDROBE", ButtonRole::Secondary, &GameController::MainMenuGoToWardrobe},
        {"LeaderboardButton", "LEADERBOARD", ButtonRole::Secondary, &GameController::MainMenuGoToLeaderboard},
        {"StoreButton", "COIN STORE", ButtonRole::Secondary, &GameController::MainMenuGoToStore},
        {"SettingsButton", "SETTINGS", ButtonRole::Secondary, &GameController::MainMenuGoToSettings},
        {"QuitButton", "QUIT", ButtonRole::Secondary, &GameController::MainMenuQuit},
    };
    // Top of the next button, counted down from the column's top. PLAY sits at -350 and takes 160
    // + 44, the others 120 + 26 each, giving -554, -700, -846, -992 and -1138. QUIT thus ends at
    // -1258 in a column of 1,380, above the version label; a seventh button would run past the
    // end.
    float y = -350.0f;
    for (const Entry& e : entries) {
        const bool play = e.role == ButtonRole::Primary;
        const eng::Vector2 size(play ? 640.0f : 600.0f, play ? 160.0f : 120.0f);
        eng::Button& b = StyledButton(scene, column, e.name, eng::anchors::kTop, eng::Vector2(0.0f, y), size, e.caption,
                                      e.role, palette);
        b.onClick += withController(e.action);
        if (e.action == &GameController::MainMenuQuit) menu->quitButton = eng::Ref<eng::Button>(&b);
        y -= size.y + (play ? 44.0f : 26.0f);
    }

    // Left empty on purpose: Awake writes the version only into an empty label.
    menu->versionText = eng::Ref<eng::Label>(&StyledText(scene, column, "VersionText", eng::anchors::kBottom,
                                                         eng::Vector2(0.0f, 0.0f), eng::Vector2(800.0f, 56.0f), "",
                                                         TextRole::Caption, palette));
    // A child of the menu's root, so the splash can be seen only while the menu itself is active.
    eng::Object& splash = Panel(scene, root, "SplashScreen", true);
    splash.SetActive(false);
    menu->splashScreen = eng::Ref<eng::Object>(&splash);
    return *menu;
}
