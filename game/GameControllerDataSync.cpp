/*
 * Merges what the server knows about the player into playerData and sends back what the device
 * knows better. A successful login fires a batch of requests, and each answer lands in its own
 * handler, in no fixed order, so a handler must cope with data that has not come yet. Follower
 * counts and high scores keep the larger value, coins and inventory follow the server, and user
 * data goes by time against the save's lastSaved. Worn items are checked against the catalog both
 * when it arrives and when a merge changes them, so either order of answers works.
 */
#include "game/GameController.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/SocialSignIn.h"
#include "game/SaveGame.h"
#include "online/CurrencyStoreGUI.h"
#include "online/PlayFabWrappers.h"
#include "wardrobe/WardrobeGUI.h"

// The account id is stored before RegisterForPush and the requests. newPlayer and lastLoginTime
// serve the log line alone.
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

void GameController::OnGotPlayerProfile(const PlayerProfileRecord& profile) {
    eng::Log::Info("OnGotPlayerProfile");
    playerData.displayName = profile.displayName;
}

// Both flags are replaced, so an account unlinked on the server is unlinked here too.
void GameController::OnGotAccountInfo(const AccountInfoRecord& info) {
    eng::Log::Info("OnGotAccountInfo");
    playerData.hasGoogleLinked = info.hasGoogleLinked;
    playerData.hasFacebookLinked = info.hasFacebookLinked;
}

// Either entry may be absent and is then skipped. An empty name is dropped by
// AdoptLinkedAccountName.
void GameController::OnGotFacebookInfo(const std::map<std::string, std::string>& data) {
    eng::Log::Info("OnGotFacebookInfo");
    if (auto name = data.find("name"); name != data.end()) AdoptLinkedAccountName(name->second);
    if (auto email = data.find("email"); email != data.end()) {
        if (PlayFabWrappers* pf = playfab.get()) pf->UpdateContactEmail(email->second);
    }
}

void GameController::OnGotUserData(const UserDataMap& data) { SyncPlayerData(data); }

void GameController::OnGotUserDataError(const std::string& error) { eng::Log::Error("OnGotUserDataError\n" + error); }

// Takes over the server's statistics, then sends the merged scores back. A statistic missing from
// the answer leaves the local value alone.
void GameController::OnGotStatistics(const StatisticsMap& stats) {
    if (auto it = stats.find(FOLLOWERS_SCORE_NAME); it != stats.end()) UpdateFollowers(it->second);
    if (auto it = stats.find(WORLDTOUR_SCORE_NAME); it != stats.end()) UpdateWorldTourHighScore(it->second);
    // The accepted range is -1 (none completed) to 3 (PARIS); with four locations, 4 is already
    // refused.
    if (auto it = stats.find(LAST_LOCATION_COMPLETED); it != stats.end()) {
        // The value indexes the per-location arrays: one outside them is refused, not followed.
        if (it->second < -1 || it->second >= static_cast<int32_t>(kLocationCount)) {
            eng::Log::Warning(eng::Cat("OnGotStatistics: ", LAST_LOCATION_COMPLETED, "=", it->second,
                                       " is not a location; keeping ", playerData.lastLocationCompleted));
        } else {
            // The server wins here even when it is behind the device.
            playerData.lastLocationCompleted = it->second;
            // Only 3 passes, the last location: finishing it opens the world tour and the dailies.
            // A lower value does not lock them again.
            if (it->second > 2) {
                playerData.worldTourUnlocked = true;
                dailiesEnabled = true;
            }
        }
    }
    if (auto it = stats.find(LAPSED_NOTIFICATIONS_NAME); it != stats.end()) {
        playerData.lapsedNotifications = it->second;
        eng::Log::Info(eng::Cat("Statistic LapsedNotifications=", it->second));
    }

    // The count starts over at each statistics answer, on the device here and on the server below,
    // whether or not the statistic was present.
    playerData.lapsedNotifications = 0;
    PlayFabWrappers* pf = playfab.get();
    if (!pf) return;
    pf->UpdateStatisticInt(LAPSED_NOTIFICATIONS_NAME, 0);
    // Sent after the merge above, so the leaderboard gets the larger value: with 500 followers on
    // the device and 300 on the server, 500 goes out. Players without a name stay off it until
    // AdoptLinkedAccountName gives them one.
    if (!playerData.displayName.empty()) {
        pf->UpdateLeaderboardScore(FOLLOWERS_SCORE_NAME, playerData.followers);
        pf->UpdateLeaderboardScore(WORLDTOUR_SCORE_NAME, playerData.bestWorldTourScore);
    }
}

