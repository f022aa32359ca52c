#pragma once
// Request and answer records of the game back-end's client calls, named and shaped as the
// hosted service's wire format (PlayFab's client models), as plain values.
//
// Each record's JSON form is the field table after it (engine/core/JsonFields.h), the one
// description that the game's client codec (online/BackendCodec.cpp) and the back-end's answers
// both read and write: eng::Field travels only when set (text not empty, an optional with a
// value), eng::Always always. In answers a missing field reads as its default; a field of the
// wrong type or out of its range makes the answer invalid.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/JsonFields.h"

namespace ClientModels {

// Times travel as ISO 8601 UTC text ("2024-05-01T12:34:56.789Z"); a time no date-time can hold
// (past year 1 or 9999 once its offset is applied) is refused.
struct WireTime {
    static bool Read(const nlohmann::json& in, eng::DateTime& out);
    static nlohmann::json Write(const eng::DateTime& time);
};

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
constexpr auto JsonFields(const EntityKey*) {
    return std::tuple{eng::Always("Id", &EntityKey::Id),
                      eng::Always("Type", &EntityKey::Type)};
}

struct EntityTokenResponse {
    std::string EntityToken;  // secret
    std::optional<eng::DateTime> TokenExpiration;
    std::optional<EntityKey> Entity;
};
constexpr auto JsonFields(const EntityTokenResponse*) {
    return std::tuple{eng::Always("EntityToken", &EntityTokenResponse::EntityToken),
                      eng::Field<WireTime>("TokenExpiration", &EntityTokenResponse::TokenExpiration),
                      eng::Field("Entity", &EntityTokenResponse::Entity)};
}

// ---- login ----

struct LoginWithAndroidDeviceIDRequest {
    std::string TitleId;
    std::string AndroidDeviceId;  // optional; the player's credential, never logged
    std::string AndroidDevice;    // optional
    std::string OS;               // optional
    std::optional<bool> CreateAccount;
};
constexpr auto JsonFields(const LoginWithAndroidDeviceIDRequest*) {
    return std::tuple{eng::Always("TitleId", &LoginWithAndroidDeviceIDRequest::TitleId),
                      eng::Field("AndroidDeviceId", &LoginWithAndroidDeviceIDRequest::AndroidDeviceId),
                      eng::Field("AndroidDevice", &LoginWithAndroidDeviceIDRequest::AndroidDevice),
                      eng::Field("OS", &LoginWithAndroidDeviceIDRequest::OS),
                      eng::Field("CreateAccount", &LoginWithAndroidDeviceIDRequest::CreateAccount)};
}

struct LoginResult {
    std::string SessionTicket;  // secret
    std::string PlayFabId;
    bool NewlyCreated = false;
    std::optional<eng::DateTime> LastLoginTime;  // absent on the first login
    std::optional<EntityTokenResponse> EntityToken;
};
constexpr auto JsonFields(const LoginResult*) {
    return std::tuple{eng::Always("SessionTicket", &LoginResult::SessionTicket),
                      eng::Always("PlayFabId", &LoginResult::PlayFabId),
                      eng::Always("NewlyCreated", &LoginResult::NewlyCreated),
                      eng::Field<WireTime>("LastLoginTime", &LoginResult::LastLoginTime),
                      eng::Field("EntityToken", &LoginResult::EntityToken)};
}

// ---- title data, catalog, stores ----

struct GetTitleDataRequest {
    std::optional<std::vector<std::string>> Keys;  // absent = all keys
};
constexpr auto JsonFields(const GetTitleDataRequest*) {
    return std::tuple{eng::Field("Keys", &GetTitleDataRequest::Keys)};
}

struct GetTitleDataResult {
    StringMap Data;
};
constexpr auto JsonFields(const GetTitleDataResult*) {
    return std::tuple{eng::Always("Data", &GetTitleDataResult::Data)};
}

struct GetCatalogItemsRequest {
    std::string CatalogVersion;  // optional; empty = the primary catalog
};
constexpr auto JsonFields(const GetCatalogItemsRequest*) {
    return std::tuple{eng::Field("CatalogVersion", &GetCatalogItemsRequest::CatalogVersion)};
}

struct CatalogItemBundleInfo {
    std::vector<std::string> BundledItems;
    std::vector<std::string> BundledResultTables;
    PriceMap BundledVirtualCurrencies;
};
constexpr auto JsonFields(const CatalogItemBundleInfo*) {
    return std::tuple{eng::Field("BundledItems", &CatalogItemBundleInfo::BundledItems),
                      eng::Field("BundledResultTables", &CatalogItemBundleInfo::BundledResultTables),
                      eng::Field("BundledVirtualCurrencies", &CatalogItemBundleInfo::BundledVirtualCurrencies)};
}

struct CatalogItemConsumableInfo {
    std::optional<uint32_t> UsageCount;
    std::optional<uint32_t> UsagePeriod;
    std::string UsagePeriodGroup;
};
constexpr auto JsonFields(const CatalogItemConsumableInfo*) {
    return std::tuple{eng::Field("UsageCount", &CatalogItemConsumableInfo::UsageCount),
                      eng::Field("UsagePeriod", &CatalogItemConsumableInfo::UsagePeriod),
                      eng::Field("UsagePeriodGroup", &CatalogItemConsumableInfo::UsagePeriodGroup)};
}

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
constexpr auto JsonFields(const CatalogItem*) {
    return std::tuple{eng::Always("ItemId", &CatalogItem::ItemId),
                      eng::Field("ItemClass", &CatalogItem::ItemClass),
                      eng::Field("CatalogVersion", &CatalogItem::CatalogVersion),
                      eng::Field("DisplayName", &CatalogItem::DisplayName),
                      eng::Field("Description", &CatalogItem::Description),
                      eng::Field("Tags", &CatalogItem::Tags),
                      eng::Field("CustomData", &CatalogItem::CustomData),
                      eng::Field("VirtualCurrencyPrices", &CatalogItem::VirtualCurrencyPrices),
                      eng::Field("RealCurrencyPrices", &CatalogItem::RealCurrencyPrices),
                      eng::Field("ItemImageUrl", &CatalogItem::ItemImageUrl),
                      eng::Field("Bundle", &CatalogItem::Bundle),
                      eng::Field("Consumable", &CatalogItem::Consumable),
                      eng::Always("IsStackable", &CatalogItem::IsStackable),
                      eng::Always("IsTradable", &CatalogItem::IsTradable),
                      eng::Always("IsLimitedEdition", &CatalogItem::IsLimitedEdition),
                      eng::Always("CanBecomeCharacter", &CatalogItem::CanBecomeCharacter),
                      eng::Always("InitialLimitedEditionCount", &CatalogItem::InitialLimitedEditionCount)};
}

struct GetCatalogItemsResult {
    std::vector<CatalogItem> Catalog;
};
constexpr auto JsonFields(const GetCatalogItemsResult*) {
    return std::tuple{eng::Always("Catalog", &GetCatalogItemsResult::Catalog)};
}

struct GetStoreItemsRequest {
    std::string StoreId;
    std::string CatalogVersion;  // optional
};
constexpr auto JsonFields(const GetStoreItemsRequest*) {
    return std::tuple{eng::Always("StoreId", &GetStoreItemsRequest::StoreId),
                      eng::Field("CatalogVersion", &GetStoreItemsRequest::CatalogVersion)};
}

struct StoreItem {
    std::string ItemId;
    PriceMap VirtualCurrencyPrices;
    PriceMap RealCurrencyPrices;
    std::string CustomData;  // any JSON value, as its text; empty when none
    std::optional<uint32_t> DisplayPosition;
};
constexpr auto JsonFields(const StoreItem*) {
    return std::tuple{eng::Always("ItemId", &StoreItem::ItemId),
                      eng::Field("VirtualCurrencyPrices", &StoreItem::VirtualCurrencyPrices),
                      eng::Field("RealCurrencyPrices", &StoreItem::RealCurrencyPrices),
                      eng::Field<eng::JsonTextCodec>("CustomData", &StoreItem::CustomData),
                      eng::Field("DisplayPosition", &StoreItem::DisplayPosition)};
}

struct StoreMarketingModel {
    std::string DisplayName;
    std::string Description;
    std::string Metadata;  // any JSON value, as its text
};
constexpr auto JsonFields(const StoreMarketingModel*) {
    return std::tuple{eng::Always("DisplayName", &StoreMarketingModel::DisplayName),
                      eng::Always("Description", &StoreMarketingModel::Description),
                      eng::Field<eng::JsonTextCodec>("Metadata", &StoreMarketingModel::Metadata)};
}

struct GetStoreItemsResult {
    std::vector<StoreItem> Store;
    std::string StoreId;
    std::string CatalogVersion;
    std::string Source;
    std::optional<StoreMarketingModel> MarketingData;
};
constexpr auto JsonFields(const GetStoreItemsResult*) {
    return std::tuple{eng::Always("Store", &GetStoreItemsResult::Store),
                      eng::Always("StoreId", &GetStoreItemsResult::StoreId),
                      eng::Field("CatalogVersion", &GetStoreItemsResult::CatalogVersion),
                      eng::Field("Source", &GetStoreItemsResult::Source),
                      eng::Field("MarketingData", &GetStoreItemsResult::MarketingData)};
}

// ---- player data, statistics, leaderboards ----

struct GetUserDataRequest {
    std::optional<std::vector<std::string>> Keys;  // absent = all keys
    std::string PlayFabId;                         // optional; empty = the logged-in player
    std::optional<uint32_t> IfChangedFromDataVersion;
};
constexpr auto JsonFields(const GetUserDataRequest*) {
    return std::tuple{eng::Field("Keys", &GetUserDataRequest::Keys),
                      eng::Field("PlayFabId", &GetUserDataRequest::PlayFabId),
                      eng::Field("IfChangedFromDataVersion", &GetUserDataRequest::IfChangedFromDataVersion)};
}

struct UserDataRecord {
    std::string Value;
    eng::DateTime LastUpdated;  // UTC, set by the service
    std::string Permission;     // "Private" or "Public"
};
constexpr auto JsonFields(const UserDataRecord*) {
    return std::tuple{eng::Always("Value", &UserDataRecord::Value),
                      eng::Always<WireTime>("LastUpdated", &UserDataRecord::LastUpdated),
                      eng::Always("Permission", &UserDataRecord::Permission)};
}

struct GetUserDataResult {
    std::map<std::string, UserDataRecord> Data;
    uint32_t DataVersion = 0;
};
constexpr auto JsonFields(const GetUserDataResult*) {
    return std::tuple{eng::Always("Data", &GetUserDataResult::Data),
                      eng::Always("DataVersion", &GetUserDataResult::DataVersion)};
}

struct UpdateUserDataRequest {
    StringMap Data;                         // always sent, also when empty
    std::vector<std::string> KeysToRemove;  // optional
    std::string Permission;                 // optional: "Private" (the service's default) or "Public"
    // Sent when not empty. The hosted service keeps these as trace tags only; our back-end reads
    // "OperationId" and applies a write of the same id once per player.
    StringMap CustomTags;
};
constexpr auto JsonFields(const UpdateUserDataRequest*) {
    return std::tuple{eng::Always("Data", &UpdateUserDataRequest::Data),
                      eng::Field("KeysToRemove", &UpdateUserDataRequest::KeysToRemove),
                      eng::Field("Permission", &UpdateUserDataRequest::Permission),
                      eng::Field("CustomTags", &UpdateUserDataRequest::CustomTags)};
}

struct UpdateUserDataResult {
    uint32_t DataVersion = 0;
};
constexpr auto JsonFields(const UpdateUserDataResult*) {
    return std::tuple{eng::Always("DataVersion", &UpdateUserDataResult::DataVersion)};
}

struct StatisticUpdate {
    std::string StatisticName;
    int32_t Value = 0;
    std::optional<uint32_t> Version;
};
constexpr auto JsonFields(const StatisticUpdate*) {
    return std::tuple{eng::Always("StatisticName", &StatisticUpdate::StatisticName),
                      eng::Always("Value", &StatisticUpdate::Value),
                      eng::Field("Version", &StatisticUpdate::Version)};
}

struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticUpdate> Statistics;
    // Sent when not empty. The hosted service keeps these as trace tags only; our back-end reads
    // "OperationId" and applies a write of the same id once per player.
    StringMap CustomTags;
};
constexpr auto JsonFields(const UpdatePlayerStatisticsRequest*) {
    return std::tuple{eng::Always("Statistics", &UpdatePlayerStatisticsRequest::Statistics),
                      eng::Field("CustomTags", &UpdatePlayerStatisticsRequest::CustomTags)};
}

