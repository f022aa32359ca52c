#pragma once
// The plain game data that PlayFabWrappers' events carry, converted from the back-end's answers.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/ordered_map.hpp>

#include "engine/core/DateTime.h"

// Title data: key -> text, in the order of the answer (the wrapper logs one line per key).
using TitleDataMap = nlohmann::ordered_map<std::string, std::string>;

// One key of the player's stored data.
struct UserDataRecord {
    std::string value;
    eng::DateTime lastUpdated;  // UTC, set by the back-end
};
// Key -> record, in the order of the answer (the merge logs one line per key).
using UserDataMap = nlohmann::ordered_map<std::string, UserDataRecord>;

// Statistic name -> value.
using StatisticsMap = std::map<std::string, int32_t>;

// Owned item id -> count (always 1), and currency code -> balance.
using InventoryMap = std::map<std::string, uint32_t>;
using CurrencyBalanceMap = std::map<std::string, int32_t>;

// Whether Google and Facebook accounts are linked to the player's back-end account.
struct AccountInfoRecord {
    bool hasGoogleLinked = false;
    bool hasFacebookLinked = false;
};

// The player's profile: its display name (may be empty).
struct PlayerProfileRecord {
    std::string displayName;
};

// One leaderboard row: "Position", "DisplayName", "Value", "AccountID".
using LeaderboardEntry = std::map<std::string, std::string>;
using LeaderboardPage = std::vector<LeaderboardEntry>;

// Body of an analytics event: text, boolean or 32-bit integer values. Enumeration values travel
// as the text of their member name (a GameMode of ONECITY as "ONECITY").
using AnalyticsValue = std::variant<std::string, bool, int32_t>;
using AnalyticsBody = nlohmann::ordered_map<std::string, AnalyticsValue>;
