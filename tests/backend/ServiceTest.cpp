// The service on its wire format: envelopes, statuses, sessions, persistence, secrets at rest.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <functional>

#include "backend/ReceiptVerifier.h"
#include "backend/Service.h"
#include "backend/ServiceInternal.h"
#include "engine/core/Log.h"
#include "tests/backend/BackendTestSupport.h"

using json = nlohmann::json;

namespace {

// Each test gets its own fixture and so its own service, clock and database. The helpers layer on
// each other: Raw sends text, Call sends a json value, and Ok and Login also expect status 200 and
// hand back the data part.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { Make(":memory:"); }

    // Replaces the running service by one on the given database. With a file path this acts as a
    // restart, since tests call it again on the same path and expect the stored data back. The
    // ASSERT inside leaves only Make itself, so a test body that calls it runs on.
    void Make(const std::string& db, double sessionHours = 24, size_t maxDataBytes = 1'000'000) {
        // The old service must be gone before the new one opens the same file. Assigning over it
        // alone would construct the new one while the old still held the database.
        service.reset();
        backend::ServiceSettings s;
        s.databasePath = db;
        s.contentDir = backendtest::SeedDir();
        s.trustedStoreKeys = {backendtest::TestStoreKeys().publicPem};
        s.sessionLifetimeHours = sessionHours;
        s.maxUserDataTotalBytes = maxDataBytes;
        // The lambda reads the fixture's member at each call, so a test moves the service's time
        // by adding to now and needs no rebuild.
        s.now = [this] { return now; };
        service = std::make_unique<backend::Service>(s);
        ASSERT_TRUE(service->IsReady());
    }

    // Keeps the transport status apart from the parsed envelope, which repeats it as "code", so
    // that tests can compare both.
    struct Answer {
        int status;
        json body;
    };

    // Takes the body as plain text so that broken or empty JSON can be sent. The reply itself must
    // be JSON, because json::parse throws otherwise and the test fails. An empty ticket stands for
    // a request without one.
    Answer Raw(std::string_view call, std::string_view body, std::string_view ticket = {}) {
        backend::Response r = service->Handle(call, body, ticket);
        return {r.status, json::parse(r.body)};
    }
    Answer Call(std::string_view call, const json& body, std::string_view ticket = {}) {
        return Raw(call, body.dump(), ticket);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // refused call the test therefore goes on, and reading the absent "data" of this non-const
    // json yields null rather than throwing.
    json Ok(std::string_view call, const json& body, const std::string& ticket) {
        Answer a = Call(call, body, ticket);
        EXPECT_EQ(a.status, 200) << call << ": " << a.body.dump();
        return a.body["data"];
    }
    // CreateAccount makes the first login of a device id create the player. Later logins with the
    // same id return that player with a new ticket, which lets tests call this again after a
    // restart or an expiry.
    json Login(const std::string& device) {
        Answer a = Call("LoginWithAndroidDeviceID",
                        {{"TitleId", "CATWALK"}, {"AndroidDeviceId", device}, {"CreateAccount", true}});
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body["data"];
    }

    // Milliseconds since the Unix epoch. Time stands still unless a test adds to it.
    int64_t now = 1'700'000'000'000;  // 2023-11-14T22:13:20Z
    std::unique_ptr<backend::Service> service;
};

TEST_F(ServiceTest, AnswersInTheHostedEnvelopes) {
    json login = Login("device-1");
    // Call takes a string_view, to which json does not convert by itself, so the ticket becomes a
    // std::string that lives until the call returns. Ok takes a std::string, which is why tickets
    // are passed to it directly.
    Answer ok = Call("GetTitleData", json::object(), login["SessionTicket"].get<std::string>());
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body["code"], 200);
    EXPECT_EQ(ok.body["status"], "OK");
    EXPECT_EQ(ok.body["data"]["Data"]["Greeting"], "hello");

