/*
 * Turns request records into JSON bodies and JSON replies back into typed answers, and carries
 * each client call from one to the other. A call runs through Encode into Send, which hands the
 * body, with the session ticket where one is needed, to Exchange. When the reply comes in, the
 * function made by Decoder parses it and yields a second function, which the main-thread queue
 * runs to call the result or the error callback. A login answer fills the shared Session, and
 * until that has happened Send refuses the calls that need a session. Logging takes a separate
 * path: ToJson rebuilds an answer as JSON and LogText masks the secret values before dumping it.
 */
#include "online/BackendCodec.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>

#include "backend/IsoTime.h"
#include "engine/core/Text.h"

namespace CM = ClientModels;
using json = nlohmann::json;

namespace {

// ---------------------------------------------------------------------------------------------
// Reading answers: tolerant of missing fields (they keep their defaults), strict about types.

class Reader;

// Reader and these overloads call each other: a Read body calls Reader's methods, and
// Reader::ReadInto comes back here for a nested record. The overload is picked by the record's
// type, so an answer type used by DecodeReply, Object, List or Map needs a Read of its own.
void Read(Reader& r, CM::EntityKey& v);
void Read(Reader& r, CM::EntityTokenResponse& v);
void Read(Reader& r, CM::LoginResult& v);
void Read(Reader& r, CM::GetTitleDataResult& v);
void Read(Reader& r, CM::CatalogItemBundleInfo& v);
void Read(Reader& r, CM::CatalogItemConsumableInfo& v);
void Read(Reader& r, CM::CatalogItem& v);
void Read(Reader& r, CM::GetCatalogItemsResult& v);
void Read(Reader& r, CM::StoreItem& v);
void Read(Reader& r, CM::StoreMarketingModel& v);
void Read(Reader& r, CM::GetStoreItemsResult& v);
void Read(Reader& r, CM::UserDataRecord& v);
void Read(Reader& r, CM::GetUserDataResult& v);
void Read(Reader& r, CM::UpdateUserDataResult& v);
void Read(Reader& r, CM::StatisticValue& v);
void Read(Reader& r, CM::GetPlayerStatisticsResult& v);
void Read(Reader& r, CM::PlayerLeaderboardEntry& v);
void Read(Reader& r, CM::GetLeaderboardAroundPlayerResult& v);
void Read(Reader& r, CM::ItemInstance& v);
void Read(Reader& r, CM::GetUserInventoryResult& v);
void Read(Reader& r, CM::ModifyUserVirtualCurrencyResult& v);
void Read(Reader& r, CM::PurchaseItemResult& v);
void Read(Reader& r, CM::WriteEventResponse& v);
void Read(Reader& r, CM::UserTitleInfo& v);
void Read(Reader& r, CM::UserPrivateAccountInfo& v);
void Read(Reader& r, CM::UserGoogleInfo& v);
void Read(Reader& r, CM::UserFacebookInfo& v);
void Read(Reader& r, CM::UserAccountInfo& v);
void Read(Reader& r, CM::GetAccountInfoResult& v);
void Read(Reader& r, CM::PlayerProfileModel& v);
void Read(Reader& r, CM::GetPlayerProfileResult& v);
void Read(Reader& r, CM::UpdateUserTitleDisplayNameResult& v);
void Read(Reader& r, CM::PurchaseReceiptFulfillment& v);
void Read(Reader& r, CM::ValidateGooglePlayPurchaseResult& v);
void Read(Reader& r, CM::GetDesktopSignInCredentialResult& v);
// Answers without fields.
void Read(Reader&, CM::UpdatePlayerStatisticsResult&) {}
// An empty body accepts an object payload whatever keys it holds, and also a reply without data,
// because DecodeReply then passes an empty object.
void Read(Reader&, CM::AddOrUpdateContactEmailResult&) {}
void Read(Reader&, CM::LinkGoogleAccountResult&) {}
void Read(Reader&, CM::UnlinkGoogleAccountResult&) {}
void Read(Reader&, CM::LinkFacebookAccountResult&) {}
void Read(Reader&, CM::UnlinkFacebookAccountResult&) {}
void Read(Reader&, CM::AndroidDevicePushNotificationRegistrationResult&) {}

// Reads the fields of one JSON object into a record. A field of the wrong type does not stop the
// reading: it clears ok_, and the remaining fields are still tried. The caller must check ok() at
// the end and drop the record when it is false, since some outputs are filled in even on failure.
class Reader {
public:
    // Keeps a reference, not a copy, so the JSON value must outlive the Reader.
    explicit Reader(const json& j) : j_(j) {}
    bool ok() const { return ok_; }

