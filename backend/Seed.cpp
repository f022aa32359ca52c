/*
 * Loads the title's content from a folder of seed files into the database and reads the resulting
 * settings back as a TitleConfig. ApplySeedIfChanged compares a digest of the folder with the one
 * stored in meta; when they differ, Load reads and checks everything into a Seed in memory, and
 * Apply replaces the old content inside one transaction. A fault in the files throws SeedError
 * before the database is touched, so the previous content stays in use. Apply relies on the checks
 * Load has made and repeats few of them. ReadTitleConfig is its counterpart and must agree with it
 * on meta keys and defaults.
 */
#include "backend/Seed.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/Crypto.h"
#include "backend/IsoTime.h"
#include "backend/Leaderboard.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace fs = std::filesystem;

namespace backend {

using detail::Dump;
using detail::json;

namespace {

// Counted in bytes, and applied to catalog item ids.
constexpr size_t kMaxIdLength = 128;
// 4294967295, the largest unsigned 32-bit value; it bounds prices and the currency amounts in
// bundles alike.
constexpr int64_t kMaxPrice = 0xFFFFFFFFLL;
// Rival statistics count as reached at this time (plus the rival's index in seconds), so ties
// between rivals rank the same on every load and real players who tie later rank below them.
constexpr const char* kRivalTimeBase = "2024-01-01T00:00:00Z";

// Thrown for a fault in the seed files and caught within this code: ApplySeedIfChanged logs the
// text, while SeedFolderHash drops it and answers with an empty digest.
struct SeedError {
    std::string text;
};

// A made-up opponent from rivals.json, stored as a players row with is_rival set to 1 so it can
// appear on the leaderboards beside real players.
struct Rival {
    // 16 characters, digits or capital A to F, and unique within the file.
    std::string id;
    std::string displayName;
    // The rival time base plus one second for each rival before this one in the file.
    int64_t createdMs = 0;
    std::map<std::string, int64_t> statistics;
    // Empty when the rival has none; facebookFriends is then empty too, which Load enforces.
    std::string facebookId;
    std::vector<std::string> facebookFriends;
};

// The whole folder, read and checked, before anything is written. A section whose file is missing
// stays empty, and applying it empties the matching tables.
struct Seed {
    std::string hash;
    std::map<std::string, std::string> titleData;
    // One version for the whole catalog; stores are written with it as well. Empty when there is
    // no catalog.json.
    std::string catalogVersion;
    std::vector<json> catalog;  // normalised catalog items
    struct Store {
        std::string id;
        json marketing;  // null when none
        std::vector<json> items;
    };
    std::vector<Store> stores;
    // Kept as written in title.json, checked but not normalised, so Apply looks its members up
    // again. It starts as an empty object so those lookups work without the file.
    json title = json::object();
    std::vector<Rival> rivals;
};

// Opened as binary, so line ends are not translated and the digest covers the bytes as they are on
// disk.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SeedError{eng::Cat("cannot read ", file.string())};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Dot files and editor backups such as "catalog.json~" take no part in the seed, neither in the
// digest nor as title data.
bool Hidden(const fs::path& p) {
    std::string name = p.filename().string();
    return name.empty() || name[0] == '.' || name.back() == '~';
}

// A digest of every seed file's name and bytes, so any edit is noticed.
std::string HashFolder(const fs::path& dir) {
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
        if (Hidden(it->path())) {
            // Skipping the entry alone would not be enough: the iterator would still walk into a
            // hidden folder on its next step.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        // A README.md at any depth is left out, so editing it does not cause a reload.
        if (it->is_regular_file() && it->path().filename() != "README.md") files.push_back(it->path());
    }
    // Directory iteration has no fixed order. Without the sort, the same files could give
    // different digests.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& f : files) {
        std::string bytes = ReadFile(f);
        // Each file goes in as name, zero byte, size, zero byte, content. The size marks where the
        // content ends, so bytes cannot move between one file's content and the next file's name
        // and leave the digest the same. The generic form uses forward slashes on every platform.
        all += fs::relative(f, dir).generic_string();
        all += '\0';
        all += std::to_string(bytes.size());
        all += '\0';
        all += bytes;
    }
    return crypto::Sha256Hex(all);
}

// Turns the JSON library's exception into a SeedError that names the file, because
// ApplySeedIfChanged does not catch the library's own.
json ParseFile(const fs::path& file) {
    std::string text = ReadFile(file);
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        throw SeedError{eng::Cat(file.filename().string(), ": ", e.what())};
    }
}

// Builds the front of a message, such as "title.json currency: CurrencyCode".
std::string Where(const std::string& context, const char* field) { return eng::Cat(context, ": ", field); }