struct UpdatePlayerStatisticsResult {};
constexpr auto JsonFields(const UpdatePlayerStatisticsResult*) { return std::tuple{}; }

struct GetPlayerStatisticsRequest {
    std::optional<std::vector<std::string>> StatisticNames;  // absent = all
};
constexpr auto JsonFields(const GetPlayerStatisticsRequest*) {
    return std::tuple{eng::Field("StatisticNames", &GetPlayerStatisticsRequest::StatisticNames)};
}

struct StatisticValue {
    std::string StatisticName;
    int32_t Value = 0;
    uint32_t Version = 0;
};
constexpr auto JsonFields(const StatisticValue*) {
    return std::tuple{eng::Always("StatisticName", &StatisticValue::StatisticName),
                      eng::Always("Value", &StatisticValue::Value),
                      eng::Always("Version", &StatisticValue::Version)};
}

struct GetPlayerStatisticsResult {
    std::vector<StatisticValue> Statistics;
};
constexpr auto JsonFields(const GetPlayerStatisticsResult*) {
    return std::tuple{eng::Always("Statistics", &GetPlayerStatisticsResult::Statistics)};
}

struct GetLeaderboardAroundPlayerRequest {
    std::string StatisticName;
    std::optional<int32_t> MaxResultsCount;  // service default 10, at most 100
    std::string PlayFabId;                   // optional; empty = the logged-in player
};
constexpr auto JsonFields(const GetLeaderboardAroundPlayerRequest*) {
    return std::tuple{eng::Always("StatisticName", &GetLeaderboardAroundPlayerRequest::StatisticName),
                      eng::Field("MaxResultsCount", &GetLeaderboardAroundPlayerRequest::MaxResultsCount),
                      eng::Field("PlayFabId", &GetLeaderboardAroundPlayerRequest::PlayFabId)};
}

