// Title data, player data, statistics, leaderboards and player events.

#include <algorithm>
#include <limits>
#include <set>

#include "backend/Crypto.h"
#include "backend/IsoTime.h"
#include "backend/Leaderboard.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Text.h"

namespace backend::detail {

namespace {

// Turns request bodies into database reads and writes and shapes the JSON answers. A handler reads
// its arguments through Fields, which gathers problems so that one answer can report several, and
// stops at Ok() before it touches stored data. Handlers that write then open a write Transaction,
// and an early return before Commit undoes what they had done. The two leaderboard calls share
// ReadBoardRequest for their arguments and EntryJson for their rows; the global board gets its
// page from BoardAround, while the friends' board is gathered, sorted and cut here.
constexpr int64_t kDefaultBoardSize = 10;
constexpr int64_t kMaxBoardSize = 100;
// Compared with std::string::size(), so the limit counts bytes, not characters.
constexpr size_t kMaxStatisticNameLength = 128;
constexpr size_t kMaxEventNameLength = 64;

// Text made up only of these four characters gives an empty string, which callers test for: an
// empty data key is refused, an empty platform name is skipped.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// One leaderboard row before it becomes JSON. `updated` is in milliseconds and breaks ties in
// Ranks; `name` stays empty when the player has no display name.
struct Entry {
    std::string playerId;
    int64_t value = 0;
    int64_t updated = 0;
    std::optional<std::string> name;
};

// Higher values come first; among equal values the one reached earlier wins, so 50 set at time
// 1000 ranks above 50 set at 2000. The player id settles what is left, because std::sort may put
// equal elements in any order and positions must not change between calls.
bool Ranks(const Entry& a, const Entry& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.updated != b.updated) return a.updated < b.updated;
    return a.playerId < b.playerId;
}

// First position of a page of `size` entries out of `total` with `center` as near the middle as
// the ends allow.
int64_t PageStart(int64_t center, int64_t size, int64_t total) {
    // With center 7, size 5 and total 9, start is 7 - 2 = 5; the page would end at 10, so it moves
    // back to 4 and shows positions 4 to 8. An even size puts one more entry above the center than
    // below it.
    int64_t start = center - size / 2;
    if (start + size > total) start = total - size;
    // When the board is shorter than the page, total - size is negative: 3 entries with size 10
    // give -7, which becomes 0.
    return std::max<int64_t>(start, 0);
}

// `position` counts from 0. DisplayName is left out rather than sent as null, and a profile is
// looked up only when the request gave constraints.
json EntryJson(Context& ctx, const Entry& e, int64_t position, const json* constraints) {
    json j = {{"PlayFabId", e.playerId}, {"StatValue", e.value}, {"Position", position}};
    if (e.name) j["DisplayName"] = *e.name;
    if (constraints) j["Profile"] = PlayerProfile(ctx, e.playerId, constraints);
    return j;
}

// The arguments both leaderboard calls have in common. `constraints` is a borrowed pointer and is
// null when the request has none.
struct BoardRequest {
    std::string statistic;
    int64_t size = kDefaultBoardSize;
    std::string center;
    const json* constraints = nullptr;
};

// Fills `r` and returns nothing on success. Problems the caller has already recorded in `f` are
// reported here too, so a caller must read its own fields before this call.
std::optional<ApiError> ReadBoardRequest(Context& ctx, Fields& f, BoardRequest& r) {
    auto name = f.Str("StatisticName", true);
    auto size = f.Int("MaxResultsCount", false, 1, kMaxBoardSize);
    auto id = f.Str("PlayFabId");
    r.constraints = f.Object("ProfileConstraints");
    auto specific = f.Bool("UseSpecificVersion");
    auto version = f.Int("Version", false, 0, std::numeric_limits<int32_t>::max());
    if (!f.Ok()) return f.Error();
    r.statistic = *name;
    r.size = size.value_or(kDefaultBoardSize);
    // A missing or empty id means the caller's own position.
    r.center = id && !id->empty() ? *id : ctx.playerId;
    if (!PlayerExists(ctx.db, r.center)) return Fail(ErrorKind::AccountNotFound, "User not found");
    // Version 0 is the only one there is. A non-zero Version is refused only together with
    // UseSpecificVersion; without that flag it is ignored.
    if (specific.value_or(false) && version.value_or(0) != 0)
        return Fail(ErrorKind::LeaderboardVersionNotAvailable, "This leaderboard version is not available");
    return std::nullopt;
}

// Empty when the player has no Facebook link; the friends' board then holds that player alone.
std::optional<std::string> FacebookIdOf(Connection& db, const std::string& playerId) {
    auto st = db.Prepare("SELECT platform_user_id FROM links WHERE platform = 'Facebook' AND player_id = ?1");
    st.Bind(1, playerId);
    if (!st.Step()) return std::nullopt;
    return st.Text(0);
}

}  // namespace

