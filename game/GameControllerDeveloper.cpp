#include "game/GameController.h"

void GameController::DebugMenuPlayLondon(int32_t /*level*/) {
    // Filled with the developer-menu work.
}

void GameController::DebugMenuPlayLosAngeles(int32_t /*level*/) {
    // Filled with the developer-menu work.
}

void GameController::DebugMenuPlayNewYork(int32_t /*level*/) {
    // Filled with the developer-menu work.
}

void GameController::DebugMenuPlayParis(int32_t /*level*/) {
    // Filled with the developer-menu work.
}

void GameController::DebugMenuPlay(Locations /*location*/, int32_t /*level*/) {
    // Filled with the developer-menu work.
}

void GameController::DebugMenuFirstTimer() {
    // Filled with the developer-menu work.
}

void GameController::DebugAddCoinz(int32_t /*amount*/) {
    // Filled with the developer-menu work.
}

void GameController::DebugResetBonusTimers() {
    // Filled with the developer-menu work.
}

void GameController::DebugBigHeadMode() {
    // Filled with the developer-menu work.
}
