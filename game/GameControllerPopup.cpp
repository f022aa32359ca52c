#include "game/GameController.h"

void GameController::DoPopup(PopupWindowGUI::PopupWindowMode /*mode*/, const std::string& /*title*/, const std::string& /*message*/, PopupCallback /*callback*/) {
    // Filled with the popup work.
}

void GameController::DoDebugPopup(PopupWindowGUI::PopupWindowMode /*mode*/, const std::string& /*title*/, const std::string& /*message*/, PopupCallback /*callback*/) {
    // Filled with the popup work.
}