void GameController::OnGotCatalogItems(const CatalogContents& catalog) {
    catalogContents = CatalogContents(catalog);  // moved in: these maps cannot be copy-assigned
    // Has to follow the assignment, because the check reads catalogContents.
    DoWearingNonexistantItemFixes();
    if (PlayFabWrappers* pf = playfab.get()) pf->DoRequestStores(ClothingCatalog::CLOTHING_STORE_ID, ClothingCatalog::COINZ_STORE_ID);
}

void GameController::OnGotStoreItems(const std::string& storeId, const CatalogContents& store) {
    // A later answer for the same store replaces the earlier one. The contents are stored before
    // SetupIAP is called.
    storeContents[storeId] = CatalogContents(store);
    if (storeId == ClothingCatalog::COINZ_STORE_ID) {
        if (CurrencyStoreGUI* coinStore = storeGUI.get())
            coinStore->SetupIAP();
        else
            eng::Log::Warning("OnGotStoreItems: no coin store to set up");
    }
}

void GameController::ModifyVirtualCurrencyResult(const std::string& /*vcType*/, int32_t balance) {
    // -1: the change failed on the server; the optimistic local balance stays.
    if (balance == -1) return;
    // The balance is a new total, not a difference: it overwrites whatever the device had added or
    // taken off. The save that follows is for the device alone, since the server sent the number.
    playerData.coins = balance;
    if (SaveGame* save = saveGame.get())
        save->Save(true, false, false);
    else
        eng::Log::Warning("ModifyVirtualCurrencyResult: no SaveGame; the balance is not stored");
}

void GameController::OnUserInventoryResult(const InventoryMap& invResults, const CurrencyBalanceMap& vcResults) {
    // An answer without this currency leaves the coins as they are, rather than setting them to 0.
    if (auto coinz = vcResults.find(ClothingCatalog::COINZ_CURRENCY); coinz != vcResults.end()) playerData.coins = coinz->second;
    // Replaced as a whole, not merged: an item absent from the answer is no longer owned. The
    // wardrobe and the coin store are refreshed afterwards so that they can show the new state.
    playerData.inventory = invResults;
    if (WardrobeGUI* wardrobe = wardrobeGUI.get()) wardrobe->UpdateAndReset();
    if (CurrencyStoreGUI* coinStore = storeGUI.get()) coinStore->UpdateCoinz();
    if (SaveGame* save = saveGame.get())
        save->Save(true, false, false);
    else
        eng::Log::Warning("OnUserInventoryResult: no SaveGame; the balance is not stored");
}

void GameController::OnUserInventoryError(const std::string& error) { eng::Log::Error("OnUserInventoryError\n" + error); }

void GameController::OnPurchaseItemResult() {
    // The new balance comes with the inventory answer.
    if (PlayFabWrappers* pf = playfab.get()) pf->DoRequestUserInventory();
    if (WardrobeGUI* wardrobe = wardrobeGUI.get())
        wardrobe->WearPurchasedItem();
    else
        eng::Log::Warning("OnPurchaseItemResult: no wardrobe to put the item on");
}

void GameController::OnPurchaseItemError(const std::string& /*error*/) {
    // The wrapper has logged the report; nothing was bought or charged.
}

namespace {

constexpr const char* kHasDeveloperMenu = "HasDeveloperMenu";
constexpr const char* kWearingPrefix = "Wearing_";

// The merge's reading of one value: false (after a warning) when it does not read.
bool ReadBool(const std::string& key, const std::string& value, bool& out) {
    // On failure out is left untouched, so the caller's field keeps the device's value.
    if (auto v = eng::Culture::ParseBool(value)) {
        out = *v;
        return true;
    }
    eng::Log::Warning("SyncPlayerData: " + key + "=" + value + " is not True or False; skipped");
    return false;
}

std::optional<double> ReadNumber(const std::string& key, const std::string& value) {
    auto v = eng::Culture::ParseDouble(value);
    if (!v) eng::Log::Warning("SyncPlayerData: " + key + "=" + value + " is not a number; skipped");
    return v;
}

}  // namespace

