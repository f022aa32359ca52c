// Loading and reloading the seed folder.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/Service.h"
#include "engine/core/Log.h"
#include "tests/backend/BackendTestSupport.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Runs a service inside the test process on a copied seed folder, edits the files and reads the
// effect through the same JSON calls a client makes. SetUp logs in once and keeps the session
// ticket, which Data then sends with each call. A changed file has no effect until
// ReloadSeedIfChanged is called, so the tests write first, reload next and query last. The final
// test stands apart from the fixture and loads the game's own content.
class SeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        seed = dir.path() / "seed";
        // The tests rewrite and delete seed files, so they work on a copy, which must exist before
        // the service is constructed.
        backendtest::CopySeed(seed);
        backend::ServiceSettings s;
        s.databasePath = database.location();
        s.contentDir = seed;
        service = std::make_unique<backend::Service>(s);
        // A fatal failure here also keeps the test body from running, so no test uses a service
        // that did not start.
        ASSERT_TRUE(service->IsReady());
        backend::Response r = service->Handle(
            "LoginWithAndroidDeviceID", R"({"TitleId":"CATWALK","AndroidDeviceId":"d","CreateAccount":true})", {});
        ticket = json::parse(r.body)["data"]["SessionTicket"];
    }

    // The status check does not stop the test. An error object without "data" comes back as JSON
    // null, and the caller's own expectations then fail too.
    json Data(std::string_view call, const json& body = json::object()) {
        backend::Response r = service->Handle(call, body.dump(), ticket);
        EXPECT_EQ(r.status, 200) << r.body;
        return json::parse(r.body)["data"];
    }

    // Members are destroyed in reverse order, so the service goes before the database and the
    // folder whose paths it was given.
    backendtest::TempDir dir;
    backendtest::TestDatabase database{backendtest::TestDatabase::Lasting};
    fs::path seed;
    std::unique_ptr<backend::Service> service;
    std::string ticket;
};

TEST_F(SeedTest, ReloadsOnlyWhenTheFolderChanges) {
    EXPECT_FALSE(service->ReloadSeedIfChanged());
    backendtest::WriteFile(seed / "title_data/Greeting.txt", "good evening\n");
    backendtest::WriteFile(seed / "title_data/TitleDataVersion.txt", "8\n");
    EXPECT_TRUE(service->ReloadSeedIfChanged());
    json data = Data("GetTitleData")["Data"];
    // The file ends in a line break that is not part of the served value.
    EXPECT_EQ(data["Greeting"], "good evening");
    EXPECT_EQ(data["TitleDataVersion"], "8");
    // The value is a string holding JSON text, not a nested object, and it comes through with its
    // spacing unchanged.
    EXPECT_EQ(data["LevelData"], R"({"Speed": 1.5})");
    // A reload that succeeded becomes the new state to compare with, so the same files do not load
    // twice.
    EXPECT_FALSE(service->ReloadSeedIfChanged());
    // Removing a key file removes the key.
    fs::remove(seed / "title_data/Greeting.txt");
    EXPECT_TRUE(service->ReloadSeedIfChanged());
    EXPECT_FALSE(Data("GetTitleData")["Data"].contains("Greeting"));
}

TEST_F(SeedTest, WarnsWhenTitleDataChangesWithoutANewVersion) {
    eng::ScopedLogCapture log;
    backendtest::WriteFile(seed / "title_data/Greeting.txt", "changed\n");
    // The missing version change is only a warning: the new data is still taken.
    EXPECT_TRUE(service->ReloadSeedIfChanged());
    EXPECT_TRUE(log->ContainsPart("TitleDataVersion is still \"7\""));
}

