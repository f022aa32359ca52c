/*
 * Builds the pause button in the HUD and the pause panel on the canvas, and connects both to the
 * game. Build comes first and ties the panel's mute button to the sound controller; Connect then
 * supplies the game controller, without which the pause, resume and main menu buttons have no
 * handlers. Presses go to GameController, while Open and Close merely show and hide the panel.
 * PauseKey gives Escape the same effect as the pause button.
 */
#include "ui/PauseGUI.h"

#include "audio/SoundController.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "ui/MenuWidgets.h"
#include "ui/ScreenStyle.h"

void PauseGUI::Open() {
    // The mute button is brought up to date before the panel appears, as the sound state may have
    // changed while it was hidden.
    if (SoundController* sound = soundCont.get()) sound->RefreshMuteButton();
    object().SetActive(true);
}

void PauseGUI::Close() { object().SetActive(false); }

// Asks for the state in the hierarchy, so a panel under a hidden canvas counts as closed even if
// it is active itself.
bool PauseGUI::IsOpen() const { return object().activeInHierarchy(); }

void PauseKey::Update() {
    const eng::Input* input = eng::Input::For(scene());
    if (!input || !input->GetKeyDown(eng::Key::Escape)) return;
    // The pause panel has a modal of its own, so while it is open Escape is left to its cancel
    // button, RESUME, and does not pause again.
    if (eng::Modal::AnyOpen(scene())) return;  // a popup over the level has the keys
    if (GameController* gc = gameCont.get()) gc->PauseGame();
}

PauseGUI& PauseGUI::Build(eng::Scene& scene, eng::Object& canvas, eng::Object& hud, SoundController& sound) {
    using namespace eng::ui;
    const Palette palette = screen_style::Menu();

    // The pause button, in the HUD's top-left corner (shown and hidden with the HUD).
    eng::Button& pauseButton = StyledButton(scene, hud, "PauseButton", eng::anchors::kTopLeft, eng::Vector2(30.0f, -30.0f),
                                            eng::Vector2(110.0f, 110.0f), "", ButtonRole::Secondary, palette);
    eng::Image& pauseIcon = Picture(scene, pauseButton.object(), "Icon", eng::anchors::kCenter, eng::Vector2(0.0f),
                               eng::Vector2(60.0f, 60.0f));
    pauseIcon.sprite = "Pause";
    pauseIcon.raycastTarget = false;
    // The key handler sits on the pause button, so it is active only while the HUD is shown. It
    // has no controller until Connect gives it one, and Escape does nothing until then.
    pauseButton.object().AddComponent<PauseKey>();

    eng::Object& root = Screen(scene, canvas, "Pause", eng::ModalBackdrop::Dim, palette);
    root.SetActive(false);
    auto* panel = root.AddComponent<PauseGUI>();
    panel->soundCont = eng::Ref<SoundController>(&sound);
    panel->pauseButton = eng::Ref<eng::Button>(&pauseButton);
    // The card's rows are placed by hand from its top: RESUME spans 230 to 370, MAIN MENU 410 to
    // 540 and the mute button 580 to 710, which leaves 70 of the 780 units free below. Another row
    // needs a taller card.
    eng::Object& card = RoundedPanel(scene, root, "Card", eng::anchors::kCenter, eng::Vector2(0.0f), eng::Vector2(760.0f, 780.0f),
                                     palette.panel)
                            .object();
    StyledText(scene, card, "Title", eng::anchors::kTop, eng::Vector2(0.0f, -60.0f), eng::Vector2(640.0f, 110.0f), "PAUSED",
               TextRole::Title, palette);
    eng::Button& resume = StyledButton(scene, card, "ResumeButton", eng::anchors::kTop, eng::Vector2(0.0f, -230.0f),
                                       eng::Vector2(600.0f, 140.0f), "RESUME", ButtonRole::Primary, palette);
    eng::Button& mainMenu = StyledButton(scene, card, "MainMenuButton", eng::anchors::kTop, eng::Vector2(0.0f, -410.0f),
                                         eng::Vector2(600.0f, 130.0f), "MAIN MENU", ButtonRole::Secondary, palette);
    const IconButtonParts mute = IconButton(scene, card, "MuteButton", eng::anchors::kTop, eng::Vector2(0.0f, -580.0f),
                                            eng::Vector2(600.0f, 130.0f), "SoundOn", "Sound On", ButtonRole::Secondary, palette);
    panel->resumeButton = eng::Ref<eng::Button>(&resume);
    panel->mainMenuButton = eng::Ref<eng::Button>(&mainMenu);
    auto* modal = root.GetComponent<eng::Modal>();
    modal->cancelButton = eng::Ref<eng::Button>(&resume);  // Escape resumes
    modal->defaultFocus = eng::Ref<eng::Component>(&resume);

    // The sound controller's mute button: its icon shows muteOnSprite while muted.
    sound.muteBtn = eng::Ref<eng::Button>(mute.button);
    sound.soundState = eng::Ref<eng::Image>(mute.icon);
    sound.muteObj = eng::Ref<eng::Object>(mute.caption ? mute.caption->gameObject() : nullptr);
    // The names follow the mute, not the sound: with mute on, the icon is the one for sound off.
    sound.muteOnSprite = "SoundOff";
    sound.muteOffSprite = "SoundOn";
    const eng::Ref<SoundController> soundRef(&sound);
    // The handler holds a Ref, so a press after the sound controller is gone does nothing.
    mute.button->onClick += [soundRef] {
        if (SoundController* s = soundRef.get()) s->MuteToggle();
    };
    return *panel;
}

// Call once, after Build. The handlers are added to those already there, so a second call would
// make one press pause, resume or quit twice. Buttons that are not set are skipped.
void PauseGUI::Connect(GameController& gc) {
    const eng::Ref<GameController> gcRef(&gc);
    gameCont = gcRef;
    if (eng::Button* b = pauseButton.get()) {
        // The key needs the controller as well as the button: its Update calls PauseGame directly
        // and does not go through onClick.
        if (auto* key = b->object().GetComponent<PauseKey>()) key->gameCont = gcRef;
        b->onClick += [gcRef] {
            if (GameController* g = gcRef.get()) g->PauseGame();
        };
    }
    if (eng::Button* b = resumeButton.get())
        b->onClick += [gcRef] {
            if (GameController* g = gcRef.get()) g->ResumeGame();
        };
    if (eng::Button* b = mainMenuButton.get())
        b->onClick += [gcRef] {
            if (GameController* g = gcRef.get()) g->QuitLevelToMainMenu();
        };
}
