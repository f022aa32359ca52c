#pragma once
// Request and answer records of the game back-end's client calls, named and shaped as the
// hosted service's wire format (PlayFab's client models), as plain values.
//
// Encoding rules: optional text fields (documented "optional") travel only when not empty;
// std::optional fields travel only when set; required fields always travel. In answers a
// missing field reads as its default.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"

namespace ClientModels {

using StringMap = std::map<std::string, std::string>;
using PriceMap = std::map<std::string, uint32_t>;   // currency code -> price or amount
using BalanceMap = std::map<std::string, int32_t>;  // currency code -> balance

// An error answer: from the service's error envelope, or made by the client when the
// service could not be reached or answered something unreadable (HttpCode 0 then).
struct BackendError {
    int HttpCode = 0;
    std::string HttpStatus;
    std::string Error;      // the service's error name, e.g. "InsufficientFunds"; "ConnectionError",
                            // "JsonParseError" or "ServiceUnavailable" for transport faults
    int ErrorCode = 0;      // e.g. 1059; 2 for ConnectionError, 3 for JsonParseError
    std::string ErrorMessage;
    std::map<std::string, std::vector<std::string>> ErrorDetails;
    std::string ApiEndpoint;  // "/Client/PurchaseItem"

    // Endpoint + ": " + message, then "\n" + field + ": " + message for every detail message.
    std::string GenerateErrorReport() const;
};

struct EntityKey {
    std::string Id;
    std::string Type;
};

struct EntityTokenResponse {
    std::string EntityToken;  // secret
    std::optional<eng::DateTime> TokenExpiration;
    std::optional<EntityKey> Entity;
};

// ---- login ----

struct LoginWithAndroidDeviceIDRequest {
    std::string TitleId;
    std::string AndroidDeviceId;  // optional; the player's credential, never logged
    std::string AndroidDevice;    // optional
    std::string OS;               // optional
    std::optional<bool> CreateAccount;
};

struct LoginResult {
    std::string SessionTicket;  // secret
    std::string PlayFabId;
    bool NewlyCreated = false;
    std::optional<eng::DateTime> LastLoginTime;  // absent on the first login
    std::optional<EntityTokenResponse> EntityToken;
};

// ---- title data, catalog, stores ----

struct GetTitleDataRequest {
    std::optional<std::vector<std::string>> Keys;  // absent = all keys
};

struct GetTitleDataResult {
    StringMap Data;
};

struct GetCatalogItemsRequest {
    std::string CatalogVersion;  // optional; empty = the primary catalog
};

struct CatalogItemBundleInfo {
    std::vector<std::string> BundledItems;
    std::vector<std::string> BundledResultTables;
    PriceMap BundledVirtualCurrencies;
};

struct CatalogItemConsumableInfo {
    std::optional<uint32_t> UsageCount;
    std::optional<uint32_t> UsagePeriod;
    std::string UsagePeriodGroup;
};

struct CatalogItem {
    std::string ItemId;
    std::string ItemClass;
    std::string CatalogVersion;
    std::string DisplayName;
    std::string Description;
    std::vector<std::string> Tags;
    std::string CustomData;  // text, often JSON
    PriceMap VirtualCurrencyPrices;  // "RM" = US cents
    PriceMap RealCurrencyPrices;
    std::string ItemImageUrl;
    std::optional<CatalogItemBundleInfo> Bundle;
    std::optional<CatalogItemConsumableInfo> Consumable;
    bool IsStackable = false;
    bool IsTradable = false;
    bool IsLimitedEdition = false;
    bool CanBecomeCharacter = false;
    int32_t InitialLimitedEditionCount = 0;
};

struct GetCatalogItemsResult {
    std::vector<CatalogItem> Catalog;
};

struct GetStoreItemsRequest {
    std::string StoreId;
    std::string CatalogVersion;  // optional
};

struct StoreItem {
    std::string ItemId;
    PriceMap VirtualCurrencyPrices;
    PriceMap RealCurrencyPrices;
    std::string CustomData;  // any JSON value, as its text; empty when none
    std::optional<uint32_t> DisplayPosition;
};

struct StoreMarketingModel {
    std::string DisplayName;
    std::string Description;
    std::string Metadata;  // any JSON value, as its text
};

struct GetStoreItemsResult {
    std::vector<StoreItem> Store;
    std::string StoreId;
    std::string CatalogVersion;
    std::string Source;
    std::optional<StoreMarketingModel> MarketingData;
};

// ---- player data, statistics, leaderboards ----

struct GetUserDataRequest {
    std::optional<std::vector<std::string>> Keys;  // absent = all keys
    std::string PlayFabId;                         // optional; empty = the logged-in player
    std::optional<uint32_t> IfChangedFromDataVersion;
};

struct UserDataRecord {
    std::string Value;
    eng::DateTime LastUpdated;  // UTC, set by the service
    std::string Permission;     // "Private" or "Public"
};

struct GetUserDataResult {
    std::map<std::string, UserDataRecord> Data;
    uint32_t DataVersion = 0;
};

struct UpdateUserDataRequest {
    StringMap Data;                         // always sent, also when empty
    std::vector<std::string> KeysToRemove;  // optional
    std::string Permission;                 // optional: "Private" (the service's default) or "Public"
    // Sent when not empty. The hosted service keeps these as trace tags only; our back-end reads
    // "OperationId" and applies a write of the same id once per player.
    StringMap CustomTags;
};

struct UpdateUserDataResult {
    uint32_t DataVersion = 0;
};

struct StatisticUpdate {
    std::string StatisticName;
    int32_t Value = 0;
    std::optional<uint32_t> Version;
};

struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticUpdate> Statistics;
    // Sent when not empty. The hosted service keeps these as trace tags only; our back-end reads
    // "OperationId" and applies a write of the same id once per player.
    StringMap CustomTags;
};