// Treats an explicit null like a missing member. find gives end() on anything but an object, so a
// list or a number yields nullptr as well. The pointer leads into obj and holds only while obj
// lives unchanged.
const json* Member(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// Missing, null, not a text and empty are all the same fault here. Since Member accepts
// non-objects, an entry of the wrong kind ends in this error too.
std::string RequireString(const json& obj, const char* name, const std::string& context) {
    const json* v = Member(obj, name);
    if (!v || !v->is_string() || v->get_ref<const std::string&>().empty())
        throw SeedError{Where(context, name) + " must be a non-empty text"};
    return v->get<std::string>();
}

// An absent field stays absent in the result; the other list and amount copiers do likewise, while
// CopyBool fills in a value.
void CopyString(const json& from, json& to, const char* name, const std::string& context) {
    const json* v = Member(from, name);
    if (!v) return;
    if (!v->is_string()) throw SeedError{Where(context, name) + " must be a text"};
    to[name] = *v;
}

// Writes the field even when the source lacks it, as false, so catalog items carry all their
// flags.
void CopyBool(const json& from, json& to, const char* name, const std::string& context) {
    const json* v = Member(from, name);
    if (v && !v->is_boolean()) throw SeedError{Where(context, name) + " must be true or false"};
    to[name] = v ? v->get<bool>() : false;
}

// Checks every entry before copying, which lets later code read the entries as texts without
// testing them, as the bundle check in Load does.
void CopyStringList(const json& from, json& to, const char* name, const std::string& context) {
    const json* v = Member(from, name);
    if (!v) return;
    if (!v->is_array()) throw SeedError{Where(context, name) + " must be a list of texts"};
    for (const auto& e : *v)
        if (!e.is_string()) throw SeedError{Where(context, name) + " must be a list of texts"};
    to[name] = *v;
}

void CopyAmounts(const json& from, json& to, const char* name, const std::string& context) {
    const json* v = Member(from, name);
    if (!v) return;
    if (!v->is_object()) throw SeedError{Where(context, name) + " must map currency codes to amounts"};
    for (const auto& [code, amount] : v->items()) {
        // The type test must come first, as get would throw or round on other kinds. A number from
        // 2^63 up to 2^64 - 1 turns negative when read as int64_t and so fails the lower bound.
        // Currency codes need only be non-empty here; they are not compared with title.json.
        if (!amount.is_number_integer() || amount.get<int64_t>() < 0 || amount.get<int64_t>() > kMaxPrice || code.empty())
            throw SeedError{Where(context, name) + " must map currency codes to whole amounts from 0"};
    }
    to[name] = *v;
}

// Builds a new object from the fields it knows, so unknown ones in the seed are dropped and do not
// reach the database. The version comes from the catalog as a whole and not from the item.
json NormaliseCatalogItem(const json& in, const std::string& version, size_t index) {
    std::string context = eng::Cat("catalog.json item ", index);
    if (!in.is_object()) throw SeedError{context + " must be an object"};
    json item = json::object();
    std::string id = RequireString(in, "ItemId", context);
    if (id.size() > kMaxIdLength) throw SeedError{context + ": ItemId is too long"};
    // Until the id is known, messages can name the item only by its place, counted from 0; from
    // here on they use the id.
    context = "catalog.json item " + id;
    item["ItemId"] = id;
    item["CatalogVersion"] = version;
    for (const char* f : {"ItemClass", "DisplayName", "Description", "ItemImageUrl"}) CopyString(in, item, f, context);
    CopyStringList(in, item, "Tags", context);
    if (const json* cd = Member(in, "CustomData")) {
        // The wire carries catalog custom data as text; the seed may write it as an object.
        if (cd->is_string())
            item["CustomData"] = *cd;
        else if (cd->is_object())
            item["CustomData"] = Dump(*cd);
        else
            throw SeedError{context + ": CustomData must be a text or an object"};
    }
    CopyAmounts(in, item, "VirtualCurrencyPrices", context);
    CopyAmounts(in, item, "RealCurrencyPrices", context);
    // Item ids in the bundle are copied unchecked here, because the rest of the catalog is not
    // read yet; Load checks them afterwards.
    if (const json* b = Member(in, "Bundle")) {
        if (!b->is_object()) throw SeedError{context + ": Bundle must be an object"};
        json bundle = json::object();
        CopyStringList(*b, bundle, "BundledItems", context + " Bundle");
        CopyStringList(*b, bundle, "BundledResultTables", context + " Bundle");
        CopyAmounts(*b, bundle, "BundledVirtualCurrencies", context + " Bundle");
        item["Bundle"] = bundle;
    }
    if (const json* c = Member(in, "Consumable")) {
        if (!c->is_object()) throw SeedError{context + ": Consumable must be an object"};
        json consumable = json::object();
        // Both are optional; one that is missing or null is left out rather than written as 0.
        for (const char* f : {"UsageCount", "UsagePeriod"}) {
            if (const json* v = Member(*c, f)) {
                if (!v->is_number_integer() || v->get<int64_t>() < 0)
                    throw SeedError{Where(context, f) + " must be a whole number from 0"};
                consumable[f] = *v;
            }
        }
        CopyString(*c, consumable, "UsagePeriodGroup", context);
        item["Consumable"] = consumable;
    }
    for (const char* f : {"IsStackable", "IsTradable", "IsLimitedEdition", "CanBecomeCharacter"})
        CopyBool(in, item, f, context);
    const json* limited = Member(in, "InitialLimitedEditionCount");
    // A missing count or one that is not a whole number becomes 0 without an error.
    item["InitialLimitedEditionCount"] = limited && limited->is_number_integer() ? limited->get<int64_t>() : 0;
    return item;
}

// "G1" passes; "g1" and "GOLD" do not. RM has the right form as well, so the caller refuses it
// separately.
bool ValidCurrencyCode(const std::string& code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Capital letters only: an id with a to f is refused, which keeps one spelling per id.
bool ValidPlayFabId(const std::string& id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9');
           });
}