// Decides key by key which side is newer. With lastSaved at 12:00, a server value from 13:00 is
// taken over and marks the device for writing, while one from 11:00 is passed over and marks the
// server. One merge can mark both, and the writes wait until the loop is done.
void GameController::SyncPlayerData(const UserDataMap& data) {
    eng::Log::Info("SyncPlayerData");
    bool localNeedsWrite = false;
    bool serverNeedsWrite = false;
    bool wearingChanged = false;
    SaveGame* save = saveGame.get();
    if (!save) eng::Log::Warning("SyncPlayerData: no SaveGame; every server value counts as newer");
    // Without a save the local time is the earliest possible, so no server time is below it and
    // the server's values are taken.
    const eng::DateTime lastSaved = save ? save->lastSaved : eng::DateTime::MinValue();

    for (const auto& [key, record] : data) {
        const eng::DateTime serverTime = record.lastUpdated.ToUniversalTime();
        eng::Log::Info("Comparing key=" + key + " value=" + record.value + " LastUpdatedOnServer=" +
                       eng::Culture::DateTimeG(serverTime) + " LastUpdatedLocally=" + eng::Culture::DateTimeG(lastSaved));

        // Set on the server only, so its time says nothing about the device.
        if (key == kHasDeveloperMenu) {
            // The result is ignored on purpose: an unreadable flag keeps its value, and neither
            // side is marked for writing.
            ReadBool(key, record.value, playerData.hasDeveloperMenu);
            continue;
        }
        // Ticks only: the zone marks play no part. A tie goes to the server.
        if (serverTime < lastSaved) {
            serverNeedsWrite = true;
            continue;
        }

        // A value that does not read leaves the device's value, which then goes back to the
        // server in place of the broken one.
        bool applied = true;
        // applied records that the value could be read, not that it changed anything. A follower
        // count lower than the local one still counts as applied, though UpdateFollowers keeps the
        // higher.
        if (key == FOLLOWERS_SCORE_NAME) {
            const auto v = ReadNumber(key, record.value);
            if (v) UpdateFollowers(*v);
            applied = v.has_value();
        } else if (key == WORLDTOUR_SCORE_NAME) {
            const auto v = ReadNumber(key, record.value);
            if (v) UpdateWorldTourHighScore(*v);
            applied = v.has_value();
        } else if (key == "WorldTourUnlocked") {
            applied = ReadBool(key, record.value, playerData.worldTourUnlocked);
        } else if (key == "GotLinkGoogleReward") {
            applied = ReadBool(key, record.value, playerData.gotLinkGoogleReward);
        } else if (key == "GotLinkFacebookReward") {
            applied = ReadBool(key, record.value, playerData.gotLinkFacebookReward);
        } else if (key.rfind(kWearingPrefix, 0) == 0) {
            // What follows the prefix is the category key: "Wearing_X" gives "X".
            const std::string category = key.substr(std::char_traits<char>::length(kWearingPrefix));
            const auto& keys = WardrobeGUI::categoryAbbrev;
            // Checked before wearing is indexed, because operator[] on a map would add an entry
            // for an unknown category.
            if (std::find(keys.begin(), keys.end(), category) == keys.end()) {
                // Not one of ours: like any key without a rule, it changes nothing.
            } else if (record.value.empty()) {
                eng::Log::Warning("SyncPlayerData: " + key + " is empty; the worn item stays");
                applied = false;
            } else if (playerData.wearing[category] != record.value) {
                playerData.wearing[category] = record.value;
                // Set for a real difference only, so an answer repeating the current outfit does
                // not start a catalog check.
                wearingChanged = true;
            }
        }
        if (applied)
            localNeedsWrite = true;
        else
            serverNeedsWrite = true;
    }

    // An item the catalog no longer has would be worn until the next catalog answer.
    if (wearingChanged && catalogContents) DoWearingNonexistantItemFixes();

    // Without a save the merged values live in memory only, and nothing is sent back. The catalog
    // check stands before this point so that a replaced item is what gets saved.
    if (!save) return;
    // lastSaved stays where it was: the next merge compares with the same local time.
    save->Save(localNeedsWrite, serverNeedsWrite, false);
    save->SaveWearing(localNeedsWrite, serverNeedsWrite, false);
}