struct UpdatePlayerStatisticsResult {};

struct GetPlayerStatisticsRequest {
    std::optional<std::vector<std::string>> StatisticNames;  // absent = all
};

struct StatisticValue {
    std::string StatisticName;
    int32_t Value = 0;
    uint32_t Version = 0;
};

struct GetPlayerStatisticsResult {
    std::vector<StatisticValue> Statistics;
};

struct GetLeaderboardAroundPlayerRequest {
    std::string StatisticName;
    std::optional<int32_t> MaxResultsCount;  // service default 10, at most 100
    std::string PlayFabId;                   // optional; empty = the logged-in player
};

struct PlayerLeaderboardEntry {
    int32_t Position = 0;  // from 0
    int32_t StatValue = 0;
    std::string PlayFabId;
    std::string DisplayName;  // empty when the player has none
};

struct GetLeaderboardAroundPlayerResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard;
    int32_t Version = 0;
    std::optional<eng::DateTime> NextReset;
};

struct GetFriendLeaderboardAroundPlayerRequest {
    std::string StatisticName;
    std::optional<int32_t> MaxResultsCount;
    std::string PlayFabId;                      // optional
    std::optional<bool> IncludeFacebookFriends;  // service default true
    std::string ExternalPlatformFriends;        // optional, e.g. "Facebook"
};

using GetFriendLeaderboardAroundPlayerResult = GetLeaderboardAroundPlayerResult;

// ---- inventory, currency, purchases, events ----

struct GetUserInventoryRequest {};

struct ItemInstance {
    std::string ItemId;
    std::string ItemInstanceId;
    std::string ItemClass;
    std::string CatalogVersion;
    std::string DisplayName;
    std::optional<eng::DateTime> PurchaseDate;
    std::optional<eng::DateTime> Expiration;
    std::optional<int32_t> RemainingUses;
    std::string UnitCurrency;
    uint32_t UnitPrice = 0;
    std::string Annotation;
    std::vector<std::string> BundleContents;
    std::string BundleParent;
    StringMap CustomData;
};

struct GetUserInventoryResult {
    std::vector<ItemInstance> Inventory;
    BalanceMap VirtualCurrency;
};

struct AddUserVirtualCurrencyRequest {
    std::string VirtualCurrency;
    int32_t Amount = 0;
    // Sent when not empty. The hosted service keeps these as trace tags only; our back-end reads
    // "OperationId" and applies a write of the same id once per player.
    StringMap CustomTags;
};

struct SubtractUserVirtualCurrencyRequest {
    std::string VirtualCurrency;
    int32_t Amount = 0;
    // Sent when not empty. The hosted service keeps these as trace tags only; our back-end reads
    // "OperationId" and applies a write of the same id once per player.
    StringMap CustomTags;
};

struct ModifyUserVirtualCurrencyResult {
    int32_t Balance = 0;
    int32_t BalanceChange = 0;
    std::string PlayFabId;
    std::string VirtualCurrency;
};

struct PurchaseItemRequest {
    std::string ItemId;
    std::string VirtualCurrency;
    int32_t Price = 0;
    std::string CatalogVersion;  // optional
    std::string StoreId;         // optional; empty = catalog prices
};

struct PurchaseItemResult {
    std::vector<ItemInstance> Items;
};

