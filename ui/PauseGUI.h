#pragma once
// The pause panel of a level: RESUME, MAIN MENU and the sound controller's own mute button
// (muteBtn, MuteToggle, its two icons), over the dimmed runway. The HUD carries the pause button
// that opens it; Escape opens it too (PauseKey) and, on the panel, resumes. The panel only shows
// and hides; pausing and leaving the level are GameController's (PauseGame, ResumeGame,
// QuitLevelToMainMenu).
//   PauseGUI& pause = PauseGUI::Build(scene, canvas, hudRoot, sound);  pause.gameCont = ...;

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Button;
class Object;
class Scene;
}  // namespace eng

class GameController;
class SoundController;

class PauseGUI : public eng::Component {
public:
    eng::Ref<GameController> gameCont;     // required: the buttons do nothing without it
    eng::Ref<SoundController> soundCont;   // optional: the mute button's look
    eng::Ref<eng::Button> resumeButton;    // "ResumeButton"
    eng::Ref<eng::Button> mainMenuButton;  // "MainMenuButton"
    eng::Ref<eng::Button> pauseButton;     // on the HUD: "PauseButton"

    // The panel ("Pause", hidden, a Dim modal as the canvas's last child so far) and the HUD's
    // pause button, and the sound controller's mute button parts (muteBtn, soundState, muteObj,
    // muteOnSprite, muteOffSprite).
    static PauseGUI& Build(eng::Scene& scene, eng::Object& canvas, eng::Object& hud, SoundController& sound);

    // The buttons' and the Escape key's way to the game controller.
    void Connect(GameController& gc);
    void Open();   // shows the panel, with the mute button's look from the sound state
    void Close();
    bool IsOpen() const;
};

// On the HUD's pause button: Escape during a level pauses it (the HUD shows only during a level).
class PauseKey : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    void Update() override;
};