// Raises the count and never lowers it: at 1200, a server value of 900 changes nothing and 1500 is
// taken.
void GameController::UpdateFollowers(double newValue) {
    // NaN would lose the comparison below anyway, but infinity would win it, and no later count
    // could then replace it.
    if (!std::isfinite(newValue)) {
        eng::Log::Warning(eng::Cat("UpdateFollowers: ", newValue, " is not a follower count; ignored"));
        return;
    }
    if (newValue > playerData.followers) playerData.followers = newValue;
}

// Same rule as for followers: the best score only goes up, and a value that is not finite is
// refused.
void GameController::UpdateWorldTourHighScore(double newValue) {
    if (!std::isfinite(newValue)) {
        eng::Log::Warning(eng::Cat("UpdateWorldTourHighScore: ", newValue, " is not a score; ignored"));
        return;
    }
    if (newValue > playerData.bestWorldTourScore) playerData.bestWorldTourScore = newValue;
}

// Called on every frame by Update, since the sign-in may finish at any time. The name and the
// e-mail have separate flags: one that is still empty is asked for again on the next frame while
// the other is already settled.
void GameController::CheckForGooglePlayNameAndEmail() {
    if (hadGoogleName && hadGoogleEmail) return;
    // The Play Games client is also the platform's active social platform, so its signed-in
    // user is the social local user: one e-mail answer serves both checks.
    eng::SocialSignIn* playGames = services ? services->socialSignIn : nullptr;
    if (!playGames) return;
    if (!hadGoogleName) {
        const std::string name = playGames->UserDisplayName();
        if (!name.empty()) {
            AdoptLinkedAccountName(name);
            // Set after the first name found, so a display name that changes later is not
            // overwritten on the next frame.
            hadGoogleName = true;
        }
    }
    if (!hadGoogleEmail) {
        const std::string email = playGames->UserEmail();
        if (!email.empty()) {
            if (PlayFabWrappers* pf = playfab.get()) pf->UpdateContactEmail(email);
            hadGoogleEmail = true;
        }
    }
}

// Swaps each worn item the catalog lacks for the default of its category. The change is made in
// playerData alone; saving is left to the caller.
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
        // Without a known category there is no default to pick, so the entry stays as it is.
        if (category == keys.end()) {
            eng::Log::Warning("DoWearingNonexistantItemFixes: (" + itemId + ") is worn under the unknown key " + key);
            continue;
        }
        // The key's position in categoryAbbrev is also its position in defaultItems: a key found
        // third has distance 2 and takes defaultItems[2].
        const std::string& replacement = wardrobe->defaultItems[static_cast<size_t>(std::distance(keys.begin(), category))];
        playerData.wearing[key] = replacement;
        eng::Log::Warning("Did not find (" + itemId + ") swapping in (" + replacement + ")");
    }
}

// Also overrides a name the player already has, if it differs. With no wrapper, the new name stays
// on the device.
void GameController::AdoptLinkedAccountName(const std::string& name) {
    if (name.empty()) return;
    // Read before the assignment below, which would make it false for everyone.
    const bool wasEmpty = playerData.displayName.empty();
    // An unchanged name ends here, which spares the server a pointless update.
    if (playerData.displayName == name) return;
    playerData.displayName = name;
    PlayFabWrappers* pf = playfab.get();
    if (!pf) return;
    pf->UpdateDisplayName(name);
    // A player without a name was left off the leaderboards.
    if (wasEmpty) {
        pf->UpdateLeaderboardScore(FOLLOWERS_SCORE_NAME, playerData.followers);
        pf->UpdateLeaderboardScore(WORLDTOUR_SCORE_NAME, playerData.bestWorldTourScore);
    }
}
