#include "game/GameController.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "online/CurrencyStoreGUI.h"
#include "online/PlayFabWrappers.h"
#include "wardrobe/WardrobeGUI.h"

void GameController::OnLoginSuccess(bool newPlayer, const std::string& accountID, const std::optional<eng::DateTime>& lastLoginTime) {
    std::string line = eng::Cat("OnLoginSucces\n", "newPlayer=", newPlayer, "\naccountID=", accountID);
    if (lastLoginTime) line += "\nlastLoginTime=" + eng::Culture::DateTimeG(*lastLoginTime);
    eng::Log::Info(line);
    playerData.accountID = accountID;
    RegisterForPush();

    PlayFabWrappers* pf = playfab.get();
    if (!pf) return;
    // The answers come back in any order.
    pf->DoRequestPlayerProfile(accountID);
    pf->DoGetAccountInfo(accountID);
    pf->DoRequestTitleData();
    pf->GetMyStatistics();
    pf->DoRequestCatalog();
    pf->DoRequestUserInventory();
    pf->DoRequestUserData();
}

void GameController::OnLoginFailure(const std::string& resultString) {
    eng::Log::Info("OnLoginFailure\n" + resultString);
    // No second attempt: the game plays on the local save for the rest of the run.
    DoPopup(PopupWindowGUI::PopupWindowMode::OK, "Offline",
            "You are playing offline. You can earn Followers and achieve High Scores but will not be able to gain or "
            "spend Coinz.");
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

void GameController::OnGotCatalogItems(const CatalogContents& catalog) {
    catalogContents = CatalogContents(catalog);  // moved in: these maps cannot be copy-assigned
    DoWearingNonexistantItemFixes();
    if (PlayFabWrappers* pf = playfab.get()) pf->DoRequestStores(ClothingCatalog::CLOTHING_STORE_ID, ClothingCatalog::COINZ_STORE_ID);
}

void GameController::OnGotStoreItems(const std::string& storeId, const CatalogContents& store) {
    storeContents[storeId] = CatalogContents(store);
    if (storeId == ClothingCatalog::COINZ_STORE_ID) {
        if (CurrencyStoreGUI* coinStore = storeGUI.get())
            coinStore->SetupIAP();
        else
            eng::Log::Warning("OnGotStoreItems: no coin store to set up");
    }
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
    eng::Log::Info("DoWearingNonexistantItemFixes");
    if (!catalogContents) return;  // nothing to check against yet
    const WardrobeGUI* wardrobe = wardrobeGUI.get();
    if (!wardrobe) {
        eng::Log::Warning("DoWearingNonexistantItemFixes: no wardrobe, the default outfit is unknown");
        return;
    }
    const WornItems worn = playerData.wearing;  // the walk changes the original
    for (const auto& [key, itemId] : worn) {
        if (catalogContents->count(itemId) > 0) continue;
        const auto& keys = WardrobeGUI::categoryAbbrev;
        const auto category = std::find(keys.begin(), keys.end(), key);
        if (category == keys.end()) {
            eng::Log::Warning("DoWearingNonexistantItemFixes: (" + itemId + ") is worn under the unknown key " + key);
            continue;
        }
        const std::string& replacement = wardrobe->defaultItems[static_cast<size_t>(std::distance(keys.begin(), category))];
        playerData.wearing[key] = replacement;
        eng::Log::Warning("Did not find (" + itemId + ") swapping in (" + replacement + ")");
    }
}

void GameController::AdoptLinkedAccountName(const std::string& /*name*/) {
    // Filled with the player data sync work.
}
