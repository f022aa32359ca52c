#include "game/GameController.h"

void GameController::OnLoginSuccess(bool /*newPlayer*/, const std::string& /*accountID*/, const std::optional<eng::DateTime>& /*lastLoginTime*/) {
    // Filled with the player data sync work.
}

void GameController::OnLoginFailure(const std::string& /*resultString*/) {
    // Filled with the player data sync work.
}

void GameController::OnGotPlayerProfile(const PlayerProfileRecord& /*profile*/) {
    // Filled with the player data sync work.
}

void GameController::OnGotAccountInfo(const AccountInfoRecord& /*info*/) {
    // Filled with the player data sync work.
}

void GameController::OnGotFacebookInfo(const std::map<std::string, std::string>& /*data*/) {
    // Filled with the player data sync work.
}

void GameController::OnGotUserData(const UserDataMap& /*data*/) {
    // Filled with the player data sync work.
}

void GameController::OnGotUserDataError(const std::string& /*error*/) {
    // Filled with the player data sync work.
}

void GameController::OnGotStatistics(const StatisticsMap& /*stats*/) {
    // Filled with the player data sync work.
}

void GameController::OnGotCatalogItems(const CatalogContents& /*catalog*/) {
    // Filled with the player data sync work.
}

void GameController::OnGotStoreItems(const std::string& /*storeId*/, const CatalogContents& /*store*/) {
    // Filled with the player data sync work.
}

void GameController::ModifyVirtualCurrencyResult(const std::string& /*vcType*/, int32_t /*balance*/) {
    // Filled with the player data sync work.
}

void GameController::OnUserInventoryResult(const InventoryMap& /*invResults*/, const CurrencyBalanceMap& /*vcResults*/) {
    // Filled with the player data sync work.
}

void GameController::OnUserInventoryError(const std::string& /*error*/) {
    // Filled with the player data sync work.
}

void GameController::OnPurchaseItemResult() {
    // Filled with the player data sync work.
}

void GameController::OnPurchaseItemError(const std::string& /*error*/) {
    // Filled with the player data sync work.
}

void GameController::SyncPlayerData(const UserDataMap& /*data*/) {
    // Filled with the player data sync work.
}

void GameController::UpdateFollowers(double /*newValue*/) {
    // Filled with the player data sync work.
}

void GameController::UpdateWorldTourHighScore(double /*newValue*/) {
    // Filled with the player data sync work.
}

void GameController::CheckForGooglePlayNameAndEmail() {
    // Filled with the player data sync work.
}

void GameController::DoWearingNonexistantItemFixes() {
    // Filled with the player data sync work.
}

void GameController::AdoptLinkedAccountName(const std::string& /*name*/) {
    // Filled with the player data sync work.
}