struct PlayerLeaderboardEntry {
    int32_t Position = 0;  // from 0
    int32_t StatValue = 0;
    std::string PlayFabId;
    std::string DisplayName;  // empty when the player has none
};
constexpr auto JsonFields(const PlayerLeaderboardEntry*) {
    return std::tuple{eng::Always("Position", &PlayerLeaderboardEntry::Position),
                      eng::Always("StatValue", &PlayerLeaderboardEntry::StatValue),
                      eng::Always("PlayFabId", &PlayerLeaderboardEntry::PlayFabId),
                      eng::Field("DisplayName", &PlayerLeaderboardEntry::DisplayName)};
}

struct GetLeaderboardAroundPlayerResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard;
    int32_t Version = 0;
    std::optional<eng::DateTime> NextReset;
};
constexpr auto JsonFields(const GetLeaderboardAroundPlayerResult*) {
    return std::tuple{eng::Always("Leaderboard", &GetLeaderboardAroundPlayerResult::Leaderboard),
                      eng::Always("Version", &GetLeaderboardAroundPlayerResult::Version),
                      eng::Field<WireTime>("NextReset", &GetLeaderboardAroundPlayerResult::NextReset)};
}

struct GetFriendLeaderboardAroundPlayerRequest {
    std::string StatisticName;
    std::optional<int32_t> MaxResultsCount;
    std::string PlayFabId;                      // optional
    std::optional<bool> IncludeFacebookFriends;  // service default true
    std::string ExternalPlatformFriends;        // optional, e.g. "Facebook"
};
constexpr auto JsonFields(const GetFriendLeaderboardAroundPlayerRequest*) {
    return std::tuple{eng::Always("StatisticName", &GetFriendLeaderboardAroundPlayerRequest::StatisticName),
                      eng::Field("MaxResultsCount", &GetFriendLeaderboardAroundPlayerRequest::MaxResultsCount),
                      eng::Field("PlayFabId", &GetFriendLeaderboardAroundPlayerRequest::PlayFabId),
                      eng::Field("IncludeFacebookFriends", &GetFriendLeaderboardAroundPlayerRequest::IncludeFacebookFriends),
                      eng::Field("ExternalPlatformFriends", &GetFriendLeaderboardAroundPlayerRequest::ExternalPlatformFriends)};
}