    // Both required fields are absent, and both must be named in errorDetails: the check may not
    // stop at the first one. Each field maps to an array of messages.
    Answer bad = Call("LoginWithAndroidDeviceID", json::object());
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.body["code"], 400);
    EXPECT_EQ(bad.body["status"], "BadRequest");
    EXPECT_EQ(bad.body["error"], "InvalidParams");
    EXPECT_EQ(bad.body["errorCode"], 1000);
    EXPECT_EQ(bad.body["errorMessage"], "Invalid input parameters");
    EXPECT_EQ(bad.body["errorDetails"]["TitleId"], json::array({"The TitleId field is required."}));
    EXPECT_EQ(bad.body["errorDetails"]["AndroidDeviceId"], json::array({"The AndroidDeviceId field is required."}));
}

// Pins status, error name and number for each kind of refusal. A missing ticket (1074) differs
// from one the service does not know (1100), and the login rows show that a login is judged on its
// parameters without a ticket.
TEST_F(ServiceTest, RefusesRequestsItCannotServe) {
    std::string ticket = Login("device-1")["SessionTicket"];
    // 200 opening brackets with no closing one. No json value could dump this text, so the rows go
    // through Raw.
    std::string deep(200, '[');
    struct Case {
        const char* name;
        std::string call, body, ticket;
        int status;
        const char* error;
        int code;
    } cases[] = {
        {"unknown call", "GetEverything", "{}", ticket, 404, "InvalidAPIEndpoint", 1131},
        {"no ticket", "GetTitleData", "{}", "", 401, "NotAuthenticated", 1074},
        {"unknown ticket", "GetTitleData", "{}", "ABCDEF-0123", 401, "InvalidSessionTicket", 1100},
        {"ticket with spaces", "GetTitleData", "{}", "a b", 401, "InvalidSessionTicket", 1100},
        {"not JSON", "GetTitleData", "{\"Keys\": [", ticket, 400, "InvalidRequest", 1071},
        {"not an object", "GetTitleData", "[1, 2]", ticket, 400, "InvalidRequest", 1071},
        {"nested too deeply", "WritePlayerEvent", deep, ticket, 400, "InvalidRequest", 1071},
        {"wrong title", "LoginWithAndroidDeviceID", R"({"TitleId":"OTHER","AndroidDeviceId":"x"})", "", 400,
         "InvalidTitleId", 1004},
        {"unknown device without create", "LoginWithAndroidDeviceID", R"({"TitleId":"CATWALK","AndroidDeviceId":"new"})",
         "", 400, "AccountNotFound", 1001},
    };
    // The expected status is compared twice, with the transport status and with the envelope's
    // "code", because the two must agree.
    for (const auto& c : cases) {
        Answer a = Raw(c.call, c.body, c.ticket);
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(a.body["code"], c.status) << c.name;
        EXPECT_EQ(a.body["error"], c.error) << c.name;
        EXPECT_EQ(a.body["errorCode"], c.code) << c.name;
    }
}

// Goes through Raw because Call would send "{}" for an empty object. Whitespace alone must count
// as empty too.
TEST_F(ServiceTest, AnEmptyBodyCountsAsAnEmptyObject) {
    std::string ticket = Login("device-1")["SessionTicket"];
    EXPECT_EQ(Raw("GetUserInventory", "", ticket).status, 200);
    EXPECT_EQ(Raw("GetUserInventory", "  \n", ticket).status, 200);
}

// Replaces the service of SetUp by one with sessions of one hour. The ticket works at 59 minutes
// and is refused at 61, although it was used in between: use does not extend a session.
TEST_F(ServiceTest, SessionTicketsExpire) {
    Make(":memory:", 1.0);
    std::string ticket = Login("device-1")["SessionTicket"];
    now += 59 * 60 * 1000;
    EXPECT_EQ(Call("GetTitleData", json::object(), ticket).status, 200);
    now += 2 * 60 * 1000;
    Answer late = Call("GetTitleData", json::object(), ticket);
    EXPECT_EQ(late.status, 401);
    EXPECT_EQ(late.body["error"], "InvalidSessionTicket");
    // A new login gives a working ticket again.
    EXPECT_EQ(Call("GetTitleData", json::object(), Login("device-1")["SessionTicket"].get<std::string>()).status, 200);
}

