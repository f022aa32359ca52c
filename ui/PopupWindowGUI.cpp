#include "ui/PopupWindowGUI.h"

#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"

void PopupWindowGUI::RemapRefs(const eng::CloneMap& map) {
    map.Remap(panelOK);
    map.Remap(panelYesNo);
    map.Remap(titleText);
    map.Remap(messageText);
}

void PopupWindowGUI::Initialize(PopupWindowMode /*mode*/, const std::string& /*title*/, const std::string& /*message*/, std::function<void(bool)> /*callback*/) {
    // Filled with the popup work.
}

void PopupWindowGUI::OnOK() {
    // Filled with the popup work.
}

void PopupWindowGUI::OnYes() {
    // Filled with the popup work.
}

void PopupWindowGUI::OnNo() {
    // Filled with the popup work.
}

void PopupWindowGUI::ClosePopupWindow() {
    // Filled with the popup work.
}
