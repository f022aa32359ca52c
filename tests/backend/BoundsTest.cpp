// The title's bounds on what game clients may write: currency per call and per hour, statistic
// values, server-only user-data keys; and statistic reads by name and version.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/Service.h"
#include "tests/backend/BackendTestSupport.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Runs a real service over a temporary copy of the test seed whose title file has been tightened
// with small bounds, and drives it in-process through Service::Handle with JSON bodies. SetUp
// edits the seed before the service reads it, then logs in one player whose ticket the helpers use
// by default. The service takes its time from a field of the fixture, so a test moves the clock by
// assigning to it. Refusals are checked twice: by the error in the answer, and by reading the
// state back. A last test, outside the fixture, runs the game's own seed against calls the game
// does and does not send.
class BoundsTest : public ::testing::Test {
protected:
    // The title must be edited before the service is built, since the service reads its bounds
    // from contentDir. A fatal failure in here makes GoogleTest skip the test body, so tests may
    // rely on a ready service and a ticket.
    void SetUp() override {
        seed = dir.path() / "seed";
        backendtest::CopySeed(seed);
        json title = json::parse(backendtest::ReadFile(seed / "title.json"));
        // The per-call bound is below the hourly one on purpose: 1000 passes in one call, and only
        // 500 more fit into the same hour. So a test can tell the two refusals apart.
        title["VirtualCurrencies"][0]["MaxAmountPerCall"] = 1000;
        title["VirtualCurrencies"][0]["MaxAmountPerPlayerPerHour"] = 1500;
        title["Statistics"][0]["MaxValue"] = 5000;  // Followers, Last
        title["Statistics"][2]["MaxValue"] = 10;    // Kills, Sum
        // A braced list holding one string becomes a JSON array of one element, which is the form
        // the title needs; AFaultyBoundRefusesTheSeed shows a plain string being refused.
        title["ServerOnlyUserDataKeys"] = {"HasDeveloperMenu"};
        backendtest::WriteFile(seed / "title.json", title.dump());
        backend::ServiceSettings s;
        s.databasePath = dir.File("backend.db");
        s.contentDir = seed;
        // The lambda captures the fixture and reads the field at each call, so a later assignment
        // to now is seen by the running service. No real time passes into the hourly bound.
        s.now = [this] { return now; };
        service = std::make_unique<backend::Service>(s);
        ASSERT_TRUE(service->IsReady());
        ticket = Login("device-1");
    }

    // Gives the session ticket of the device's player, creating the account at its first login.
    // Another device name gives another player, with a balance and an hourly room of their own.
    std::string Login(const std::string& device) {
        backend::Response r = service->Handle(
            "LoginWithAndroidDeviceID",
            json{{"TitleId", "CATWALK"}, {"AndroidDeviceId", device}, {"CreateAccount", true}}.dump(), {});
        return json::parse(r.body)["data"]["SessionTicket"];
    }

    struct Answer {
        int status;
        json body;
    };
    // An empty who stands for the player SetUp logged in, so this helper cannot make a call
    // without a ticket. The body is parsed whatever the status, because refusals also carry JSON.
    Answer Call(std::string_view call, const json& body, const std::string& who = {}) {
        backend::Response r = service->Handle(call, body.dump(), who.empty() ? ticket : who);
        return {r.status, json::parse(r.body)};
    }
    // Reads the balance back through the inventory call, so a check sees what was stored and not
    // just what a grant answered.
    int64_t Coinz(const std::string& who = {}) {
        return Call("GetUserInventory", json::object(), who).body["data"]["VirtualCurrency"]["CZ"];
    }
    json Add(int64_t amount, const std::string& who = {}) {
        return Call("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", amount}}, who).body;
    }

    // Members are destroyed in reverse order, so the service goes before the directory that holds
    // its database and seed. Keep dir declared above service.
    backendtest::TempDir dir;
    fs::path seed;
    // Milliseconds; it stands still until a test assigns to it.
    int64_t now = 1'700'000'000'000;
    std::unique_ptr<backend::Service> service;
    std::string ticket;
};