using GetFriendLeaderboardAroundPlayerResult = GetLeaderboardAroundPlayerResult;

// ---- inventory, currency, purchases, events ----

struct GetUserInventoryRequest {};
constexpr auto JsonFields(const GetUserInventoryRequest*) { return std::tuple{}; }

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
constexpr auto JsonFields(const ItemInstance*) {
    return std::tuple{eng::Always("ItemId", &ItemInstance::ItemId),
                      eng::Always("ItemInstanceId", &ItemInstance::ItemInstanceId),
                      eng::Field("ItemClass", &ItemInstance::ItemClass),
                      eng::Field("CatalogVersion", &ItemInstance::CatalogVersion),
                      eng::Field("DisplayName", &ItemInstance::DisplayName),
                      eng::Field<WireTime>("PurchaseDate", &ItemInstance::PurchaseDate),
                      eng::Field<WireTime>("Expiration", &ItemInstance::Expiration),
                      eng::Field("RemainingUses", &ItemInstance::RemainingUses),
                      eng::Field("UnitCurrency", &ItemInstance::UnitCurrency),
                      eng::Always("UnitPrice", &ItemInstance::UnitPrice),
                      eng::Field("Annotation", &ItemInstance::Annotation),
                      eng::Field("BundleContents", &ItemInstance::BundleContents),
                      eng::Field("BundleParent", &ItemInstance::BundleParent),
                      eng::Field("CustomData", &ItemInstance::CustomData)};
}

