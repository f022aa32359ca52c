#include "game/GameController.h"

void GameController::LevelSelectPlayOneCityMode(Locations /*location*/) {
    // Filled with the level-start work.
}

void GameController::LevelSelectPlayWorldTourMode() {
    // Filled with the level-start work.
}

void GameController::CheckClothingAndShowLevelInfo() {
    // Filled with the level-start work.
}

void GameController::SetupClothingGameBenefits() {
    // Filled with the level-start work.
}

void GameController::ShowLevelInfo() {
    // Filled with the level-start work.
}

void GameController::BuildWorldTourLevelList() {
    // Filled with the level-start work.
}

void GameController::SetupWorldTourLevel() {
    // Filled with the level-start work.
}

void GameController::SetupWorldTourBonusLevel() {
    // Filled with the level-start work.
}

void GameController::MoveToNextWorldTourLevel() {
    // Filled with the level-start work.
}

void GameController::StartGame() {
    // Filled with the level-start work.
}

void GameController::StartRound() {
    // Filled with the level-start work.
}

eng::Routine GameController::DelayedStartRound() {
    // Filled with the level-start work.
    co_return;
}

void GameController::ShowHUD() {
    // Filled with the level-start work.
}

void GameController::HideHUD() {
    // Filled with the level-start work.
}

void GameController::StartAmbients() {
    // Filled with the level-start work.
}

void GameController::StopAmbients() {
    // Filled with the level-start work.
}

void GameController::ClearLevel() {
    // Filled with the level-start work.
}

void GameController::SetGameSpeed(float /*speed*/) {
    // Filled with the level-start work.
}

void GameController::SetGameSpeedOverride(float /*speed*/) {
    // Filled with the level-start work.
}
