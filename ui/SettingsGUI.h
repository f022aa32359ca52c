#pragma once
// Connects and disconnects Google Play Games and Facebook (with a one-time Coinz reward),
// switches sound effects and music, and leads to the developer menu when allowed. Everything it
// shows comes from PlayerData and the sound controller at each Refresh.
//   SettingsGUI& settings = SettingsGUI::Build(scene, canvas);  settings.gameCont = ...;

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Image;
class Label;
class Object;
class Scene;
}  // namespace eng

class GameController;

class SettingsGUI : public eng::Component {
public:
    eng::Ref<GameController> gameCont;  // required: nothing works without it (logged)
    eng::Ref<eng::Object> devMenuButton;
    eng::Ref<eng::Object> linkFacebookButton;  // not touched by code
    eng::Ref<eng::Label> linkFacebookText;
    eng::Ref<eng::Object> linkGoogleButton;
    eng::Ref<eng::Label> linkGoogleButtonText;
    eng::Ref<eng::Label> soundText;
    eng::Ref<eng::Image> soundIcon;
    eng::Ref<eng::Label> musicText;
    eng::Ref<eng::Image> musicIcon;
    std::string soundOnSprite = "Check";   // sprite resource name: the "on" icon of both toggles
    std::string soundOffSprite = "Cross";  // sprite resource name: the "off" icon of both toggles

    // The settings tree ("Settings": "LinkGoogleButton"/"Text", "LinkFacebookButton"/"Text",
    // "SoundButton"/"Icon", "MusicButton"/"Icon", "DevMenuButton", "BackButton"), hidden. The
    // buttons call the operations below; BACK goes to the main menu.
    static SettingsGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Settings screen (SettingsGUI.cpp) ---
    // Subscribes to the wrapper's link events when the screen first shows (Awake, not Start:
    // an answer could otherwise reach the screen in the frame before its Start).
    void Awake() override;
    void Refresh();
    void DoLinkGoogle();
    void DoLinkFacebook();
    void DoToggleSound();
    void DoToggleMusic();
    void OnLinkGoogleAccount();
    void OnLinkFacebookAccount();
    void OnLinkGoogleAccountError(const std::string& error);
    void OnLinkFacebookAccountError(const std::string& error);

private:
    bool subscribed_ = false;
};

// The label of a link button: "Disconnect account" when linked; otherwise "Connect account"
// once the reward was taken, else the "Free Coinz" offer.
std::string LinkButtonText(bool linked, bool gotReward);