    // A missing or null field leaves out as it was, so the record's default stands; a value that
    // is there but is not a string counts as an error.
    void Text(const char* k, std::string& out) {
        if (const json* v = Get(k)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                ok_ = false;
        }
    }
    void Bool(const char* k, bool& out) {
        if (const json* v = Get(k)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                ok_ = false;
        }
    }
    // Keeps three states apart: an absent or null field leaves out unset, while true and false set
    // it. The inner call picks the plain bool overload because b is a bool. On a wrong type out
    // becomes false, but ok_ is cleared as well.
    void Bool(const char* k, std::optional<bool>& out) {
        bool b = false;
        if (Get(k)) {
            Bool(k, b);
            out = b;
        }
    }
    template <typename Int>
    void Number(const char* k, Int& out) {
        if (const json* v = Get(k)) ToInt(*v, out);
    }
    // Chosen over the plain overload for optional fields, being the more specialised template. An
    // absent field stays unset and so remains distinct from a 0 that was sent.
    template <typename Int>
    void Number(const char* k, std::optional<Int>& out) {
        if (const json* v = Get(k)) {
            Int n{};
            ToInt(*v, n);
            out = n;
        }
    }
    void Time(const char* k, eng::DateTime& out) {
        if (const json* v = Get(k)) ToTime(*v, out);
    }
    void Time(const char* k, std::optional<eng::DateTime>& out) {
        if (const json* v = Get(k)) {
            // A text that cannot be read leaves t at its default and still sets out; the cleared
            // ok_ is what tells the caller not to use it.
            eng::DateTime t;
            ToTime(*v, t);
            out = t;
        }
    }
    // Appends to out instead of replacing it, so it expects an empty list. Null is tolerated for
    // the field itself but not for an element: ["a", null] adds "a" and clears ok_.
    void Texts(const char* k, std::vector<std::string>& out) {
        if (const json* v = Get(k)) {
            if (!v->is_array()) {
                ok_ = false;
                return;
            }
            for (const auto& e : *v) {
                if (e.is_string())
                    out.push_back(e.get<std::string>());
                else
                    ok_ = false;
            }
        }
    }
    // Every value has to be a string. A number or a nested object under some key clears ok_ and
    // adds no entry for that key.
    void TextMap(const char* k, std::map<std::string, std::string>& out) {
        if (const json* v = Get(k)) {
            if (!v->is_object()) {
                ok_ = false;
                return;
            }
            for (const auto& [key, e] : v->items()) {
                if (e.is_string())
                    out[key] = e.get<std::string>();
                else
                    ok_ = false;
            }
        }
    }
    // Reads an object of whole numbers, such as {"GO": 5}. out[key] creates the entry before ToInt
    // checks the value, so a bad value leaves a 0 entry behind along with the cleared ok_.
    template <typename Int>
    void Amounts(const char* k, std::map<std::string, Int>& out) {
        if (const json* v = Get(k)) {
            if (!v->is_object()) {
                ok_ = false;
                return;
            }
            for (const auto& [key, e] : v->items()) ToInt(e, out[key]);
        }
    }
    // Any JSON value as text: a string as itself, anything else as its JSON text.
    void AnyJson(const char* k, std::string& out) {
        // Accepts whatever type is sent, so it cannot clear ok_: "abc" gives abc, {"a": 1} gives
        // {"a":1} in compact form, and 5 gives 5. Null still counts as absent and leaves out
        // alone.
        if (const json* v = Get(k)) out = v->is_string() ? v->get<std::string>() : v->dump();
    }
    // Sets out only when the field is present, so an unset optional means the back-end sent no
    // such record, whereas a record that was sent empty gives a set optional holding defaults.
    template <typename T>
    void Object(const char* k, std::optional<T>& out) {
        if (const json* v = Get(k)) {
            T t{};
            ReadInto(*v, t);
            out = std::move(t);
        }
    }
    // Elements keep the order of the JSON array. One that is not an object is added as a default
    // record and clears ok_, so a bad element costs the caller the whole answer and not just that
    // entry.
    template <typename T>
    void List(const char* k, std::vector<T>& out) {
        if (const json* v = Get(k)) {
            if (!v->is_array()) {
                ok_ = false;
                return;
            }
            for (const auto& e : *v) {
                T t{};
                ReadInto(e, t);
                out.push_back(std::move(t));
            }
        }
    }
    // Like List, but keyed by the object's member names; each record is read in place inside the
    // map.
    template <typename T>
    void Map(const char* k, std::map<std::string, T>& out) {
        if (const json* v = Get(k)) {
            if (!v->is_object()) {
                ok_ = false;
                return;
            }
            for (const auto& [key, e] : v->items()) ReadInto(e, out[key]);
        }
    }

private:
    // The one lookup behind the field readers. It returns a pointer into the document, valid as
    // long as j_ is, or nullptr when there is nothing to read.
    const json* Get(const char* k) const {
        auto it = j_.find(k);
        // An explicit null is treated as a missing field: {"Email": null} keeps the default and is
        // not a type error.
        if (it == j_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    // Stores v only if it is a whole number that fits Int; otherwise out keeps its value and ok_
    // is cleared. Nothing is rounded or cut off.
    template <typename Int>
    void ToInt(const json& v, Int& out) {
        // A number written with a fraction or an exponent is held as floating point, so 5.0 is
        // refused here although its value is whole.
        if (!v.is_number_integer()) {
            ok_ = false;
            return;
        }
        // The parser holds non-negative integers as unsigned, and these are compared as unsigned
        // first: read as int64_t, 18446744073709551615 would turn into -1 and slip past an upper
        // bound. With a 32-bit signed Int, 2147483647 is accepted and 2147483648 refused.
        if (v.is_number_unsigned()) {
            auto n = v.get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
                ok_ = false;
                return;
            }
            out = static_cast<Int>(n);
            return;
        }
        // Mostly negative numbers get here. The lower bound comes from Int, so -1 is refused for
        // an unsigned type and accepted for a signed one.
        auto n = v.get<int64_t>();
        if (n < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
            n > static_cast<int64_t>(std::numeric_limits<Int>::max())) {
            ok_ = false;
            return;
        }
        out = static_cast<Int>(n);
    }
    // Only ISO text is accepted as a time; a number clears ok_ just as unreadable text does, and
    // out is then left unchanged.
    void ToTime(const json& v, eng::DateTime& out) {
        std::optional<int64_t> ticks = v.is_string() ? backend::TicksFromIso(v.get_ref<const std::string&>()) : std::nullopt;
        // An offset can carry a time past year 1 or 9999, which no date-time holds.
        if (!ticks || *ticks < 0 || *ticks > eng::DateTime::MaxTicks) {
            ok_ = false;
            return;
        }
        out = eng::DateTime(*ticks, eng::DateTimeKind::Utc);
    }
    // Reads a nested record with a Reader of its own, since a Reader is tied to one object. This
    // is where Object, List and Map recurse, to whatever depth the records have.
    template <typename T>
    void ReadInto(const json& v, T& t) {
        if (!v.is_object()) {
            ok_ = false;
            return;
        }
        Reader inner(v);
        Read(inner, t);
        // Carries an error in a nested record up to the outer Reader. The flag can only go from
        // true to false, so a later good record does not hide an earlier bad one.
        ok_ = ok_ && inner.ok();
    }

    const json& j_;
    // Cleared by the first type error and not set again; it speaks for this object and all the
    // records read beneath it.
    bool ok_ = true;
};

// The Read bodies pair each wire key with its member. Keys are matched exactly, including case,
// and a misspelt key shows up only as a field that keeps its default, because missing fields are
// not errors.
void Read(Reader& r, CM::EntityKey& v) {
    r.Text("Id", v.Id);
    r.Text("Type", v.Type);
}
void Read(Reader& r, CM::EntityTokenResponse& v) {
    r.Text("EntityToken", v.EntityToken);
    r.Time("TokenExpiration", v.TokenExpiration);
    r.Object("Entity", v.Entity);
}
// An answer without SessionTicket still decodes. The ticket then stays empty, and Decoder leaves
// the session as it was.
void Read(Reader& r, CM::LoginResult& v) {
    r.Text("SessionTicket", v.SessionTicket);
    r.Text("PlayFabId", v.PlayFabId);
    r.Bool("NewlyCreated", v.NewlyCreated);
    // Left unset when the answer gives no earlier login time.
    r.Time("LastLoginTime", v.LastLoginTime);
    r.Object("EntityToken", v.EntityToken);
}
void Read(Reader& r, CM::GetTitleDataResult& v) { r.TextMap("Data", v.Data); }
void Read(Reader& r, CM::CatalogItemBundleInfo& v) {
    r.Texts("BundledItems", v.BundledItems);
    r.Texts("BundledResultTables", v.BundledResultTables);
    r.Amounts("BundledVirtualCurrencies", v.BundledVirtualCurrencies);
}
void Read(Reader& r, CM::CatalogItemConsumableInfo& v) {
    // Both numbers are optional, so an item without a usage count differs from one whose count is
    // 0.
    r.Number("UsageCount", v.UsageCount);
    r.Number("UsagePeriod", v.UsagePeriod);
    r.Text("UsagePeriodGroup", v.UsagePeriodGroup);
}
void Read(Reader& r, CM::CatalogItem& v) {
    r.Text("ItemId", v.ItemId);
    r.Text("ItemClass", v.ItemClass);
    r.Text("CatalogVersion", v.CatalogVersion);
    r.Text("DisplayName", v.DisplayName);
    r.Text("Description", v.Description);
    r.Texts("Tags", v.Tags);
    // Has to be a string here, unlike CustomData in a StoreItem, which may be any JSON value.
    r.Text("CustomData", v.CustomData);
    r.Amounts("VirtualCurrencyPrices", v.VirtualCurrencyPrices);
    r.Amounts("RealCurrencyPrices", v.RealCurrencyPrices);
    r.Text("ItemImageUrl", v.ItemImageUrl);
    r.Object("Bundle", v.Bundle);
    r.Object("Consumable", v.Consumable);
    r.Bool("IsStackable", v.IsStackable);
    r.Bool("IsTradable", v.IsTradable);
    r.Bool("IsLimitedEdition", v.IsLimitedEdition);
    r.Bool("CanBecomeCharacter", v.CanBecomeCharacter);
    r.Number("InitialLimitedEditionCount", v.InitialLimitedEditionCount);
}
void Read(Reader& r, CM::GetCatalogItemsResult& v) { r.List("Catalog", v.Catalog); }
void Read(Reader& r, CM::StoreItem& v) {
    r.Text("ItemId", v.ItemId);
    r.Amounts("VirtualCurrencyPrices", v.VirtualCurrencyPrices);
    r.Amounts("RealCurrencyPrices", v.RealCurrencyPrices);
    // May arrive as an object, so it is kept as its JSON text; whoever uses it has to parse that
    // text.
    r.AnyJson("CustomData", v.CustomData);
    r.Number("DisplayPosition", v.DisplayPosition);
}
void Read(Reader& r, CM::StoreMarketingModel& v) {
    r.Text("DisplayName", v.DisplayName);
    r.Text("Description", v.Description);
    r.AnyJson("Metadata", v.Metadata);
}
void Read(Reader& r, CM::GetStoreItemsResult& v) {
    r.List("Store", v.Store);
    r.Text("StoreId", v.StoreId);
    r.Text("CatalogVersion", v.CatalogVersion);
    r.Text("Source", v.Source);
    r.Object("MarketingData", v.MarketingData);
}
void Read(Reader& r, CM::UserDataRecord& v) {
    r.Text("Value", v.Value);
    r.Time("LastUpdated", v.LastUpdated);
    r.Text("Permission", v.Permission);
}
void Read(Reader& r, CM::GetUserDataResult& v) {
    // Each key of Data becomes a map entry holding a UserDataRecord, so one record of the wrong
    // shape fails the whole answer.
    r.Map("Data", v.Data);
    r.Number("DataVersion", v.DataVersion);
}
void Read(Reader& r, CM::UpdateUserDataResult& v) { r.Number("DataVersion", v.DataVersion); }
void Read(Reader& r, CM::StatisticValue& v) {
    r.Text("StatisticName", v.StatisticName);
    r.Number("Value", v.Value);
    r.Number("Version", v.Version);
}
void Read(Reader& r, CM::GetPlayerStatisticsResult& v) { r.List("Statistics", v.Statistics); }
void Read(Reader& r, CM::PlayerLeaderboardEntry& v) {
    r.Number("Position", v.Position);
    r.Number("StatValue", v.StatValue);
    r.Text("PlayFabId", v.PlayFabId);
    r.Text("DisplayName", v.DisplayName);
}
void Read(Reader& r, CM::GetLeaderboardAroundPlayerResult& v) {
    r.List("Leaderboard", v.Leaderboard);
    r.Number("Version", v.Version);
    r.Time("NextReset", v.NextReset);
}
void Read(Reader& r, CM::ItemInstance& v) {
    r.Text("ItemId", v.ItemId);
    r.Text("ItemInstanceId", v.ItemInstanceId);
    r.Text("ItemClass", v.ItemClass);
    r.Text("CatalogVersion", v.CatalogVersion);
    r.Text("DisplayName", v.DisplayName);
    r.Time("PurchaseDate", v.PurchaseDate);
    r.Time("Expiration", v.Expiration);
    r.Number("RemainingUses", v.RemainingUses);
    r.Text("UnitCurrency", v.UnitCurrency);
    r.Number("UnitPrice", v.UnitPrice);
    r.Text("Annotation", v.Annotation);
    r.Texts("BundleContents", v.BundleContents);
    r.Text("BundleParent", v.BundleParent);
    r.TextMap("CustomData", v.CustomData);
}
void Read(Reader& r, CM::GetUserInventoryResult& v) {
    r.List("Inventory", v.Inventory);
    r.Amounts("VirtualCurrency", v.VirtualCurrency);
}
void Read(Reader& r, CM::ModifyUserVirtualCurrencyResult& v) {
    r.Number("Balance", v.Balance);
    r.Number("BalanceChange", v.BalanceChange);
    r.Text("PlayFabId", v.PlayFabId);
    r.Text("VirtualCurrency", v.VirtualCurrency);
}
void Read(Reader& r, CM::PurchaseItemResult& v) { r.List("Items", v.Items); }
void Read(Reader& r, CM::WriteEventResponse& v) { r.Text("EventId", v.EventId); }
void Read(Reader& r, CM::UserTitleInfo& v) {
    r.Text("DisplayName", v.DisplayName);
    r.Time("Created", v.Created);
    r.Time("FirstLogin", v.FirstLogin);
    r.Time("LastLogin", v.LastLogin);
    r.Text("Origination", v.Origination);
    // The wire key starts with a lower-case letter, unlike its neighbours, and the lookup is
    // case-sensitive.
    r.Bool("isBanned", v.isBanned);
}
void Read(Reader& r, CM::UserPrivateAccountInfo& v) { r.Text("Email", v.Email); }
void Read(Reader& r, CM::UserGoogleInfo& v) {
    r.Text("GoogleId", v.GoogleId);
    r.Text("GoogleEmail", v.GoogleEmail);
    r.Text("GoogleName", v.GoogleName);
    r.Text("GoogleLocale", v.GoogleLocale);
    r.Text("GoogleGender", v.GoogleGender);
}
void Read(Reader& r, CM::UserFacebookInfo& v) {
    r.Text("FacebookId", v.FacebookId);
    r.Text("FullName", v.FullName);
}
void Read(Reader& r, CM::UserAccountInfo& v) {
    r.Text("PlayFabId", v.PlayFabId);
    r.Time("Created", v.Created);
    r.Text("Username", v.Username);
    // Each linked account is a record of its own, left unset when the answer does not include it.
    r.Object("TitleInfo", v.TitleInfo);
    r.Object("PrivateInfo", v.PrivateInfo);
    r.Object("GoogleInfo", v.GoogleInfo);
    r.Object("FacebookInfo", v.FacebookInfo);
}
void Read(Reader& r, CM::GetAccountInfoResult& v) { r.Object("AccountInfo", v.AccountInfo); }
void Read(Reader& r, CM::PlayerProfileModel& v) {
    r.Text("PlayerId", v.PlayerId);
    r.Text("TitleId", v.TitleId);
    r.Text("DisplayName", v.DisplayName);
    r.Time("Created", v.Created);
    r.Time("LastLogin", v.LastLogin);
}
void Read(Reader& r, CM::GetPlayerProfileResult& v) { r.Object("PlayerProfile", v.PlayerProfile); }
void Read(Reader& r, CM::UpdateUserTitleDisplayNameResult& v) { r.Text("DisplayName", v.DisplayName); }
void Read(Reader& r, CM::PurchaseReceiptFulfillment& v) {
    r.List("FulfilledItems", v.FulfilledItems);
    r.Text("RecordedPriceSource", v.RecordedPriceSource);
    r.Text("RecordedTransactionCurrency", v.RecordedTransactionCurrency);
    r.Number("RecordedTransactionTotal", v.RecordedTransactionTotal);
}
void Read(Reader& r, CM::ValidateGooglePlayPurchaseResult& v) { r.List("Fulfillments", v.Fulfillments); }
void Read(Reader& r, CM::GetDesktopSignInCredentialResult& v) {
    r.Text("Provider", v.Provider);
    r.Text("ExternalId", v.ExternalId);
    r.Text("Name", v.Name);
    r.Text("Email", v.Email);
    r.Text("Credential", v.Credential);
}

// ---------------------------------------------------------------------------------------------
// Writing: requests for the wire, answers for log lines.

std::string Iso(const eng::DateTime& t) { return backend::IsoFromTicks(t.Ticks()); }

// Optional text travels only when set.
void PutText(json& j, const char* k, const std::string& v) {
    // An empty string counts as unset. A field that must be able to travel empty is written
    // straight into the JSON instead, as DisplayName is in the request that changes it.
    if (!v.empty()) j[k] = v;
}
// Goes by whether the optional is set, not by its value: a set false, 0 or empty list is sent, as
// in "CreateAccount":false, and only an unset one is left out.
template <typename T>
void PutOpt(json& j, const char* k, const std::optional<T>& v) {
    if (v) j[k] = *v;
}
void PutTime(json& j, const char* k, const std::optional<eng::DateTime>& v) {
    // Iso passes on the ticks alone and drops the date-time's kind, so a time in a request has to
    // hold UTC ticks already.
    if (v) j[k] = Iso(*v);
}
// The hosted service keeps CustomTags as trace tags and acts on none of them.
void PutTags(json& j, const CM::StringMap& tags) {
    if (!tags.empty()) j["CustomTags"] = tags;
}

// nlohmann reads a brace list as an object when every entry is a pair that starts with a string,
// so {{"Id", x}} gives {"Id": x}. The ToJson functions below rely on this.
json ToJson(const CM::EntityKey& v) { return {{"Id", v.Id}, {"Type", v.Type}}; }
json ToJson(const CM::EntityTokenResponse& v) {
    json j = {{"EntityToken", v.EntityToken}};
    PutTime(j, "TokenExpiration", v.TokenExpiration);
    if (v.Entity) j["Entity"] = ToJson(*v.Entity);
    return j;
}
// Fields written in the first line appear even when empty or 0; the others are left out when
// unset, which keeps log lines short.
json ToJson(const CM::ItemInstance& v) {
    json j = {{"ItemId", v.ItemId}, {"ItemInstanceId", v.ItemInstanceId}, {"UnitPrice", v.UnitPrice}};
    PutText(j, "ItemClass", v.ItemClass);
    PutText(j, "CatalogVersion", v.CatalogVersion);
    PutText(j, "DisplayName", v.DisplayName);
    PutTime(j, "PurchaseDate", v.PurchaseDate);
    PutTime(j, "Expiration", v.Expiration);
    PutOpt(j, "RemainingUses", v.RemainingUses);
    PutText(j, "UnitCurrency", v.UnitCurrency);
    PutText(j, "Annotation", v.Annotation);
    if (!v.BundleContents.empty()) j["BundleContents"] = v.BundleContents;
    PutText(j, "BundleParent", v.BundleParent);
    if (!v.CustomData.empty()) j["CustomData"] = v.CustomData;
    return j;
}
// These must be declared before ListJson. Its elements are ClientModels types, so
// argument-dependent lookup does not search this namespace, and the template sees just the
// overloads declared above it. A new record type that goes through ListJson needs a declaration
// here too.
json ToJson(const CM::CatalogItem& v);
json ToJson(const CM::StoreItem& v);
json ToJson(const CM::StatisticValue& v);
json ToJson(const CM::PlayerLeaderboardEntry& v);
json ToJson(const CM::PurchaseReceiptFulfillment& v);
template <typename T>
json ListJson(const std::vector<T>& list) {
    // Starts as an array so that an empty list is logged as []; a default json would come out as
    // null.
    json a = json::array();
    for (const auto& e : list) a.push_back(ToJson(e));
    return a;
}
json ToJson(const CM::CatalogItem& v) {
    json j = {{"ItemId", v.ItemId},
              {"IsStackable", v.IsStackable},
              {"IsTradable", v.IsTradable},
              {"IsLimitedEdition", v.IsLimitedEdition},
              {"CanBecomeCharacter", v.CanBecomeCharacter},
              {"InitialLimitedEditionCount", v.InitialLimitedEditionCount}};
    PutText(j, "ItemClass", v.ItemClass);
    PutText(j, "CatalogVersion", v.CatalogVersion);
    PutText(j, "DisplayName", v.DisplayName);
    PutText(j, "Description", v.Description);
    if (!v.Tags.empty()) j["Tags"] = v.Tags;
    PutText(j, "CustomData", v.CustomData);
    if (!v.VirtualCurrencyPrices.empty()) j["VirtualCurrencyPrices"] = v.VirtualCurrencyPrices;
    if (!v.RealCurrencyPrices.empty()) j["RealCurrencyPrices"] = v.RealCurrencyPrices;
    PutText(j, "ItemImageUrl", v.ItemImageUrl);
    if (v.Bundle) {
        // Starting from an object makes a bundle that is present but empty show as {}, distinct
        // from an item that has no Bundle key.
        json b = json::object();
        if (!v.Bundle->BundledItems.empty()) b["BundledItems"] = v.Bundle->BundledItems;
        if (!v.Bundle->BundledResultTables.empty()) b["BundledResultTables"] = v.Bundle->BundledResultTables;
        if (!v.Bundle->BundledVirtualCurrencies.empty()) b["BundledVirtualCurrencies"] = v.Bundle->BundledVirtualCurrencies;
        j["Bundle"] = b;
    }
    if (v.Consumable) {
        json c = json::object();
        PutOpt(c, "UsageCount", v.Consumable->UsageCount);
        PutOpt(c, "UsagePeriod", v.Consumable->UsagePeriod);
        PutText(c, "UsagePeriodGroup", v.Consumable->UsagePeriodGroup);
        j["Consumable"] = c;
    }
    return j;
}
// Answers given as JSON text keep their structure in the log where they parse.
json JsonOrText(const std::string& text) {
    // With exceptions switched off, text that does not parse gives a discarded value instead of
    // throwing. So {"a":1} becomes an object, whose keys Redact can reach, hello stays a string,
    // and 5 becomes a number.
    json parsed = json::parse(text, nullptr, false);
    return parsed.is_discarded() ? json(text) : parsed;
}
json ToJson(const CM::StoreItem& v) {
    json j = {{"ItemId", v.ItemId}};
    if (!v.VirtualCurrencyPrices.empty()) j["VirtualCurrencyPrices"] = v.VirtualCurrencyPrices;
    if (!v.RealCurrencyPrices.empty()) j["RealCurrencyPrices"] = v.RealCurrencyPrices;
    if (!v.CustomData.empty()) j["CustomData"] = JsonOrText(v.CustomData);
    PutOpt(j, "DisplayPosition", v.DisplayPosition);
    return j;
}
json ToJson(const CM::StatisticValue& v) {
    return {{"StatisticName", v.StatisticName}, {"Value", v.Value}, {"Version", v.Version}};
}
json ToJson(const CM::PlayerLeaderboardEntry& v) {
    json j = {{"Position", v.Position}, {"StatValue", v.StatValue}, {"PlayFabId", v.PlayFabId}};
    PutText(j, "DisplayName", v.DisplayName);
    return j;
}
json ToJson(const CM::PurchaseReceiptFulfillment& v) {
    json j = {{"FulfilledItems", ListJson(v.FulfilledItems)}};
    PutText(j, "RecordedPriceSource", v.RecordedPriceSource);
    PutText(j, "RecordedTransactionCurrency", v.RecordedTransactionCurrency);
    PutOpt(j, "RecordedTransactionTotal", v.RecordedTransactionTotal);
    return j;
}

// Answers.
json ToJson(const CM::LoginResult& v) {
    json j = {{"SessionTicket", v.SessionTicket}, {"PlayFabId", v.PlayFabId}, {"NewlyCreated", v.NewlyCreated}};
    PutTime(j, "LastLoginTime", v.LastLoginTime);
    if (v.EntityToken) j["EntityToken"] = ToJson(*v.EntityToken);
    return j;
}
json ToJson(const CM::GetTitleDataResult& v) { return {{"Data", v.Data}}; }
json ToJson(const CM::GetCatalogItemsResult& v) { return {{"Catalog", ListJson(v.Catalog)}}; }
json ToJson(const CM::GetStoreItemsResult& v) {
    json j = {{"Store", ListJson(v.Store)}, {"StoreId", v.StoreId}};
    PutText(j, "CatalogVersion", v.CatalogVersion);
    PutText(j, "Source", v.Source);
    if (v.MarketingData) {
        json m = {{"DisplayName", v.MarketingData->DisplayName}, {"Description", v.MarketingData->Description}};
        if (!v.MarketingData->Metadata.empty()) m["Metadata"] = JsonOrText(v.MarketingData->Metadata);
        j["MarketingData"] = m;
    }
    return j;
}
json ToJson(const CM::GetUserDataResult& v) {
    // Stays an object when there are no entries, so the log shows {} and not null.
    json data = json::object();
    for (const auto& [key, rec] : v.Data)
        data[key] = {{"Value", rec.Value}, {"LastUpdated", Iso(rec.LastUpdated)}, {"Permission", rec.Permission}};
    return {{"Data", data}, {"DataVersion", v.DataVersion}};
}
json ToJson(const CM::UpdateUserDataResult& v) { return {{"DataVersion", v.DataVersion}}; }
json ToJson(const CM::UpdatePlayerStatisticsResult&) { return json::object(); }
json ToJson(const CM::GetPlayerStatisticsResult& v) { return {{"Statistics", ListJson(v.Statistics)}}; }
json ToJson(const CM::GetLeaderboardAroundPlayerResult& v) {
    json j = {{"Leaderboard", ListJson(v.Leaderboard)}, {"Version", v.Version}};
    PutTime(j, "NextReset", v.NextReset);
    return j;
}
json ToJson(const CM::GetUserInventoryResult& v) {
    return {{"Inventory", ListJson(v.Inventory)}, {"VirtualCurrency", v.VirtualCurrency}};
}
json ToJson(const CM::ModifyUserVirtualCurrencyResult& v) {
    return {{"Balance", v.Balance},
            {"BalanceChange", v.BalanceChange},
            {"PlayFabId", v.PlayFabId},
            {"VirtualCurrency", v.VirtualCurrency}};
}
json ToJson(const CM::PurchaseItemResult& v) { return {{"Items", ListJson(v.Items)}}; }
json ToJson(const CM::WriteEventResponse& v) { return {{"EventId", v.EventId}}; }
json ToJson(const CM::GetAccountInfoResult& v) {
    json j = json::object();
    // An answer without an account record is logged as {}.
    if (!v.AccountInfo) return j;
    const auto& a = *v.AccountInfo;
    json info = {{"PlayFabId", a.PlayFabId}, {"Created", Iso(a.Created)}};
    PutText(info, "Username", a.Username);
    if (a.TitleInfo) {
        json t = {{"Created", Iso(a.TitleInfo->Created)}};
        PutText(t, "DisplayName", a.TitleInfo->DisplayName);
        PutTime(t, "FirstLogin", a.TitleInfo->FirstLogin);
        PutTime(t, "LastLogin", a.TitleInfo->LastLogin);
        PutText(t, "Origination", a.TitleInfo->Origination);
        PutOpt(t, "isBanned", a.TitleInfo->isBanned);
        info["TitleInfo"] = t;
    }
    if (a.PrivateInfo) {
        json p = json::object();
        PutText(p, "Email", a.PrivateInfo->Email);
        info["PrivateInfo"] = p;
    }
    if (a.GoogleInfo) {
        json g = {{"GoogleId", a.GoogleInfo->GoogleId}};
        PutText(g, "GoogleEmail", a.GoogleInfo->GoogleEmail);
        PutText(g, "GoogleName", a.GoogleInfo->GoogleName);
        PutText(g, "GoogleLocale", a.GoogleInfo->GoogleLocale);
        PutText(g, "GoogleGender", a.GoogleInfo->GoogleGender);
        info["GoogleInfo"] = g;
    }
    if (a.FacebookInfo) {
        json f = {{"FacebookId", a.FacebookInfo->FacebookId}};
        PutText(f, "FullName", a.FacebookInfo->FullName);
        info["FacebookInfo"] = f;
    }
    j["AccountInfo"] = info;
    return j;
}
// Follows the same pattern as the account answer: an unset profile gives {}.
json ToJson(const CM::GetPlayerProfileResult& v) {
    json j = json::object();
    if (!v.PlayerProfile) return j;
    const auto& p = *v.PlayerProfile;
    json profile = {{"PlayerId", p.PlayerId}};
    PutText(profile, "TitleId", p.TitleId);
    PutText(profile, "DisplayName", p.DisplayName);
    PutTime(profile, "Created", p.Created);
    PutTime(profile, "LastLogin", p.LastLogin);
    j["PlayerProfile"] = profile;
    return j;
}
json ToJson(const CM::UpdateUserTitleDisplayNameResult& v) { return {{"DisplayName", v.DisplayName}}; }
json ToJson(const CM::AddOrUpdateContactEmailResult&) { return json::object(); }
json ToJson(const CM::LinkGoogleAccountResult&) { return json::object(); }
json ToJson(const CM::UnlinkGoogleAccountResult&) { return json::object(); }
json ToJson(const CM::LinkFacebookAccountResult&) { return json::object(); }
json ToJson(const CM::UnlinkFacebookAccountResult&) { return json::object(); }
// Credential is among SecretKeys, so LogText replaces its text with ***.
json ToJson(const CM::GetDesktopSignInCredentialResult& v) {
    return {{"Provider", v.Provider}, {"ExternalId", v.ExternalId}, {"Name", v.Name}, {"Email", v.Email},
            {"Credential", v.Credential}};
}
json ToJson(const CM::ValidateGooglePlayPurchaseResult& v) { return {{"Fulfillments", ListJson(v.Fulfillments)}}; }
json ToJson(const CM::AndroidDevicePushNotificationRegistrationResult&) { return json::object(); }

// Writes compact JSON on one line, for the wire and for logs alike. Non-ASCII text stays UTF-8,
// and bytes that are not valid UTF-8 become the replacement character; with the library's default
// handler such a string would make dump throw.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Keys whose values are secrets wherever they appear.
const std::set<std::string>& SecretKeys() {
    static const std::set<std::string> kKeys = {
        "SessionTicket", "EntityToken",  "ServerAuthCode", "AccessToken",  "AuthenticationToken",
        "ReceiptJson",   "Signature",    "DeviceToken",    "AndroidDeviceId", "PlayerSecret",
        "X-Authorization", "purchaseToken", "PurchaseToken", "signature",   "json",
        "Credential", "SecretKey"};
    // Matching is exact and case-sensitive, which is why signature and Signature are both listed.
    // A new secret field in a request or an answer has to be added to this set.
    return kKeys;
}

// Walks the whole tree and changes it in place, so secrets are masked at any depth, inside lists
// as well.
void Redact(json& j) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            // Only a plain value is masked; an object or a list under a secret key is searched
            // instead. In a login answer, EntityToken names both a record and the token string
            // inside it: the record is walked, so its expiry stays readable, and the string
            // becomes ***. Null stays null, showing that no value was there.
            if (SecretKeys().count(key) && !value.is_object() && !value.is_array() && !value.is_null())
                value = "***";
            else
                Redact(value);
        }
    } else if (j.is_array()) {
        for (auto& e : j) Redact(e);
    }
}

