#pragma once
// The hub screen the game returns to; carries the version label.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;

class MainMenuGUI : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    eng::Ref<eng::Object> splashScreen;
    eng::Ref<eng::Label> versionText;

    // The main menu's tree ("MainMenu": "VersionText", "SplashScreen", "PlayButton",
    // "SettingsButton"), hidden, under parent.
    static MainMenuGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Main menu and developer menu (MainMenuGUI.cpp) ---
    void Awake() override;  // first activation: the version label
    void Open();
    // Routine: start with StartRoutine(OpenSplashScreen()).
    eng::Routine OpenSplashScreen();
};
