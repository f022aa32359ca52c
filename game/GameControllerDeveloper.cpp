/*
 * Jumps straight to a chosen level or changes player data and flags in place, without the
 * conditions of normal play. A jump writes the run state of one-city mode into the controller's
 * fields and then hands over to ShowLevelInfo, which reads location and level from them.
 */
#include "game/GameController.h"

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "game/SaveGame.h"
#include "scoring/ScoringController.h"

void GameController::DebugMenuPlayLondon(int32_t level) { DebugMenuPlay(Locations::LONDON, level); }

void GameController::DebugMenuPlayLosAngeles(int32_t level) { DebugMenuPlay(Locations::LOSANGELES, level); }

void GameController::DebugMenuPlayNewYork(int32_t level) { DebugMenuPlay(Locations::NEWYORK, level); }

void GameController::DebugMenuPlayParis(int32_t level) { DebugMenuPlay(Locations::PARIS, level); }

void GameController::DebugMenuPlay(Locations location, int32_t level) {
    // Any location and level: no lock check and no new trends.
    curLevel = level;
    curRetries = 0;
    gameMode = GameMode::ONECITY;
    curLocation = location;
    costToContinue = startingCostToContinue;
    coinzEarned = 0;
    // This value lasts only while no catalog is loaded. Otherwise SetupClothingGameBenefits
    // replaces it, using the mode and location set above.
    curCoinMultiplier = linearBonusMultiplier;
    SetupClothingGameBenefits();
    if (ScoringController* score = scoreCont.get()) score->StartGame(GameMode::ONECITY, playerData.followers);
    ShowLevelInfo();
}

void GameController::DebugMenuFirstTimer() {
    eng::Object* login = loginMenu.get();
    if (!login) {
        eng::Log::Error("GameController.DebugMenuFirstTimer: no login screen; the first-time flow cannot be replayed");
        return;
    }
    login->SetActive(true);
}

void GameController::DebugAddCoinz(int32_t amount) {
    // On the device only: the next balance from the server puts it right.
    playerData.coins += amount;
}

void GameController::DebugResetBonusTimers() {
    // IsLocationCompletedBonusReady measures hours since these dates, so 1970 puts the wait far in
    // the past.
    const eng::DateTime epoch = eng::Culture::ParseDateTime("01/01/1970").value_or(eng::DateTime(1970, 1, 1));
    for (auto& when : playerData.locationCompletedDateTime) when = epoch;
    if (SaveGame* save = saveGame.get()) save->Save(true, false, true);
    eng::Log::Info("GameController.DebugResetBonusTimers: every bonus level is ready");
}

void GameController::DebugBigHeadMode() {
    // StartGame reads the flag to raise animator layer 3, so switching it on during a run reaches
    // the player at the next start.
    bigHeadMode = !bigHeadMode;
    if (eng::Object* promo = promoENV.get()) promo->SetActive(bigHeadMode);
}
