#pragma once
// Shared by the service's source files only: the request context, field checks that collect
// errorDetails, and the builders several calls share.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/ApiError.h"
#include "backend/Database.h"
#include "backend/Service.h"

namespace backend {
class ReceiptVerifier;
class IdentityVerifier;
}  // namespace backend

namespace backend::detail {

using json = nlohmann::json;

// What game clients may add to a currency. The hosted service can only switch client currency
// writes on or off; these bounds are this back-end's own.
struct CurrencyBounds {
    static constexpr int64_t kDefaultMaxAddPerCall = 100'000;
    int64_t maxAddPerCall = kDefaultMaxAddPerCall;
    std::optional<int64_t> maxAddPerHour;  // per player, over the last 60 minutes; none: no cap
};

// Title-wide settings from the seed's title.json, read from the database.
struct TitleConfig {
    std::map<std::string, int64_t> currencies;       // code -> initial deposit
    std::map<std::string, CurrencyBounds> currencyBounds;
    std::map<std::string, std::string> aggregation;  // statistic -> Last, Max, Min or Sum
    std::map<std::string, int64_t> statisticMax;     // statistic -> highest value a client may set
    std::set<std::string> serverOnlyUserDataKeys;    // lower case: user-data keys clients may not write
    bool allowClientStatistics = true;
    bool allowClientAddCurrency = true;
    bool allowClientSubtractCurrency = true;
    bool allowDuplicateDisplayNames = false;
    std::string catalogVersion;  // the primary catalog
};

// Calls that write run one at a time, on the service's write connection (inside the batch's
// transaction); the others on a connection of their own.
struct Context {
    Connection& db;
    const ServiceSettings& settings;
    const TitleConfig& title;
    const ReceiptVerifier& receipts;
    const IdentityVerifier& identities;
    int64_t now = 0;
    std::string playerId;  // the session's player; empty for the login
    const json& body;
};

using Outcome = std::variant<json, ApiError>;
using Handler = Outcome (*)(Context&);

inline ApiError Fail(ErrorKind kind, std::string message) { return ApiError{kind, std::move(message), {}}; }

// Reads request fields; type and range problems are collected as errorDetails.
class Fields {
public:
    explicit Fields(const json& body) : body_(body) {}

    std::optional<std::string> Str(const char* name, bool required = false);
    std::optional<bool> Bool(const char* name);
    std::optional<int64_t> Int(const char* name, bool required, int64_t min, int64_t max);
    std::optional<std::vector<std::string>> StrList(const char* name);
    // Values may be null (a null value deletes a key).
    std::optional<std::map<std::string, std::optional<std::string>>> StrMap(const char* name);
    std::optional<int64_t> Time(const char* name);
    // The field if it is an object; nullptr when absent or null.
    const json* Object(const char* name);
    const json* Array(const char* name, bool required = false);

