#pragma once
// The player's account, progress, Coinz, inventory and worn outfit. Held by value in
// GameController.playerData, written to the preference store and the server by SaveGame and
// merged with the server by the data-sync handlers.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "wardrobe/ClothingCatalog.h"

struct PlayerData {
    std::string accountID;  // set on login; push registration waits for it
    bool hasDeveloperMenu = false;
    std::string displayName;  // empty: not on the leaderboards
    double followers = 0;     // only raised by loads and merges
    double bestWorldTourScore = 0;
    int32_t lapsedNotifications = 0;
    int32_t coins = 0;       // Coinz balance ("CZ")
    int32_t bonusCoinz = 0;  // picked up in the current level, not yet credited
    bool gotLinkGoogleReward = false;
    bool gotLinkFacebookReward = false;
    bool hasGoogleLinked = false;
    bool hasFacebookLinked = false;
    bool adBlocking = false;  // nothing sets it
    int32_t lastLocationCompleted = -1;  // GameController::Locations index; -1 none
    bool worldTourUnlocked = false;
    // Per location (GameController::Locations), when its bonus level was last granted (UTC).
    // Start-up sets every entry to the date parsed from "01/01/1970".
    std::array<eng::DateTime, 4> locationCompletedDateTime{};
    // Owned items (item id -> count); absent until the first inventory result.
    std::optional<std::map<std::string, uint32_t>> inventory;
    // Worn-item key ("HD", "TP", "BT", "FT", "FC") -> item id.
    WornItems wearing;
};