// The second Make closes the service and opens the same file again, so whatever the second login
// and the inventory show must have come from disk.
TEST_F(ServiceTest, KeepsPlayersAcrossRestarts) {
    backendtest::TempDir dir;
    std::string db = dir.File("backend.db");
    Make(db);
    json first = Login("device-1");
    Ok("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 42}}, first["SessionTicket"]);
    // The clock moves 5 s before the second login so that the two login times differ.
    // LastLoginTime must then be the earlier one: it tells of the login before the present one,
    // and a first login lacks the field.
    int64_t firstLogin = now;
    now += 5000;
    Make(db);
    json second = Login("device-1");
    EXPECT_FALSE(second["NewlyCreated"].get<bool>());
    EXPECT_EQ(second["PlayFabId"], first["PlayFabId"]);
    EXPECT_EQ(second["LastLoginTime"], backend::IsoFromMs(firstLogin));
    EXPECT_FALSE(first.contains("LastLoginTime"));
    json inv = Ok("GetUserInventory", json::object(), second["SessionTicket"]);
    EXPECT_EQ(inv["VirtualCurrency"]["CZ"], 42);
    // The old ticket still works until it expires.
    EXPECT_EQ(Call("GetTitleData", json::object(), first["SessionTicket"].get<std::string>()).status, 200);
}

// A write that carries an operation id is applied once per player: a client that got no answer
// may send it again without granting twice.
TEST_F(ServiceTest, AWriteWithAnOperationIdIsAppliedOncePerPlayer) {
    struct Case {
        const char* call;
        json body;
        std::function<json(const std::string& ticket)> state;  // what the write changes
    };
    // These readers fetch the state through the public calls, so a repeated write is judged by
    // what a client would see.
    auto balance = [this](const std::string& t) { return Ok("GetUserInventory", json::object(), t)["VirtualCurrency"]["CZ"]; };
    auto stat = [this](const std::string& t) { return Ok("GetPlayerStatistics", json::object(), t)["Statistics"]; };
    auto data = [this](const std::string& t) { return Ok("GetUserData", json::object(), t)["Data"]["k"]["Value"]; };
    const Case cases[] = {
        {"AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 7}}, balance},
        {"SubtractUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 3}}, balance},
        {"UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "Followers"}, {"Value", 9}}}}}, stat},
        {"UpdateUserData", {{"Data", {{"k", "v"}}}}, data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Starts a fresh in-memory database for each case. The cases share the device names and
        // the id "op-1", which would otherwise still be known from the case before.
        SetUp();
        const std::string ticket = Login("device-a")["SessionTicket"];
        const std::string other = Login("device-b")["SessionTicket"];
        // Both players start with the same 20, so the same write must leave them in the same
        // state, as compared below. The amount also covers the four subtractions of 3 made with
        // the first ticket: 20 - 12 = 8.
        Ok("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 20}}, ticket);
        Ok("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 20}}, other);
        json tagged = c.body;
        // A further tag beside OperationId must not disturb the check.
        tagged["CustomTags"] = {{"OperationId", "op-1"}, {"Trace", "anything"}};
        Ok(c.call, tagged, ticket);
        const json after = c.state(ticket);

        // The identical request is refused and changes nothing. In the first case the balance
        // stays at 20 + 7 = 27, where a second grant would make it 34.
        Answer again = Call(c.call, tagged, ticket);
        EXPECT_EQ(again.status, 400);
        EXPECT_EQ(again.body["error"], "DuplicateOperationId");
        EXPECT_EQ(again.body["errorCode"], 1999);
        EXPECT_EQ(again.body["status"], "BadRequest");
        EXPECT_EQ(c.state(ticket), after);

        // Another player's operation of that id, and a new id, are their own.
        Ok(c.call, tagged, other);
        EXPECT_EQ(c.state(other), after);
        json next = c.body;
        next["CustomTags"] = {{"OperationId", "op-2"}};
        Ok(c.call, next, ticket);
        Ok(c.call, c.body, ticket);  // without an id nothing is remembered
        Ok(c.call, c.body, ticket);
    }
}

TEST_F(ServiceTest, OperationIdsAreCheckedForgottenLateAndNotSpentByARefusal) {
    const std::string ticket = Login("device-a")["SessionTicket"];
    // The balance starts at 0, so the first use is refused. After 5 are added the same id pays
    // them, and its third use is a duplicate.
    auto subtract = [&](const char* id, int amount) {
        return Call("SubtractUserVirtualCurrency",
                    {{"VirtualCurrency", "CZ"}, {"Amount", amount}, {"CustomTags", {{"OperationId", id}}}}, ticket);
    };
    // Refused for want of Coinz: the id stays unused, so the same write may succeed later.
    EXPECT_EQ(subtract("pay-1", 5).body["error"], "InsufficientFunds");
    Ok("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 5}}, ticket);
    EXPECT_EQ(subtract("pay-1", 5).status, 200);
    EXPECT_EQ(subtract("pay-1", 5).body["error"], "DuplicateOperationId");

    // Five malformed tags: an empty id, a number, 65 characters, an id with a space, and
    // CustomTags that is a string instead of an object. The parentheses in json("op") make it a
    // string; braces would make an array.
    for (const json& tags : {json{{"OperationId", ""}}, json{{"OperationId", 5}}, json{{"OperationId", std::string(65, 'x')}},
                             json{{"OperationId", "a b"}}, json("op")}) {
        SCOPED_TRACE(tags.dump());
        Answer a = Call("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 1}, {"CustomTags", tags}}, ticket);
        EXPECT_EQ(a.body["error"], "InvalidParams");
    }
    // 5 added and 5 paid leave 0. Had any refused request above still been applied, its 1 would
    // show here.
    EXPECT_EQ(Ok("GetUserInventory", json::object(), ticket)["VirtualCurrency"]["CZ"], 0);

    // After the ids are forgotten the same id is a new operation.
    now += (backend::detail::kOperationIdDays + 1) * 24LL * 3600 * 1000;
    const std::string later = Login("device-a")["SessionTicket"];
    EXPECT_EQ(Call("AddUserVirtualCurrency",
                   {{"VirtualCurrency", "CZ"}, {"Amount", 1}, {"CustomTags", {{"OperationId", "pay-1"}}}}, later)
                  .status,
              200);
}

// Builds an older file from a current one by dropping the table and setting the version back to 1.
// The next Make has to bring it up to date: the tagged write needs the table to succeed, and its
// repeat needs it to be refused.
TEST_F(ServiceTest, AFileOfTheFirstSchemaGainsTheOperationTable) {
    backendtest::TempDir dir;
    std::string db = dir.File("backend.db");
    Make(db);
    const std::string device = "device-a";
    Login(device);
    // The service lets go of the file before a second connection changes its schema. That
    // connection is in turn closed before Make opens the file again.
    service.reset();
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE operations; PRAGMA user_version=1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    Make(db);
    const std::string ticket = Login(device)["SessionTicket"];
    const json tagged = {{"VirtualCurrency", "CZ"}, {"Amount", 2}, {"CustomTags", {{"OperationId", "op-1"}}}};
    Ok("AddUserVirtualCurrency", tagged, ticket);
    EXPECT_EQ(Call("AddUserVirtualCurrency", tagged, ticket).body["error"], "DuplicateOperationId");
}

TEST_F(ServiceTest, StoresNoSecretInTheClear) {
    backendtest::TempDir dir;
    std::string db = dir.File("backend.db");
    Make(db);
    const std::string device = "device-id-4f9c2e-secret";
    std::string ticket = Login(device)["SessionTicket"];
    // Asks the service itself for a sign-in credential of the provider, so the link calls below
    // get tokens it accepts.
    auto credential = [&](const char* provider) {
        return Ok("GetDesktopSignInCredential", {{"Provider", provider}, {"Name", "Ada"}, {"Email", "ada@example.com"}},
                  ticket)["Credential"]
            .get<std::string>();
    };
    const std::string fbToken = credential("Facebook"), googleCode = credential("Google");
    Ok("LinkFacebookAccount", {{"AccessToken", fbToken}}, ticket);
    Ok("LinkGoogleAccount", {{"ServerAuthCode", googleCode}}, ticket);
    Ok("AndroidDevicePushNotificationRegistration", {{"DeviceToken", "push-token-secret-99"}}, ticket);
    // The service is closed before its files are read. The write-ahead log is searched along with
    // the database, since written pages may sit in either.
    service.reset();
    std::string bytes = backendtest::ReadFile(db) + backendtest::ReadFile(db + "-wal");
    // Without this check, empty input would let the searches below succeed without proving
    // anything.
    ASSERT_FALSE(bytes.empty());
    for (const std::string& secret : {ticket, device, fbToken, googleCode, std::string("push-token-secret-99")})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
}

// Players' data is the owner's only: the database file, its write-ahead log and shared memory.
TEST_F(ServiceTest, TheDatabaseFilesAreTheOwnersOnly) {
    backendtest::TempDir dir;
    const std::string db = dir.File("backend.db");
    Make(db);
    Login("device-modes");
    // The service stays open here, because the -wal and -shm files exist beside the database while
    // it is in use. The mask also covers the set-id and sticky bits, so the mode must be exactly
    // 0600.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        ASSERT_TRUE(std::filesystem::exists(db + suffix));
        EXPECT_EQ(std::filesystem::status(db + suffix).permissions() & std::filesystem::perms::mask,
                  std::filesystem::perms(0600));
    }
}

// The flags of the request choose the sections of the payload. A section set to false is left out
// altogether instead of being sent empty.
TEST_F(ServiceTest, LoginCanBringCombinedInfo) {
    json login = Login("device-1");
    std::string ticket = login["SessionTicket"];
    Ok("UpdateUserData", {{"Data", {{"Level", "3"}}}}, ticket);
    Answer a = Call("LoginWithAndroidDeviceID",
                    {{"TitleId", "CATWALK"},
                     {"AndroidDeviceId", "device-1"},
                     {"InfoRequestParameters",
                      {{"GetUserAccountInfo", true}, {"GetUserInventory", false}, {"GetUserVirtualCurrency", true},
                       {"GetUserData", true}, {"GetUserReadOnlyData", false}, {"GetCharacterInventories", false},
                       {"GetCharacterList", false}, {"GetTitleData", true}, {"GetPlayerStatistics", false},
                       {"GetPlayerProfile", true}, {"TitleDataKeys", {"Greeting"}}}}});
    ASSERT_EQ(a.status, 200) << a.body.dump();
    json payload = a.body["data"]["InfoResultPayload"];
    EXPECT_EQ(payload["TitleData"], json({{"Greeting", "hello"}}));
    EXPECT_EQ(payload["UserVirtualCurrency"], json({{"CZ", 0}, {"GM", 5}}));
    EXPECT_EQ(payload["UserData"]["Level"]["Value"], "3");
    // One UpdateUserData call was made, so the version has gone from 0 to 1.
    EXPECT_EQ(payload["UserDataVersion"], 1);
    EXPECT_EQ(payload["AccountInfo"]["PlayFabId"], login["PlayFabId"]);
    EXPECT_FALSE(payload.contains("UserInventory"));
}

// Eight threads work on one player. 8 * 50 = 400 gems are added while 400 purchases at 50 compete
// for 1000 coins, so exactly 1000 / 50 = 20 may succeed and 380 must be refused. A lost update or
// a double spend would shift these totals.
TEST_F(ServiceTest, ConcurrentWritersLoseNothing) {
    backendtest::TempDir dir;
    Make(dir.File("backend.db"));
    std::string ticket = Login("device-1")["SessionTicket"];
    Ok("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 1000}}, ticket);
    std::vector<std::thread> threads;
    std::atomic<int> bought{0}, refused{0}, added{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                Answer add = Call("AddUserVirtualCurrency", {{"VirtualCurrency", "GM"}, {"Amount", 1}}, ticket);
                if (add.status == 200) ++added;
                // An answer that is neither a success nor InsufficientFunds is counted nowhere, so
                // the totals below would fall short and reveal it.
                Answer buy = Call("PurchaseItem", {{"ItemId", "norm.item"}, {"VirtualCurrency", "CZ"}, {"Price", 50}}, ticket);
                if (buy.status == 200)
                    ++bought;
                else if (buy.body["error"] == "InsufficientFunds")
                    ++refused;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(added, 400);
    EXPECT_EQ(bought, 20);
    EXPECT_EQ(refused, 380);
    json inv = Ok("GetUserInventory", json::object(), ticket);
    EXPECT_EQ(inv["VirtualCurrency"]["CZ"], 0);
    // 5 from the start plus the 400 added.
    EXPECT_EQ(inv["VirtualCurrency"]["GM"], 405);
    EXPECT_EQ(inv["Inventory"].size(), 20u);
}

TEST_F(ServiceTest, AFailingWriteAmongConcurrentOnesUndoesOnlyItself) {
    backendtest::TempDir dir;
    // User data is limited to 1000 bytes in total. One value of 600 fits, but the two that even
    // players send together do not.
    Make(dir.File("backend.db"), 24, 1000);
    std::vector<std::string> tickets;
    for (int p = 0; p < 8; ++p) tickets.push_back(Login("device-" + std::to_string(p))["SessionTicket"]);
    std::string big(600, 'x');
    std::vector<std::thread> threads;
    std::atomic<int> unexpected{0};
    for (int p = 0; p < 8; ++p) {
        // p is captured by value because the loop changes it while the threads run. The other
        // captures outlive the threads, which are joined below.
        threads.emplace_back([&, p] {
            for (int i = 0; i < 50; ++i) {
                // Even players write more than their data may hold: the call fails after writing.
                json data = p % 2 == 0 ? json{{"a", big}, {"b", big}} : json{{"k", std::to_string(i)}};
                Answer a = Call("UpdateUserData", {{"Data", data}}, tickets[static_cast<size_t>(p)]);
                bool expected = p % 2 == 0 ? a.body["error"] == "TotalDataSizeExceeded" : a.status == 200;
                if (!expected) ++unexpected;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(unexpected, 0);
    // Even players must end as if they had never written, with version 0. Odd players must have
    // all 50 versions and the last value "49", as each player's writes come from one thread in
    // order. A rollback that took another player's write along would lower that count.
    for (int p = 0; p < 8; ++p) {
        json data = Ok("GetUserData", json::object(), tickets[static_cast<size_t>(p)]);
        if (p % 2 == 0) {
            EXPECT_TRUE(data["Data"].empty()) << p;
            EXPECT_EQ(data["DataVersion"], 0) << p;
        } else {
            EXPECT_EQ(data["Data"]["k"]["Value"], "49") << p;
            EXPECT_EQ(data["DataVersion"], 50) << p;
        }
    }
}

TEST_F(ServiceTest, AnUnopenableDatabaseAnswersServiceUnavailable) {
    eng::ScopedLogCapture log;
    backend::ServiceSettings s;
    s.databasePath = "/nonexistent-folder/for/sure/backend.db";
    backend::Service broken(s);
    EXPECT_FALSE(broken.IsReady());
    // The reply is 503 although the ticket is unknown too: a service without a database answers so
    // before it looks at the session.
    backend::Response r = broken.Handle("GetTitleData", "{}", "x");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(json::parse(r.body)["error"], "ServiceUnavailable");
    EXPECT_TRUE(log->ContainsPart("cannot open database"));
}

TEST_F(ServiceTest, EmptiesItsWriteAheadLogWhenItGoes) {
    backendtest::TempDir dir;
    std::string db = dir.File("backend.db");
    Make(db);
    std::string ticket = Login("device-1")["SessionTicket"];
    for (int i = 0; i < 50; ++i) Ok("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 1}}, ticket);
    // While the service is open its writes are in the log. After the reset the log must be gone or
    // empty, and the 50 read after reopening shows that its content reached the database file.
    EXPECT_GT(std::filesystem::file_size(db + "-wal"), 0u);
    service.reset();
    EXPECT_TRUE(!std::filesystem::exists(db + "-wal") || std::filesystem::file_size(db + "-wal") == 0);
    Make(db);
    EXPECT_EQ(Ok("GetUserInventory", json::object(), Login("device-1")["SessionTicket"])["VirtualCurrency"]["CZ"], 50);
}

}  // namespace
