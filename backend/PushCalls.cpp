// Push messages, the local back-end's own calls: the operator holds a message for a player
// (catwalk-backend push), and a device registered for that player (AndroidDevicePushNotification-
// Registration) takes it. The device token is the device's address and its proof: only its
// digest is stored, as with the registration.

#include <algorithm>
#include <unordered_map>

#include "backend/Crypto.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend::detail {

namespace {

// Player messages wait as rows in push_messages between two calls, both reached by name through
// one lookup table. One call validates a message and inserts it under a cap per player. The other
// finds the rows through the digest of the device token in push_registrations, returns them and
// deletes them in the same transaction. Both gather field problems first and touch the database
// only once the input has passed.
constexpr size_t kMaxTokenLength = 4096;
constexpr size_t kMaxTitleLength = 256;
constexpr size_t kMaxBodyLength = 2048;
constexpr size_t kMaxDataBytes = 4096;  // what the real messaging service carries
constexpr int64_t kMaxHeldPerPlayer = 100;
constexpr int64_t kMaxTakenAtOnce = 20;
// The product, 2,419,200,000, exceeds a 32-bit int, so the LL on the first factor is needed to
// keep the multiplication from overflowing.
constexpr int64_t kKeptMs = 28LL * 24 * 3600 * 1000;  // then a message expires, as the real service's do

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there, below 0x20,
// and accented text would count as control characters.
bool HasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

}  // namespace

// Answers nullptr for an unknown name. The table is built on the first call and never changed, so
// the pointer stays valid afterwards.
const LocalCall* FindLocalCall(std::string_view name) {
    static const std::unordered_map<std::string_view, LocalCall> kCalls = {
        {"TakePushMessages", {TakePushMessages, true, false}},
        {"HoldPushMessage", {HoldPushMessage, true, true}},
    };
    auto it = kCalls.find(name);
    return it == kCalls.end() ? nullptr : &it->second;
}

// A message goes to whichever of the player's registered devices asks first, since taking it
// deletes the row.
Outcome TakePushMessages(Context& ctx) {
    Fields f(ctx.body);
    auto token = f.Str("DeviceToken", true);
    if (token && (token->empty() || token->size() > kMaxTokenLength || HasControl(*token)))
        f.Problem("DeviceToken", "The DeviceToken field is not a valid token.");
    if (!f.Ok()) return f.Error();
    Transaction t(ctx.db, true);
    // Clears expired messages of every player, before the select so that none is handed out.
    ctx.db.Prepare("DELETE FROM push_messages WHERE created_ms < ?1").Bind(1, ctx.now - kKeptMs).Run();
    // Oldest first, at most 20 a call: a device with 45 waiting needs three calls, getting 20, 20
    // and 5.
    auto st = ctx.db.Prepare(
        "SELECT m.id, m.title, m.body, m.has_notification, m.data_json FROM push_messages m "
        "JOIN push_registrations r ON r.player_id = m.player_id WHERE r.token_hash = ?1 ORDER BY m.id LIMIT ?2");
    st.Bind(1, crypto::Sha256Hex(*token)).Bind(2, kMaxTakenAtOnce);
    json messages = json::array();
    std::vector<int64_t> taken;
    while (st.Step()) {
        const int64_t id = st.Int(0);
        json m = {{"MessageId", std::to_string(id)}, {"From", ctx.settings.titleId}};
        // With exceptions off, unreadable text parses to a discarded value, which is no object, so
        // Data falls back to an empty one.
        json data = json::parse(st.Text(4), nullptr, false);
        m["Data"] = data.is_object() ? data : json::object();
        if (st.Int(3) != 0) m["Notification"] = {{"Title", st.Text(1)}, {"Body", st.Text(2)}};
        messages.push_back(std::move(m));
        taken.push_back(id);
    }
    // Deleting waits until the loop is over, so the table does not change under the running
    // select.
    for (int64_t id : taken) ctx.db.Prepare("DELETE FROM push_messages WHERE id = ?1").Bind(1, id).Run();
    t.Commit();
    if (!taken.empty()) eng::Log::Info(eng::Cat("backend: ", taken.size(), " push messages taken by a device"));
    return json{{"Messages", std::move(messages)}};
}

Outcome HoldPushMessage(Context& ctx) {
    Fields f(ctx.body);
    auto player = f.Str("PlayFabId", true);
    auto title = f.Str("Title");
    auto body = f.Str("Body");
    const json* data = f.Object("Data");
    if (title && (title->size() > kMaxTitleLength || HasControl(*title)))
        f.Problem("Title", eng::Cat("The title is at most ", kMaxTitleLength, " characters, without control characters."));
    // A body may break lines.
    if (body && (body->size() > kMaxBodyLength ||
                 std::any_of(body->begin(), body->end(), [](char c) {
                     auto u = static_cast<unsigned char>(c);
                     return (u < 0x20 && c != '\n') || u == 0x7f;
                 })))
        f.Problem("Body", eng::Cat("The body is at most ", kMaxBodyLength, " characters."));
    json dataObject = json::object();
    if (data) {
        for (const auto& [key, value] : data->items()) {
            if (!value.is_string() || key.empty() || HasControl(key)) {
                f.Problem("Data", "Data is a map of names to texts.");
                break;
            }
            dataObject[key] = value;
        }
        // Measures the serialized form that is stored, so names, quotes and braces count too.
        if (Dump(dataObject).size() > kMaxDataBytes)
            f.Problem("Data", eng::Cat("Data is at most ", kMaxDataBytes, " bytes."));
    }
    // An empty title or body counts as absent; a message with data alone is stored without a
    // notification.
    const bool hasNotification = (title && !title->empty()) || (body && !body->empty());
    if (f.Ok() && !hasNotification && dataObject.empty())
        f.Problem("Title", "A message needs a title, a body or data.");
    if (!f.Ok()) return f.Error();
    if (!PlayerExists(ctx.db, *player)) return Fail(ErrorKind::AccountNotFound, "No player has that PlayFab id");
    // The count and the insert share one transaction: with 99 messages held another is accepted,
    // with 100 it is refused.
    Transaction t(ctx.db, true);
    {
        auto count = ctx.db.Prepare("SELECT COUNT(*) FROM push_messages WHERE player_id = ?1");
        count.Bind(1, *player);
        if (count.Step() && count.Int(0) >= kMaxHeldPerPlayer)
            return Fail(ErrorKind::InvalidParams, eng::Cat("The player holds ", kMaxHeldPerPlayer,
                                                           " messages already; none is added until a device takes them"));
    }
    auto insert = ctx.db.Prepare(
        "INSERT INTO push_messages(player_id, title, body, has_notification, data_json, created_ms) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    insert.Bind(1, *player).Bind(2, title.value_or("")).Bind(3, body.value_or(""));
    insert.Bind(4, int64_t{hasNotification ? 1 : 0}).Bind(5, Dump(dataObject)).Bind(6, ctx.now).Run();
    // Must follow the insert directly, as another insert on this connection would replace the id.
    const int64_t id = sqlite3_last_insert_rowid(ctx.db.handle());
    // Zero devices is no error: the message is held anyway, and the reply tells the caller.
    auto devices = ctx.db.Prepare("SELECT COUNT(*) FROM push_registrations WHERE player_id = ?1");
    devices.Bind(1, *player);
    const int64_t registered = devices.Step() ? devices.Int(0) : 0;
    t.Commit();
    return json{{"MessageId", std::to_string(id)}, {"RegisteredDevices", registered}};
}

}  // namespace backend::detail