struct GetUserInventoryResult {
    std::vector<ItemInstance> Inventory;
    BalanceMap VirtualCurrency;
};
constexpr auto JsonFields(const GetUserInventoryResult*) {
    return std::tuple{eng::Always("Inventory", &GetUserInventoryResult::Inventory),
                      eng::Always("VirtualCurrency", &GetUserInventoryResult::VirtualCurrency)};
}

struct AddUserVirtualCurrencyRequest {
    std::string VirtualCurrency;
    int32_t Amount = 0;
    // Sent when not empty. The hosted service keeps these as trace tags only; our back-end reads
    // "OperationId" and applies a write of the same id once per player.
    StringMap CustomTags;
};
constexpr auto JsonFields(const AddUserVirtualCurrencyRequest*) {
    return std::tuple{eng::Always("VirtualCurrency", &AddUserVirtualCurrencyRequest::VirtualCurrency),
                      eng::Always("Amount", &AddUserVirtualCurrencyRequest::Amount),
                      eng::Field("CustomTags", &AddUserVirtualCurrencyRequest::CustomTags)};
}

struct SubtractUserVirtualCurrencyRequest {
    std::string VirtualCurrency;
    int32_t Amount = 0;
    // Sent when not empty. The hosted service keeps these as trace tags only; our back-end reads
    // "OperationId" and applies a write of the same id once per player.
    StringMap CustomTags;
};
constexpr auto JsonFields(const SubtractUserVirtualCurrencyRequest*) {
    return std::tuple{eng::Always("VirtualCurrency", &SubtractUserVirtualCurrencyRequest::VirtualCurrency),
                      eng::Always("Amount", &SubtractUserVirtualCurrencyRequest::Amount),
                      eng::Field("CustomTags", &SubtractUserVirtualCurrencyRequest::CustomTags)};
}

struct ModifyUserVirtualCurrencyResult {
    int32_t Balance = 0;
    int32_t BalanceChange = 0;
    std::string PlayFabId;
    std::string VirtualCurrency;
};
constexpr auto JsonFields(const ModifyUserVirtualCurrencyResult*) {
    return std::tuple{eng::Always("Balance", &ModifyUserVirtualCurrencyResult::Balance),
                      eng::Always("BalanceChange", &ModifyUserVirtualCurrencyResult::BalanceChange),
                      eng::Always("PlayFabId", &ModifyUserVirtualCurrencyResult::PlayFabId),
                      eng::Always("VirtualCurrency", &ModifyUserVirtualCurrencyResult::VirtualCurrency)};
}

struct PurchaseItemRequest {
    std::string ItemId;
    std::string VirtualCurrency;
    int32_t Price = 0;
    std::string CatalogVersion;  // optional
    std::string StoreId;         // optional; empty = catalog prices
};
constexpr auto JsonFields(const PurchaseItemRequest*) {
    return std::tuple{eng::Always("ItemId", &PurchaseItemRequest::ItemId),
                      eng::Always("VirtualCurrency", &PurchaseItemRequest::VirtualCurrency),
                      eng::Always("Price", &PurchaseItemRequest::Price),
                      eng::Field("CatalogVersion", &PurchaseItemRequest::CatalogVersion),
                      eng::Field("StoreId", &PurchaseItemRequest::StoreId)};
}

struct PurchaseItemResult {
    std::vector<ItemInstance> Items;
};
constexpr auto JsonFields(const PurchaseItemResult*) {
    return std::tuple{eng::Always("Items", &PurchaseItemResult::Items)};
}

// A value of an event body: text, boolean, whole number or number. The caller sends an
// enumeration as the text of its member name.
using EventValue = std::variant<std::string, bool, int32_t, double>;