// Takes its argument by value, so the masking works on a copy and cannot reach JSON that the
// caller still uses.
std::string LogText(json j) {
    Redact(j);
    return Dump(j);
}

}  // namespace

// -------------------------------------------------------------------------------------------------

namespace BackendCodec {

// The Encode overloads write fields the call requires straight into the object, even when empty,
// and pass the rest through the Put helpers, which leave out what is unset. TitleId is therefore
// always present here, while AndroidDevice may be missing.
std::string Encode(const CM::LoginWithAndroidDeviceIDRequest& r) {
    json j = {{"TitleId", r.TitleId}};
    PutText(j, "AndroidDeviceId", r.AndroidDeviceId);
    PutText(j, "AndroidDevice", r.AndroidDevice);
    PutText(j, "OS", r.OS);
    PutOpt(j, "CreateAccount", r.CreateAccount);
    return Dump(j);
}
std::string Encode(const CM::GetTitleDataRequest& r) {
    // Starting from an object matters when no field is set: the body is then {}, whereas an
    // untouched json would be dumped as null.
    json j = json::object();
    PutOpt(j, "Keys", r.Keys);
    return Dump(j);
}
std::string Encode(const CM::GetCatalogItemsRequest& r) {
    json j = json::object();
    PutText(j, "CatalogVersion", r.CatalogVersion);
    return Dump(j);
}
std::string Encode(const CM::GetStoreItemsRequest& r) {
    json j = {{"StoreId", r.StoreId}};
    PutText(j, "CatalogVersion", r.CatalogVersion);
    return Dump(j);
}
std::string Encode(const CM::GetUserDataRequest& r) {
    json j = json::object();
    // Keys distinguishes unset, which sends no field, from a set but empty list, which sends [].
    PutOpt(j, "Keys", r.Keys);
    PutText(j, "PlayFabId", r.PlayFabId);
    PutOpt(j, "IfChangedFromDataVersion", r.IfChangedFromDataVersion);
    return Dump(j);
}
std::string Encode(const CM::UpdateUserDataRequest& r) {
    json j = {{"Data", json(r.Data)}};
    // KeysToRemove is a plain list, so an empty one is left out, unlike the optional lists in
    // other requests.
    if (!r.KeysToRemove.empty()) j["KeysToRemove"] = r.KeysToRemove;
    PutText(j, "Permission", r.Permission);
    PutTags(j, r.CustomTags);
    return Dump(j);
}
std::string Encode(const CM::UpdatePlayerStatisticsRequest& r) {
    // Sent as [] when there are no statistics, because the array is created up front.
    json list = json::array();
    for (const auto& s : r.Statistics) {
        json e = {{"StatisticName", s.StatisticName}, {"Value", s.Value}};
        // Version is sent only for the statistics that carry one; the entries of one request may
        // differ in this.
        PutOpt(e, "Version", s.Version);
        list.push_back(e);
    }
    json j = {{"Statistics", list}};
    PutTags(j, r.CustomTags);
    return Dump(j);
}
std::string Encode(const CM::GetPlayerStatisticsRequest& r) {
    json j = json::object();
    PutOpt(j, "StatisticNames", r.StatisticNames);
    return Dump(j);
}
std::string Encode(const CM::GetLeaderboardAroundPlayerRequest& r) {
    json j = {{"StatisticName", r.StatisticName}};
    PutOpt(j, "MaxResultsCount", r.MaxResultsCount);
    PutText(j, "PlayFabId", r.PlayFabId);
    return Dump(j);
}
std::string Encode(const CM::GetFriendLeaderboardAroundPlayerRequest& r) {
    json j = {{"StatisticName", r.StatisticName}};
    PutOpt(j, "MaxResultsCount", r.MaxResultsCount);
    PutText(j, "PlayFabId", r.PlayFabId);
    PutOpt(j, "IncludeFacebookFriends", r.IncludeFacebookFriends);
    PutText(j, "ExternalPlatformFriends", r.ExternalPlatformFriends);
    return Dump(j);
}
// A request without fields still needs a JSON object as its body.
std::string Encode(const CM::GetUserInventoryRequest&) { return "{}"; }
std::string Encode(const CM::AddUserVirtualCurrencyRequest& r) {
    json j = {{"VirtualCurrency", r.VirtualCurrency}, {"Amount", r.Amount}};
    PutTags(j, r.CustomTags);
    return Dump(j);
}
std::string Encode(const CM::SubtractUserVirtualCurrencyRequest& r) {
    json j = {{"VirtualCurrency", r.VirtualCurrency}, {"Amount", r.Amount}};
    PutTags(j, r.CustomTags);
    return Dump(j);
}
std::string Encode(const CM::PurchaseItemRequest& r) {
    json j = {{"ItemId", r.ItemId}, {"VirtualCurrency", r.VirtualCurrency}, {"Price", r.Price}};
    PutText(j, "CatalogVersion", r.CatalogVersion);
    PutText(j, "StoreId", r.StoreId);
    return Dump(j);
}
std::string Encode(const CM::WriteClientPlayerEventRequest& r) {
    json body = json::object();
    // std::visit stores the value as the type the variant holds, so a number stays a number in the
    // event and a bool stays a bool, instead of everything becoming text.
    for (const auto& entry : r.Body) std::visit([&](const auto& v) { body[entry.first] = v; }, entry.second);
    json j = {{"EventName", r.EventName}, {"Body", body}};
    // Without a timestamp the field is left out of the event.
    PutTime(j, "Timestamp", r.Timestamp);
    return Dump(j);
}
std::string Encode(const CM::GetAccountInfoRequest& r) {
    json j = json::object();
    PutText(j, "PlayFabId", r.PlayFabId);
    PutText(j, "Username", r.Username);
    PutText(j, "Email", r.Email);
    PutText(j, "TitleDisplayName", r.TitleDisplayName);
    return Dump(j);
}
std::string Encode(const CM::GetPlayerProfileRequest& r) {
    json j = json::object();
    PutText(j, "PlayFabId", r.PlayFabId);
    return Dump(j);
}
std::string Encode(const CM::UpdateUserTitleDisplayNameRequest& r) {
    return Dump(json{{"DisplayName", r.DisplayName}});
}
std::string Encode(const CM::AddOrUpdateContactEmailRequest& r) {
    return Dump(json{{"EmailAddress", r.EmailAddress}});
}
// ServerAuthCode is left out when empty, and ForceLink travels only if the caller set it, false
// included.
std::string Encode(const CM::LinkGoogleAccountRequest& r) {
    json j = json::object();
    PutText(j, "ServerAuthCode", r.ServerAuthCode);
    PutOpt(j, "ForceLink", r.ForceLink);
    return Dump(j);
}
std::string Encode(const CM::UnlinkGoogleAccountRequest&) { return "{}"; }
std::string Encode(const CM::LinkFacebookAccountRequest& r) {
    json j = json::object();
    PutText(j, "AccessToken", r.AccessToken);
    PutOpt(j, "ForceLink", r.ForceLink);
    return Dump(j);
}
std::string Encode(const CM::UnlinkFacebookAccountRequest&) { return "{}"; }
std::string Encode(const CM::GetDesktopSignInCredentialRequest& r) {
    return Dump(json{{"Provider", r.Provider}, {"Name", r.Name}, {"Email", r.Email}});
}
std::string Encode(const CM::ValidateGooglePlayPurchaseRequest& r) {
    // The receipt goes in as it was given, without being parsed. Google Play's signature covers
    // the exact text of the purchase data, and parsing and dumping it again would sort the keys
    // and change the spacing.
    json j = {{"ReceiptJson", r.ReceiptJson}, {"Signature", r.Signature}};
    PutText(j, "CurrencyCode", r.CurrencyCode);
    PutOpt(j, "PurchasePrice", r.PurchasePrice);
    PutText(j, "CatalogVersion", r.CatalogVersion);
    return Dump(j);
}
std::string Encode(const CM::AndroidDevicePushNotificationRegistrationRequest& r) {
    json j = {{"DeviceToken", r.DeviceToken}};
    PutOpt(j, "SendPushNotificationConfirmation", r.SendPushNotificationConfirmation);
    PutText(j, "ConfirmationMessage", r.ConfirmationMessage);
    return Dump(j);
}

// Every ToLogText below ends in LogText, so the ticket and tokens that ToJson copied into the tree
// are masked before the text is made. An answer type without a ToJson does not compile here.
std::string ToLogText(const CM::LoginResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetTitleDataResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetCatalogItemsResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetStoreItemsResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetUserDataResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::UpdateUserDataResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::UpdatePlayerStatisticsResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetPlayerStatisticsResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetLeaderboardAroundPlayerResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetUserInventoryResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::ModifyUserVirtualCurrencyResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::PurchaseItemResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::WriteEventResponse& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetAccountInfoResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetPlayerProfileResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::UpdateUserTitleDisplayNameResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::AddOrUpdateContactEmailResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::LinkGoogleAccountResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::UnlinkGoogleAccountResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::LinkFacebookAccountResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::UnlinkFacebookAccountResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::GetDesktopSignInCredentialResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::ValidateGooglePlayPurchaseResult& a) { return LogText(ToJson(a)); }
std::string ToLogText(const CM::AndroidDevicePushNotificationRegistrationResult& a) { return LogText(ToJson(a)); }
// Uses the field names of the service's own error envelope, the ones ReadErrorEnvelope reads, so
// errors made on the client and errors from the service look alike in the log.
std::string ToLogText(const CM::BackendError& e) {
    json j = {{"code", e.HttpCode}, {"status", e.HttpStatus}, {"error", e.Error}, {"errorCode", e.ErrorCode},
              {"errorMessage", e.ErrorMessage}, {"apiEndpoint", e.ApiEndpoint}};
    if (!e.ErrorDetails.empty()) j["errorDetails"] = e.ErrorDetails;
    return LogText(j);
}

// For raw JSON that has no record type, such as a request body or a reply. The text is parsed and
// dumped again, so the spacing and key order of the result may differ from the input.
std::string RedactSecrets(std::string_view jsonText) {
    json j = json::parse(jsonText, nullptr, false);
    // Text that does not parse has no keys to go by, so only its length is given and none of its
    // content.
    if (j.is_discarded()) return eng::Cat("(", jsonText.size(), " bytes that are not JSON)");
    return LogText(std::move(j));
}

}  // namespace BackendCodec