// A value of an event body: text, boolean, whole number or number. The caller sends an
// enumeration as the text of its member name.
using EventValue = std::variant<std::string, bool, int32_t, double>;

struct WriteClientPlayerEventRequest {
    std::string EventName;
    std::map<std::string, EventValue> Body;  // always sent, also when empty
    std::optional<eng::DateTime> Timestamp;  // absent = the service's time
};

struct WriteEventResponse {
    std::string EventId;
};

// ---- account and profile ----

struct GetAccountInfoRequest {
    std::string PlayFabId;  // optional; all empty = the logged-in player
    std::string Username;
    std::string Email;
    std::string TitleDisplayName;
};

struct UserTitleInfo {
    std::string DisplayName;
    eng::DateTime Created;
    std::optional<eng::DateTime> FirstLogin;
    std::optional<eng::DateTime> LastLogin;
    std::string Origination;
    std::optional<bool> isBanned;
};

struct UserPrivateAccountInfo {
    std::string Email;
};

struct UserGoogleInfo {
    std::string GoogleId;
    std::string GoogleEmail;
    std::string GoogleName;
    std::string GoogleLocale;
    std::string GoogleGender;
};

struct UserFacebookInfo {
    std::string FacebookId;
    std::string FullName;
};

struct UserAccountInfo {
    std::string PlayFabId;
    eng::DateTime Created;
    std::string Username;
    std::optional<UserTitleInfo> TitleInfo;
    std::optional<UserPrivateAccountInfo> PrivateInfo;
    std::optional<UserGoogleInfo> GoogleInfo;      // present when a Google account is linked
    std::optional<UserFacebookInfo> FacebookInfo;  // present when a Facebook account is linked
};

struct GetAccountInfoResult {
    std::optional<UserAccountInfo> AccountInfo;
};

struct GetPlayerProfileRequest {
    std::string PlayFabId;  // optional
};

struct PlayerProfileModel {
    std::string PlayerId;
    std::string TitleId;
    std::string DisplayName;  // empty when the player has none
    std::optional<eng::DateTime> Created;
    std::optional<eng::DateTime> LastLogin;
};

struct GetPlayerProfileResult {
    std::optional<PlayerProfileModel> PlayerProfile;
};

struct UpdateUserTitleDisplayNameRequest {
    std::string DisplayName;  // 3 to 25 characters
};

struct UpdateUserTitleDisplayNameResult {
    std::string DisplayName;
};

struct AddOrUpdateContactEmailRequest {
    std::string EmailAddress;
};

struct AddOrUpdateContactEmailResult {};

struct LinkGoogleAccountRequest {
    std::string ServerAuthCode;  // secret
    std::optional<bool> ForceLink;
};

struct LinkGoogleAccountResult {};

struct UnlinkGoogleAccountRequest {};

struct UnlinkGoogleAccountResult {};

struct LinkFacebookAccountRequest {
    std::string AccessToken;  // secret
    std::optional<bool> ForceLink;
};

struct LinkFacebookAccountResult {};

struct UnlinkFacebookAccountRequest {};

struct UnlinkFacebookAccountResult {};

// The local back-end stands in for Google's and Facebook's sign-in servers on the desktop: it
// issues a signed server auth code or access token for the player the sign-in dialog named.
struct GetDesktopSignInCredentialRequest {
    std::string Provider;  // "Google" or "Facebook"
    std::string Name;
    std::string Email;
};

struct GetDesktopSignInCredentialResult {
    std::string Provider;
    std::string ExternalId;  // the Google or Facebook user id
    std::string Name;
    std::string Email;
    std::string Credential;  // secret: the server auth code or access token
};

// ---- platform ----

struct ValidateGooglePlayPurchaseRequest {
    std::string CurrencyCode;  // optional, ISO 4217
    std::optional<uint32_t> PurchasePrice;  // hundredths
    std::string ReceiptJson;  // secret (holds the purchase token)
    std::string Signature;
    std::string CatalogVersion;  // optional
};

struct PurchaseReceiptFulfillment {
    std::vector<ItemInstance> FulfilledItems;
    std::string RecordedPriceSource;
    std::string RecordedTransactionCurrency;
    std::optional<uint32_t> RecordedTransactionTotal;
};

struct ValidateGooglePlayPurchaseResult {
    std::vector<PurchaseReceiptFulfillment> Fulfillments;
};

struct AndroidDevicePushNotificationRegistrationRequest {
    std::string DeviceToken;  // secret
    std::optional<bool> SendPushNotificationConfirmation;
    std::string ConfirmationMessage;  // optional
};

struct AndroidDevicePushNotificationRegistrationResult {};

}  // namespace ClientModels
