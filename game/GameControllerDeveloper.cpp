#include "game/GameController.h"

#include "scoring/ScoringController.h"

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

void GameController::DebugMenuPlay(Locations location, int32_t level) {
    // Any location and level: no lock check and no new trends.
    curLevel = level;
    curRetries = 0;
    gameMode = GameMode::ONECITY;
    curLocation = location;
    costToContinue = startingCostToContinue;
    coinzEarned = 0;
    curCoinMultiplier = linearBonusMultiplier;
    SetupClothingGameBenefits();
    if (ScoringController* score = scoreCont.get()) score->StartGame(GameMode::ONECITY, playerData.followers);
    ShowLevelInfo();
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
