#include "game/GameController.h"

void GameController::SetupFirebase() {
    // Filled with the push and notification work.
}

void GameController::FirebaseOnTokenReceived(const std::string& /*token*/) {
    // Filled with the push and notification work.
}

void GameController::FirebaseOnMessageReceived(const eng::PushMessage& /*message*/) {
    // Filled with the push and notification work.
}

void GameController::RegisterForPush() {
    // Filled with the push and notification work.
}
