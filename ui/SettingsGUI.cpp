/*
 * Builds the hidden settings screen, connects its buttons to operations and redraws labels and
 * icons from the current state. That state lives in the game controller's player data and the
 * sound controller; the screen itself remembers only whether it has subscribed. Sound, music and
 * unlinking change the state at once and then call Refresh. Linking only sends a request: the
 * answer returns as an event, and its handler updates the player data, pays the reward and shows a
 * popup. The caller must set gameCont after Build and before the screen first shows, since Awake
 * reaches the link events through it.
 */
#include "ui/SettingsGUI.h"

#include "audio/SoundController.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "game/GameController.h"
#include "game/SaveGame.h"
#include "online/CurrencyStoreGUI.h"
#include "online/PlayFabWrappers.h"
#include "ui/MenuWidgets.h"
#include "ui/ScreenStyle.h"

namespace {

// Args is deduced from both the event and the handler, so their parameter types must match
// exactly; an error handler has to take const std::string& just as its event passes it. Nothing
// here unsubscribes, so the checked reference is what turns an event arriving after the screen is
// gone into a no-op.
template <typename... Args>
void Subscribe(eng::Event<Args...>& event, SettingsGUI& screen, void (SettingsGUI::*handler)(Args...)) {
    const eng::Ref<SettingsGUI> self(&screen);
    event.Subscribe([self, handler](Args... args) {
        if (SettingsGUI* s = self.get()) (s->*handler)(args...);
    });
}

// An unset label is skipped, so Refresh can run on a screen that lacks some of its parts.
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (eng::Label* l = label.get()) {
        l->text = text;
        l->SetDirty();
    }
}

// Takes a sprite's resource name, not an image, and like SetText passes over an unset reference.
void SetSprite(const eng::Ref<eng::Image>& image, const std::string& sprite) {
    if (eng::Image* i = image.get()) {
        i->sprite = sprite;
        i->SetDirty();
    }
}

// Local save only, with the last-saved time moved (a settings change).
void SaveSettings(GameController& gc) {
    if (SaveGame* save = gc.saveGame.get()) save->Save(true, false, true);
}

}  // namespace

std::string LinkButtonText(bool linked, bool gotReward) {
    // Being linked wins over the reward state, which matters only for an unlinked account. A
    // player who took the reward and then disconnected is (false, true) and reads "Connect
    // account", so the coins are not offered twice.
    if (linked) return "Disconnect account";
    if (gotReward) return "Connect account";
    return "Connect for <color=yellow>Free Coinz</color>!";
}

void SettingsGUI::Awake() {
    // A second subscription would run every handler twice for one answer: the first run would pay
    // the reward and the second would add an "already gotten" popup.
    if (subscribed_) return;
    GameController* gc = gameCont.get();
    PlayFabWrappers* pf = gc ? gc->playfab.get() : nullptr;
    if (!pf) {
        eng::Log::Warning("SettingsGUI: no back-end wrapper; link results will not reach the settings");
        // subscribed_ stays false on this way out, so a later call can still subscribe.
        return;
    }
    Subscribe(pf->onLinkGoogleAccount, *this, &SettingsGUI::OnLinkGoogleAccount);
    Subscribe(pf->onLinkGoogleAccountError, *this, &SettingsGUI::OnLinkGoogleAccountError);
    Subscribe(pf->onLinkFacebookAccount, *this, &SettingsGUI::OnLinkFacebookAccount);
    Subscribe(pf->onLinkFacebookAccountError, *this, &SettingsGUI::OnLinkFacebookAccountError);
    subscribed_ = true;
}

// Call this after any change to the link flags, the mute flags or the developer menu right; the
// screen does not watch them itself. It only reads that state, so extra calls do no harm.
void SettingsGUI::Refresh() {
    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("SettingsGUI.Refresh: no game controller; the settings show nothing");
        return;
    }
    const PlayerData& pd = gc->playerData;
    if (eng::Object* google = linkGoogleButton.get()) google->SetActive(true);
    SetText(linkGoogleButtonText, LinkButtonText(pd.hasGoogleLinked, pd.gotLinkGoogleReward));
    SetText(linkFacebookText, LinkButtonText(pd.hasFacebookLinked, pd.gotLinkFacebookReward));
    const SoundController* sound = gc->soundCont.get();
    // Without a sound controller both flags read as not muted, and the screen shows "Sound On" and
    // "Music On".
    const bool soundMute = sound && sound->soundMute;
    const bool musicMute = sound && sound->musicMute;
    SetText(soundText, soundMute ? "Sound Off" : "Sound On");
    SetSprite(soundIcon, soundMute ? soundOffSprite : soundOnSprite);
    SetText(musicText, musicMute ? "Music Off" : "Music On");
    SetSprite(musicIcon, musicMute ? soundOffSprite : soundOnSprite);
    // Sets the button both ways, so it disappears again if the right is withdrawn.
    if (eng::Object* dev = devMenuButton.get()) dev->SetActive(pd.hasDeveloperMenu);
}