Outcome GetTitleData(Context& ctx) {
    Fields f(ctx.body);
    auto keys = f.StrList("Keys");
    // The result is dropped: the label has no influence on the data returned.
    f.Str("OverrideLabel");
    if (!f.Ok()) return f.Error();
    return json{{"Data", TitleDataMap(ctx, keys)}};
}

Outcome GetUserData(Context& ctx) {
    Fields f(ctx.body);
    auto keys = f.StrList("Keys");
    auto id = f.Str("PlayFabId");
    auto ifChanged = f.Int("IfChangedFromDataVersion", false, 0, std::numeric_limits<uint32_t>::max());
    if (!f.Ok()) return f.Error();
    std::string target = id && !id->empty() ? *id : ctx.playerId;
    // One snapshot for the version and the data. Without it a write between the two reads could
    // pair new data with an old version number.
    Transaction read(ctx.db, false);
    if (target != ctx.playerId && !PlayerExists(ctx.db, target))
        return Fail(ErrorKind::AccountNotFound, "User not found");
    // The version is returned even when no data is. A client that sends 7 while the version is 7
    // gets an empty object and 7; once the version is 8 it gets the data again.
    uint32_t version = DataVersion(ctx.db, target);
    json data = json::object();
    // Another player's data shows only its public keys.
    if (!ifChanged || version > *ifChanged) data = UserDataMap(ctx, target, keys, target != ctx.playerId);
    read.Commit();
    return json{{"Data", data}, {"DataVersion", version}};
}

