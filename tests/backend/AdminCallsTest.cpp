// What only operators may change (the developer menu, Facebook friendships) and the desktop's
// signed sign-ins, on the service itself.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "backend/Service.h"
#include "tests/backend/BackendTestSupport.h"

using json = nlohmann::json;

namespace {

// Serves both as the service's adminKey and as the SecretKey a client sends in the accepted case,
// so the two match.
constexpr const char* kAdminKey = "operator-key-for-tests";

// One service with a clock that moves only when a test changes now. Call takes the client's way
// in, with a session ticket, while Admin goes in-process without one. Both parse the body whatever
// the status, so refusals must be JSON too.
struct World {
    std::unique_ptr<backend::Service> service;
    int64_t now = 1'700'000'000'000;

    explicit World(const std::string& db = ":memory:", std::filesystem::path seed = backendtest::SeedDir(),
                   const std::string& identityKey = {}) {
        Open(db, std::move(seed), identityKey);
    }
    // Kept apart from the constructor because ASSERT macros need a function returning void. The
    // old service is released before the next is built, so one World never holds two at once.
    void Open(const std::string& db, std::filesystem::path seed, const std::string& identityKey = {}) {
        service.reset();
        backend::ServiceSettings s;
        s.databasePath = db;
        s.contentDir = std::move(seed);
        s.adminKey = kAdminKey;
        s.identityKey = identityKey;
        // Captures this, so the World must stay at its address for as long as the service lives.
        s.now = [this] { return now; };
        service = std::make_unique<backend::Service>(s);
        ASSERT_TRUE(service->IsReady());
    }
    // A wrong status is reported with the call and body but does not stop the test, and the parsed
    // answer is still returned.
    json Call(std::string_view call, const json& body, const std::string& ticket, int status = 200) {
        backend::Response r = service->Handle(call, body.dump(), ticket);
        EXPECT_EQ(r.status, status) << call << ": " << r.body;
        return json::parse(r.body);
    }
    json Admin(std::string_view call, const json& body, int status = 200) {
        backend::Response r = service->Admin(call, body.dump());
        EXPECT_EQ(r.status, status) << call << ": " << r.body;
        return json::parse(r.body);
    }
    // A player with a Facebook account of that e-mail linked; answers the session ticket.
    std::string Player(const std::string& device, const std::string& email, int64_t followers) {
        // The login comes first, with an empty ticket, because the later calls need the ticket it
        // yields. The service then issues a credential for the e-mail, and that same credential is
        // handed back as the access token to link.
        json login = Call("LoginWithAndroidDeviceID", {{"TitleId", "CATWALK"}, {"AndroidDeviceId", device}, {"CreateAccount", true}}, "");
        const std::string ticket = login["data"]["SessionTicket"];
        const std::string token =
            Call("GetDesktopSignInCredential", {{"Provider", "Facebook"}, {"Name", device}, {"Email", email}}, ticket)["data"]
                ["Credential"];
        Call("LinkFacebookAccount", {{"AccessToken", token}}, ticket);
        Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "Followers"}, {"Value", followers}}}}}, ticket);
        return ticket;
    }
    // Keeps the rows in the order the service sends them, so comparing with a list checks the
    // ranking as well as who is on the board.
    std::vector<int64_t> FriendsBoard(const std::string& ticket) {
        json board = Call("GetFriendLeaderboardAroundPlayer", {{"StatisticName", "Followers"}, {"MaxResultsCount", 50}},
                          ticket)["data"]["Leaderboard"];
        std::vector<int64_t> values;
        for (const json& row : board) values.push_back(row["StatValue"]);
        return values;
    }
};

}  // namespace

TEST(AdminCalls, OnlyTheOperatorGivesTheDeveloperMenuAndThePlayerReadsIt) {
    World w;
    json login = w.Call("LoginWithAndroidDeviceID", {{"TitleId", "CATWALK"}, {"AndroidDeviceId", "dev-1"}, {"CreateAccount", true}}, "");
    const std::string ticket = login["data"]["SessionTicket"], id = login["data"]["PlayFabId"];
    const json give = {{"Player", id}, {"Enabled", true}};

    // Over the client API: refused without the operator key, or with a wrong one.
    struct Case {
        const char* what;
        json body;
        int status;
    };
    json wrongKey = give, rightKey = give;
    wrongKey["SecretKey"] = "guess";
    rightKey["SecretKey"] = kAdminKey;
    // The refused cases run first and the right key last, so the True read afterwards comes from
    // the accepted call. All three use the same player's ticket, which shows that a valid session
    // alone is not enough.
    for (const Case& c : {Case{"no key", give, 400}, Case{"a wrong key", wrongKey, 400}, Case{"the key", rightKey, 200}}) {
        SCOPED_TRACE(c.what);
        json answer = w.Call("AdminSetDeveloperMenu", c.body, ticket, c.status);
        if (c.status != 200) {
            EXPECT_EQ(answer["error"], "APINotEnabledForGameClientAccess");
        }
    }
    json data = w.Call("GetUserData", json::object(), ticket)["data"]["Data"];
    EXPECT_EQ(data["HasDeveloperMenu"]["Value"], "True");

    // In-process, by a linked account's e-mail, and taken away again.
    const std::string token = w.Call("GetDesktopSignInCredential",
                                     {{"Provider", "Google"}, {"Name", "Dev"}, {"Email", "dev@example.com"}}, ticket)["data"]["Credential"];
    // Linking must come before the lookup below, since the e-mail leads to a player only through a
    // linked account.
    w.Call("LinkGoogleAccount", {{"ServerAuthCode", token}}, ticket);
    w.now += 1000;
    // The address was linked in lower case and is asked for as DEV, so the match ignores case. The
    // answer must name the same player as the login did.
    EXPECT_EQ(w.Admin("AdminSetDeveloperMenu", {{"Player", "DEV@example.com"}, {"Enabled", false}})["data"]["PlayFabId"], id);
    EXPECT_EQ(w.Call("GetUserData", json::object(), ticket)["data"]["Data"]["HasDeveloperMenu"]["Value"], "False");

    EXPECT_EQ(w.Admin("AdminSetDeveloperMenu", {{"Player", "nobody@example.com"}, {"Enabled", true}}, 400)["error"],
              "AccountNotFound");
    // Enabled is left out: a missing field is refused as InvalidParams, unlike the unknown player
    // above, which gives AccountNotFound.
    EXPECT_EQ(w.Admin("AdminSetDeveloperMenu", {{"Player", id}}, 400)["error"], "InvalidParams");
    // Only operator calls run as the owner.
    EXPECT_EQ(w.Admin("GetUserData", json::object(), 404)["error"], "InvalidAPIEndpoint");
}