// One button for both directions: the flag in the player data decides whether a press links or
// unlinks.
void SettingsGUI::DoLinkGoogle() {
    GameController* gc = gameCont.get();
    PlayFabWrappers* pf = gc ? gc->playfab.get() : nullptr;
    if (!pf) {
        eng::Log::Error("SettingsGUI.DoLinkGoogle: no back-end wrapper; nothing linked");
        return;
    }
    // Nothing is changed or redrawn on this path; the label stays as it is until
    // OnLinkGoogleAccount runs.
    if (!gc->playerData.hasGoogleLinked) {
        pf->LinkGoogleAccount();  // the answer comes as an event
        return;
    }
    pf->UnlinkGoogleAccount();
    // The reward flag is left alone, so linking again later pays nothing more.
    gc->playerData.hasGoogleLinked = false;  // at once: the next login's account info corrects it
    Refresh();
}

// The Facebook twin of DoLinkGoogle, working on its own pair of flags, so one account can be
// linked without the other.
void SettingsGUI::DoLinkFacebook() {
    GameController* gc = gameCont.get();
    PlayFabWrappers* pf = gc ? gc->playfab.get() : nullptr;
    if (!pf) {
        eng::Log::Error("SettingsGUI.DoLinkFacebook: no back-end wrapper; nothing linked");
        return;
    }
    if (!gc->playerData.hasFacebookLinked) {
        pf->LinkFacebookAccount();
        return;
    }
    pf->UnlinkFacebookAccount();
    // Cleared without waiting for the result of the unlink request, so that Refresh already shows
    // the connect label.
    gc->playerData.hasFacebookLinked = false;
    Refresh();
}

void SettingsGUI::DoToggleSound() {
    GameController* gc = gameCont.get();
    SoundController* sound = gc ? gc->soundCont.get() : nullptr;
    if (!sound) {
        eng::Log::Error("SettingsGUI.DoToggleSound: no sound controller; nothing changes");
        return;
    }
    // The branch below tests the new value: it runs when the sound has just been switched on.
    sound->soundMute = !sound->soundMute;
    if (!sound->soundMute) {
        // The pause panel's mute button silences through the master volume; "Sound On" here
        // must be heard, so it is restored too.
        sound->RestoreMasterVolume();
        // Comes after the flag and the volume are restored, so the player hears the click as proof
        // that the sound is back. Switching off stays silent.
        sound->Click();
    }
    // The dereference is valid here because sound can only be non-null when gc is. Saving after
    // the flip stores the new setting.
    SaveSettings(*gc);
    Refresh();
}

// Works like DoToggleSound on the separate music flag; sound effects keep their own setting.
void SettingsGUI::DoToggleMusic() {
    GameController* gc = gameCont.get();
    SoundController* sound = gc ? gc->soundCont.get() : nullptr;
    if (!sound) {
        eng::Log::Error("SettingsGUI.DoToggleMusic: no sound controller; nothing changes");
        return;
    }
    sound->musicMute = !sound->musicMute;
    // Switching on starts the menu music instead of resuming an earlier track, which suits a
    // screen whose BACK button leads to the main menu.
    if (sound->musicMute)
        sound->StopAllMusic();
    else
        sound->PlayMenuMusic();
    // The click is a sound effect, so the sound flag decides, not the music flag. With effects on,
    // muting the music stops it, clicks and then shows "Music Off".
    if (!sound->soundMute) sound->Click();
    SaveSettings(*gc);
    Refresh();
}

// Runs when the back end reports success. The link flag is set in both cases, while the coins
// depend on the separate reward flag.
void SettingsGUI::OnLinkGoogleAccount() {
    GameController* gc = gameCont.get();
    if (!gc) return;
    PlayerData& pd = gc->playerData;
    pd.hasGoogleLinked = true;
    std::string title, message;
    if (pd.gotLinkGoogleReward) {
        title = "Success";
        message = "Linked Google account successfully and had already gotten reward.";
    } else {
        // Marked as taken before the coins are added, so whatever AddCoins sets off already sees
        // the reward as paid, and a repeated success event goes to the other branch.
        pd.gotLinkGoogleReward = true;
        gc->AddCoins(gc->linkGoogleCoinsReward);
        // The store screen and the sound are optional extras; the coins are granted even if both
        // are missing. The store comes after AddCoins so that it can show the new amount.
        if (CurrencyStoreGUI* store = gc->storeGUI.get()) store->UpdateCoinz();
        if (SoundController* sound = gc->soundCont.get()) sound->CoinShower();
        title = "Great job!";
        // The text uses the same field that was paid out, so message and amount agree when the
        // reward is changed.
        message = eng::Cat("You successfully linked your Google account! You have received ", gc->linkGoogleCoinsReward,
                           " Coinz as a reward! You can recover your progress using this Google account.");
    }
    // No callback is passed, since nothing depends on the player pressing OK.
    gc->DoPopup(PopupWindowGUI::PopupWindowMode::OK, title, message);
    // The button now reads "Disconnect account", and the next press unlinks.
    Refresh();
}

