// Login, account information, profile, display name, contact e-mail, account links, push.

#include <algorithm>
#include <cctype>

#include "backend/Crypto.h"
#include "backend/IdentityVerifier.h"
#include "backend/IsoTime.h"
#include "backend/Leaderboard.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace backend::detail {

namespace {

// Limits the device id, model and OS texts, counted in bytes.
constexpr size_t kMaxDeviceTextLength = 256;
constexpr size_t kMaxTokenLength = 4096;

// The sizes are compared first because std::equal takes no end for b and would read past a shorter
// one. The casts matter too: std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool HasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20, so
        // without the cast all non-ASCII UTF-8 text would be refused.
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// Characters, not bytes, for UTF-8 text.
size_t CodePoints(std::string_view s) {
    // Counts the bytes that are not continuation bytes, which have the form 10xxxxxx. The letter é
    // is C3 A9 and counts once, for C3. A base letter followed by a separate combining mark counts
    // as two.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool PlausibleEmail(std::string_view e) {
    if (e.size() > 254 || e.empty() || HasControl(e) || e.find(' ') != std::string_view::npos) return false;
    size_t at = e.rfind('@');
    // Refusing an @ at the very end also guarantees a non-empty domain, which domain.back() below
    // needs.
    if (at == std::string_view::npos || at == 0 || at + 1 >= e.size()) return false;
    std::string_view domain = e.substr(at + 1);
    size_t dot = domain.find('.');
    return dot != std::string_view::npos && dot > 0 && domain.back() != '.' && e.substr(0, at).find('@') ==
                                                                                   std::string_view::npos;
}

// The ticket is the player id, a dash and 32 hex digits. An empty random text means the generator
// failed; throwing then prevents a ticket made of the player id alone.
std::string NewSessionTicket(const std::string& playerId) {
    std::string random = crypto::RandomHex(16);  // 128 bits
    if (random.empty()) throw std::runtime_error("the random generator failed");
    return playerId + "-" + random;
}

// A default-made json value is null, so the empty object has to be asked for by name.
json Empty() { return json::object(); }

// Keeps two rules: an external account belongs to one player at most, and a player has one account
// per platform at most. If player A holds a Google account and B links it, B gets
// LinkedAccountAlreadyClaimed; with force, A loses the link, B's earlier Google link goes too, and
// the new row is stored. The refusals come before the first write, so they leave the table as it
// was.
Outcome Link(Context& ctx, const char* platform, const ExternalIdentity& identity, bool force) {
    Transaction t(ctx.db, true);
    std::optional<std::string> owner;
    {
        auto st = ctx.db.Prepare("SELECT player_id FROM links WHERE platform = ?1 AND platform_user_id = ?2");
        st.Bind(1, platform).Bind(2, identity.id);
        if (st.Step()) owner = st.Text(0);
    }
    // Linking the same account again succeeds without a write, so the stored name, e-mail and link
    // time stay as they were.
    if (owner && *owner == ctx.playerId) return Empty();
    if (owner) {
        if (!force)
            return Fail(ErrorKind::LinkedAccountAlreadyClaimed,
                        eng::Cat("This ", platform, " account is already linked to another player"));
        ctx.db.Prepare("DELETE FROM links WHERE platform = ?1 AND platform_user_id = ?2")
            .Bind(1, platform)
            .Bind(2, identity.id)
            .Run();
        eng::Log::Info(eng::Cat("backend: ", platform, " link moved from player ", *owner, " to ", ctx.playerId));
    }
    {
        auto st = ctx.db.Prepare("SELECT platform_user_id FROM links WHERE platform = ?1 AND player_id = ?2");
        st.Bind(1, platform).Bind(2, ctx.playerId);
        if (st.Step()) {
            if (!force)
                return Fail(ErrorKind::AccountAlreadyLinked,
                            eng::Cat("This player already has a linked ", platform, " account"));
        }
    }
    // With force this drops the player's earlier account on the platform; without it there is no
    // such row left to delete.
    ctx.db.Prepare("DELETE FROM links WHERE platform = ?1 AND player_id = ?2").Bind(1, platform).Bind(2, ctx.playerId).Run();
    auto ins = ctx.db.Prepare(
        "INSERT INTO links(platform, platform_user_id, player_id, name, email, linked_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    ins.Bind(1, platform).Bind(2, identity.id).Bind(3, ctx.playerId);
    // A name or e-mail that the platform did not give is stored as NULL, not as empty text.
    if (identity.name.empty())
        ins.BindNull(4);
    else
        ins.Bind(4, identity.name);
    if (identity.email.empty())
        ins.BindNull(5);
    else
        ins.Bind(5, identity.email);
    ins.Bind(6, ctx.now).Run();
    t.Commit();
    return Empty();
}

Outcome Unlink(Context& ctx, const char* platform) {
    Transaction t(ctx.db, true);
    ctx.db.Prepare("DELETE FROM links WHERE platform = ?1 AND player_id = ?2").Bind(1, platform).Bind(2, ctx.playerId).Run();
    // Reads the row count of the DELETE just run, so no other statement may come between them.
    // Zero means there was nothing to unlink.
    if (ctx.db.Changes() == 0) return Fail(ErrorKind::AccountNotLinked, eng::Cat("No ", platform, " account is linked"));
    t.Commit();
    return Empty();
}

// The player named by an optional PlayFabId: the caller when absent.
std::optional<std::string> Target(Context& ctx, const std::optional<std::string>& id) {
    // An empty id counts as absent. An id that matches no player gives nullopt, which the caller
    // turns into its own error.
    if (!id || id->empty()) return ctx.playerId;
    if (!PlayerExists(ctx.db, *id)) return std::nullopt;
    return *id;
}

}  // namespace

// Finds the player by the digest of the device id, or creates one when CreateAccount is true, then
// issues a new session. The account rows, starting balances, device row and session are written in
// one transaction, so a failure part-way cannot leave a player without a device. The extra data in
// InfoRequestParameters is read after the commit.
Outcome LoginWithAndroidDeviceID(Context& ctx) {
    Fields f(ctx.body);
    auto titleId = f.Str("TitleId", true);
    auto deviceId = f.Str("AndroidDeviceId", true);
    auto model = f.Str("AndroidDevice");
    auto os = f.Str("OS");
    auto create = f.Bool("CreateAccount");
    const json* info = f.Object("InfoRequestParameters");
    // The value is not used: the reply carries the entity block whether or not it was asked for.
    f.Bool("LoginTitlePlayerAccountEntity");
    if (deviceId && deviceId->size() > kMaxDeviceTextLength)
        f.Problem("AndroidDeviceId", "The AndroidDeviceId field is too long.");
    if (model && model->size() > kMaxDeviceTextLength) f.Problem("AndroidDevice", "The AndroidDevice field is too long.");
    if (os && os->size() > kMaxDeviceTextLength) f.Problem("OS", "The OS field is too long.");
    // Field problems are gathered first and answered together. Past this test the required fields
    // are present, so titleId and deviceId can be dereferenced.
    if (!f.Ok()) return f.Error();
    // Case does not matter here: a title set up as "AB12" also accepts "ab12".
    if (!EqualsIgnoreCase(*titleId, ctx.settings.titleId)) return Fail(ErrorKind::InvalidTitleId, "Invalid title ID");

    // The device id is the player's credential: only its digest is kept.
    std::string deviceHash = crypto::Sha256Hex("android:" + *deviceId);
    Transaction t(ctx.db, true);
    std::string playerId;
    bool created = false;
    std::optional<int64_t> previousLogin;
    {
        auto st = ctx.db.Prepare("SELECT player_id FROM devices WHERE device_hash = ?1");
        st.Bind(1, deviceHash);
        if (st.Step()) playerId = st.Text(0);
    }
    // An empty id means that the device is unknown. Without CreateAccount the login is refused
    // here, before the first write.
    if (playerId.empty()) {
        if (!create.value_or(false)) return Fail(ErrorKind::AccountNotFound, "User not found");
        playerId = NewId();
        // ?3 is bound once and used three times, so creation, first login and last login share one
        // moment.
        ctx.db.Prepare(
                  "INSERT INTO players(id, entity_id, created_ms, first_login_ms, last_login_ms, origination) "
                  "VALUES(?1, ?2, ?3, ?3, ?3, 'Android')")
            .Bind(1, playerId)
            .Bind(2, NewId())
            .Bind(3, ctx.now)
            .Run();
        // Starting balances are set on creation alone; doing this at a later login would reset
        // what the player has earned or spent.
        for (const auto& [code, deposit] : ctx.title.currencies) SetBalance(ctx.db, playerId, code, deposit);
        ctx.db.Prepare("INSERT INTO devices(device_hash, player_id, model, os, last_used_ms) VALUES(?1, ?2, ?3, ?4, ?5)")
            .Bind(1, deviceHash)
            .Bind(2, playerId)
            .Bind(3, model.value_or(""))
            .Bind(4, os.value_or(""))
            .Bind(5, ctx.now)
            .Run();
        created = true;
    } else {
        // Read before the UPDATE below, which would otherwise replace the earlier login time with
        // the present one.
        auto st = ctx.db.Prepare("SELECT last_login_ms FROM players WHERE id = ?1");
        st.Bind(1, playerId);
        if (st.Step()) previousLogin = st.OptInt(0);
        // COALESCE keeps a first login that is already recorded and fills it in for a player row
        // that has none.
        ctx.db.Prepare("UPDATE players SET last_login_ms = ?2, first_login_ms = COALESCE(first_login_ms, ?2) WHERE id = ?1")
            .Bind(1, playerId)
            .Bind(2, ctx.now)
            .Run();
        ctx.db.Prepare("UPDATE devices SET model = ?2, os = ?3, last_used_ms = ?4 WHERE device_hash = ?1")
            .Bind(1, deviceHash)
            .Bind(2, model.value_or(""))
            .Bind(3, os.value_or(""))
            .Bind(4, ctx.now)
            .Run();
    }
    std::string ticket = NewSessionTicket(playerId);
    // Hours become milliseconds: 24 hours give 86,400,000. The product is taken as floating point
    // before the cast, so part of an hour would count too.
    auto lifetimeMs = static_cast<int64_t>(ctx.settings.sessionLifetimeHours * 3'600'000.0);
    // The table holds the ticket's digest, and the ticket itself goes out in the reply. Whoever
    // checks a ticket must hash it the same way before looking it up.
    ctx.db.Prepare("INSERT INTO sessions(ticket_hash, player_id, created_ms, expires_ms) VALUES(?1, ?2, ?3, ?4)")
        .Bind(1, crypto::Sha256Hex(ticket))
        .Bind(2, playerId)
        .Bind(3, ctx.now)
        .Bind(4, ctx.now + lifetimeMs)
        .Run();
    // Clears out expired sessions of all players, not just this one, so each login keeps the table
    // from growing without end. Other unexpired sessions of the same player stay valid.
    ctx.db.Prepare("DELETE FROM sessions WHERE expires_ms <= ?1").Bind(1, ctx.now).Run();
    // Read back from the table because the id may be new or from an earlier login; one query
    // serves both branches.
    std::string entityId;
    {
        auto st = ctx.db.Prepare("SELECT entity_id FROM players WHERE id = ?1");
        st.Bind(1, playerId);
        if (st.Step()) entityId = st.Text(0);
    }
    t.Commit();

    // Made for the reply; this function does not store it. It is given the same expiry time as the
    // session.
    std::string entityToken = crypto::RandomHex(32);
    json data = {{"SessionTicket", ticket},
                 {"PlayFabId", playerId},
                 {"NewlyCreated", created},
                 {"SettingsForUser", {{"NeedsAttribution", false}, {"GatherDeviceInfo", true}, {"GatherFocusInfo", true}}},
                 {"EntityToken",
                  {{"EntityToken", entityToken},
                   {"TokenExpiration", IsoFromMs(ctx.now + lifetimeMs)},
                   {"Entity",
                    {{"Id", entityId}, {"Type", "title_player_account"}, {"TypeString", "title_player_account"}}}}}};
    // Left out for a new player, who has no earlier login.
    if (previousLogin) data["LastLoginTime"] = IsoFromMs(*previousLogin);

    if (info) {
        // Extra data asked for in the same round trip.
        Fields p(*info);
        // A flag that is absent counts as not asked for. Problems found in this block are not
        // reported, as the login is already committed by now.
        auto want = [&](const char* name) { return p.Bool(name).value_or(false); };
        auto userDataKeys = p.StrList("UserDataKeys");
        auto titleDataKeys = p.StrList("TitleDataKeys");
        auto statNames = p.StrList("PlayerStatisticNames");
        const json* constraints = p.Object("ProfileConstraints");
        // Both version numbers are in the payload even when no user data was asked for.
        json payload = {{"UserDataVersion", 0}, {"UserReadOnlyDataVersion", 0}};
        // Set before ctx goes to the helpers below, so that they see the player who has just
        // logged in as the caller.
        ctx.playerId = playerId;
        if (want("GetUserAccountInfo")) payload["AccountInfo"] = AccountInfo(ctx, playerId, true);
        if (want("GetUserData")) {
            payload["UserData"] = UserDataMap(ctx, playerId, userDataKeys, false);
            payload["UserDataVersion"] = DataVersion(ctx.db, playerId);
        }
        // This back-end answers with an empty object here, whatever the player.
        if (want("GetUserReadOnlyData")) payload["UserReadOnlyData"] = json::object();
        if (want("GetUserInventory")) payload["UserInventory"] = InventoryList(ctx, playerId);
        if (want("GetUserVirtualCurrency")) payload["UserVirtualCurrency"] = Balances(ctx, playerId);
        if (want("GetTitleData")) payload["TitleData"] = TitleDataMap(ctx, titleDataKeys);
        if (want("GetPlayerStatistics")) payload["PlayerStatistics"] = StatisticList(ctx, playerId, statNames);
        // A player created by this very call gets no profile in the payload, even when it was
        // asked for.
        if (want("GetPlayerProfile") && !created) payload["PlayerProfile"] = PlayerProfile(ctx, playerId, constraints);
        data["InfoResultPayload"] = payload;
    }
    return data;
}

// Picks the account by the first identifier given, in the order PlayFabId, then Username or Email,
// then TitleDisplayName, and falls back to the caller. A request with both a PlayFabId and a
// display name goes by the id. One with a user name and a display name fails, since the user name
// is tested first.
Outcome GetAccountInfo(Context& ctx) {
    Fields f(ctx.body);
    auto id = f.Str("PlayFabId");
    auto username = f.Str("Username");
    auto email = f.Str("Email");
    auto titleName = f.Str("TitleDisplayName");
    if (!f.Ok()) return f.Error();
    std::string target = ctx.playerId;
    if (id && !id->empty()) {
        if (!PlayerExists(ctx.db, *id)) return Fail(ErrorKind::AccountNotFound, "User not found");
        target = *id;
    } else if ((username && !username->empty()) || (email && !email->empty())) {
        // Accounts here have no user names or login e-mails.
        return Fail(ErrorKind::AccountNotFound, "User not found");
    } else if (titleName && !titleName->empty()) {
        // Several players can share a name when the title allows duplicates; one match is then
        // taken, in no set order.
        auto st = ctx.db.Prepare("SELECT id FROM players WHERE display_name = ?1 LIMIT 1");
        st.Bind(1, *titleName);
        if (!st.Step()) return Fail(ErrorKind::AccountNotFound, "User not found");
        target = st.Text(0);
    }
    // The last argument tells AccountInfo whether the caller is looking at their own account.
    return json{{"AccountInfo", AccountInfo(ctx, target, target == ctx.playerId)}};
}

Outcome GetPlayerProfile(Context& ctx) {
    Fields f(ctx.body);
    auto id = f.Str("PlayFabId");
    const json* constraints = f.Object("ProfileConstraints");
    if (!f.Ok()) return f.Error();
    // Target gives the caller for an absent id, so a request without one returns the caller's own
    // profile.
    auto target = Target(ctx, id);
    if (!target) return Fail(ErrorKind::AccountNotFound, "User not found");
    return json{{"PlayerProfile", PlayerProfile(ctx, *target, constraints)}};
}

Outcome UpdateUserTitleDisplayName(Context& ctx) {
    Fields f(ctx.body);
    auto name = f.Str("DisplayName", true);
    if (name) {
        // The limits count code points, so three accented letters of two bytes each pass as 3 and
        // not as 6.
        size_t length = CodePoints(*name);
        if (length < 3 || length > 25)
            f.Problem("DisplayName", "The DisplayName field must be between 3 and 25 characters long.");
        else if (HasControl(*name))
            f.Problem("DisplayName", "The DisplayName field may not hold control characters.");
    }
    if (!f.Ok()) return f.Error();
    Transaction t(ctx.db, true);
    // The check and the update share a transaction, so the name cannot be taken between them.
    // Leaving out the caller's own row lets players save the name they already have.
    if (!ctx.title.allowDuplicateDisplayNames) {
        auto st = ctx.db.Prepare("SELECT 1 FROM players WHERE display_name = ?1 AND id <> ?2");
        st.Bind(1, *name).Bind(2, ctx.playerId);
        if (st.Step()) return Fail(ErrorKind::NameNotAvailable, "Name not available");
    }
    ctx.db.Prepare("UPDATE players SET display_name = ?2 WHERE id = ?1").Bind(1, ctx.playerId).Bind(2, *name).Run();
    // The leaderboard keeps its own copy of the name. Changing it in the same transaction keeps
    // the two in step.
    SetBoardName(ctx.db, ctx.playerId, *name);
    t.Commit();
    return json{{"DisplayName", *name}};
}

Outcome AddOrUpdateContactEmail(Context& ctx) {
    Fields f(ctx.body);
    auto email = f.Str("EmailAddress", true);
    // The test for a value matters: a missing required field is already a problem, and there is
    // nothing to dereference.
    if (email && !PlausibleEmail(*email))
        f.Problem("EmailAddress", "The EmailAddress field is not a valid e-mail address.");
    if (!f.Ok()) return f.Error();
    Transaction t(ctx.db, true);
    ctx.db.Prepare("UPDATE players SET contact_email = ?2 WHERE id = ?1").Bind(1, ctx.playerId).Bind(2, *email).Run();
    t.Commit();
    return Empty();
}

Outcome LinkGoogleAccount(Context& ctx) {
    Fields f(ctx.body);
    auto code = f.Str("ServerAuthCode");
    auto legacyToken = f.Str("AccessToken");
    auto force = f.Bool("ForceLink");
    // An empty ServerAuthCode counts as absent, so the older AccessToken field is used in its
    // place.
    std::string secret = code && !code->empty() ? *code : legacyToken.value_or("");
    // Asked only when no other problem was found, so a field that is already reported as faulty is
    // not reported as missing as well.
    if (f.Ok() && secret.empty()) f.Problem("ServerAuthCode", "The ServerAuthCode field is required.");
    if (!f.Ok()) return f.Error();
    // The identity is verified before Link opens its transaction, so the database is not held
    // while that runs.
    auto identity = ctx.identities.VerifyGoogle(secret);
    if (!identity) return Fail(ErrorKind::InvalidGoogleToken, "The Google server auth code is not valid");
    return Link(ctx, "Google", *identity, force.value_or(false));
}

Outcome UnlinkGoogleAccount(Context& ctx) { return Unlink(ctx, "Google"); }

Outcome LinkFacebookAccount(Context& ctx) {
    Fields f(ctx.body);
    auto token = f.Str("AccessToken");
    auto limitedToken = f.Str("AuthenticationToken");
    auto force = f.Bool("ForceLink");
    // AccessToken goes first and AuthenticationToken is the fallback. Whichever is used, it goes
    // through the same VerifyFacebook call.
    std::string secret = token && !token->empty() ? *token : limitedToken.value_or("");
    if (f.Ok() && secret.empty()) f.Problem("AccessToken", "The AccessToken field is required.");
    if (!f.Ok()) return f.Error();
    auto identity = ctx.identities.VerifyFacebook(secret);
    if (!identity) return Fail(ErrorKind::InvalidFacebookToken, "The Facebook access token is not valid");
    return Link(ctx, "Facebook", *identity, force.value_or(false));
}

Outcome UnlinkFacebookAccount(Context& ctx) { return Unlink(ctx, "Facebook"); }

// Records that the caller's device registered for push. Tokens over 4096 bytes or with control
// characters are refused before the database is touched.
Outcome AndroidDevicePushNotificationRegistration(Context& ctx) {
    Fields f(ctx.body);
    auto token = f.Str("DeviceToken", true);
    auto confirm = f.Bool("SendPushNotificationConfirmation");
    f.Str("ConfirmationMessage");
    if (token && (token->size() > kMaxTokenLength || HasControl(*token)))
        f.Problem("DeviceToken", "The DeviceToken field is not a valid token.");
    if (!f.Ok()) return f.Error();
    Transaction t(ctx.db, true);
    // The token is kept as a digest, which is enough to recognise it again but not to send a
    // message to it.
    ctx.db.Prepare("INSERT OR REPLACE INTO push_registrations(player_id, token_hash, platform, registered_ms) "
                   "VALUES(?1, ?2, 'GoogleCloudMessaging', ?3)")
        .Bind(1, ctx.playerId)
        .Bind(2, crypto::Sha256Hex(*token))
        .Bind(3, ctx.now)
        .Run();
    t.Commit();
    // The confirmation request is noted in the log after the registration is committed, and the
    // reply is the same empty object either way.
    if (confirm.value_or(false))
        eng::Log::Info("backend: push confirmation asked for; the local back-end sends no push messages");
    return Empty();
}

}  // namespace backend::detail