struct WriteClientPlayerEventRequest {
    std::string EventName;
    std::map<std::string, EventValue> Body;  // always sent, also when empty
    std::optional<eng::DateTime> Timestamp;  // absent = the service's time
};
constexpr auto JsonFields(const WriteClientPlayerEventRequest*) {
    return std::tuple{eng::Always("EventName", &WriteClientPlayerEventRequest::EventName),
                      eng::Always("Body", &WriteClientPlayerEventRequest::Body),
                      eng::Field<WireTime>("Timestamp", &WriteClientPlayerEventRequest::Timestamp)};
}

struct WriteEventResponse {
    std::string EventId;
};
constexpr auto JsonFields(const WriteEventResponse*) {
    return std::tuple{eng::Always("EventId", &WriteEventResponse::EventId)};
}

// ---- account and profile ----

struct GetAccountInfoRequest {
    std::string PlayFabId;  // optional; all empty = the logged-in player
    std::string Username;
    std::string Email;
    std::string TitleDisplayName;
};
constexpr auto JsonFields(const GetAccountInfoRequest*) {
    return std::tuple{eng::Field("PlayFabId", &GetAccountInfoRequest::PlayFabId),
                      eng::Field("Username", &GetAccountInfoRequest::Username),
                      eng::Field("Email", &GetAccountInfoRequest::Email),
                      eng::Field("TitleDisplayName", &GetAccountInfoRequest::TitleDisplayName)};
}

struct UserTitleInfo {
    std::string DisplayName;
    eng::DateTime Created;
    std::optional<eng::DateTime> FirstLogin;
    std::optional<eng::DateTime> LastLogin;
    std::string Origination;
    std::optional<bool> isBanned;
};
constexpr auto JsonFields(const UserTitleInfo*) {
    return std::tuple{eng::Field("DisplayName", &UserTitleInfo::DisplayName),
                      eng::Always<WireTime>("Created", &UserTitleInfo::Created),
                      eng::Field<WireTime>("FirstLogin", &UserTitleInfo::FirstLogin),
                      eng::Field<WireTime>("LastLogin", &UserTitleInfo::LastLogin),
                      eng::Field("Origination", &UserTitleInfo::Origination),
                      eng::Field("isBanned", &UserTitleInfo::isBanned)};
}

struct UserPrivateAccountInfo {
    std::string Email;
};
constexpr auto JsonFields(const UserPrivateAccountInfo*) {
    return std::tuple{eng::Field("Email", &UserPrivateAccountInfo::Email)};
}

struct UserGoogleInfo {
    std::string GoogleId;
    std::string GoogleEmail;
    std::string GoogleName;
    std::string GoogleLocale;
    std::string GoogleGender;
};
constexpr auto JsonFields(const UserGoogleInfo*) {
    return std::tuple{eng::Always("GoogleId", &UserGoogleInfo::GoogleId),
                      eng::Field("GoogleEmail", &UserGoogleInfo::GoogleEmail),
                      eng::Field("GoogleName", &UserGoogleInfo::GoogleName),
                      eng::Field("GoogleLocale", &UserGoogleInfo::GoogleLocale),
                      eng::Field("GoogleGender", &UserGoogleInfo::GoogleGender)};
}

struct UserFacebookInfo {
    std::string FacebookId;
    std::string FullName;
};
constexpr auto JsonFields(const UserFacebookInfo*) {
    return std::tuple{eng::Always("FacebookId", &UserFacebookInfo::FacebookId),
                      eng::Field("FullName", &UserFacebookInfo::FullName)};
}

struct UserAccountInfo {
    std::string PlayFabId;
    eng::DateTime Created;
    std::string Username;
    std::optional<UserTitleInfo> TitleInfo;
    std::optional<UserPrivateAccountInfo> PrivateInfo;
    std::optional<UserGoogleInfo> GoogleInfo;      // present when a Google account is linked
    std::optional<UserFacebookInfo> FacebookInfo;  // present when a Facebook account is linked
};
constexpr auto JsonFields(const UserAccountInfo*) {
    return std::tuple{eng::Always("PlayFabId", &UserAccountInfo::PlayFabId),
                      eng::Always<WireTime>("Created", &UserAccountInfo::Created),
                      eng::Field("Username", &UserAccountInfo::Username),
                      eng::Field("TitleInfo", &UserAccountInfo::TitleInfo),
                      eng::Field("PrivateInfo", &UserAccountInfo::PrivateInfo),
                      eng::Field("GoogleInfo", &UserAccountInfo::GoogleInfo),
                      eng::Field("FacebookInfo", &UserAccountInfo::FacebookInfo)};
}