    void Problem(const std::string& field, std::string message) { details_[field].push_back(std::move(message)); }
    bool Ok() const { return details_.empty(); }
    ApiError Error() const { return ApiError{ErrorKind::InvalidParams, "Invalid input parameters", details_}; }

private:
    const json* Find(const char* name) const;
    const json& body_;
    std::map<std::string, std::vector<std::string>> details_;
};

// Random ids: PlayFab-style 16 upper-case hex digits.
std::string NewId();

bool PlayerExists(Connection& db, const std::string& playerId);
// The title's currencies with the player's balance (0 when no row yet).
json Balances(Context& ctx, const std::string& playerId);
int64_t Balance(Connection& db, const std::string& playerId, const std::string& code);
void SetBalance(Connection& db, const std::string& playerId, const std::string& code, int64_t balance);

// A catalog item of the given version (empty = primary), or nullopt.
std::optional<json> CatalogItem(Context& ctx, const std::string& catalogVersion, const std::string& itemId);
// Adds an instance of `item` (and of its bundled items) to the inventory and credits its bundled
// currencies. Runs inside the caller's write transaction. Answers the new instances.
json GrantItem(Context& ctx, const std::string& playerId, const json& item, const std::string& unitCurrency,
               int64_t unitPrice, const std::string& annotation);

// Pieces of larger answers, also used by the login's combined info.
json TitleDataMap(Context& ctx, const std::optional<std::vector<std::string>>& keys);
json UserDataMap(Context& ctx, const std::string& playerId, const std::optional<std::vector<std::string>>& keys,
                 bool publicOnly);
uint32_t DataVersion(Connection& db, const std::string& playerId);
json InventoryList(Context& ctx, const std::string& playerId);
json StatisticList(Context& ctx, const std::string& playerId, const std::optional<std::vector<std::string>>& names);
json AccountInfo(Context& ctx, const std::string& playerId, bool self);
// `constraints` may be null: display name only.
json PlayerProfile(Context& ctx, const std::string& playerId, const json* constraints);

// The request's operation id (CustomTags "OperationId"), claimed for the player inside the
// call's write transaction: no error when the request carries none or a new one, the error to
// answer when the player has sent it before (the write was applied then) or it is malformed.
// Ids are remembered for kOperationIdDays.
inline constexpr int64_t kOperationIdDays = 90;
std::optional<ApiError> ClaimOperation(Context& ctx);

// Title-wide settings as stored by the last seed.
TitleConfig ReadTitleConfig(Connection& db);

// Calls.
Outcome LoginWithAndroidDeviceID(Context& ctx);
Outcome GetAccountInfo(Context& ctx);
Outcome GetPlayerProfile(Context& ctx);
Outcome UpdateUserTitleDisplayName(Context& ctx);
Outcome AddOrUpdateContactEmail(Context& ctx);
Outcome LinkGoogleAccount(Context& ctx);
Outcome UnlinkGoogleAccount(Context& ctx);
Outcome LinkFacebookAccount(Context& ctx);
Outcome UnlinkFacebookAccount(Context& ctx);
Outcome AndroidDevicePushNotificationRegistration(Context& ctx);

Outcome GetTitleData(Context& ctx);
Outcome GetUserData(Context& ctx);
Outcome UpdateUserData(Context& ctx);
Outcome UpdatePlayerStatistics(Context& ctx);
Outcome GetPlayerStatistics(Context& ctx);
Outcome GetLeaderboardAroundPlayer(Context& ctx);
Outcome GetFriendLeaderboardAroundPlayer(Context& ctx);
Outcome WritePlayerEvent(Context& ctx);

Outcome GetCatalogItems(Context& ctx);
Outcome GetStoreItems(Context& ctx);
Outcome GetUserInventory(Context& ctx);
Outcome AddUserVirtualCurrency(Context& ctx);
Outcome SubtractUserVirtualCurrency(Context& ctx);
Outcome PurchaseItem(Context& ctx);
Outcome ValidateGooglePlayPurchase(Context& ctx);

// ASCII letters in lower case (keys and names are compared without regard to case).
inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The desktop's sign-ins (DesktopSignInCalls.cpp).
Outcome GetDesktopSignInCredential(Context& ctx);
// The database's identity key (meta "identity_key"), made at random on first use.
std::string IdentityKeyOf(Connection& db);

// Operator calls (AdminCalls.cpp).
Outcome AdminSetDeveloperMenu(Context& ctx);
Outcome AdminMakeFacebookFriends(Context& ctx);
// The operator's tables, made when missing (every start).
void CreateAdminTables(Connection& db);
// The operator's Facebook friendships into the friend relation (after each seed load).
void ApplyAdminFriends(Connection& db);

// The local back-end's own calls (PushCalls.cpp): none needs a session.
struct LocalCall {
    Handler handler;
    bool writes;
    bool operatorOnly;  // only the operator's command may make it
};
const LocalCall* FindLocalCall(std::string_view name);
Outcome TakePushMessages(Context& ctx);
Outcome HoldPushMessage(Context& ctx);

// The text of a JSON value for storage and answers (invalid UTF-8 is replaced, never thrown).
inline std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace backend::detail