// Checks the whole request first, then applies the writes and removals in one transaction, so that
// a call changes everything it asks for or nothing.
Outcome UpdateUserData(Context& ctx) {
    Fields f(ctx.body);
    auto data = f.StrMap("Data");
    auto remove = f.StrList("KeysToRemove");
    auto permission = f.Str("Permission");
    // One permission covers every key written by the call, including keys that exist already:
    // rewriting a public key without the Permission field makes it private.
    std::string perm = "Private";
    if (permission) {
        if (*permission == "Public" || *permission == "public")
            perm = "Public";
        else if (*permission != "Private" && *permission != "private")
            f.Problem("Permission", "The Permission field must be Private or Public.");
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> writes;
    std::vector<std::string> removals;
    // Shared by Data and KeysToRemove, so a key that is both written and removed in one call
    // counts as a duplicate.
    std::set<std::string> seen;
    // These three faults have error kinds of their own, so they are only noted here and answered
    // after the field problems.
    bool duplicate = false, longKey = false, longValue = false;
    // Returns the trimmed key, or nothing when it has recorded a problem. A key that is too long
    // or repeated is still returned, as the flags stop the call later.
    auto checkKey = [&](const std::string& raw, const char* field) -> std::optional<std::string> {
        std::string key = Trim(raw);
        if (key.empty() || key[0] == '!') {
            f.Problem(field, "Keys may not be empty or begin with '!'.");
            return std::nullopt;
        }
        if (key.size() > ctx.settings.maxUserDataKeyLength) longKey = true;
        // Compares trimmed keys, so "a" and " a " are duplicates. Case still matters: "a" and "A"
        // are two keys.
        if (!seen.insert(key).second) duplicate = true;
        // Looked up in lower case, so the client cannot get round the rule by changing case. Names
        // in serverOnlyUserDataKeys must be lower case to match.
        if (ctx.title.serverOnlyUserDataKeys.count(AsciiLower(key))) {
            f.Problem(field, eng::Cat("The key ", key, " may only be written by the server."));
            return std::nullopt;
        }
        return key;
    };
    if (data) {
        for (const auto& [raw, value] : *data) {
            auto key = checkKey(raw, "Data");
            if (!key) continue;
            if (value && value->size() > ctx.settings.maxUserDataValueLength) longValue = true;
            // A null value is kept as an empty optional and becomes a deletion below.
            writes.emplace_back(*key, value);
        }
    }
    if (remove) {
        for (const auto& raw : *remove)
            if (auto key = checkKey(raw, "KeysToRemove")) removals.push_back(*key);
    }
    if (!f.Ok()) return f.Error();
    if (duplicate) return Fail(ErrorKind::DuplicateKeys, "A key is given more than once");
    if (longKey)
        return Fail(ErrorKind::KeyLengthExceeded,
                    eng::Cat("Keys may be at most ", ctx.settings.maxUserDataKeyLength, " bytes long"));
    if (longValue)
        return Fail(ErrorKind::DataLengthExceeded,
                    eng::Cat("Values may be at most ", ctx.settings.maxUserDataValueLength, " bytes long"));
    if (writes.size() + removals.size() > ctx.settings.maxUserDataKeysPerUpdate)
        return Fail(ErrorKind::TooManyKeys,
                    eng::Cat("At most ", ctx.settings.maxUserDataKeysPerUpdate, " keys may be changed in one call"));

    Transaction t(ctx.db, true);
    // The claim is made inside the write transaction, so it is rolled back along with the data if
    // a later step refuses the call.
    if (auto refused = ClaimOperation(ctx)) return *refused;
    for (const auto& [key, value] : writes) {
        if (value) {
            ctx.db.Prepare(
                      "INSERT INTO user_data(player_id, key, value, permission, last_updated_ms) VALUES(?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, permission = "
                      "excluded.permission, last_updated_ms = excluded.last_updated_ms")
                .Bind(1, ctx.playerId)
                .Bind(2, key)
                .Bind(3, *value)
                .Bind(4, perm)
                .Bind(5, ctx.now)
                .Run();
        } else {
            // Deleting a key that is not stored is no error.
            ctx.db.Prepare("DELETE FROM user_data WHERE player_id = ?1 AND key = ?2").Bind(1, ctx.playerId).Bind(2, key).Run();
        }
    }
    for (const auto& key : removals)
        ctx.db.Prepare("DELETE FROM user_data WHERE player_id = ?1 AND key = ?2").Bind(1, ctx.playerId).Bind(2, key).Run();
    // The total is measured after the writes, when replaced values no longer count, and the early
    // return rolls them back if it is too large. The cast to BLOB makes length() count bytes
    // instead of characters. A call that only lists KeysToRemove skips the check, since it cannot
    // make the data grow.
    if (!writes.empty()) {
        auto st = ctx.db.Prepare(
            "SELECT COALESCE(SUM(length(CAST(key AS BLOB)) + length(CAST(value AS BLOB))), 0) FROM user_data "
            "WHERE player_id = ?1");
        st.Bind(1, ctx.playerId);
        if (st.Step() && static_cast<uint64_t>(st.Int(0)) > ctx.settings.maxUserDataTotalBytes)
            return Fail(ErrorKind::TotalDataSizeExceeded,
                        eng::Cat("A player's data may hold at most ", ctx.settings.maxUserDataTotalBytes, " bytes"));
    }
    // Goes up by one per call, however many keys change, and also when a removed key did not
    // exist. GetUserData compares this number with IfChangedFromDataVersion, so a change that left
    // it alone would go unseen by clients.
    if (!writes.empty() || !removals.empty())
        ctx.db.Prepare("UPDATE players SET data_version = data_version + 1 WHERE id = ?1").Bind(1, ctx.playerId).Run();
    uint32_t version = DataVersion(ctx.db, ctx.playerId);
    t.Commit();
    return json{{"DataVersion", version}};
}

// Validates every entry before storing the first one, then combines each value with the stored one
// by the statistic's aggregation method. An error in any entry leaves all statistics as they were.
Outcome UpdatePlayerStatistics(Context& ctx) {
    if (!ctx.title.allowClientStatistics)
        return Fail(ErrorKind::APINotEnabledForGameClientAccess,
                    "The title does not allow game clients to post player statistics");
    Fields f(ctx.body);
    const json* list = f.Array("Statistics", true);
    struct Update {
        std::string name;
        int64_t value;
        std::optional<int64_t> version;
    };
    std::vector<Update> updates;
    std::set<std::string> names;
    bool duplicate = false;
    if (list) {
        for (size_t i = 0; i < list->size(); ++i) {
            const json& e = (*list)[i];
            std::string where = eng::Cat("Statistics[", i, "]");
            if (!e.is_object()) {
                f.Problem(where, "Every statistic update must be an object.");
                continue;
            }
            // Each entry gets its own Fields. Its problems are copied to the outer one under a
            // full path such as "Statistics[2].Value".
            Fields u(e);
            auto name = u.Str("StatisticName", true);
            auto value = u.Int("Value", true, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
            auto version = u.Int("Version", false, 0, std::numeric_limits<uint32_t>::max());
            if (name && name->size() > kMaxStatisticNameLength) u.Problem("StatisticName", "The name is too long.");
            if (name && value) {
                // Tests the posted value alone; the aggregated value is tested again before it is
                // stored.
                auto max = ctx.title.statisticMax.find(*name);
                if (max != ctx.title.statisticMax.end() && *value > max->second)
                    u.Problem("Value", eng::Cat("The value of ", *name, " may be at most ", max->second, "."));
            }
            if (!u.Ok()) {
                for (const auto& [field, messages] : u.Error().details)
                    for (const auto& m : messages) f.Problem(where + "." + field, m);
                continue;
            }
            if (!names.insert(*name).second) duplicate = true;
            updates.push_back({*name, *value, version});
        }
    }
    if (!f.Ok()) return f.Error();
    if (duplicate) return Fail(ErrorKind::DuplicateStatisticName, "A statistic is named more than once");
    // Statistics have only version 0, which is also what a missing version means.
    for (const auto& u : updates)
        if (u.version.value_or(0) != 0)
            return Fail(ErrorKind::StatisticVersionInvalid, eng::Cat("Statistic ", u.name, " has no such version"));

    Transaction t(ctx.db, true);
    if (auto refused = ClaimOperation(ctx)) return *refused;
    for (const auto& u : updates) {
        auto it = ctx.title.aggregation.find(u.name);
        // "Last" replaces the stored value. A method other than Max, Min or Sum has the same
        // effect, because `value` starts as the posted one.
        std::string method = it == ctx.title.aggregation.end() ? "Last" : it->second;
        std::optional<StatisticRow> row = ReadStatistic(ctx.db, ctx.playerId, u.name);
        std::optional<int64_t> old;
        if (row) old = row->value;
        int64_t value = u.value;
        // A first value is stored as posted. It needs no further check, since parsing has already
        // held it to the 32-bit range and to the title's maximum.
        if (old) {
            if (method == "Max")
                value = std::max(*old, u.value);
            else if (method == "Min")
                value = std::min(*old, u.value);
            else if (method == "Sum")
                value = *old + u.value;
            // The sum is made in 64 bits, so it can be compared before it is stored: 2147483647 +
            // 1 gives 2147483648, which is refused.
            if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
                return Fail(ErrorKind::StatisticValueAggregationOverflow,
                            eng::Cat("Statistic ", u.name, " would leave the 32-bit range"));
            auto max = ctx.title.statisticMax.find(u.name);
            // With a maximum of 100, a stored 80 and a posted 30 under Sum, the posted value
            // passes the first test but 110 is refused here. A stored value already above the
            // maximum is no error as long as the call leaves it unchanged.
            if (max != ctx.title.statisticMax.end() && value > max->second && value != *old) {
                ApiError error = Fail(ErrorKind::InvalidParams, "Invalid input parameters");
                error.details["Statistics"].push_back(
                    eng::Cat("The value of ", u.name, " may be at most ", max->second, "."));
                return error;
            }
            if (value == *old) continue;  // unchanged values keep their time, and so their rank among ties
        }
        WriteStatistic(ctx.db, ctx.playerId, u.name, row, value, ctx.now);
    }
    t.Commit();
    return json::object();
}

Outcome GetPlayerStatistics(Context& ctx) {
    Fields f(ctx.body);
    auto names = f.StrList("StatisticNames");
    const json* versions = f.Array("StatisticNameVersions");
    // Name and version pairs count only without a name list; each needs both.
    std::vector<std::pair<std::string, int64_t>> wanted;
    if (!names && versions) {
        for (size_t i = 0; i < versions->size(); ++i) {
            const json& e = (*versions)[i];
            std::string where = eng::Cat("StatisticNameVersions[", i, "]");
            if (!e.is_object()) {
                f.Problem(where, "Every entry must be an object with StatisticName and Version.");
                continue;
            }
            Fields v(e);
            auto name = v.Str("StatisticName", true);
            auto version = v.Int("Version", true, 0, std::numeric_limits<uint32_t>::max());
            if (!v.Ok()) {
                for (const auto& [field, messages] : v.Error().details)
                    for (const auto& m : messages) f.Problem(where + "." + field, m);
                continue;
            }
            wanted.emplace_back(*name, *version);
        }
    }
    if (!f.Ok()) return f.Error();
    // A name list takes precedence over version pairs; with neither, StatisticList gets an empty
    // optional in place of names.
    if (names || !versions) return json{{"Statistics", StatisticList(ctx, ctx.playerId, names)}};
    json out = json::array();
    for (const auto& [name, version] : wanted) {
        auto row = ReadStatistic(ctx.db, ctx.playerId, name);
        // A statistic the player lacks, or one with another version, is left out without an error.
        if (row && row->version == version)
            out.push_back({{"StatisticName", name}, {"Value", row->value}, {"Version", row->version}});
    }
    return json{{"Statistics", out}};
}

Outcome GetLeaderboardAroundPlayer(Context& ctx) {
    Fields f(ctx.body);
    BoardRequest r;
    if (auto error = ReadBoardRequest(ctx, f, r)) return *error;
    Transaction read(ctx.db, false);
    BoardPage page = BoardAround(ctx.db, r.statistic, r.center, r.size);
    json board = json::array();
    for (size_t i = 0; i < page.entries.size(); ++i) {
        const BoardEntry& b = page.entries[i];
        // Copied into the local row type so that both boards build their JSON with EntryJson.
        Entry e{b.playerId, b.value, b.updatedMs, b.displayName};
        board.push_back(EntryJson(ctx, e, page.start + static_cast<int64_t>(i), r.constraints));
    }
    read.Commit();
    return json{{"Leaderboard", board}, {"Version", 0}};
}

Outcome GetFriendLeaderboardAroundPlayer(Context& ctx) {
    Fields f(ctx.body);
    auto includeFacebook = f.Bool("IncludeFacebookFriends");
    f.Bool("IncludeSteamFriends");
    f.Str("XboxToken");
    auto platforms = f.Str("ExternalPlatformFriends");
    bool facebook = includeFacebook.value_or(true);
    // ExternalPlatformFriends, when present, overrides IncludeFacebookFriends altogether, so an
    // empty text turns Facebook friends off.
    if (platforms) {
        facebook = false;
        // The added comma ends the last name, so the loop needs no special case for it: "Steam,
        // Facebook" yields "Steam" and "Facebook" after trimming. Empty pieces are accepted and
        // names are case-sensitive.
        std::string list = *platforms + ",";
        size_t from = 0;
        for (size_t comma; (comma = list.find(',', from)) != std::string::npos; from = comma + 1) {
            std::string name = Trim(list.substr(from, comma - from));
            if (name == "Facebook" || name == "All")
                facebook = true;
            else if (name != "None" && name != "Steam" && name != "Xbox" && name != "Psn" && !name.empty())
                f.Problem("ExternalPlatformFriends", "Use None, Steam, Facebook, Xbox, Psn or All.");
        }
    }
    BoardRequest r;
    // Also reports an unknown platform name recorded in the loop above.
    if (auto error = ReadBoardRequest(ctx, f, r)) return *error;

    // Friends, values and names come from several statements; one snapshot keeps them consistent
    // with each other.
    Transaction read(ctx.db, false);
    std::vector<std::string> members{r.center};
    auto myFacebook = facebook ? FacebookIdOf(ctx.db, r.center) : std::nullopt;
    // Friendship counts in either direction. EXISTS, unlike a join, does not repeat a link when
    // both directions are recorded. The query leaves out the center player, who is already in
    // `members`.
    if (myFacebook) {
        // Friends come from the seeded relation; "*" stands for every Facebook user.
        auto st = ctx.db.Prepare(
            "SELECT l.player_id FROM links l WHERE l.platform = 'Facebook' AND l.player_id <> ?2 AND EXISTS ("
            "SELECT 1 FROM facebook_friends f WHERE (f.facebook_id = ?1 AND (f.friend_id = l.platform_user_id OR "
            "f.friend_id = '*')) OR (f.facebook_id = l.platform_user_id AND (f.friend_id = ?1 OR f.friend_id = '*')))");
        st.Bind(1, *myFacebook).Bind(2, r.center);
        while (st.Step()) members.push_back(st.Text(0));
    }
    std::vector<Entry> entries;
    for (const auto& id : members) {
        // Prepare returns the same cached statement each round. `st` must go out of scope before
        // the next round, because its destructor resets the statement for new bindings.
        auto st = ctx.db.Prepare(
            "SELECT s.value, s.updated_ms, p.display_name FROM statistics s JOIN players p ON p.id = s.player_id "
            "WHERE s.player_id = ?1 AND s.name = ?2");
        st.Bind(1, id).Bind(2, r.statistic);
        // Players without this statistic do not appear, and that includes the center player.
        if (!st.Step()) continue;
        Entry e{id, st.Int(0), st.Int(1), std::nullopt};
        if (!st.IsNull(2)) e.name = st.Text(2);
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), Ranks);
    // Stays 0 when the center player has no value, so the page then starts at the top of the
    // friends' board.
    int64_t center = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].playerId == r.center) center = static_cast<int64_t>(i);
    auto total = static_cast<int64_t>(entries.size());
    int64_t start = PageStart(center, r.size, total);
    json board = json::array();
    // `i` is the position among these friends, not on the global board.
    for (int64_t i = start; i < std::min(total, start + r.size); ++i)
        board.push_back(EntryJson(ctx, entries[static_cast<size_t>(i)], i, r.constraints));
    read.Commit();
    return json{{"Leaderboard", board}, {"Version", 0}};
}