struct GetAccountInfoResult {
    std::optional<UserAccountInfo> AccountInfo;
};
constexpr auto JsonFields(const GetAccountInfoResult*) {
    return std::tuple{eng::Field("AccountInfo", &GetAccountInfoResult::AccountInfo)};
}

struct GetPlayerProfileRequest {
    std::string PlayFabId;  // optional
};
constexpr auto JsonFields(const GetPlayerProfileRequest*) {
    return std::tuple{eng::Field("PlayFabId", &GetPlayerProfileRequest::PlayFabId)};
}

struct PlayerProfileModel {
    std::string PlayerId;
    std::string TitleId;
    std::string DisplayName;  // empty when the player has none
    std::optional<eng::DateTime> Created;
    std::optional<eng::DateTime> LastLogin;
};
constexpr auto JsonFields(const PlayerProfileModel*) {
    return std::tuple{eng::Always("PlayerId", &PlayerProfileModel::PlayerId),
                      eng::Field("TitleId", &PlayerProfileModel::TitleId),
                      eng::Field("DisplayName", &PlayerProfileModel::DisplayName),
                      eng::Field<WireTime>("Created", &PlayerProfileModel::Created),
                      eng::Field<WireTime>("LastLogin", &PlayerProfileModel::LastLogin)};
}

struct GetPlayerProfileResult {
    std::optional<PlayerProfileModel> PlayerProfile;
};
constexpr auto JsonFields(const GetPlayerProfileResult*) {
    return std::tuple{eng::Field("PlayerProfile", &GetPlayerProfileResult::PlayerProfile)};
}

struct UpdateUserTitleDisplayNameRequest {
    std::string DisplayName;  // 3 to 25 characters
};
constexpr auto JsonFields(const UpdateUserTitleDisplayNameRequest*) {
    return std::tuple{eng::Always("DisplayName", &UpdateUserTitleDisplayNameRequest::DisplayName)};
}

struct UpdateUserTitleDisplayNameResult {
    std::string DisplayName;
};
constexpr auto JsonFields(const UpdateUserTitleDisplayNameResult*) {
    return std::tuple{eng::Always("DisplayName", &UpdateUserTitleDisplayNameResult::DisplayName)};
}

struct AddOrUpdateContactEmailRequest {
    std::string EmailAddress;
};
constexpr auto JsonFields(const AddOrUpdateContactEmailRequest*) {
    return std::tuple{eng::Always("EmailAddress", &AddOrUpdateContactEmailRequest::EmailAddress)};
}

struct AddOrUpdateContactEmailResult {};
constexpr auto JsonFields(const AddOrUpdateContactEmailResult*) { return std::tuple{}; }

struct LinkGoogleAccountRequest {
    std::string ServerAuthCode;  // secret
    std::optional<bool> ForceLink;
};
constexpr auto JsonFields(const LinkGoogleAccountRequest*) {
    return std::tuple{eng::Field("ServerAuthCode", &LinkGoogleAccountRequest::ServerAuthCode),
                      eng::Field("ForceLink", &LinkGoogleAccountRequest::ForceLink)};
}

struct LinkGoogleAccountResult {};
constexpr auto JsonFields(const LinkGoogleAccountResult*) { return std::tuple{}; }

struct UnlinkGoogleAccountRequest {};
constexpr auto JsonFields(const UnlinkGoogleAccountRequest*) { return std::tuple{}; }

struct UnlinkGoogleAccountResult {};
constexpr auto JsonFields(const UnlinkGoogleAccountResult*) { return std::tuple{}; }

struct LinkFacebookAccountRequest {
    std::string AccessToken;  // secret
    std::optional<bool> ForceLink;
};
constexpr auto JsonFields(const LinkFacebookAccountRequest*) {
    return std::tuple{eng::Field("AccessToken", &LinkFacebookAccountRequest::AccessToken),
                      eng::Field("ForceLink", &LinkFacebookAccountRequest::ForceLink)};
}

struct LinkFacebookAccountResult {};
constexpr auto JsonFields(const LinkFacebookAccountResult*) { return std::tuple{}; }

struct UnlinkFacebookAccountRequest {};
constexpr auto JsonFields(const UnlinkFacebookAccountRequest*) { return std::tuple{}; }

struct UnlinkFacebookAccountResult {};
constexpr auto JsonFields(const UnlinkFacebookAccountResult*) { return std::tuple{}; }

