// Field checks and the pieces several calls share.

#include <limits>

#include "backend/Crypto.h"
#include "backend/IsoTime.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend::detail {

// ---- Fields ----

const json* Fields::Find(const char* name) const {
    // A field sent as null counts as absent, so {"Name": null} and {} look the same to each reader
    // below. The pointer leads into body_ and is good only as long as that JSON stays unchanged.
    auto it = body_.find(name);
    if (it == body_.end() || it->is_null()) return nullptr;
    return &*it;
}

// An empty result means either that an optional field was not sent or that a check failed; only
// the recorded problem tells them apart. Callers therefore read their fields first and then look
// at Error(), as ClaimOperation does after it records a problem.
std::optional<std::string> Fields::Str(const char* name, bool required) {
    const json* v = Find(name);
    if (!v) {
        if (required) Problem(name, eng::Cat("The ", name, " field is required."));
        return std::nullopt;
    }
    if (!v->is_string()) {
        Problem(name, eng::Cat("The ", name, " field must be a string."));
        return std::nullopt;
    }
    // An empty text fails only a required field. For an optional one it comes back as "", which
    // the caller can tell from a field that was not sent.
    if (required && v->get_ref<const std::string&>().empty()) {
        Problem(name, eng::Cat("The ", name, " field is required."));
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<bool> Fields::Bool(const char* name) {
    const json* v = Find(name);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
        Problem(name, eng::Cat("The ", name, " field must be true or false."));
        return std::nullopt;
    }
    return v->get<bool>();
}

// Both bounds are inclusive: with min 1 and max 10, the values 1 and 10 pass while 0 and 11 record
// a problem.
std::optional<int64_t> Fields::Int(const char* name, bool required, int64_t min, int64_t max) {
    const json* v = Find(name);
    if (!v) {
        if (required) Problem(name, eng::Cat("The ", name, " field is required."));
        return std::nullopt;
    }
    // The test looks at the JSON number's type, not its value, so 3.0 is refused just like 2.5. It
    // holds for signed and unsigned integers alike, which is why the unsigned case needs its own
    // check next.
    if (!v->is_number_integer()) {
        Problem(name, eng::Cat("The ", name, " field must be a whole number."));
        return std::nullopt;
    }
    // Unsigned values above the signed range are out of range for every field we read.
    if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        Problem(name, eng::Cat("The ", name, " field must be between ", min, " and ", max, "."));
        return std::nullopt;
    }
    // Only values that fit int64_t get here. Without the check above, 18446744073709551615 would
    // convert to -1 and could pass a range that includes -1.
    int64_t n = v->get<int64_t>();
    if (n < min || n > max) {
        Problem(name, eng::Cat("The ", name, " field must be between ", min, " and ", max, "."));
        return std::nullopt;
    }
    return n;
}

std::optional<std::vector<std::string>> Fields::StrList(const char* name) {
    const json* v = Find(name);
    if (!v) return std::nullopt;
    // Every element is checked before the conversion, because get() throws on an element that is
    // not a string. An empty list passes and gives an empty vector, which is not the same as no
    // list: see TitleDataMap.
    bool ok = v->is_array();
    if (ok)
        for (const auto& e : *v) ok = ok && e.is_string();
    if (!ok) {
        Problem(name, eng::Cat("The ", name, " field must be a list of strings."));
        return std::nullopt;
    }
    return v->get<std::vector<std::string>>();
}