Outcome WritePlayerEvent(Context& ctx) {
    Fields f(ctx.body);
    auto name = f.Str("EventName", true);
    const json* body = f.Object("Body");
    // The client's own time for the event. Without it the time of the call is stored; received_ms
    // holds the time of the call in both cases.
    auto timestamp = f.Time("Timestamp");
    if (name) {
        // The cast matters: std::isalnum is undefined for negative values, which a plain char can
        // have for bytes above 127.
        bool valid = name->size() <= kMaxEventNameLength && std::all_of(name->begin(), name->end(), [](char c) {
                         return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                     });
        if (!valid) f.Problem("EventName", "Event names are 1 to 64 letters, digits or underscores.");
    }
    // The limit applies to the JSON as written out again here, which is the text stored, and not
    // to the request's own spacing. A missing body is stored as an empty object.
    std::string bodyText = body ? Dump(*body) : "{}";
    if (bodyText.size() > ctx.settings.maxEventBodyBytes)
        f.Problem("Body", eng::Cat("The event body may be at most ", ctx.settings.maxEventBodyBytes, " bytes."));
    if (!f.Ok()) return f.Error();
    // 16 random bytes give an id of 32 hex digits. It is made before the transaction starts, so a
    // failing generator leaves nothing to undo.
    std::string id = crypto::RandomHex(16);
    if (id.empty()) throw std::runtime_error("the random generator failed");
    Transaction t(ctx.db, true);
    ctx.db.Prepare("INSERT INTO events(event_id, player_id, name, body_json, timestamp_ms, received_ms) "
                   "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, id)
        .Bind(2, ctx.playerId)
        .Bind(3, *name)
        .Bind(4, bodyText)
        .Bind(5, timestamp.value_or(ctx.now))
        .Bind(6, ctx.now)
        .Run();
    t.Commit();
    return json{{"EventId", id}};
}

}  // namespace backend::detail