// Reads and checks the folder without using the database, and stops at the first fault. The
// sections run in a needed order: stores are checked against the item ids gathered from the
// catalog.
Seed Load(const fs::path& dir) {
    Seed seed;
    if (!fs::is_directory(dir)) throw SeedError{eng::Cat("seed folder ", dir.string(), " does not exist")};
    // Taken before the files are parsed. If one is edited in between, the older digest gets
    // stored, the next comparison finds a difference, and the folder is loaded again.
    seed.hash = HashFolder(dir);

    // Title data: one file per key.
    fs::path titleDataDir = dir / "title_data";
    if (fs::is_directory(titleDataDir)) {
        // Looks at this folder's own files and not at subfolders, though the digest covers those
        // too.
        for (const auto& entry : fs::directory_iterator(titleDataDir)) {
            if (!entry.is_regular_file() || Hidden(entry.path())) continue;
            std::string key = entry.path().filename().string();
            std::string ext = entry.path().extension().string();
            // "News.json" and "News.txt" both give the key "News"; with another extension the full
            // name is the key, as in "News.csv".
            if (ext == ".json" || ext == ".txt") key = entry.path().stem().string();
            std::string value = ReadFile(entry.path());
            // Removes one line end, the one editors add: "3\r\n" becomes "3", while "3\n\n" keeps
            // its first newline.
            if (value.size() >= 2 && value.compare(value.size() - 2, 2, "\r\n") == 0)
                value.resize(value.size() - 2);
            else if (!value.empty() && value.back() == '\n')
                value.pop_back();
            if (key.empty()) continue;
            // Reached when two files differ only in a dropped extension, such as "News.json"
            // beside "News.txt". Directory order would otherwise decide which one won.
            if (seed.titleData.count(key)) throw SeedError{eng::Cat("title data key ", key, " is given twice")};
            seed.titleData[key] = value;
        }
    }

    // Title settings.
    if (fs::exists(dir / "title.json")) {
        seed.title = ParseFile(dir / "title.json");
        if (!seed.title.is_object()) throw SeedError{"title.json must be an object"};
        if (const json* list = Member(seed.title, "VirtualCurrencies")) {
            if (!list->is_array()) throw SeedError{"title.json: VirtualCurrencies must be a list"};
            for (const auto& c : *list) {
                // An entry that is not an object gets an empty code, which the next check refuses
                // with the same message as a malformed one.
                std::string code = c.is_object() ? RequireString(c, "CurrencyCode", "title.json currency") : "";
                if (!ValidCurrencyCode(code) || code == "RM")
                    throw SeedError{eng::Cat("title.json: currency code \"", code,
                                             "\" must be two capital letters or digits, not RM")};
                const json* deposit = Member(c, "InitialDeposit");
                if (deposit && (!deposit->is_number_integer() || deposit->get<int64_t>() < 0 ||
                                deposit->get<int64_t>() > INT32_MAX))
                    throw SeedError{"title.json: InitialDeposit must be a whole number from 0"};
                for (const char* bound : {"MaxAmountPerCall", "MaxAmountPerPlayerPerHour"}) {
                    const json* v = Member(c, bound);
                    // Starts at 1, so a bound of 0 is refused. Leaving the member out is how a
                    // currency goes without one, and it is stored as NULL.
                    if (v && (!v->is_number_integer() || v->get<int64_t>() < 1 || v->get<int64_t>() > INT32_MAX))
                        throw SeedError{eng::Cat("title.json: currency ", code, " ", bound,
                                                 " must be a whole number from 1 to 2147483647")};
                }
            }
        }
        if (const json* keys = Member(seed.title, "ServerOnlyUserDataKeys")) {
            bool ok = keys->is_array();
            if (ok)
                for (const auto& k : *keys) ok = ok && k.is_string() && !k.get_ref<const std::string&>().empty();
            if (!ok) throw SeedError{"title.json: ServerOnlyUserDataKeys must be a list of non-empty texts"};
        }
        if (const json* list = Member(seed.title, "Statistics")) {
            if (!list->is_array()) throw SeedError{"title.json: Statistics must be a list"};
            for (const auto& st : *list) {
                RequireString(st, "StatisticName", "title.json statistic");
                std::string method = RequireString(st, "AggregationMethod", "title.json statistic");
                if (method != "Last" && method != "Max" && method != "Min" && method != "Sum")
                    throw SeedError{"title.json: AggregationMethod must be Last, Max, Min or Sum"};
                // May be negative, as statistic values can be. Without it the statistic has no
                // maximum of its own.
                const json* max = Member(st, "MaxValue");
                if (max && (!max->is_number_integer() || max->get<int64_t>() < INT32_MIN ||
                            max->get<int64_t>() > INT32_MAX))
                    throw SeedError{"title.json: MaxValue must be a 32-bit whole number"};
            }
        }
    }

    // Catalog.
    std::set<std::string> itemIds;
    std::map<std::string, json> byId;
    if (fs::exists(dir / "catalog.json")) {
        json cat = ParseFile(dir / "catalog.json");
        if (!cat.is_object()) throw SeedError{"catalog.json must be an object"};
        seed.catalogVersion = RequireString(cat, "CatalogVersion", "catalog.json");
        const json* items = Member(cat, "Catalog");
        if (!items || !items->is_array()) throw SeedError{"catalog.json: Catalog must be a list"};
        size_t index = 0;
        for (const auto& in : *items) {
            json item = NormaliseCatalogItem(in, seed.catalogVersion, index++);
            std::string id = item["ItemId"];
            if (!itemIds.insert(id).second) throw SeedError{eng::Cat("catalog.json: item ", id, " is given twice")};
            byId[id] = item;
            seed.catalog.push_back(std::move(item));
        }
        // A second pass, because a bundle may hold an item that stands further down in the
        // catalog.
        for (const auto& item : seed.catalog) {
            const json* bundle = Member(item, "Bundle");
            const json* contents = bundle ? Member(*bundle, "BundledItems") : nullptr;
            if (!contents) continue;
            for (const auto& id : *contents)
                if (!itemIds.count(id.get<std::string>()))
                    throw SeedError{eng::Cat("catalog.json: bundle ", item["ItemId"].get<std::string>(),
                                             " holds unknown item ", id.get<std::string>())};
        }
    }

    // Stores.
    if (fs::exists(dir / "stores.json")) {
        json stores = ParseFile(dir / "stores.json");
        // A file whose top level is not an object takes the same error path as one without the
        // list.
        const json* list = stores.is_object() ? Member(stores, "Stores") : nullptr;
        if (!list || !list->is_array()) throw SeedError{"stores.json: Stores must be a list"};
        std::set<std::string> storeIds;
        for (const auto& in : *list) {
            if (!in.is_object()) throw SeedError{"stores.json: every store must be an object"};
            Seed::Store store;
            store.id = RequireString(in, "StoreId", "stores.json store");
            if (!storeIds.insert(store.id).second) throw SeedError{eng::Cat("stores.json: store ", store.id, " twice")};
            std::string context = "stores.json store " + store.id;
            if (const json* m = Member(in, "MarketingData")) {
                if (!m->is_object()) throw SeedError{context + ": MarketingData must be an object"};
                store.marketing = *m;
            }
            const json* items = Member(in, "Store");
            if (!items || !items->is_array()) throw SeedError{context + ": Store must be a list"};
            // New for each store: an item may be sold in several stores but only once in each,
            // matching the primary key of store_items.
            std::set<std::string> inStore;
            for (const auto& si : *items) {
                if (!si.is_object()) throw SeedError{context + ": every item must be an object"};
                std::string id = RequireString(si, "ItemId", context);
                if (!itemIds.count(id)) throw SeedError{eng::Cat(context, ": item ", id, " is not in the catalog")};
                if (!inStore.insert(id).second) throw SeedError{eng::Cat(context, ": item ", id, " twice")};
                // The doubled braces make an object with one member, not a list.
                json item = {{"ItemId", id}};
                CopyAmounts(si, item, "VirtualCurrencyPrices", context + " " + id);
                CopyAmounts(si, item, "RealCurrencyPrices", context + " " + id);
                // Kept in whatever JSON form it has, unlike a catalog item's CustomData, which is
                // turned into text.
                if (const json* cd = Member(si, "CustomData")) item["CustomData"] = *cd;
                if (const json* pos = Member(si, "DisplayPosition")) {
                    if (!pos->is_number_integer() || pos->get<int64_t>() < 0)
                        throw SeedError{context + ": DisplayPosition must be a whole number from 0"};
                    item["DisplayPosition"] = *pos;
                }
                store.items.push_back(std::move(item));
            }
            seed.stores.push_back(std::move(store));
        }
    }

    // Rivals.
    if (fs::exists(dir / "rivals.json")) {
        json rivals = ParseFile(dir / "rivals.json");
        const json* list = rivals.is_object() ? Member(rivals, "Rivals") : nullptr;
        if (!list || !list->is_array()) throw SeedError{"rivals.json: Rivals must be a list"};
        // Dereferenced without a test, so kRivalTimeBase has to stay a time that MsFromIso can
        // read.
        int64_t base = *MsFromIso(kRivalTimeBase);
        std::set<std::string> ids;
        for (const auto& in : *list) {
            if (!in.is_object()) throw SeedError{"rivals.json: every rival must be an object"};
            Rival r;
            r.id = RequireString(in, "PlayFabId", "rivals.json rival");
            if (!ValidPlayFabId(r.id)) throw SeedError{"rivals.json: PlayFabId " + r.id + " must be 16 hex digits"};
            if (!ids.insert(r.id).second) throw SeedError{"rivals.json: rival " + r.id + " twice"};
            std::string context = "rivals.json rival " + r.id;
            r.displayName = RequireString(in, "DisplayName", context);
            // The rival is not in the list yet, so the size is its index: the third rival gets the
            // base plus 2000 ms.
            r.createdMs = base + static_cast<int64_t>(seed.rivals.size()) * 1000;
            if (const json* stats = Member(in, "Statistics")) {
                if (!stats->is_object()) throw SeedError{context + ": Statistics must map names to values"};
                for (const auto& [name, value] : stats->items()) {
                    // The bounds are those of a signed 32-bit integer, so -5 is accepted and
                    // 3000000000 refuses the whole seed.
                    if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
                        value.get<int64_t>() > INT32_MAX)
                        throw SeedError{context + ": statistic " + name + " must be a 32-bit whole number"};
                    r.statistics[name] = value.get<int64_t>();
                }
            }
            if (const json* fb = Member(in, "FacebookId")) {
                if (!fb->is_string()) throw SeedError{context + ": FacebookId must be a text"};
                r.facebookId = fb->get<std::string>();
            }
            if (const json* friends = Member(in, "FacebookFriends")) {
                if (!friends->is_array()) throw SeedError{context + ": FacebookFriends must be a list"};
                for (const auto& f : *friends) {
                    if (!f.is_string()) throw SeedError{context + ": FacebookFriends must be texts"};
                    r.facebookFriends.push_back(f.get<std::string>());
                }
                // Each friendship is stored under the rival's own Facebook id, so without one
                // there is nothing to file it under. An empty friend list is fine.
                if (r.facebookId.empty() && !r.facebookFriends.empty())
                    throw SeedError{context + ": FacebookFriends needs a FacebookId"};
            }
            seed.rivals.push_back(std::move(r));
        }
    }
    return seed;
}