// Same steps as OnLinkGoogleAccount, with Facebook's own flags and reward amount, so a player can
// collect both rewards, each once.
void SettingsGUI::OnLinkFacebookAccount() {
    GameController* gc = gameCont.get();
    if (!gc) return;
    PlayerData& pd = gc->playerData;
    pd.hasFacebookLinked = true;
    std::string title, message;
    if (pd.gotLinkFacebookReward) {
        title = "Success";
        message = "Linked Facebook account successfully and had already gotten reward.";
    } else {
        pd.gotLinkFacebookReward = true;
        gc->AddCoins(gc->linkFacebookCoinsReward);
        if (CurrencyStoreGUI* store = gc->storeGUI.get()) store->UpdateCoinz();
        if (SoundController* sound = gc->soundCont.get()) sound->CoinShower();
        title = "Great job!";
        message = eng::Cat("You successfully linked your Facebook account! You have received ", gc->linkFacebookCoinsReward,
                           " Coinz as a reward! You can recover your progress using this Facebook account.");
    }
    gc->DoPopup(PopupWindowGUI::PopupWindowMode::OK, title, message);
    Refresh();
}

// The flags stay untouched, so there is nothing to redraw and the player can press the button
// again. The log line is written even without a game controller; the popup needs one.
void SettingsGUI::OnLinkGoogleAccountError(const std::string& error) {
    eng::Log::Info("OnLinkGoogleAccountError\n" + error);
    if (GameController* gc = gameCont.get())
        gc->DoPopup(PopupWindowGUI::PopupWindowMode::OK, "OnLinkGoogleAccountError", "error=" + error);
}

// As with Google, a failed attempt leaves the link and reward flags as they were.
void SettingsGUI::OnLinkFacebookAccountError(const std::string& error) {
    eng::Log::Info("OnLinkFacebookAccountError\n" + error);
    if (GameController* gc = gameCont.get())
        gc->DoPopup(PopupWindowGUI::PopupWindowMode::OK, "OnLinkFacebookAccountError", "error=" + error);
}