// -------------------------------------------------------------------------------------------------

struct WireBackendClient::Session {
    // The login state. It is held by shared_ptr because the login's Decoder keeps a share too: an
    // answer that comes in after the client is gone still has a valid place to write. It is
    // written in the function that the main-thread queue runs, which is why it has no lock.
    std::string ticket;
    std::string playFabId;
};

namespace {

constexpr int kConnectionError = 2;  // the client-side codes of the hosted service's SDKs
constexpr int kJsonParseError = 3;
constexpr int kNotAuthenticated = 1074;
constexpr int kServiceUnavailable = 1123;

// Builds the error record for failures found on this side. httpStatus stays 0 when no HTTP answer
// was involved, and the endpoint is made from the call name, so GetUserData gives
// /Client/GetUserData.
CM::BackendError ClientError(const char* call, const char* name, int code, std::string message, long httpStatus = 0) {
    CM::BackendError e;
    e.HttpCode = static_cast<int>(httpStatus);
    e.Error = name;
    e.ErrorCode = code;
    e.ErrorMessage = std::move(message);
    e.ApiEndpoint = std::string("/Client/") + call;
    return e;
}

// The error envelope, read as leniently as its fields allow.
CM::BackendError ReadErrorEnvelope(const char* call, long httpStatus, const json& j) {
    // Starts from the transport's HTTP status and lets the body override it: HTTP 200 with "code":
    // 400 in the body ends with HttpCode 400. j must be an object, which DecodeReply has checked
    // by then.
    CM::BackendError e = ClientError(call, "", 0, "", httpStatus);
    // Gives an empty string for a missing field or one of another type. An error report should not
    // fail over its own fields, so this does not use Reader and its strict types.
    auto text = [&](const char* k) {
        auto it = j.find(k);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto code = j.find("code");
    if (code != j.end() && code->is_number_integer()) e.HttpCode = code->get<int>();
    e.HttpStatus = text("status");
    e.Error = text("error");
    e.ErrorMessage = text("errorMessage");
    auto errorCode = j.find("errorCode");
    if (errorCode != j.end() && errorCode->is_number_integer()) e.ErrorCode = errorCode->get<int>();
    auto details = j.find("errorDetails");
    if (details != j.end() && details->is_object()) {
        // The messages for a field may come as a list or as one string; both end up as a list.
        // Entries that are not strings are skipped, and a field without any string message gets no
        // entry.
        for (const auto& [field, messages] : details->items()) {
            if (messages.is_array()) {
                for (const auto& m : messages)
                    if (m.is_string()) e.ErrorDetails[field].push_back(m.get<std::string>());
            } else if (messages.is_string()) {
                e.ErrorDetails[field].push_back(messages.get<std::string>());
            }
        }
    }
    // Without an error name the body is not a usable envelope, so the name and the code are
    // replaced together, even if an errorCode was read above. A message that was sent is kept;
    // otherwise the HTTP status serves as one.
    if (e.Error.empty()) {
        e.Error = "ServiceUnavailable";
        e.ErrorCode = kServiceUnavailable;
        if (e.ErrorMessage.empty()) e.ErrorMessage = eng::Cat("The back-end answered HTTP ", httpStatus);
    }
    return e;
}

// Returns the answer, or nullopt with error filled in. The checks go from the outside in:
// transport, JSON syntax, envelope, data record, then the types of the fields. Each step relies on
// the ones before it, so their order matters.
template <typename Result>
std::optional<Result> DecodeReply(const char* call, const WireReply& reply, CM::BackendError& error) {
    // A non-empty failure means that no HTTP answer came, so httpStatus and body are not looked
    // at.
    if (!reply.failure.empty()) {
        error = ClientError(call, "ConnectionError", kConnectionError,
                            reply.timedOut ? "The back-end did not answer in time" : "Could not reach the back-end: " + reply.failure);
        return std::nullopt;
    }
    json j = json::parse(reply.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        // The status decides what an unreadable body means. With 200 the service answered but its
        // text is broken, so it is a parse error; an HTML page sent with 502, for instance,
        // becomes ServiceUnavailable with HttpCode 502.
        if (reply.httpStatus == 200)
            error = ClientError(call, "JsonParseError", kJsonParseError, "The back-end's answer is not valid JSON", 200);
        else
            error = ClientError(call, "ServiceUnavailable", kServiceUnavailable,
                                eng::Cat("The back-end answered HTTP ", reply.httpStatus, " without an error record"),
                                reply.httpStatus);
        return std::nullopt;
    }
    auto code = j.find("code");
    // Three things must agree: HTTP status 200, no error key (one holding null counts as present),
    // and a code that is absent or the integer 200. So HTTP 200 with "code": 400 is a failure, and
    // so is a code sent as the string "200".
    bool success = reply.httpStatus == 200 && !j.contains("error") &&
                   (code == j.end() || (code->is_number_integer() && code->get<int>() == 200));
    if (!success) {
        error = ReadErrorEnvelope(call, reply.httpStatus, j);
        return std::nullopt;
    }
    auto data = j.find("data");
    // Static so that the payload reference stays valid when there is no data. Calls that answer
    // without fields then succeed with a default record.
    static const json kEmpty = json::object();
    const json& payload = data == j.end() || data->is_null() ? kEmpty : *data;
    if (!payload.is_object()) {
        error = ClientError(call, "JsonParseError", kJsonParseError, "The back-end's answer has no data record", 200);
        return std::nullopt;
    }
    // The braces give plain members a defined start value, which matters because Read leaves the
    // members of absent fields untouched.
    Result result{};
    Reader reader(payload);
    Read(reader, result);
    // One wrong field anywhere rejects the whole answer, so callers never see a half-filled
    // record. Fields that Read does not ask for are ignored.
    if (!reader.ok()) {
        error = ClientError(call, "JsonParseError", kJsonParseError, "The back-end's answer has fields of the wrong type",
                            200);
        return std::nullopt;
    }
    return result;
}

// Splits the handling of a reply in two. The returned function does the parsing on whatever thread
// delivers the reply; what it returns in turn does no parsing, just calls the callback, and is
// meant for the main thread. call is kept as a bare pointer, so it must be a string literal. login
// is null for every call but the login.
template <typename Result>
std::function<std::function<void()>(WireReply)> Decoder(const char* call,
                                                       BackendClient::ResultCallback<Result> onResult,
                                                       BackendClient::ErrorCallback onError,
                                                       std::shared_ptr<WireBackendClient::Session> login) {
    return [call, onResult = std::move(onResult), onError = std::move(onError),
            login = std::move(login)](WireReply reply) -> std::function<void()> {
        CM::BackendError error;
        std::optional<Result> result;
        // An exception leaving here would mean that neither callback ran. It is turned into an
        // ordinary error instead, and result is still empty at that point, so the error branch
        // below is taken.
        try {
            result = DecodeReply<Result>(call, reply, error);
        } catch (const std::exception&) {
            error = ClientError(call, "JsonParseError", kJsonParseError, "The back-end's answer could not be read");
        }
        if (!result) {
            return [onError, error = std::move(error)] {
                if (onError) onError(error);
            };
        }
        return [onResult, login, result = std::move(*result)] {
            // Decided at compile time, because other answer types have no SessionTicket member and
            // this block would not compile for them.
            if constexpr (std::is_same_v<Result, CM::LoginResult>) {
                // An empty ticket leaves an earlier login in place. The session is filled before
                // onResult runs, so that callback can already make calls that need a login.
                if (login && !result.SessionTicket.empty()) {
                    login->ticket = result.SessionTicket;
                    login->playFabId = result.PlayFabId;
                }
            }
            if (onResult) onResult(result);
        };
    };
}

}  // namespace

// Keeps a reference to the queue, which must outlive the client and also any exchange still under
// way, since the reply handlers hold a pointer to it.
WireBackendClient::WireBackendClient(eng::MainThreadQueue& mainThread)
    : mainThread_(mainThread), session_(std::make_shared<Session>()) {}

WireBackendClient::~WireBackendClient() = default;

// The ticket is the only sign of being logged in. It changes when the queue runs the login answer,
// not when the reply arrives, so the result stays the same within a frame's code until the queue
// is drained.
bool WireBackendClient::IsClientLoggedIn() const { return !session_->ticket.empty(); }

// Empty before the first login. The reference points into the session, so a later login changes
// the text behind it; copy it to keep the old value.
const std::string& WireBackendClient::PlayFabId() const { return session_->playFabId; }

// The common path of all client calls. onError is passed next to decode, which has its own copy,
// because a call refused here never gets as far as decode.
void WireBackendClient::Send(const char* call, bool needsSession, std::string body,
                             std::function<std::function<void()>(WireReply)> decode, ErrorCallback onError) {
    if (needsSession && session_->ticket.empty()) {
        auto error = ClientError(call, "NotAuthenticated", kNotAuthenticated, "Must be logged in to call this method");
        // The refusal goes through the queue like a real answer, so the callback does not run
        // inside the caller's own call and callers need to handle only one order of events.
        mainThread_.Post([onError = std::move(onError), error] {
            if (onError) onError(error);
        });
        return;
    }
    // The reply handler captures the queue and not this, so it does not touch the client when the
    // reply arrives.
    eng::MainThreadQueue* queue = &mainThread_;
    // The ticket is copied at the moment of sending, so a new login does not affect exchanges
    // already under way. A call that needs no session gets an empty ticket even after a login.
    // decode runs inside the reply handler, and only the function it returns is posted.
    Exchange(call, std::move(body), needsSession ? session_->ticket : std::string(),
             [queue, decode = std::move(decode)](WireReply reply) { queue->Post(decode(std::move(reply))); });
}

// Sends a ready-made JSON body through ExchangeAdmin, without a session check. done gets true and
// the answer's data as redacted JSON text, or false and a message to show.
void WireBackendClient::AdminCall(const std::string& call, const std::string& bodyJson,
                                  std::function<void(bool, const std::string&)> done) {
    eng::MainThreadQueue* queue = &mainThread_;
    ExchangeAdmin(call, bodyJson, [queue, call, done = std::move(done)](WireReply reply) {
        bool ok = false;
        std::string text;
        if (!reply.failure.empty()) {
            text = "Could not reach the back-end: " + reply.failure;
        } else {
            const json j = json::parse(reply.body, nullptr, false);
            // The object check has to come first, as contains and value are only meaningful on an
            // object. The code field is not consulted here, unlike in DecodeReply.
            ok = reply.httpStatus == 200 && j.is_object() && !j.contains("error");
            // An answer without data gives the text null, which is how a default json is dumped.
            if (ok)
                text = LogText(j.value("data", json()));
            else if (j.is_object()) {
                auto textOf = [&j](const char* key) {
                    auto it = j.find(key);
                    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
                };
                // Joins the name and the message, for example "InvalidParams: Invalid input
                // parameters"; a field that is missing or not a string leaves its side empty.
                text = eng::Cat(textOf("error"), ": ", textOf("errorMessage"));
            }
            else
                text = eng::Cat("The back-end answered HTTP ", reply.httpStatus);
        }
        // Success and failure alike are posted, so done runs from the queue and not on the thread
        // that delivered the reply.
        queue->Post([done, ok, text] {
            if (done) done(ok, text);
        });
    });
}

void WireBackendClient::LoginWithAndroidDeviceID(const CM::LoginWithAndroidDeviceIDRequest& request,
                                                 ResultCallback<CM::LoginResult> onResult, ErrorCallback onError) {
    // The one client call that passes false for needsSession and gives Decoder the session to
    // fill. onError goes to two arguments and is copied for both: the order in which arguments are
    // evaluated is not fixed, so moving it into one could leave the other with an empty callback.
    Send("LoginWithAndroidDeviceID", false, BackendCodec::Encode(request),
         Decoder<CM::LoginResult>("LoginWithAndroidDeviceID", std::move(onResult), onError, session_), onError);
}

// Defines one method per call. #Name turns the method's name into the call name, so renaming a
// method also changes what is sent and the endpoint shown in errors. These calls all need a
// session, and the null login means their answers cannot change it.
#define CATWALK_WIRE_CALL(Name, Request, Result)                                                              \
    void WireBackendClient::Name(const CM::Request& request, ResultCallback<CM::Result> onResult,             \
                                 ErrorCallback onError) {                                                     \
        Send(#Name, true, BackendCodec::Encode(request),                                                      \
             Decoder<CM::Result>(#Name, std::move(onResult), onError, nullptr), onError);                     \
    }

// A new call needs a line here, an Encode for its request and a Read for its result. The record
// names are given separately because they do not always follow the method: adding and subtracting
// currency share one result type, and WritePlayerEvent takes a WriteClientPlayerEventRequest.
CATWALK_WIRE_CALL(GetTitleData, GetTitleDataRequest, GetTitleDataResult)
CATWALK_WIRE_CALL(GetCatalogItems, GetCatalogItemsRequest, GetCatalogItemsResult)
CATWALK_WIRE_CALL(GetStoreItems, GetStoreItemsRequest, GetStoreItemsResult)
CATWALK_WIRE_CALL(GetUserData, GetUserDataRequest, GetUserDataResult)
CATWALK_WIRE_CALL(UpdateUserData, UpdateUserDataRequest, UpdateUserDataResult)
CATWALK_WIRE_CALL(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult)
CATWALK_WIRE_CALL(GetPlayerStatistics, GetPlayerStatisticsRequest, GetPlayerStatisticsResult)
CATWALK_WIRE_CALL(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest, GetLeaderboardAroundPlayerResult)
CATWALK_WIRE_CALL(GetFriendLeaderboardAroundPlayer, GetFriendLeaderboardAroundPlayerRequest,
                  GetFriendLeaderboardAroundPlayerResult)
CATWALK_WIRE_CALL(GetUserInventory, GetUserInventoryRequest, GetUserInventoryResult)
CATWALK_WIRE_CALL(AddUserVirtualCurrency, AddUserVirtualCurrencyRequest, ModifyUserVirtualCurrencyResult)
CATWALK_WIRE_CALL(SubtractUserVirtualCurrency, SubtractUserVirtualCurrencyRequest, ModifyUserVirtualCurrencyResult)
CATWALK_WIRE_CALL(PurchaseItem, PurchaseItemRequest, PurchaseItemResult)
CATWALK_WIRE_CALL(WritePlayerEvent, WriteClientPlayerEventRequest, WriteEventResponse)
CATWALK_WIRE_CALL(GetAccountInfo, GetAccountInfoRequest, GetAccountInfoResult)
CATWALK_WIRE_CALL(GetPlayerProfile, GetPlayerProfileRequest, GetPlayerProfileResult)
CATWALK_WIRE_CALL(UpdateUserTitleDisplayName, UpdateUserTitleDisplayNameRequest, UpdateUserTitleDisplayNameResult)
CATWALK_WIRE_CALL(AddOrUpdateContactEmail, AddOrUpdateContactEmailRequest, AddOrUpdateContactEmailResult)
CATWALK_WIRE_CALL(LinkGoogleAccount, LinkGoogleAccountRequest, LinkGoogleAccountResult)
CATWALK_WIRE_CALL(UnlinkGoogleAccount, UnlinkGoogleAccountRequest, UnlinkGoogleAccountResult)
CATWALK_WIRE_CALL(LinkFacebookAccount, LinkFacebookAccountRequest, LinkFacebookAccountResult)
CATWALK_WIRE_CALL(UnlinkFacebookAccount, UnlinkFacebookAccountRequest, UnlinkFacebookAccountResult)
CATWALK_WIRE_CALL(GetDesktopSignInCredential, GetDesktopSignInCredentialRequest, GetDesktopSignInCredentialResult)
CATWALK_WIRE_CALL(ValidateGooglePlayPurchase, ValidateGooglePlayPurchaseRequest, ValidateGooglePlayPurchaseResult)
CATWALK_WIRE_CALL(AndroidDevicePushNotificationRegistration, AndroidDevicePushNotificationRegistrationRequest,
                  AndroidDevicePushNotificationRegistrationResult)

#undef CATWALK_WIRE_CALL