// The local back-end stands in for Google's and Facebook's sign-in servers on the desktop: it
// issues a signed server auth code or access token for the player the sign-in dialog named.
struct GetDesktopSignInCredentialRequest {
    std::string Provider;  // "Google" or "Facebook"
    std::string Name;
    std::string Email;
};
constexpr auto JsonFields(const GetDesktopSignInCredentialRequest*) {
    return std::tuple{eng::Always("Provider", &GetDesktopSignInCredentialRequest::Provider),
                      eng::Always("Name", &GetDesktopSignInCredentialRequest::Name),
                      eng::Always("Email", &GetDesktopSignInCredentialRequest::Email)};
}

struct GetDesktopSignInCredentialResult {
    std::string Provider;
    std::string ExternalId;  // the Google or Facebook user id
    std::string Name;
    std::string Email;
    std::string Credential;  // secret: the server auth code or access token
};
constexpr auto JsonFields(const GetDesktopSignInCredentialResult*) {
    return std::tuple{eng::Always("Provider", &GetDesktopSignInCredentialResult::Provider),
                      eng::Always("ExternalId", &GetDesktopSignInCredentialResult::ExternalId),
                      eng::Always("Name", &GetDesktopSignInCredentialResult::Name),
                      eng::Always("Email", &GetDesktopSignInCredentialResult::Email),
                      eng::Always("Credential", &GetDesktopSignInCredentialResult::Credential)};
}

// ---- platform ----

struct ValidateGooglePlayPurchaseRequest {
    std::string CurrencyCode;  // optional, ISO 4217
    std::optional<uint32_t> PurchasePrice;  // hundredths
    std::string ReceiptJson;  // secret (holds the purchase token)
    std::string Signature;
    std::string CatalogVersion;  // optional
};
constexpr auto JsonFields(const ValidateGooglePlayPurchaseRequest*) {
    return std::tuple{eng::Field("CurrencyCode", &ValidateGooglePlayPurchaseRequest::CurrencyCode),
                      eng::Field("PurchasePrice", &ValidateGooglePlayPurchaseRequest::PurchasePrice),
                      eng::Always("ReceiptJson", &ValidateGooglePlayPurchaseRequest::ReceiptJson),
                      eng::Always("Signature", &ValidateGooglePlayPurchaseRequest::Signature),
                      eng::Field("CatalogVersion", &ValidateGooglePlayPurchaseRequest::CatalogVersion)};
}

struct PurchaseReceiptFulfillment {
    std::vector<ItemInstance> FulfilledItems;
    std::string RecordedPriceSource;
    std::string RecordedTransactionCurrency;
    std::optional<uint32_t> RecordedTransactionTotal;
};
constexpr auto JsonFields(const PurchaseReceiptFulfillment*) {
    return std::tuple{eng::Always("FulfilledItems", &PurchaseReceiptFulfillment::FulfilledItems),
                      eng::Field("RecordedPriceSource", &PurchaseReceiptFulfillment::RecordedPriceSource),
                      eng::Field("RecordedTransactionCurrency", &PurchaseReceiptFulfillment::RecordedTransactionCurrency),
                      eng::Field("RecordedTransactionTotal", &PurchaseReceiptFulfillment::RecordedTransactionTotal)};
}

struct ValidateGooglePlayPurchaseResult {
    std::vector<PurchaseReceiptFulfillment> Fulfillments;
};
constexpr auto JsonFields(const ValidateGooglePlayPurchaseResult*) {
    return std::tuple{eng::Always("Fulfillments", &ValidateGooglePlayPurchaseResult::Fulfillments)};
}

struct AndroidDevicePushNotificationRegistrationRequest {
    std::string DeviceToken;  // secret
    std::optional<bool> SendPushNotificationConfirmation;
    std::string ConfirmationMessage;  // optional
};
constexpr auto JsonFields(const AndroidDevicePushNotificationRegistrationRequest*) {
    return std::tuple{eng::Always("DeviceToken", &AndroidDevicePushNotificationRegistrationRequest::DeviceToken),
                      eng::Field("SendPushNotificationConfirmation", &AndroidDevicePushNotificationRegistrationRequest::SendPushNotificationConfirmation),
                      eng::Field("ConfirmationMessage", &AndroidDevicePushNotificationRegistrationRequest::ConfirmationMessage)};
}

struct AndroidDevicePushNotificationRegistrationResult {};
constexpr auto JsonFields(const AndroidDevicePushNotificationRegistrationResult*) { return std::tuple{}; }

}  // namespace ClientModels
