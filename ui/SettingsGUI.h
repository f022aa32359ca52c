#pragma once
// Connects and disconnects Google Play Games and Facebook (with a one-time Coinz reward),
// switches sound effects and music, and leads to the developer menu when allowed.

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
    eng::Ref<GameController> gameCont;
    eng::Ref<eng::Object> devMenuButton;
    eng::Ref<eng::Object> linkFacebookButton;  // not touched by code
    eng::Ref<eng::Label> linkFacebookText;
    eng::Ref<eng::Object> linkGoogleButton;
    eng::Ref<eng::Label> linkGoogleButtonText;
    eng::Ref<eng::Label> soundText;
    eng::Ref<eng::Image> soundIcon;
    eng::Ref<eng::Label> musicText;
    eng::Ref<eng::Image> musicIcon;
    std::string soundOnSprite;   // sprite resource name
    std::string soundOffSprite;  // sprite resource name

    // The settings tree ("Settings": "LinkGoogleButton"/"Text", "LinkFacebookButton"/"Text",
    // "SoundButton", "SoundIcon", "MusicButton", "MusicIcon", "DevMenuButton", "CloseButton"), hidden.
    static SettingsGUI& Build(eng::Scene& scene, eng::Object& parent);

    // --- Settings screen (SettingsGUI.cpp) ---
    void Start() override;  // subscribes to the wrapper's link events
    void Refresh();
    void DoLinkGoogle();
    void DoLinkFacebook();
    void DoToggleSound();
    void DoToggleMusic();
    void OnLinkGoogleAccount();
    void OnLinkFacebookAccount();
    void OnLinkGoogleAccountError(const std::string& error);
    void OnLinkFacebookAccountError(const std::string& error);
};
