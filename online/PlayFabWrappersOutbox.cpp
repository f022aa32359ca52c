/*
 * Turns kept writes into JSON text and back, and maintains their queue in the preference store.
 * Keep takes out of older writes what the new one replaces and then appends it; Kept parses the
 * queue, and Settle removes one entry by its store id. WriteOutbox holds nothing but the store
 * pointer, so separate instances over one store work on the same queue. A write needs its
 * operation id before Keep, because Read rejects an entry without one.
 */
#include "online/PlayFabWrappersOutbox.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/storage/PreferenceStore.h"

namespace {

using json = nlohmann::json;
using Kind = OutboxWrite::Kind;

// Used in both directions: CallName puts the name into the stored text and KindNamed reads it
// back. Changing a name here makes writes already stored under the old one unreadable, and Kept
// then removes them.
constexpr std::array<std::pair<Kind, const char*>, 4> kCalls{{
    {Kind::AddCurrency, "AddUserVirtualCurrency"},
    {Kind::SubtractCurrency, "SubtractUserVirtualCurrency"},
    {Kind::Statistic, "UpdatePlayerStatistics"},
    {Kind::UserData, "UpdateUserData"},
}};

std::optional<Kind> KindNamed(std::string_view name) {
    for (const auto& [kind, call] : kCalls)
        if (name == call) return kind;
    return std::nullopt;
}

const json* Member(const json& j, const char* name) {
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
}

bool Text(const json& j, const char* name, std::string& out) {
    const json* v = Member(j, name);
    if (!v || !v->is_string()) return false;
    out = v->get<std::string>();
    return true;
}

// Refuses a value instead of narrowing it: 2147483648 fails, and so does 1.0, which is not an
// integer in JSON.
bool Int32(const json& j, const char* name, int32_t& out) {
    const json* v = Member(j, name);
    if (!v || !v->is_number_integer()) return false;
    // Unsigned values are checked on their own because 18446744073709551615 read as int64_t would
    // become -1 and pass the range test below.
    if (v->is_number_unsigned()) {
        const uint64_t u = v->get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    const int64_t n = v->get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(n);
    return true;
}

std::optional<OutboxWrite> Read(const json& j) {
    if (!j.is_object()) return std::nullopt;
    OutboxWrite w;
    std::string kind;
    if (!Text(j, "Kind", kind) || !Text(j, "OperationId", w.operationId) || !Text(j, "Player", w.playerId))
        return std::nullopt;
    const auto k = KindNamed(kind);
    // Without an operation id the back-end could not recognise a repeated write, so the entry is
    // refused. An empty Player is accepted.
    if (!k || w.operationId.empty()) return std::nullopt;
    w.kind = *k;
    switch (w.kind) {
        case Kind::AddCurrency:
        case Kind::SubtractCurrency:
            if (!Text(j, "VirtualCurrency", w.currency) || !Int32(j, "Amount", w.amount)) return std::nullopt;
            break;
        case Kind::Statistic:
            if (!Text(j, "StatisticName", w.statistic) || !Int32(j, "Value", w.value)) return std::nullopt;
            break;
        case Kind::UserData: {
            const json* data = Member(j, "Data");
            if (!data || !data->is_object()) return std::nullopt;
            for (const auto& [key, value] : data->items()) {
                // One value that is not text rejects the whole write, so user data is never sent
                // again in part.
                if (!value.is_string()) return std::nullopt;
                w.data[key] = value.get<std::string>();
            }
            break;
        }
    }
    return w;
}

}  // namespace

OutboxWrite OutboxWrite::Currency(Kind kind, std::string currency, int32_t amount) {
    OutboxWrite w;
    w.kind = kind;
    w.currency = std::move(currency);
    w.amount = amount;
    return w;
}

OutboxWrite OutboxWrite::StatisticValue(std::string name, int32_t value) {
    OutboxWrite w;
    w.kind = Kind::Statistic;
    w.statistic = std::move(name);
    w.value = value;
    return w;
}

OutboxWrite OutboxWrite::UserData(std::map<std::string, std::string> data) {
    OutboxWrite w;
    w.kind = Kind::UserData;
    w.data = std::move(data);
    return w;
}

const char* CallName(Kind kind) {
    for (const auto& [k, call] : kCalls)
        if (k == kind) return call;
    return "";
}

std::string ToText(const OutboxWrite& w) {
    json j = {{"Kind", CallName(w.kind)}, {"OperationId", w.operationId}, {"Player", w.playerId}};
    switch (w.kind) {
        case Kind::AddCurrency:
        case Kind::SubtractCurrency:
            j["VirtualCurrency"] = w.currency;
            j["Amount"] = w.amount;
            break;
        case Kind::Statistic:
            j["StatisticName"] = w.statistic;
            j["Value"] = w.value;
            break;
        case Kind::UserData:
            j["Data"] = w.data;
            break;
    }
    // Invalid UTF-8 is replaced instead of making dump throw, so such a text reads back slightly
    // different from what was given.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<OutboxWrite> OutboxWriteFromText(std::string_view text) {
    try {
        const json j = json::parse(text, nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return Read(j);
    } catch (const std::exception&) {
        return std::nullopt;  // a number beyond every range, say
    }
}

std::string NewOperationId() {
    // Its own generator: the game's shared one is seeded for replays and must not move.
    static std::mt19937_64 generator = [] {
        std::seed_seq seed{static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())};
        std::mt19937_64 g(seed);
        try {
            std::random_device device;
            // Two device draws fill the upper and lower halves, and g() mixes the clock seed in,
            // so a device that repeats its output still leaves the ids dependent on the clocks.
            g.seed((static_cast<uint64_t>(device()) << 32) ^ device() ^ g());
        } catch (const std::exception&) {
            // No device randomness: the clocks alone still make ids no other run repeats.
        }
        return g;
    }();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int part = 0; part < 2; ++part) {
        // One 64-bit draw gives 16 digits, lowest four bits first: bits ending in 0x2f begin with
        // "f2". Two draws make the 32 digits.
        uint64_t bits = generator();
        for (int i = 0; i < 16; ++i, bits >>= 4) id += kHex[bits & 0xf];
    }
    return id;
}

