#include "ui/SettingsGUI.h"

#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuild.h"
#include "ui/ScreenStyle.h"

void SettingsGUI::Start() {
    // Filled with the settings-screen work.
}

void SettingsGUI::Refresh() {
    // Filled with the settings-screen work.
}

void SettingsGUI::DoLinkGoogle() {
    // Filled with the settings-screen work.
}

void SettingsGUI::DoLinkFacebook() {
    // Filled with the settings-screen work.
}

void SettingsGUI::DoToggleSound() {
    // Filled with the settings-screen work.
}

void SettingsGUI::DoToggleMusic() {
    // Filled with the settings-screen work.
}

void SettingsGUI::OnLinkGoogleAccount() {
    // Filled with the settings-screen work.
}

void SettingsGUI::OnLinkFacebookAccount() {
    // Filled with the settings-screen work.
}

void SettingsGUI::OnLinkGoogleAccountError(const std::string& /*error*/) {
    // Filled with the settings-screen work.
}

void SettingsGUI::OnLinkFacebookAccountError(const std::string& /*error*/) {
    // Filled with the settings-screen work.
}

SettingsGUI& SettingsGUI::Build(eng::Scene& scene, eng::Object& parent) {
    using namespace eng::ui;
    eng::Object& root = Screen(scene, parent, "Settings", eng::ModalBackdrop::Opaque, screen_style::Menu());
    root.SetActive(false);
    auto* screen = root.AddComponent<SettingsGUI>();
    eng::Button& google = ButtonWithText(scene, root, "LinkGoogleButton", eng::Vector2(0.5f), eng::Vector2(0.0f, 400.0f),
                                         eng::Vector2(640.0f, 130.0f), "LINK GOOGLE");
    screen->linkGoogleButton = eng::Ref<eng::Object>(google.gameObject());
    screen->linkGoogleButtonText = eng::Ref<eng::Label>(google.object().FindDirectChild("Text")->GetComponent<eng::Label>());
    eng::Button& facebook = ButtonWithText(scene, root, "LinkFacebookButton", eng::Vector2(0.5f), eng::Vector2(0.0f, 230.0f),
                                           eng::Vector2(640.0f, 130.0f), "LINK FACEBOOK");
    screen->linkFacebookButton = eng::Ref<eng::Object>(facebook.gameObject());
    screen->linkFacebookText = eng::Ref<eng::Label>(facebook.object().FindDirectChild("Text")->GetComponent<eng::Label>());
    eng::Button& sound = ButtonWithText(scene, root, "SoundButton", eng::Vector2(0.5f), eng::Vector2(60.0f, 40.0f),
                                        eng::Vector2(520.0f, 120.0f), "SOUND ON");
    screen->soundText = eng::Ref<eng::Label>(sound.object().FindDirectChild("Text")->GetComponent<eng::Label>());
    screen->soundIcon = eng::Ref<eng::Image>(
        &Picture(scene, root, "SoundIcon", eng::Vector2(0.5f), eng::Vector2(-280.0f, 40.0f), eng::Vector2(100.0f, 100.0f)));
    screen->soundIcon->sprite = "SoundOn";
    eng::Button& music = ButtonWithText(scene, root, "MusicButton", eng::Vector2(0.5f), eng::Vector2(60.0f, -120.0f),
                                        eng::Vector2(520.0f, 120.0f), "MUSIC ON");
    screen->musicText = eng::Ref<eng::Label>(music.object().FindDirectChild("Text")->GetComponent<eng::Label>());
    screen->musicIcon = eng::Ref<eng::Image>(
        &Picture(scene, root, "MusicIcon", eng::Vector2(0.5f), eng::Vector2(-280.0f, -120.0f), eng::Vector2(100.0f, 100.0f)));
    screen->musicIcon->sprite = "MusicOn";
    eng::Button& dev = ButtonWithText(scene, root, "DevMenuButton", eng::Vector2(0.5f), eng::Vector2(0.0f, -320.0f),
                                      eng::Vector2(520.0f, 110.0f), "DEVELOPER");
    dev.object().SetActive(false);
    screen->devMenuButton = eng::Ref<eng::Object>(dev.gameObject());
    eng::Button& back =
        ButtonWithText(scene, root, "CloseButton", eng::Vector2(0.5f), eng::Vector2(0.0f, -560.0f), eng::Vector2(400.0f, 110.0f), "BACK");
    root.GetComponent<eng::Modal>()->cancelButton = eng::Ref<eng::Button>(&back);  // Escape goes back
    return *screen;
}
