#include "ui/SettingsGUI.h"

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