// "ConnectionError" counts whatever its status code. Otherwise 503 or 429 gives true, while 400 or
// 404 gives false and so settles the write.
bool WorthSendingAgain(const ClientModels::BackendError& error) {
    if (error.Error == "ConnectionError") return true;
    return error.HttpCode >= 500 || error.HttpCode == 408 || error.HttpCode == 429 || error.HttpCode == 401;
}

// A false result does not forbid sending. The id then stays 0, which Settle and IsKept take to
// mean not kept.
bool WriteOutbox::Keep(OutboxWrite& write) {
    write.id = 0;
    if (!store_) return false;
    if (store_->QueuedCount() >= kMaxKept) {
        eng::Log::Warning(eng::Cat("PlayFabWrappers.Outbox: ", kMaxKept, " writes are kept already; ", CallName(write.kind),
                                   " is sent once and lost if it fails"));
        return false;
    }
    // Trimming and adding share one batch, so that older writes are not given up unless the one
    // replacing them is stored. If AddQueued returns 0, Commit is skipped and the trims are not
    // committed either.
    eng::PreferenceStore::Batch batch(*store_);
    // Only writes that set a value replace one another. Currency changes add up: two grants of 26
    // must both stay to make 52.
    if (write.kind == Kind::Statistic || write.kind == Kind::UserData) {
        for (OutboxWrite& older : Kept()) {
            // Writes of another account stay, even under the same statistic name or keys.
            if (older.kind != write.kind || older.playerId != write.playerId) continue;
            if (write.kind == Kind::Statistic) {
                if (older.statistic == write.statistic) store_->RemoveQueued(older.id);
                continue;
            }
            size_t trimmed = 0;
            // With {a: 1, b: 2} kept and {b: 3} new, b is erased and the older entry is rewritten
            // as {a: 1} under its own id. Had the new write held both keys, the older entry would
            // be removed.
            for (const auto& [key, value] : write.data) trimmed += older.data.erase(key);
            if (trimmed == 0) continue;
            if (older.data.empty())
                store_->RemoveQueued(older.id);
            else
                store_->ReplaceQueued(older.id, ToText(older));
        }
    }
    const int64_t id = store_->AddQueued(ToText(write));
    if (id == 0 || !batch.Commit()) {
        eng::Log::Warning(eng::Cat("PlayFabWrappers.Outbox: ", CallName(write.kind),
                                   " could not be kept; it is sent once and lost if it fails"));
        return false;
    }
    write.id = id;
    return true;
}

// Trims as Keep does for user data, but adds nothing and does not compare playerId, so kept writes
// of other accounts lose these keys too.
void WriteOutbox::ForgetUserData(const std::map<std::string, std::string>& newer) {
    if (!store_ || store_->QueuedCount() == 0) return;
    eng::PreferenceStore::Batch batch(*store_);
    for (OutboxWrite& older : Kept()) {
        if (older.kind != Kind::UserData) continue;
        size_t trimmed = 0;
        for (const auto& [key, value] : newer) trimmed += older.data.erase(key);
        if (trimmed == 0) continue;
        if (older.data.empty())
            store_->RemoveQueued(older.id);
        else
            store_->ReplaceQueued(older.id, ToText(older));
    }
    batch.Commit();
}

void WriteOutbox::Settle(int64_t id) {
    if (store_ && id != 0) store_->RemoveQueued(id);
}

bool WriteOutbox::IsKept(int64_t id) const { return store_ && id != 0 && store_->HasQueued(id); }

size_t WriteOutbox::Count() const { return store_ ? store_->QueuedCount() : 0; }

// Reading can change the store, which is why this is not const, unlike Count and IsKept.
std::vector<OutboxWrite> WriteOutbox::Kept() {
    std::vector<OutboxWrite> out;
    if (!store_) return out;
    for (const auto& entry : store_->Queued()) {
        auto write = OutboxWriteFromText(entry.text);
        if (!write) {
            eng::Log::Warning(eng::Cat("PlayFabWrappers.Outbox: kept entry ", entry.id,
                                       " is not a write the game knows; removed"));
            store_->RemoveQueued(entry.id);
            continue;
        }
        // The id is not part of the stored text; without this line callers could not settle,
        // replace or remove the write.
        write->id = entry.id;
        out.push_back(std::move(*write));
    }
    return out;
}
