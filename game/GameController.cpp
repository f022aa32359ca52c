#include "game/GameController.h"

void GameController::Start() {
    // Filled with the controller core work.
}

void GameController::Update() {
    // Filled with the controller core work.
}

void GameController::OnApplicationFocus(bool /*focus*/) {
    // Filled with the controller core work.
}

void GameController::OnApplicationPause(bool /*isPaused*/) {
    // Filled with the controller core work.
}

std::pair<float, float> GameController::GetGameResolution() const {
    // Filled with the controller core work.
    return {};
}

void GameController::ResCheck() {
    // Filled with the controller core work.
}

void GameController::SetPlatformController() {
    // Filled with the controller core work.
}

void GameController::MainMenuGoToSettings() {
    // Filled with the controller core work.
}

void GameController::LoginMenuButtonPressed(int32_t /*buttonNum*/) {
    // Filled with the controller core work.
}

void GameController::CharacterSelectButtonPressed(int32_t /*buttonNum*/) {
    // Filled with the controller core work.
}

void GameController::OpenCurrencyStore(eng::Ref<eng::Object> /*prevMenu*/) {
    // Filled with the controller core work.
}

void GameController::Deactivate() {
    // Filled with the controller core work.
}

bool GameController::IsLondon0() const {
    // Filled with the controller core work.
    return false;
}

bool GameController::IsTutorialLondon0() const {
    // Filled with the controller core work.
    return false;
}

bool GameController::IsCatchableTutorialLevel() const {
    // Filled with the controller core work.
    return false;
}

bool GameController::IsQualifiedForLeaderboard() const {
    // Filled with the controller core work.
    return false;
}

bool GameController::HasNoDisplayNameOrLinkedAccounts() const {
    // Filled with the controller core work.
    return false;
}
