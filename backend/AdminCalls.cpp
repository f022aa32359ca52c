// Operator calls: what only the game's operators may change, never a game client. The embedded
// back-end's owner runs them in-process (Service::Admin); over HTTP they need the operator key
// (ServiceSettings::adminKey) in the body's "SecretKey", and are refused when none is set.
//   AdminSetDeveloperMenu  {"Player": PlayFabId or a linked account's e-mail, "Enabled": bool}
//   AdminMakeFacebookFriends {"Friends": [two Facebook ids or e-mail addresses]}
// Friendships made here last through seed reloads (the seed's own are replaced with the seed).

#include <algorithm>
#include <cctype>

#include "backend/IdentityVerifier.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend::detail {

namespace {

constexpr const char* kDeveloperMenuKey = "HasDeveloperMenu";

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A PlayFab id, or the player whose linked Google or Facebook account has that e-mail address.
std::optional<std::string> PlayerNamed(Context& ctx, const std::string& who) {
    if (who.find('@') == std::string::npos) return PlayerExists(ctx.db, who) ? std::optional<std::string>(who) : std::nullopt;
    for (IdentityProvider p : {IdentityProvider::Google, IdentityProvider::Facebook}) {
        auto id = ctx.identities.IdFor(p, who);
        if (!id) continue;
        auto st = ctx.db.Prepare("SELECT player_id FROM links WHERE platform = ?1 AND platform_user_id = ?2");
        st.Bind(1, ToString(p)).Bind(2, *id);
        if (st.Step()) return st.Text(0);
    }
    return std::nullopt;
}

}  // namespace

void CreateAdminTables(Connection& db) {
    db.Exec(
        "CREATE TABLE IF NOT EXISTS operator_facebook_friends ("
        "  facebook_id TEXT NOT NULL,"
        "  friend_id TEXT NOT NULL,"
        "  made_ms INTEGER NOT NULL,"
        "  PRIMARY KEY (facebook_id, friend_id)"
        ") WITHOUT ROWID");
}

void ApplyAdminFriends(Connection& db) {
    db.Exec(
        "INSERT OR IGNORE INTO facebook_friends(facebook_id, friend_id) "
        "SELECT facebook_id, friend_id FROM operator_facebook_friends");
}

Outcome AdminSetDeveloperMenu(Context& ctx) {
    Fields f(ctx.body);
    auto who = f.Str("Player", true);
    auto enabled = f.Bool("Enabled");
    if (!enabled && f.Ok()) f.Problem("Enabled", "The Enabled field is required.");
    if (!f.Ok()) return f.Error();
    auto player = PlayerNamed(ctx, *who);
    if (!player) return Fail(ErrorKind::AccountNotFound, "No player has that id or a linked account with that e-mail");
    Transaction t(ctx.db, true);
    ctx.db
        .Prepare(
            "INSERT INTO user_data(player_id, key, value, permission, last_updated_ms) VALUES(?1, ?2, ?3, 'Private', ?4) "
            "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, last_updated_ms = excluded.last_updated_ms")
        .Bind(1, *player)
        .Bind(2, kDeveloperMenuKey)
        .Bind(3, *enabled ? "True" : "False")
        .Bind(4, ctx.now)
        .Run();
    ctx.db.Prepare("UPDATE players SET data_version = data_version + 1 WHERE id = ?1").Bind(1, *player).Run();
    t.Commit();
    eng::Log::Info(eng::Cat("backend: operator set ", kDeveloperMenuKey, " of ", *player, " to ", *enabled ? "True" : "False"));
    return json{{"PlayFabId", *player}, {kDeveloperMenuKey, *enabled}};
}

Outcome AdminMakeFacebookFriends(Context& ctx) {
    Fields f(ctx.body);
    auto friends = f.StrList("Friends");
    if (!friends || friends->size() != 2) f.Problem("Friends", "Name exactly two Facebook ids or e-mail addresses.");
    std::vector<std::string> ids;
    if (friends) {
        for (const std::string& who : *friends) {
            if (AllDigits(who) && who.size() <= 32) {
                ids.push_back(who);
            } else if (auto id = who.find('@') != std::string::npos ? ctx.identities.IdFor(IdentityProvider::Facebook, who)
                                                                     : std::nullopt) {
                ids.push_back(*id);
            } else {
                f.Problem("Friends", "Each friend is a Facebook id (digits) or an e-mail address.");
            }
        }
    }
    if (!f.Ok()) return f.Error();
    if (ids[0] == ids[1]) return Fail(ErrorKind::InvalidParams, "A Facebook account cannot be its own friend");
    Transaction t(ctx.db, true);
    for (auto [a, b] : {std::pair{ids[0], ids[1]}, std::pair{ids[1], ids[0]}}) {
        ctx.db.Prepare("INSERT OR IGNORE INTO operator_facebook_friends(facebook_id, friend_id, made_ms) VALUES(?1, ?2, ?3)")
            .Bind(1, a)
            .Bind(2, b)
            .Bind(3, ctx.now)
            .Run();
        ctx.db.Prepare("INSERT OR IGNORE INTO facebook_friends(facebook_id, friend_id) VALUES(?1, ?2)").Bind(1, a).Bind(2, b).Run();
    }
    t.Commit();
    eng::Log::Info(eng::Cat("backend: operator made Facebook accounts ", ids[0], " and ", ids[1], " friends"));
    return json{{"FacebookIds", ids}};
}

}  // namespace backend::detail