SettingsGUI& SettingsGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    const Palette palette = screen_style::Menu();
    eng::Object& root = Screen(scene, parent, "Settings", eng::ModalBackdrop::Opaque, palette);
    // Hidden before the component is added, so Awake waits until the screen first shows and the
    // caller has time to set gameCont.
    root.SetActive(false);
    auto* screen = root.AddComponent<SettingsGUI>();
    // The 1370 high column fits the smallest canvas of 1400. Counted from its top, the title takes
    // 0 to 120, the accounts 150 to 670, the audio panel 700 to 1100 and the developer button 1125
    // to 1225; a change to one height means moving everything below it.
    eng::Object& column = MenuBlock(scene, root, "Column", eng::Vector2(940.0f, 1370.0f));
    StyledText(scene, column, "Title", eng::anchors::kTop, eng::Vector2(0.0f, 0.0f), eng::Vector2(900.0f, 120.0f),
               "SETTINGS", TextRole::Title, palette);
    const eng::Ref<SettingsGUI> self(screen);
    // Wraps one of this screen's operations as a click listener that looks the screen up at each
    // press.
    auto call = [self](void (SettingsGUI::*op)()) {
        return [self, op] {
            if (SettingsGUI* s = self.get()) (s->*op)();
        };
    };

    // Accounts: a caption over each link button.
    eng::Object& accounts = RoundedPanel(scene, column, "Accounts", eng::anchors::kTop, eng::Vector2(0.0f, -150.0f),
                                         eng::Vector2(920.0f, 520.0f), palette.panel)
                                .object();
    StyledText(scene, accounts, "Heading", eng::anchors::kTop, eng::Vector2(0.0f, -30.0f), eng::Vector2(840.0f, 70.0f),
               "ACCOUNTS", TextRole::Heading, palette);
    // Inside the 520 high panel the Google caption and button cover 105 to 280 and the Facebook
    // pair 305 to 480, so each caption sits 5 units above its own button and 25 below the pair
    // before it.
    StyledText(scene, accounts, "GoogleCaption", eng::anchors::kTop, eng::Vector2(0.0f, -105.0f), eng::Vector2(800.0f, 50.0f),
               "Google Play Games", TextRole::Caption, palette);
    // The caption is a starting text for an unlinked account without a reward; the player data is
    // out of reach until gameCont is set, and Refresh then writes the real one.
    const IconButtonParts google =
        IconButton(scene, accounts, "LinkGoogleButton", eng::anchors::kTop, eng::Vector2(0.0f, -160.0f),
                   eng::Vector2(800.0f, 120.0f), "Google", LinkButtonText(false, false), ButtonRole::Primary, palette);
    google.button->onClick += call(&SettingsGUI::DoLinkGoogle);
    screen->linkGoogleButton = eng::Ref<eng::Object>(google.button->gameObject());
    screen->linkGoogleButtonText = eng::Ref<eng::Label>(google.caption);
    StyledText(scene, accounts, "FacebookCaption", eng::anchors::kTop, eng::Vector2(0.0f, -305.0f), eng::Vector2(800.0f, 50.0f),
               "Facebook", TextRole::Caption, palette);
    const IconButtonParts facebook =
        IconButton(scene, accounts, "LinkFacebookButton", eng::anchors::kTop, eng::Vector2(0.0f, -360.0f),
                   eng::Vector2(800.0f, 120.0f), "Facebook", LinkButtonText(false, false), ButtonRole::Primary, palette);
    facebook.button->onClick += call(&SettingsGUI::DoLinkFacebook);
    screen->linkFacebookButton = eng::Ref<eng::Object>(facebook.button->gameObject());
    screen->linkFacebookText = eng::Ref<eng::Label>(facebook.caption);

    // Sound and music toggles: the icon shows the state.
    eng::Object& audio = RoundedPanel(scene, column, "Audio", eng::anchors::kTop, eng::Vector2(0.0f, -700.0f),
                                      eng::Vector2(920.0f, 400.0f), palette.panel)
                             .object();
    StyledText(scene, audio, "Heading", eng::anchors::kTop, eng::Vector2(0.0f, -30.0f), eng::Vector2(840.0f, 70.0f), "AUDIO",
               TextRole::Heading, palette);
    // Starts with the "on" look until the first Refresh. The icon name is read now, so a
    // soundOnSprite changed after Build shows up at the next Refresh.
    const IconButtonParts sound = IconButton(scene, audio, "SoundButton", eng::anchors::kTop, eng::Vector2(0.0f, -115.0f),
                                             eng::Vector2(800.0f, 120.0f), screen->soundOnSprite, "Sound On",
                                             ButtonRole::Secondary, palette);
    sound.button->onClick += call(&SettingsGUI::DoToggleSound);
    screen->soundText = eng::Ref<eng::Label>(sound.caption);
    screen->soundIcon = eng::Ref<eng::Image>(sound.icon);
    const IconButtonParts music = IconButton(scene, audio, "MusicButton", eng::anchors::kTop, eng::Vector2(0.0f, -255.0f),
                                             eng::Vector2(800.0f, 120.0f), screen->soundOnSprite, "Music On",
                                             ButtonRole::Secondary, palette);
    music.button->onClick += call(&SettingsGUI::DoToggleMusic);
    // Caption and icon are both kept because Refresh rewrites the two together.
    screen->musicText = eng::Ref<eng::Label>(music.caption);
    screen->musicIcon = eng::Ref<eng::Image>(music.icon);

    eng::Button& dev = StyledButton(scene, column, "DevMenuButton", eng::anchors::kTop, eng::Vector2(0.0f, -1125.0f),
                                    eng::Vector2(600.0f, 100.0f), "DEVELOPER MENU", ButtonRole::Secondary, palette);
    // Does not use call because the target belongs to the game controller. gameCont is read at
    // press time, as it is still unset while Build runs.
    dev.onClick += [self] {
        SettingsGUI* s = self.get();
        if (GameController* gc = s ? s->gameCont.get() : nullptr) gc->SettingsGoToDeveloperMenu();
    };
    // Stays hidden until a Refresh finds the right to it in the player data.
    dev.object().SetActive(false);
    screen->devMenuButton = eng::Ref<eng::Object>(dev.gameObject());

    eng::Button& back = BackButton(scene, root, column, palette);
    back.onClick += [self] {
        SettingsGUI* s = self.get();
        // Using s here is fine because gc is null whenever s is. The controller gets this screen's
        // object to know which screen is being left.
        if (GameController* gc = s ? s->gameCont.get() : nullptr) gc->BackToMainMenu(s->gameObject());
    };
    return *screen;
}
