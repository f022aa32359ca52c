#include "game/GameController.h"

#include "online/PlayFabWrappers.h"
#include "runway/PlayerController.h"
#include "runway/RunwayPath.h"

void GameController::WinGame() {
    // Filled with the level-end work.
}

void GameController::LoseGame() {
    // Filled with the level-end work.
}

void GameController::WinGameContinue() {
    // Filled with the level-end work.
}

void GameController::OnFinishedLastLocationLevel() {
    // Filled with the level-end work.
}

bool GameController::IsLocationCompletedBonusReady(int32_t /*loc*/) {
    // Filled with the level-end work.
    return false;
}

void GameController::SetupLocationCompletedBonusLevel() {
    // Filled with the level-end work.
}

void GameController::DoCompletedLocation(bool /*won*/) {
    // Filled with the level-end work.
}

void GameController::OnRewardedVideoAdSuccess(const std::string& /*placementName*/) {
    // Filled with the level-end work.
}

void GameController::LoseGameContinueFree() {
    // Filled with the level-end work.
}

void GameController::LoseGameContinueWithAd() {
    // Filled with the level-end work.
}

void GameController::LoseGameContinueWithCoins() {
    // Filled with the level-end work.
}

void GameController::LoseGameContinue() {
    // Filled with the level-end work.
}

void GameController::LoseGameRestart() {
    // Filled with the level-end work.
}

void GameController::LoseGameEndSession() {
    // Filled with the level-end work.
}

void GameController::AddCoins(int32_t /*amount*/, bool /*saveLocallyNow*/) {
    // Filled with the level-end work.
}

void GameController::SaveBonusCoinz() {
    // Filled with the level-end work.
}

void GameController::UpdateFollowersAndLeaderboard() {
    // Filled with the level-end work.
}

void GameController::GameOver() {
    // Filled with the level-end work.
}

void GameController::EndOfLevelStep() {
    // Filled with the level-end work.
}

bool GameController::CanShowRewardedVideo() const {
    // Filled with the level-end work.
    return false;
}

void GameController::SendLevelAnalyticsEvent(const std::string& eventName, bool withReason) {
    // Built from the state at the moment it is sent.
    const PlayerController* pc = playerCont.get();
    const RunwayPath* path = pc ? pc->path.get() : nullptr;
    AnalyticsBody body;
    body["Location"] = path ? path->locationName : std::string();
    body["Level"] = path ? path->levelName : std::string();
    body["BonusLevel"] = path ? path->bonusLevel : false;
    body["GameMode"] = std::string(ToString(gameMode));
    body["LastLocationCompleted"] = playerData.lastLocationCompleted;
    body["CurRetries"] = curRetries;
    body["MaxRetries"] = maxRetries;
    if (withReason) body["Reason"] = pc ? pc->reasonForLoss : std::string();
    if (PlayFabWrappers* pf = playfab.get()) pf->CustomAnalyticEvent(eventName, body);
}