TEST_F(SeedTest, AFaultySeedIsRefusedAndTheOldDataStays) {
    struct Case {
        const char* file;
        const char* content;
        const char* reason;
    } cases[] = {
        {"catalog.json", "{\"CatalogVersion\": \"Main\", \"Catalog\": [", "catalog.json"},
        {"catalog.json", R"({"CatalogVersion":"Main","Catalog":[{"ItemId":"a"},{"ItemId":"a"}]})", "given twice"},
        {"catalog.json", R"({"CatalogVersion":"Main","Catalog":[{"ItemId":"a","VirtualCurrencyPrices":{"CZ":-1}}]})",
         "VirtualCurrencyPrices"},
        {"stores.json", R"({"Stores":[{"StoreId":"S","Store":[{"ItemId":"missing"}]}]})", "not in the catalog"},
        {"title.json", R"({"VirtualCurrencies":[{"CurrencyCode":"RM"}]})", "currency code"},
        {"rivals.json", R"({"Rivals":[{"PlayFabId":"short","DisplayName":"x"}]})", "16 hex digits"},
    };
    for (const auto& c : cases) {
        // Kept so that the file can be put back after the case. Otherwise its fault would still be
        // there for the next case and could hide that one's reason.
        std::string original = backendtest::ReadFile(seed / c.file);
        eng::ScopedLogCapture log;
        backendtest::WriteFile(seed / c.file, c.content);
        // False also means that nothing changed, so the log lines checked next are what prove the
        // seed was read and refused.
        EXPECT_FALSE(service->ReloadSeedIfChanged()) << c.reason;
        EXPECT_TRUE(log->ContainsPart("seed refused")) << c.reason;
        EXPECT_TRUE(log->ContainsPart(c.reason)) << c.reason;
        // Six items and two store entries are the copied seed's counts, so even a faulty catalog
        // must not replace part of the data.
        EXPECT_EQ(Data("GetCatalogItems")["Catalog"].size(), 6u) << c.reason;
        EXPECT_EQ(Data("GetStoreItems", {{"StoreId", "ClothingStore"}})["Store"].size(), 2u) << c.reason;
        backendtest::WriteFile(seed / c.file, original);
    }
}

TEST_F(SeedTest, RivalsDroppedFromTheSeedLeaveTheLeaderboard) {
    json rivals = json::parse(backendtest::ReadFile(seed / "rivals.json"));
    rivals["Rivals"].erase(0);  // Rival One, the leader
    backendtest::WriteFile(seed / "rivals.json", rivals.dump());
    EXPECT_TRUE(service->ReloadSeedIfChanged());
    json board = Data("GetLeaderboardAroundPlayer", {{"StatisticName", "Followers"}})["Leaderboard"];
    ASSERT_EQ(board.size(), 3u);
    // Index 0 is the top place. The rival's stored score has to go as well, or the old leader
    // would still stand there.
    EXPECT_EQ(board[0]["DisplayName"], "Rival Two");
}

TEST_F(SeedTest, PlayerDataSurvivesAReload) {
    // The JSON library reads a list of pairs that start with a string as an object, so this sends
    // {"Data":{"k":"v"}}.
    Data("UpdateUserData", {{"Data", {{"k", "v"}}}});
    Data("AddUserVirtualCurrency", {{"VirtualCurrency", "CZ"}, {"Amount", 7}});
    backendtest::WriteFile(seed / "title_data/TitleDataVersion.txt", "9\n");
    EXPECT_TRUE(service->ReloadSeedIfChanged());
    EXPECT_EQ(Data("GetUserData")["Data"]["k"]["Value"], "v");
    // Exactly 7: the reload neither resets the balance nor adds to it.
    EXPECT_EQ(Data("GetUserInventory")["VirtualCurrency"]["CZ"], 7);
}

TEST(GameSeed, TheGamesOwnSeedLoadsCleanly) {
    // The capture has to start before the service is constructed, since the seed is loaded by the
    // time IsReady is asked.
    eng::ScopedLogCapture log;
    backend::ServiceSettings s;
    s.contentDir = fs::path(CATWALK_SOURCE_DIR) / "content/backend";
    backend::Service service(s);
    ASSERT_TRUE(service.IsReady());
    // Warnings are let through, and only lines at Error level fail the test.
    for (const auto& line : log->Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    backend::Response r = service.Handle(
        "LoginWithAndroidDeviceID", R"({"TitleId":"CATWALK","AndroidDeviceId":"d","CreateAccount":true})", {});
    std::string ticket = json::parse(r.body)["data"]["SessionTicket"];
    auto data = [&](std::string_view call, const json& body) {
        return json::parse(service.Handle(call, body.dump(), ticket).body)["data"];
    };
    json title = data("GetTitleData", json::object())["Data"];
    EXPECT_TRUE(title.contains("TitleDataVersion"));
    EXPECT_GT(title.size(), 1u);  // a version-check answer must be told from a full one
    for (const char* store : {"ClothingStore", "CoinzStore"})
        EXPECT_FALSE(data("GetStoreItems", {{"StoreId", store}})["Store"].empty()) << store;
    // A few dozen rivals keep the leaderboards alive.
    EXPECT_GE(data("GetLeaderboardAroundPlayer", {{"StatisticName", "Followers"}, {"MaxResultsCount", 100}})["Leaderboard"].size(),
              24u);
}

}  // namespace