// A missing key and an empty value look the same to callers, who take both as not set.
std::string MetaValue(Connection& db, const char* key) {
    auto st = db.Prepare("SELECT value FROM meta WHERE key = ?1");
    st.Bind(1, key);
    return st.Step() ? st.Text(0) : std::string();
}

// Inserts or overwrites, so a setting keeps one row across reloads.
void SetMeta(Connection& db, std::string_view key, std::string_view value) {
    db.Prepare("INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

// Gives no value for a missing member or one that is not a whole number; bound to a statement,
// that stands for NULL.
std::optional<int64_t> OptionalInt(const json& obj, const char* name) {
    const json* v = Member(obj, name);
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<int64_t>();
}

// Load does not check the flags, so one written as a text or a number silently takes the fallback.
bool FlagOr(const json& title, const char* name, bool fallback) {
    const json* v = Member(title, name);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// Brings players, statistics and links in line with the seed's rivals. It must run inside the
// caller's transaction, since it deletes rows before writing them again. Real players come first:
// a conflict over an id, a name or a Facebook id costs the rival and logs a warning, but does not
// stop the load.
void ApplyRivals(Connection& db, const Seed& seed) {
    int64_t base = *MsFromIso(kRivalTimeBase);
    std::set<std::string> current;
    for (size_t i = 0; i < seed.rivals.size(); ++i) {
        const Rival& r = seed.rivals[i];
        current.insert(r.id);
        auto owner = db.Prepare("SELECT id, is_rival FROM players WHERE id = ?1");
        owner.Bind(1, r.id);
        // The row exists and is not a rival, so it is a real account. Going on would overwrite its
        // name and delete its statistics and links.
        if (owner.Step() && owner.Int(1) == 0) {
            eng::Log::Warning(eng::Cat("backend: rival id ", r.id, " belongs to a player; rival skipped"));
            continue;
        }
        // A real player who already holds the name keeps it; the rival stays nameless.
        auto taken = db.Prepare("SELECT 1 FROM players WHERE display_name = ?1 AND id <> ?2");
        taken.Bind(1, r.displayName).Bind(2, r.id);
        bool nameTaken = taken.Step();
        if (nameTaken)
            eng::Log::Warning(eng::Cat("backend: rival ", r.id, " display name is taken by a player; left empty"));
        // On a reload only the name is refreshed; entity id and creation time stay as first
        // stored. The players row has to exist before the statistics and links below, which refer
        // to it.
        auto up = db.Prepare(
            "INSERT INTO players(id, entity_id, display_name, created_ms, origination, is_rival) "
            "VALUES(?1, ?2, ?3, ?4, 'Custom', 1) "
            "ON CONFLICT(id) DO UPDATE SET display_name = excluded.display_name");
        // The entity id is the rival's id with its first character replaced by E:
        // "A0B1C2D3E4F50617" gives "E0B1C2D3E4F50617".
        up.Bind(1, r.id).Bind(2, eng::Cat("E", std::string_view(r.id).substr(1))).Bind(4, r.createdMs);
        if (nameTaken)
            up.BindNull(3);
        else
            up.Bind(3, r.displayName);
        up.Run();
        // Cleared first, so a statistic removed from the seed disappears from the boards instead
        // of keeping its old value.
        DeleteStatistics(db, r.id);
        // The time equals the rival's createdMs. With equal values the board index lists the
        // earlier time first, so the rival higher up in the file comes first.
        for (const auto& [name, value] : r.statistics)
            WriteStatistic(db, r.id, name, value, base + static_cast<int64_t>(i) * 1000);
        // Must come before the claim check below, which would otherwise find the rival's own link
        // from the last load and treat the id as taken.
        db.Prepare("DELETE FROM links WHERE player_id = ?1").Bind(1, r.id).Run();
        if (!r.facebookId.empty()) {
            auto claimed = db.Prepare("SELECT 1 FROM links WHERE platform = 'Facebook' AND platform_user_id = ?1");
            claimed.Bind(1, r.facebookId);
            if (claimed.Step()) {
                eng::Log::Warning(eng::Cat("backend: rival ", r.id, " Facebook id is linked to a player; skipped"));
            } else {
                db.Prepare("INSERT INTO links(platform, platform_user_id, player_id, name, linked_ms) "
                           "VALUES('Facebook', ?1, ?2, ?3, ?4)")
                    .Bind(1, r.facebookId)
                    .Bind(2, r.id)
                    .Bind(3, r.displayName)
                    .Bind(4, r.createdMs)
                    .Run();
            }
        }
    }
    // Rivals dropped from the seed leave the leaderboards.
    std::vector<std::string> dropped;
    {
        // The ids are gathered first and the rows changed afterwards, so nothing is deleted while
        // this query is still being read.
        auto st = db.Prepare("SELECT id FROM players WHERE is_rival = 1");
        while (st.Step())
            if (!current.count(st.Text(0))) dropped.push_back(st.Text(0));
    }
    // The players row stays, still marked as a rival. If the id comes back in a later seed, the
    // upsert above finds it and the rival is filled in again.
    for (const auto& id : dropped) {
        DeleteStatistics(db, id);
        db.Prepare("DELETE FROM links WHERE player_id = ?1").Bind(1, id).Run();
    }
    // The friend relation belongs to the seed as a whole.
    db.Prepare("DELETE FROM facebook_friends").Run();
    // Friendships are stored in the direction given: A listing B adds one row, and B must list A
    // for the other. A friend listed twice still makes one row.
    for (const auto& r : seed.rivals)
        for (const auto& f : r.facebookFriends)
            db.Prepare("INSERT OR IGNORE INTO facebook_friends(facebook_id, friend_id) VALUES(?1, ?2)")
                .Bind(1, r.facebookId)
                .Bind(2, f)
                .Run();
    // The friendships operators made stay.
    detail::ApplyAdminFriends(db);
}

// Replaces the seed's content table by table. The caller must hold a transaction, because between
// each delete and its inserts the tables are empty or half filled. It takes the required fields as
// present and well typed, which Load has made sure of.
void Apply(Connection& db, const Seed& seed) {
    // Operators change TitleDataVersion whenever they change title data; say so when they forgot.
    std::map<std::string, std::string> old;
    {
        auto st = db.Prepare("SELECT key, value FROM title_data");
        while (st.Step()) old[st.Text(0)] = st.Text(1);
    }
    // A missing key gives an empty text, so a title that has no TitleDataVersion before or after
    // also gets the warning when its data changes.
    auto version = [](const std::map<std::string, std::string>& m) {
        auto it = m.find("TitleDataVersion");
        return it == m.end() ? std::string() : it->second;
    };
    // On the first load there is no old data and nothing to warn about. The warning does not hold
    // up the load.
    if (!old.empty() && old != seed.titleData && version(old) == version(seed.titleData))
        eng::Log::Warning(eng::Cat("backend: title data changed but TitleDataVersion is still \"",
                                   version(seed.titleData), "\"; running games will not notice"));

    db.Prepare("DELETE FROM title_data").Run();
    for (const auto& [key, value] : seed.titleData)
        db.Prepare("INSERT INTO title_data(key, value) VALUES(?1, ?2)").Bind(1, key).Bind(2, value).Run();

    db.Prepare("DELETE FROM catalog_items").Run();
    // The index is stored as position, because the table's key is the id and the order of the file
    // would be lost without it.
    for (size_t i = 0; i < seed.catalog.size(); ++i) {
        const json& item = seed.catalog[i];
        db.Prepare("INSERT INTO catalog_items(catalog_version, item_id, position, item_json) VALUES(?1, ?2, ?3, ?4)")
            .Bind(1, seed.catalogVersion)
            .Bind(2, item["ItemId"].get<std::string>())
            .Bind(3, static_cast<int64_t>(i))
            .Bind(4, Dump(item))
            .Run();
    }

    // Items before their stores, since store_items refers to stores.
    db.Prepare("DELETE FROM store_items").Run();
    db.Prepare("DELETE FROM stores").Run();
    for (const auto& store : seed.stores) {
        auto st = db.Prepare("INSERT INTO stores(store_id, catalog_version, marketing_json) VALUES(?1, ?2, ?3)");
        st.Bind(1, store.id).Bind(2, seed.catalogVersion);
        // Stores SQL NULL; Dump would write the text "null" instead.
        if (store.marketing.is_null())
            st.BindNull(3);
        else
            st.Bind(3, Dump(store.marketing));
        st.Run();
        for (size_t i = 0; i < store.items.size(); ++i)
            db.Prepare("INSERT INTO store_items(store_id, item_id, position, item_json) VALUES(?1, ?2, ?3, ?4)")
                .Bind(1, store.id)
                .Bind(2, store.items[i]["ItemId"].get<std::string>())
                .Bind(3, static_cast<int64_t>(i))
                .Bind(4, Dump(store.items[i]))
                .Run();
    }

    db.Prepare("DELETE FROM currencies").Run();
    if (const json* list = Member(seed.title, "VirtualCurrencies")) {
        for (const auto& c : *list) {
            const json* name = Member(c, "DisplayName");
            const json* deposit = Member(c, "InitialDeposit");
            auto st = db.Prepare(
                "INSERT INTO currencies(code, display_name, initial_deposit, max_add_per_call, max_add_per_hour) "
                "VALUES(?1, ?2, ?3, ?4, ?5)");
            // Reading a missing member of a const object with [] is undefined in the JSON library.
            // It holds here because Load requires CurrencyCode.
            st.Bind(1, c["CurrencyCode"].get<std::string>());
            // Load does not check this name, so one that is not a text is stored as NULL.
            if (name && name->is_string())
                st.Bind(2, name->get<std::string>());
            else
                st.BindNull(2);
            st.Bind(3, deposit ? deposit->get<int64_t>() : int64_t{0});
            st.Bind(4, OptionalInt(c, "MaxAmountPerCall"));
            st.Bind(5, OptionalInt(c, "MaxAmountPerPlayerPerHour"));
            st.Run();
        }
    }
    db.Prepare("DELETE FROM statistic_definitions").Run();
    if (const json* list = Member(seed.title, "Statistics")) {
        // Load lets a statistic be defined twice; with OR REPLACE the later definition wins.
        for (const auto& s : *list)
            db.Prepare("INSERT OR REPLACE INTO statistic_definitions(name, aggregation, max_value) VALUES(?1, ?2, ?3)")
                .Bind(1, s["StatisticName"].get<std::string>())
                .Bind(2, s["AggregationMethod"].get<std::string>())
                .Bind(3, OptionalInt(s, "MaxValue"))
                .Run();
    }
    const json* serverOnly = Member(seed.title, "ServerOnlyUserDataKeys");
    // The empty list is written out when the setting is missing, so a list from an earlier seed
    // does not stay in force.
    SetMeta(db, "ServerOnlyUserDataKeys", serverOnly ? Dump(*serverOnly) : "[]");
    SetMeta(db, "catalog_version", seed.catalogVersion);
    for (const char* flag : {"AllowClientToPostPlayerStatistics", "AllowClientToAddVirtualCurrency",
                             "AllowClientToSubtractVirtualCurrency", "AllowDuplicateDisplayNames"}) {
        // The three client permissions default to allowed and duplicate names to refused.
        // ReadTitleConfig repeats these defaults for a database without the rows, so change both
        // together.
        bool fallback = std::string_view(flag) != "AllowDuplicateDisplayNames";
        SetMeta(db, flag, FlagOr(seed.title, flag, fallback) ? "1" : "0");
    }
    ApplyRivals(db, seed);
    // Commits together with the data it describes, so the stored digest does not run ahead of the
    // content.
    SetMeta(db, "seed_hash", seed.hash);
}

}  // namespace

// Gives an empty text when the folder is missing or cannot be read, instead of throwing. Callers
// must not take that for a digest.
std::string SeedFolderHash(const fs::path& dir) {
    try {
        return fs::is_directory(dir) ? HashFolder(dir) : std::string();
    } catch (const SeedError&) {
        return {};
    } catch (const fs::filesystem_error&) {
        return {};
    }
}

// Returns true only when the database content was replaced; an unchanged folder and a refused seed
// both give false. Faults in the files are logged here, while database errors pass on to the
// caller.
bool ApplySeedIfChanged(Connection& db, const fs::path& dir) {
    // The digest first: reading every file is cheap next to parsing them.
    std::string hash = SeedFolderHash(dir);
    // An empty digest does not end the call: Load then meets the same trouble and its error
    // reaches the log.
    if (!hash.empty() && MetaValue(db, "seed_hash") == hash) return false;
    Seed seed;
    try {
        // No transaction is open yet, so a refusal has nothing to undo and the slow reading holds
        // no lock.
        seed = Load(dir);
    } catch (const SeedError& e) {
        eng::Log::Error(eng::Cat("backend: seed refused, keeping the previous data: ", e.text));
        return false;
    } catch (const fs::filesystem_error& e) {
        eng::Log::Error(eng::Cat("backend: seed refused, keeping the previous data: ", e.what()));
        return false;
    }
    // Load took its own digest, which can differ from the first if the files changed in between.
    // This one belongs to the data about to be written.
    if (MetaValue(db, "seed_hash") == seed.hash) return false;
    Transaction t(db, true);
    // Another process may have applied the same seed meanwhile.
    if (MetaValue(db, "seed_hash") == seed.hash) return false;
    Apply(db, seed);
    t.Commit();
    eng::Log::Info(eng::Cat("backend: seed loaded from ", dir.string(), " (", seed.titleData.size(),
                            " title data keys, ", seed.catalog.size(), " catalog items, ", seed.stores.size(),
                            " stores, ", seed.rivals.size(), " rivals)"));
    return true;
}

namespace detail {

// Reads back what Apply stored. It also works on a database with no seed yet: the maps stay empty
// and the flags take their defaults.
TitleConfig ReadTitleConfig(Connection& db) {
    TitleConfig t;
    {
        auto st = db.Prepare("SELECT code, initial_deposit, max_add_per_call, max_add_per_hour FROM currencies");
        while (st.Step()) {
            std::string code = st.Text(0);
            t.currencies[code] = st.Int(1);
            // Creates the entry even when both columns are NULL, so every currency has bounds to
            // look up.
            CurrencyBounds& bounds = t.currencyBounds[code];
            // A NULL leaves the default from CurrencyBounds in place, while the hourly bound is
            // copied as it is and may be absent.
            if (auto perCall = st.OptInt(2)) bounds.maxAddPerCall = *perCall;
            bounds.maxAddPerHour = st.OptInt(3);
        }
    }
    {
        auto st = db.Prepare("SELECT name, aggregation, max_value FROM statistic_definitions");
        while (st.Step()) {
            t.aggregation[st.Text(0)] = st.Text(1);
            if (auto max = st.OptInt(2)) t.statisticMax[st.Text(0)] = *max;
        }
    }
    {
        // Parsing without exceptions: a missing or damaged value gives a result that is not a
        // list, and the key set stays empty.
        json keys = json::parse(MetaValue(db, "ServerOnlyUserDataKeys"), nullptr, false);
        if (keys.is_array())
            for (const auto& k : keys)
                if (k.is_string()) t.serverOnlyUserDataKeys.insert(AsciiLower(k.get_ref<const std::string&>()));
    }
    // "1" is true and any other stored text is false; the fallback counts only when the row is
    // missing or empty.
    auto flag = [&](const char* key, bool fallback) {
        std::string v = MetaValue(db, key);
        return v.empty() ? fallback : v == "1";
    };
    t.allowClientStatistics = flag("AllowClientToPostPlayerStatistics", true);
    t.allowClientAddCurrency = flag("AllowClientToAddVirtualCurrency", true);
    t.allowClientSubtractCurrency = flag("AllowClientToSubtractVirtualCurrency", true);
    t.allowDuplicateDisplayNames = flag("AllowDuplicateDisplayNames", false);
    t.catalogVersion = MetaValue(db, "catalog_version");
    return t;
}

}  // namespace detail

}  // namespace backend