TEST(AdminCalls, FriendsMadeByTheOperatorSeeEachOtherAndStayThroughSeedReloads) {
    backendtest::TempDir dir;
    // Works on its own copy of the seed, because the test rewrites rivals.json further down.
    const auto seed = dir.path() / "seed";
    backendtest::CopySeed(seed);
    // Declared after dir and so destroyed before it, which ends the service while its database
    // folder is still there.
    World w(dir.File("backend.db"), seed);
    const std::string ada = w.Player("device-ada", "ada@example.com", 300);
    const std::string bob = w.Player("device-bob", "bob@example.com", 200);
    // The value 100 must never turn up on the boards below, which shows that only friends are
    // listed.
    w.Player("device-cy", "cy@example.com", 100);  // nobody's friend
    // The test seed's everybody's-friend rival (500) on every friends' board.
    EXPECT_EQ(w.FriendsBoard(ada), (std::vector<int64_t>{500, 300}));

    // BOB in capitals still finds the account linked as bob. One call works both ways: Ada's board
    // gains 200 and Bob's shows 300.
    w.Admin("AdminMakeFacebookFriends", {{"Friends", {"ada@example.com", "BOB@example.com"}}});
    EXPECT_EQ(w.FriendsBoard(ada), (std::vector<int64_t>{500, 300, 200}));
    EXPECT_EQ(w.FriendsBoard(bob), (std::vector<int64_t>{500, 300, 200}));

    // An extra newline changes the file's bytes but not its JSON content, which is enough for the
    // reload to report a change.
    backendtest::WriteFile(seed / "rivals.json", backendtest::ReadFile(seed / "rivals.json") + "\n");
    ASSERT_TRUE(w.service->ReloadSeedIfChanged());
    EXPECT_EQ(w.FriendsBoard(bob), (std::vector<int64_t>{500, 300, 200})) << "after a seed reload";

    // Three lists that must fail: a single friend, one account named twice in different case, and
    // a known address beside an unknown one. The service is called directly because the helper
    // wants one exact status, and here anything but 200 will do.
    for (const json& bad : {json{{"Friends", {"ada@example.com"}}}, json{{"Friends", {"ada@example.com", "ADA@example.com"}}},
                            json{{"Friends", {"ada@example.com", "not an id"}}}})
        EXPECT_NE(w.service->Admin("AdminMakeFacebookFriends", bad.dump()).status, 200) << bad.dump();
}

// The first World stays open while others open the same file, so two services share one database
// at the same time.
TEST(AdminCalls, TheIdentityKeyStaysWithTheDatabaseSoTheSameEmailIsTheSameAccount) {
    backendtest::TempDir dir;
    World first(dir.File("backend.db"));
    json login = first.Call("LoginWithAndroidDeviceID", {{"TitleId", "CATWALK"}, {"AndroidDeviceId", "d1"}, {"CreateAccount", true}}, "");
    const std::string ticket = login["data"]["SessionTicket"];
    const json ask = {{"Provider", "Google"}, {"Name", "Ada"}, {"Email", "ada@example.com"}};
    const json issued = first.Call("GetDesktopSignInCredential", ask, ticket)["data"];

    // The same database later (or another process on it): the same id, and its codes still check.
    World again(dir.File("backend.db"));
    // The ticket came from the first service and is accepted by this one on the same file. An
    // equal ExternalId shows that both derive it with the same key.
    EXPECT_EQ(again.Call("GetDesktopSignInCredential", ask, ticket)["data"]["ExternalId"], issued["ExternalId"]);
    again.Call("LinkGoogleAccount", {{"ServerAuthCode", issued["Credential"]}}, ticket);
    // Another database makes its own key: the code of the first is nobody there.
    World other(":memory:");
    // This database has its own players, so the test logs in here for a valid ticket. The refusal
    // below is then about the code and not the session.
    json otherLogin = other.Call("LoginWithAndroidDeviceID", {{"TitleId", "CATWALK"}, {"AndroidDeviceId", "d1"}, {"CreateAccount", true}}, "");
    EXPECT_EQ(other.Call("LinkGoogleAccount", {{"ServerAuthCode", issued["Credential"]}},
                         otherLogin["data"]["SessionTicket"], 400)["error"],
              "InvalidGoogleToken");
    // A configured key wins over the stored one.
    World configured(dir.File("backend.db"), backendtest::SeedDir(), "configured-identity-key-0001");
    // Database, request and ticket are the same as before and only the key differs, so the changed
    // id shows that the key is part of how it is derived.
    EXPECT_NE(configured.Call("GetDesktopSignInCredential", ask, ticket)["data"]["ExternalId"], issued["ExternalId"]);
}