// A key sent with null stays in the map with an empty value, so the caller can tell {"a": null}
// from a map that does not mention "a". One value of another type rejects the whole map.
std::optional<std::map<std::string, std::optional<std::string>>> Fields::StrMap(const char* name) {
    const json* v = Find(name);
    if (!v) return std::nullopt;
    if (!v->is_object()) {
        Problem(name, eng::Cat("The ", name, " field must be an object of strings."));
        return std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> out;
    for (const auto& [key, value] : v->items()) {
        if (value.is_null()) {
            out[key] = std::nullopt;
        } else if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else {
            Problem(name, eng::Cat("The value of ", name, " key ", key.substr(0, 64), " must be a string or null."));
            return std::nullopt;
        }
    }
    return out;
}

// A value that is not a string and a string that MsFromIso cannot read end in the same problem; an
// absent field gives an empty result without one.
std::optional<int64_t> Fields::Time(const char* name) {
    const json* v = Find(name);
    if (!v) return std::nullopt;
    std::optional<int64_t> ms = v->is_string() ? MsFromIso(v->get_ref<const std::string&>()) : std::nullopt;
    if (!ms) Problem(name, eng::Cat("The ", name, " field must be an ISO 8601 date and time."));
    return ms;
}

// Gives nullptr both for an absent field and for one of the wrong type; only the latter records a
// problem. Otherwise the pointer leads into the request body, not to a copy.
const json* Fields::Object(const char* name) {
    const json* v = Find(name);
    if (v && !v->is_object()) {
        Problem(name, eng::Cat("The ", name, " field must be an object."));
        return nullptr;
    }
    return v;
}

const json* Fields::Array(const char* name, bool required) {
    const json* v = Find(name);
    if (!v) {
        if (required) Problem(name, eng::Cat("The ", name, " field is required."));
        return nullptr;
    }
    if (!v->is_array()) {
        Problem(name, eng::Cat("The ", name, " field must be a list."));
        return nullptr;
    }
    return v;
}

// ---- ids, players, currencies ----

std::string NewId() {
    std::string id = crypto::RandomHex(8);
    // The ids become row keys, such as instance_id in InsertInstance, so a failed generator must
    // stop the call rather than let a row be stored under an empty id.
    if (id.empty()) throw std::runtime_error("the random generator failed");
    return id;
}

// ---- operation ids ----

std::optional<ApiError> ClaimOperation(Context& ctx) {
    // An empty result lets the call go on: either it carried no operation id, or its id is new and
    // now recorded. A malformed or repeated id gives an error. The id is stored before the
    // caller's own work, so both must commit or roll back together; an id left behind by a failed
    // call would turn its retry into a duplicate.
    constexpr size_t kMaxOperationIdLength = 64;
    auto tags = ctx.body.find("CustomTags");
    if (tags == ctx.body.end() || tags->is_null()) return std::nullopt;
    Fields f(ctx.body);
    if (!tags->is_object()) {
        f.Problem("CustomTags", "The CustomTags field must be an object of texts.");
        return f.Error();
    }
    auto id = tags->find("OperationId");
    if (id == tags->end() || id->is_null()) return std::nullopt;
    // An id that is not a string becomes an empty text here and so fails the length check below,
    // with the same message as "".
    const std::string text = id->is_string() ? id->get<std::string>() : std::string();
    bool printable = !text.empty() && text.size() <= kMaxOperationIdLength;
    // The unsigned type keeps bytes of 0x80 and up from comparing as negative numbers. The range
    // leaves out the space (0x20), control characters and DEL (0x7f), so "buy-1" passes while "buy
    // 1" and non-ASCII text are refused.
    for (unsigned char c : text) printable = printable && c > 0x20 && c < 0x7f;
    if (!printable) {
        f.Problem("CustomTags.OperationId",
                  eng::Cat("An operation id must be 1 to ", kMaxOperationIdLength, " printable characters."));
        return f.Error();
    }
    // Kept in 64 bits because the product with a number of days soon outgrows 32: 25 days are
    // already 2,160,000,000 ms, above 2,147,483,647.
    constexpr int64_t kDayMs = 24LL * 3600 * 1000;
    // Old ids go before the lookup, so an id past the keeping time counts as new again. Only this
    // player's rows are touched, and a row exactly at the limit stays because the comparison is
    // strict.
    ctx.db.Prepare("DELETE FROM operations WHERE player_id = ?1 AND applied_ms < ?2")
        .Bind(1, ctx.playerId)
        .Bind(2, ctx.now - kOperationIdDays * kDayMs)
        .Run();
    // Ids are unique per player only: two players may send the same text without getting in each
    // other's way.
    auto seen = ctx.db.Prepare("SELECT 1 FROM operations WHERE player_id = ?1 AND operation_id = ?2");
    seen.Bind(1, ctx.playerId).Bind(2, text);
    if (seen.Step())
        return Fail(ErrorKind::DuplicateOperationId, "This operation was applied before; it is not applied again");
    ctx.db.Prepare("INSERT INTO operations(player_id, operation_id, applied_ms) VALUES(?1, ?2, ?3)")
        .Bind(1, ctx.playerId)
        .Bind(2, text)
        .Bind(3, ctx.now)
        .Run();
    return std::nullopt;
}

bool PlayerExists(Connection& db, const std::string& playerId) {
    auto st = db.Prepare("SELECT 1 FROM players WHERE id = ?1");
    st.Bind(1, playerId);
    return st.Step();
}

// A player without a row for the currency has 0, so no rows need to be created ahead of the first
// deposit. An unknown player or code gives 0 as well.
int64_t Balance(Connection& db, const std::string& playerId, const std::string& code) {
    auto st = db.Prepare("SELECT balance FROM balances WHERE player_id = ?1 AND code = ?2");
    st.Bind(1, playerId).Bind(2, code);
    return st.Step() ? st.Int(0) : 0;
}

// Stores the new total, not a change to it, and checks no range. A caller that adds to a balance
// must read it with Balance first, cap it itself, and let no other write come between the two.
void SetBalance(Connection& db, const std::string& playerId, const std::string& code, int64_t balance) {
    db.Prepare("INSERT INTO balances(player_id, code, balance) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(player_id, code) DO UPDATE SET balance = excluded.balance")
        .Bind(1, playerId)
        .Bind(2, code)
        .Bind(3, balance)
        .Run();
}

json Balances(Context& ctx, const std::string& playerId) {
    json out = json::object();
    // Every currency of the title starts at 0, so the answer lists the ones this player has no row
    // for too.
    for (const auto& [code, deposit] : ctx.title.currencies) out[code] = 0;
    auto st = ctx.db.Prepare("SELECT code, balance FROM balances WHERE player_id = ?1");
    st.Bind(1, playerId);
    while (st.Step()) {
        std::string code = st.Text(0);
        // A stored balance whose currency the title no longer defines is left out of the answer,
        // but its row stays in the table.
        if (ctx.title.currencies.count(code)) out[code] = st.Int(1);
    }
    return out;
}

// ---- catalog and inventory ----

std::optional<json> CatalogItem(Context& ctx, const std::string& catalogVersion, const std::string& itemId) {
    // An empty version means the title's current catalog, so items stored without a version can
    // still be looked up.
    const std::string& version = catalogVersion.empty() ? ctx.title.catalogVersion : catalogVersion;
    auto st = ctx.db.Prepare("SELECT item_json FROM catalog_items WHERE catalog_version = ?1 AND item_id = ?2");
    st.Bind(1, version).Bind(2, itemId);
    if (!st.Step()) return std::nullopt;
    // With exceptions switched off, unreadable JSON comes back as a discarded value, not as
    // nullopt. Callers must check is_object() as well as the optional, as GrantItem does for
    // bundled items.
    return json::parse(st.Text(0), nullptr, false);
}

namespace {

// The counterpart of Fields::Find for stored JSON and nested objects: null counts as absent, and
// no problem is recorded.
const json* Member(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// A missing, null or non-string member gives an empty text, which InsertInstance stores as NULL in
// its optional columns.
std::string StringOr(const json& obj, const char* name) {
    const json* v = Member(obj, name);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// InstanceFromRow reads these columns by position, so a new column belongs at the end, or its
// indexes must change too. The closing space lets a WHERE clause follow directly.
constexpr const char* kInventoryColumns =
    "SELECT instance_id, item_id, catalog_version, item_class, display_name, purchase_ms, unit_currency, unit_price, "
    "bundle_parent, bundle_contents, annotation, remaining_uses FROM inventory ";

// Columns that are NULL leave their key out of the answer instead of giving null or an empty text.
json InstanceFromRow(const Statement& st) {
    json i = {{"ItemInstanceId", st.Text(0)}, {"ItemId", st.Text(1)}};
    auto text = [&](const char* key, int column) {
        if (!st.IsNull(column)) i[key] = st.Text(column);
    };
    text("CatalogVersion", 2);
    text("ItemClass", 3);
    text("DisplayName", 4);
    i["PurchaseDate"] = IsoFromMs(st.Int(5));
    text("UnitCurrency", 6);
    i["UnitPrice"] = st.Int(7);
    text("BundleParent", 8);
    if (!st.IsNull(9)) {
        // Unreadable JSON gives a discarded value, which is not an array, so the item is still
        // listed, just without BundleContents.
        json contents = json::parse(st.Text(9), nullptr, false);
        if (contents.is_array()) i["BundleContents"] = contents;
    }
    text("Annotation", 10);
    if (!st.IsNull(11)) i["RemainingUses"] = st.Int(11);
    return i;
}

// Writes one inventory row and returns its new id. Class and display name are copied from the
// catalog item, so later catalog changes do not alter what a player already owns. It does not open
// bundles; GrantItem does that.
std::string InsertInstance(Context& ctx, const std::string& playerId, const json& item, const std::string& currency,
                           int64_t price, const std::string& parent, const json& contents,
                           const std::string& annotation) {
    std::string id = NewId();
    auto st = ctx.db.Prepare(
        "INSERT INTO inventory(instance_id, player_id, item_id, catalog_version, item_class, display_name, "
        "purchase_ms, unit_currency, unit_price, bundle_parent, bundle_contents, annotation, remaining_uses) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    st.Bind(1, id).Bind(2, playerId).Bind(3, StringOr(item, "ItemId")).Bind(4, StringOr(item, "CatalogVersion"));
    auto optText = [&](int index, const std::string& v) {
        if (v.empty())
            st.BindNull(index);
        else
            st.Bind(index, v);
    };
    optText(5, StringOr(item, "ItemClass"));
    optText(6, StringOr(item, "DisplayName"));
    st.Bind(7, ctx.now);
    optText(8, currency);
    st.Bind(9, price);
    optText(10, parent);
    if (contents.is_array() && !contents.empty())
        st.Bind(11, Dump(contents));
    else
        st.BindNull(11);
    optText(12, annotation);
    // Only a positive whole UsageCount limits the uses: 5 stores 5, while 0, a negative number,
    // 2.5 or no Consumable at all leaves the value empty.
    std::optional<int64_t> uses;
    if (const json* consumable = Member(item, "Consumable"))
        if (const json* count = Member(*consumable, "UsageCount"))
            if (count->is_number_integer() && count->get<int64_t>() > 0) uses = count->get<int64_t>();
    st.Bind(13, uses);
    st.Run();
    return id;
}

// Reads the row back after the insert so that a granted item has the same shape as an entry of
// InventoryList.
json InstanceById(Context& ctx, const std::string& instanceId) {
    static const std::string sql = std::string(kInventoryColumns) + "WHERE instance_id = ?1";
    auto st = ctx.db.Prepare(sql.c_str());
    st.Bind(1, instanceId);
    return st.Step() ? InstanceFromRow(st) : json::object();
}

}  // namespace

// Returns the instances it created, the item itself first and then its bundled items in the
// bundle's order: a bundle of ["X", "Y"] gives three entries. Currencies from the bundle change
// the balances but are not in the result. It makes several writes, so the caller must run it as
// one transaction if a failure is to leave nothing behind.
json GrantItem(Context& ctx, const std::string& playerId, const json& item, const std::string& unitCurrency,
               int64_t unitPrice, const std::string& annotation) {
    json granted = json::array();
    json contents = json::array();
    const json* bundle = Member(item, "Bundle");
    const json* bundledItems = bundle ? Member(*bundle, "BundledItems") : nullptr;
    if (bundledItems) contents = *bundledItems;
    // The bundle's own row comes first because each bundled item stores its instance id as the
    // parent.
    std::string parent = InsertInstance(ctx, playerId, item, unitCurrency, unitPrice, {}, contents, annotation);
    granted.push_back(InstanceById(ctx, parent));
    if (bundledItems) {
        for (const auto& idValue : *bundledItems) {
            std::string id = idValue.get<std::string>();
            // Bundled items come from the bundle's own catalog version, not from the title's
            // current one, unless the bundle names none.
            auto child = CatalogItem(ctx, StringOr(item, "CatalogVersion"), id);
            // An unknown item is logged and skipped while the rest is still granted. The parent's
            // BundleContents keeps the full list either way.
            if (!child || !child->is_object()) {
                eng::Log::Warning(eng::Cat("backend: bundle ", StringOr(item, "ItemId"), " holds unknown item ", id));
                continue;
            }
            // The child has no currency and price 0, since the price is recorded on the parent. As
            // this is InsertInstance and not GrantItem, a bundle inside a bundle is added as a
            // plain item and stays unopened.
            std::string childId = InsertInstance(ctx, playerId, *child, {}, 0, parent, json::array(), annotation);
            granted.push_back(InstanceById(ctx, childId));
        }
    }
    if (const json* currencies = bundle ? Member(*bundle, "BundledVirtualCurrencies") : nullptr) {
        for (const auto& [code, amount] : currencies->items()) {
            if (!ctx.title.currencies.count(code)) {
                eng::Log::Warning(eng::Cat("backend: bundle ", StringOr(item, "ItemId"), " grants unknown currency ",
                                           code));
                continue;
            }
            int64_t balance = Balance(ctx.db, playerId, code) + amount.get<int64_t>();
            // The sum is made in 64 bits and then capped at the largest 32-bit value:
            // 2,147,483,000 plus 1,000 is stored as 2,147,483,647. What goes over the cap is
            // dropped.
            SetBalance(ctx.db, playerId, code, std::min<int64_t>(balance, std::numeric_limits<int32_t>::max()));
        }
    }
    return granted;
}

// Ordering by rowid keeps the order of insertion, so a bundle comes before the items that
// GrantItem added for it.
json InventoryList(Context& ctx, const std::string& playerId) {
    static const std::string sql = std::string(kInventoryColumns) + "WHERE player_id = ?1 ORDER BY rowid";
    auto st = ctx.db.Prepare(sql.c_str());
    st.Bind(1, playerId);
    json out = json::array();
    while (st.Step()) out.push_back(InstanceFromRow(st));
    return out;
}

// ---- data, statistics, account ----

json TitleDataMap(Context& ctx, const std::optional<std::vector<std::string>>& keys) {
    // No key list means all the title data, but an empty list means none of it. A key that does
    // not exist is left out without an error.
    json out = json::object();
    if (!keys) {
        auto st = ctx.db.Prepare("SELECT key, value FROM title_data ORDER BY key");
        while (st.Step()) out[st.Text(0)] = st.Text(1);
        return out;
    }
    for (const auto& key : *keys) {
        auto st = ctx.db.Prepare("SELECT value FROM title_data WHERE key = ?1");
        st.Bind(1, key);
        if (st.Step()) out[key] = st.Text(0);
    }
    return out;
}

// Keys are chosen as in TitleDataMap. With publicOnly set, entries that are not "Public" are
// dropped without a word, so the reader cannot tell a private key from a missing one.
json UserDataMap(Context& ctx, const std::string& playerId, const std::optional<std::vector<std::string>>& keys,
                 bool publicOnly) {
    json out = json::object();
    // Both queries below must select the same four columns in the same order, as this reads them
    // by position.
    auto add = [&](Statement& st) {
        std::string permission = st.Text(2);
        if (publicOnly && permission != "Public") return;
        out[st.Text(0)] = {{"Value", st.Text(1)}, {"LastUpdated", IsoFromMs(st.Int(3))}, {"Permission", permission}};
    };
    if (!keys) {
        auto st = ctx.db.Prepare(
            "SELECT key, value, permission, last_updated_ms FROM user_data WHERE player_id = ?1 ORDER BY key");
        st.Bind(1, playerId);
        while (st.Step()) add(st);
        return out;
    }
    for (const auto& key : *keys) {
        auto st = ctx.db.Prepare(
            "SELECT key, value, permission, last_updated_ms FROM user_data WHERE player_id = ?1 AND key = ?2");
        st.Bind(1, playerId).Bind(2, key);
        if (st.Step()) add(st);
    }
    return out;
}

uint32_t DataVersion(Connection& db, const std::string& playerId) {
    auto st = db.Prepare("SELECT data_version FROM players WHERE id = ?1");
    st.Bind(1, playerId);
    // An unknown player gives 0, the same as a stored version of 0; use PlayerExists where the
    // difference matters.
    return st.Step() ? static_cast<uint32_t>(st.Int(0)) : 0;
}

// Without names the list is sorted by name; with names it follows the order asked for, skips
// unknown ones, and repeats a name that was asked for twice.
json StatisticList(Context& ctx, const std::string& playerId, const std::optional<std::vector<std::string>>& names) {
    json out = json::array();
    auto add = [&](Statement& st) {
        out.push_back({{"StatisticName", st.Text(0)}, {"Value", st.Int(1)}, {"Version", st.Int(2)}});
    };
    if (!names) {
        auto st = ctx.db.Prepare("SELECT name, value, version FROM statistics WHERE player_id = ?1 ORDER BY name");
        st.Bind(1, playerId);
        while (st.Step()) add(st);
        return out;
    }
    for (const auto& name : *names) {
        auto st = ctx.db.Prepare("SELECT name, value, version FROM statistics WHERE player_id = ?1 AND name = ?2");
        st.Bind(1, playerId).Bind(2, name);
        if (st.Step()) add(st);
    }
    return out;
}

namespace {

// The optional fields stand for columns that may be NULL, such as a player who has no display name
// or has not logged in yet.
struct PlayerRow {
    std::string entityId;
    std::optional<std::string> displayName;
    int64_t created = 0;
    std::optional<int64_t> firstLogin, lastLogin;
    std::string origination;
    std::optional<std::string> email;
};

// An empty result means there is no such player; AccountInfo and PlayerProfile both turn that into
// an empty object, not an error.
std::optional<PlayerRow> ReadPlayer(Connection& db, const std::string& id) {
    auto st = db.Prepare(
        "SELECT entity_id, display_name, created_ms, first_login_ms, last_login_ms, origination, contact_email "
        "FROM players WHERE id = ?1");
    st.Bind(1, id);
    if (!st.Step()) return std::nullopt;
    PlayerRow p;
    p.entityId = st.Text(0);
    if (!st.IsNull(1)) p.displayName = st.Text(1);
    p.created = st.Int(2);
    p.firstLogin = st.OptInt(3);
    p.lastLogin = st.OptInt(4);
    p.origination = st.Text(5);
    if (!st.IsNull(6)) p.email = st.Text(6);
    return p;
}

struct Link {
    std::string platform, userId, name, email;
};

std::vector<Link> Links(Connection& db, const std::string& playerId) {
    std::vector<Link> out;
    auto st = db.Prepare(
        "SELECT platform, platform_user_id, name, email FROM links WHERE player_id = ?1 ORDER BY platform");
    st.Bind(1, playerId);
    while (st.Step()) out.push_back({st.Text(0), st.Text(1), st.Text(2), st.Text(3)});
    return out;
}

// Each profile part is opt-in: without constraints, or with a flag that is missing, null or not a
// boolean, the answer is false.
bool Show(const json* constraints, const char* name) {
    if (!constraints) return false;
    const json* v = Member(*constraints, name);
    return v && v->is_boolean() && v->get<bool>();
}

}  // namespace

// The caller decides whether this is the player's own account, whereas PlayerProfile works it out
// from the session. With self false the PrivateInfo key is missing altogether; with self true it
// is there even when empty.
json AccountInfo(Context& ctx, const std::string& playerId, bool self) {
    auto p = ReadPlayer(ctx.db, playerId);
    if (!p) return json::object();
    json title = {{"Created", IsoFromMs(p->created)},
                  {"Origination", p->origination},
                  {"isBanned", false},
                  {"TitlePlayerAccount",
                   {{"Id", p->entityId}, {"Type", "title_player_account"}, {"TypeString", "title_player_account"}}}};
    if (p->displayName) title["DisplayName"] = *p->displayName;
    if (p->firstLogin) title["FirstLogin"] = IsoFromMs(*p->firstLogin);
    if (p->lastLogin) title["LastLogin"] = IsoFromMs(*p->lastLogin);
    json info = {{"PlayFabId", playerId}, {"Created", IsoFromMs(p->created)}, {"TitleInfo", title}};
    // Other players' personal data is left out.
    if (self) {
        json priv = json::object();
        if (p->email) priv["Email"] = *p->email;
        info["PrivateInfo"] = priv;
    }
    // Links to platforms other than these two do not show here, while PlayerProfile lists every
    // link. The Google name and email go only to the player, but the Facebook name goes to anyone
    // who may ask.
    for (const auto& link : Links(ctx.db, playerId)) {
        if (link.platform == "Google") {
            json g = {{"GoogleId", link.userId}};
            if (self && !link.name.empty()) g["GoogleName"] = link.name;
            if (self && !link.email.empty()) g["GoogleEmail"] = link.email;
            info["GoogleInfo"] = g;
        } else if (link.platform == "Facebook") {
            json f = {{"FacebookId", link.userId}};
            if (!link.name.empty()) f["FullName"] = link.name;
            info["FacebookInfo"] = f;
        }
    }
    return info;
}

json PlayerProfile(Context& ctx, const std::string& playerId, const json* constraints) {
    auto p = ReadPlayer(ctx.db, playerId);
    if (!p) return json::object();
    // Personal data hangs on this comparison and not on the constraints, so a request for another
    // player's email addresses cannot switch them on.
    bool self = playerId == ctx.playerId;
    json profile = {{"PlayerId", playerId}, {"TitleId", ctx.settings.titleId}};
    // The display name is the one part shown by default, and only when no constraints are given.
    // An empty constraints object hides it, since Show then finds no flag.
    bool showName = constraints ? Show(constraints, "ShowDisplayName") : true;
    if (showName && p->displayName) profile["DisplayName"] = *p->displayName;
    if (Show(constraints, "ShowCreated")) profile["Created"] = IsoFromMs(p->created);
    if (Show(constraints, "ShowLastLogin") && p->lastLogin) profile["LastLogin"] = IsoFromMs(*p->lastLogin);
    // The stored "Android" is renamed for the profile only; AccountInfo gives the stored text as
    // it is.
    if (Show(constraints, "ShowOrigination"))
        profile["Origination"] = p->origination == "Android" ? "AndroidDevice" : p->origination;
    if (Show(constraints, "ShowStatistics")) {
        json stats = json::array();
        // The same numbers as in StatisticList, but a profile calls the first key Name instead of
        // StatisticName.
        for (const auto& s : StatisticList(ctx, playerId, std::nullopt))
            stats.push_back({{"Name", s["StatisticName"]}, {"Value", s["Value"]}, {"Version", s["Version"]}});
        profile["Statistics"] = stats;
    }
    if (Show(constraints, "ShowLinkedAccounts")) {
        json links = json::array();
        for (const auto& link : Links(ctx.db, playerId)) {
            json l = {{"Platform", link.platform}, {"PlatformUserId", link.userId}};
            if (!link.name.empty()) l["Username"] = link.name;
            if (self && !link.email.empty()) l["Email"] = link.email;
            links.push_back(l);
        }
        profile["LinkedAccounts"] = links;
    }
    // For another player the key is left out even when the flag is set; the player's own profile
    // gets an empty list when no email is stored.
    if (Show(constraints, "ShowContactEmailAddresses") && self) {
        json emails = json::array();
        if (p->email)
            emails.push_back({{"EmailAddress", *p->email}, {"Name", "email_default"}, {"VerificationStatus", "Unverified"}});
        profile["ContactEmailAddresses"] = emails;
    }
    return profile;
}

}  // namespace backend::detail