TEST_F(BoundsTest, CurrencyAddsAreBoundedPerCallAndPerHour) {
    // The steps build on each other. minutesLater counts from the start of the test, not from the
    // step before, and balance is the total after the step. Grants are 1000 at minute 0 and 500 at
    // minute 10, which fill the 1500. At minute 61 the first has left the hour, so 500 + 1000 fits
    // exactly and one more would make 1501. The refused 1001 at minute 0 would also break the
    // hourly bound, yet expects InvalidParams: the per-call bound is judged first.
    struct Step {
        const char* name;
        int64_t minutesLater;
        int64_t amount;
        const char* error;  // nullptr: granted
        int64_t balance;
    } steps[] = {
        {"at the per-call bound", 0, 1000, nullptr, 1000},
        {"one above it", 0, 1001, "InvalidParams", 1000},
        {"the largest 32-bit amount", 0, 2'147'483'647, "InvalidParams", 1000},
        {"within the hour's room", 10, 500, nullptr, 1500},
        {"past the hour's room", 20, 1, "OverLimit", 1500},
        {"the first grant still counts after 59 minutes", 59, 1, "OverLimit", 1500},
        {"an hour after the first grant its amount is free again", 61, 1000, nullptr, 2500},
        {"but the second grant is not yet", 61, 1, "OverLimit", 2500},
    };
    int64_t start = now;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        now = start + s.minutesLater * 60'000;
        json answer = Add(s.amount);
        if (s.error) {
            EXPECT_EQ(answer["error"], s.error) << answer.dump();
            EXPECT_TRUE(answer["errorDetails"].contains("Amount")) << answer.dump();
        } else {
            EXPECT_EQ(answer["code"], 200) << answer.dump();
        }
        // Checked after refusals too: a refused amount must change neither the balance nor the
        // room left in the hour.
        EXPECT_EQ(Coinz(), s.balance);
    }
    // The hourly room is per player; subtracting is not bounded by it.
    std::string other = Login("device-2");
    // The first player's hour is full at this moment, so this grant passes only if the room is
    // counted per player.
    EXPECT_EQ(Add(1000, other)["code"], 200);
    // Takes exactly the whole balance, an amount above both the per-call and the hourly bound for
    // adding.
    EXPECT_EQ(Call("SubtractUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 2500}}).status, 200);
}

TEST_F(BoundsTest, StatisticValuesAboveTheirBoundAreRefused) {
    // Sends a list with a single entry, which is why a refusal names its field as
    // Statistics[0].Value.
    auto update = [&](const char* name, int64_t value) {
        return Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", name}, {"Value", value}}}}});
    };
    // The return type is spelled out because the two returns differ in type. A statistic the
    // player does not have gives null, which equals no number, so the comparison fails instead of
    // throwing.
    auto value = [&](const char* name) -> json {
        Answer a = Call("GetPlayerStatistics", json::object());
        for (const auto& s : a.body["data"]["Statistics"])
            if (s["StatisticName"] == name) return s["Value"];
        return nullptr;
    };
    EXPECT_EQ(update("Followers", 5000).status, 200);
    Answer above = update("Followers", 5001);
    EXPECT_EQ(above.body["error"], "InvalidParams");
    EXPECT_EQ(above.body["errorDetails"]["Statistics[0].Value"],
              json::array({"The value of Followers may be at most 5000."}));
    // The refused 5001 must leave the earlier value alone, neither stored nor cut down to the
    // bound.
    EXPECT_EQ(value("Followers"), 5000);
    // A sum that would pass the bound is refused as a whole.
    EXPECT_EQ(update("Kills", 6).status, 200);
    // The 5 alone is below the bound of 10; what counts is the new sum, 6 + 5 = 11. The stored
    // value must stay 6 and not be filled up to 10.
    Answer sum = update("Kills", 5);
    EXPECT_EQ(sum.body["error"], "InvalidParams");
    EXPECT_EQ(value("Kills"), 6);
    // Statistics without a bound take any 32-bit value.
    EXPECT_EQ(update("HighScore", 2'147'483'647).status, 200);
}

TEST_F(BoundsTest, ServerOnlyUserDataKeysAreRefusedInAnyLetterCase) {
    // The field is the part of the request the error must point to. The first case sends an
    // allowed key, Level, beside the forbidden one, so the check after the loop also proves that a
    // call is refused whole and not key by key.
    struct Case {
        const char* name;
        json body;
        const char* field;
    } cases[] = {
        {"written", {{"Data", {{"HasDeveloperMenu", "True"}, {"Level", "3"}}}}, "Data"},
        {"other letter case and spaces", {{"Data", {{" hasdevelopermenu ", "True"}}}}, "Data"},
        {"removed", {{"KeysToRemove", {"HasDeveloperMenu"}}}, "KeysToRemove"},
        {"deleted by a null value", {{"Data", {{"HasDeveloperMenu", nullptr}}}}, "Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer a = Call("UpdateUserData", c.body);
        EXPECT_EQ(a.status, 400);
        EXPECT_EQ(a.body["error"], "InvalidParams");
        // Fatal, because the next line indexes into this entry and would throw if it were absent.
        ASSERT_TRUE(a.body["errorDetails"].contains(c.field)) << a.body.dump();
        EXPECT_NE(a.body["errorDetails"][c.field][0].get<std::string>().find("may only be written by the server"),
                  std::string::npos);
    }
    // Nothing of a refused call was written.
    json data = Call("GetUserData", json::object()).body["data"];
    // A version still at 0 shows that the refused calls did not count as changes either.
    EXPECT_TRUE(data["Data"].empty());
    EXPECT_EQ(data["DataVersion"], 0);
}

TEST_F(BoundsTest, StatisticNameVersionsAreCheckedAndHonoured) {
    ASSERT_EQ(Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "Followers"}, {"Value", 12}}}}}).status, 200);
    auto get = [&](const json& body) { return Call("GetPlayerStatistics", body); };
    // Version 0 is the one the statistic has here. The whole list is compared, so an extra
    // statistic or field would fail the test as well.
    Answer current = get({{"StatisticNameVersions", {{{"StatisticName", "Followers"}, {"Version", 0}}}}});
    EXPECT_EQ(current.body["data"]["Statistics"],
              json::parse(R"([{"StatisticName":"Followers","Value":12,"Version":0}])"));
    // A version the statistic does not have gives nothing for it.
    Answer other = get({{"StatisticNameVersions", {{{"StatisticName", "Followers"}, {"Version", 3}}}}});
    EXPECT_EQ(other.body["data"]["Statistics"], json::array());
    // A name list wins over the pairs, which are then not read.
    EXPECT_EQ(get({{"StatisticNames", {"Followers"}}, {"StatisticNameVersions", {42}}}).status, 200);

    // Each field is the full path to the fault, with the index counted from zero. In the negative
    // version case the first pair is well formed, so the error has to name entry 1 and not simply
    // the first.
    struct Case {
        const char* name;
        json entries;
        const char* field;
    } cases[] = {
        {"no version", json::array({{{"StatisticName", "Followers"}}}), "StatisticNameVersions[0].Version"},
        {"no name", json::array({{{"Version", 0}}}), "StatisticNameVersions[0].StatisticName"},
        {"negative version", json::array({{{"StatisticName", "A"}, {"Version", 0}}, {{"StatisticName", "B"}, {"Version", -1}}}),
         "StatisticNameVersions[1].Version"},
        {"not an object", json::array({"Followers"}), "StatisticNameVersions[0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer a = get({{"StatisticNameVersions", c.entries}});
        EXPECT_EQ(a.status, 400);
        EXPECT_EQ(a.body["error"], "InvalidParams");
        EXPECT_TRUE(a.body["errorDetails"].contains(c.field)) << a.body.dump();
    }
}

