#include "ui/MainMenuGUI.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

void MainMenuGUI::Awake() {
    // Filled with the main and developer menu work.
}

void MainMenuGUI::Open() {
    // Filled with the main and developer menu work.
}

eng::Routine MainMenuGUI::OpenSplashScreen() {
    // Filled with the main and developer menu work.
    co_return;
}

MainMenuGUI& MainMenuGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Screen(scene, parent, "MainMenu", eng::ModalBackdrop::Opaque, screen_style::Menu());
    root.SetActive(false);
    auto* menu = root.AddComponent<MainMenuGUI>();
    menu->versionText = eng::Ref<eng::Label>(
        &Text(scene, root, "VersionText", eng::Vector2(0.5f, 0.0f), eng::Vector2(0.0f, 60.0f), eng::Vector2(600.0f, 60.0f)));
    ButtonWithText(scene, root, "PlayButton", eng::Vector2(0.5f), eng::Vector2(0.0f, 0.0f), eng::Vector2(520.0f, 140.0f), "PLAY");
    ButtonWithText(scene, root, "SettingsButton", eng::Vector2(0.5f), eng::Vector2(0.0f, -200.0f), eng::Vector2(520.0f, 120.0f),
                   "SETTINGS");
    eng::Object& splash = Panel(scene, root, "SplashScreen", true);
    splash.SetActive(false);
    menu->splashScreen = eng::Ref<eng::Object>(&splash);
    return *menu;
}
