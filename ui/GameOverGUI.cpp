#include "ui/GameOverGUI.h"

void GameOverGUI::Awake() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::OnDisable() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::UpdateGUI(int32_t /*costToContinue*/, bool /*showBestScore*/, double /*bestWorldTourScore*/) {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::TimeOutAction() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::OpenMainMenu() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::OutOfRetriesBtns() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::RetryBtns() {
    // Filled with the HUD and game-over work.
}

void GameOverGUI::RateButton() {
    // Filled with the HUD and game-over work.
}