// Rewrites the seed under a running service. After each refused reload an amount of 1001, one
// above the per-call bound from SetUp, must still be refused, so a bad title cannot lift the
// bounds in force.
TEST_F(BoundsTest, AFaultyBoundRefusesTheSeed) {
    struct Case {
        const char* name;
        const char* path;
        json value;
    } cases[] = {
        {"zero per call", "/VirtualCurrencies/0/MaxAmountPerCall", 0},
        {"text per hour", "/VirtualCurrencies/0/MaxAmountPerPlayerPerHour", "lots"},
        {"statistic bound beyond 32 bits", "/Statistics/0/MaxValue", 4'000'000'000LL},
        {"keys not a list", "/ServerOnlyUserDataKeys", "HasDeveloperMenu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json title = json::parse(backendtest::ReadFile(seed / "title.json"));
        // The JSON pointer names the spot to replace; /VirtualCurrencies/0/MaxAmountPerCall, for
        // instance, turns the 1000 written by SetUp into 0.
        title[json::json_pointer(c.path)] = c.value;
        backendtest::WriteFile(seed / "title.json", title.dump());
        EXPECT_FALSE(service->ReloadSeedIfChanged());
        // The previous bounds stay.
        EXPECT_EQ(Add(1001)["error"], "InvalidParams");
    }
}

// The game's own seed lets a level's reward through and refuses what no game flow sends.
TEST(GameTitleBounds, LetTheGameThroughAndNothingElse) {
    backend::ServiceSettings s;
    // Points at the content the game ships with, so a change of bounds there can break this test
    // without any change of code.
    s.contentDir = fs::path(CATWALK_SOURCE_DIR) / "content/backend";
    backend::Service service(s);
    ASSERT_TRUE(service.IsReady());
    backend::Response login = service.Handle(
        "LoginWithAndroidDeviceID", R"({"TitleId":"CATWALK","AndroidDeviceId":"d","CreateAccount":true})", {});
    std::string t = json::parse(login.body)["data"]["SessionTicket"];
    auto status = [&](std::string_view call, const json& body) { return service.Handle(call, body.dump(), t).status; };
    // All cases run in order as one player, so the two grants add up: 2400 + 100 must also fit
    // into whatever hourly room the seed gives. Locations count from zero, hence 3 is the fourth
    // and last, and 4 is refused.
    struct Case {
        const char* name;
        const char* call;
        json body;
        int status;
    } cases[] = {
        {"a level's Coinz", "AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 2400}}, 200},
        {"a link reward", "AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 100}}, 200},
        {"2,147,483,647 Coinz", "AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 2'147'483'647}}, 400},
        {"followers", "UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "Followers"}, {"Value", 125'000}}}}}, 200},
        {"all locations done", "UpdatePlayerStatistics",
         {{"Statistics", {{{"StatisticName", "LastLocationCompleted"}, {"Value", 3}}}}}, 200},
        {"a fifth location", "UpdatePlayerStatistics",
         {{"Statistics", {{{"StatisticName", "LastLocationCompleted"}, {"Value", 4}}}}}, 400},
        {"lapsed notifications back to 0", "UpdatePlayerStatistics",
         {{"Statistics", {{{"StatisticName", "LapsedNotifications"}, {"Value", 0}}}}}, 200},
        {"the save's keys", "UpdateUserData", {{"Data", {{"GameOpenedCount", "3"}, {"DidCharSelect", "True"}}}}, 200},
        {"the developer menu", "UpdateUserData", {{"Data", {{"HasDeveloperMenu", "True"}}}}, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(status(c.call, c.body), c.status);
    }
}

}  // namespace
