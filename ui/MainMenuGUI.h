#pragma once
// The hub screen the game returns to: the title, PLAY, the wardrobe, the leaderboard, the coin
// store, settings and (on the desktop) quit, and the version label ("Beta v" + the application
// version, which title data extends with its suffix). Its buttons call GameController.
//   MainMenuGUI& menu = MainMenuGUI::Build(scene, canvas);  menu.gameCont = ...;

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Button;
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;

class MainMenuGUI : public eng::Component {
public:
    eng::Ref<GameController> gameCont;  // required: the buttons do nothing without it
    eng::Ref<eng::Object> splashScreen;
    eng::Ref<eng::Label> versionText;
    eng::Ref<eng::Button> quitButton;  // shown only where the program can end itself
    bool showQuit = true;              // the desktop build

    // The main menu's tree ("MainMenu": "Title", "PlayButton", "WardrobeButton",
    // "LeaderboardButton", "StoreButton", "SettingsButton", "QuitButton", "VersionText",
    // "SplashScreen"), hidden, under parent.
    static MainMenuGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Main menu and developer menu (MainMenuGUI.cpp) ---
    void Awake() override;  // first activation: the version label
    void OnEnable() override;
    void Open();  // hides the HUD, shows the main menu
    // Routine: start with StartRoutine(OpenSplashScreen()).
    eng::Routine OpenSplashScreen();
};
