#include "ui/DebugMenuGUI.h"

void DebugMenuGUI::Awake() {
    // Filled with the main and developer menu work.
}

void DebugMenuGUI::OpenMainMenu() {
    // Filled with the main and developer menu work.
}

void DebugMenuGUI::UpdateGUI(int32_t /*costToContinue*/) {
    // Filled with the main and developer menu work.
}

void DebugMenuGUI::ToggleBtnState() {
    // Filled with the main and developer menu work.
}
