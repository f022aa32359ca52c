// Player data, statistics, leaderboards, Coinz and items on the local back-end: what the wrapper
// makes of its answers, and whole game sessions on one device that keep the balance, the items
// bought and the larger follower total from one start to the next.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Culture.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/online/WrapperTestSupport.h"

#ifdef CATWALK_HAS_GAME_FIXTURE
#include "game/SaveGame.h"
#include "tests/support/GameFixture.h"
#endif

using namespace wrappertest;

namespace {

TEST(WrapperServerData, AnEmptyInventoryStillReportsTheZeroBalance) {
    WrapperRig rig;
    ASSERT_TRUE(rig.Login());
    rig.scripted().Answer("GetUserInventory", Ok(R"({"Inventory":[],"VirtualCurrency":{"CZ":0}})"));
    int raised = 0;
    rig.pf->onUserInventoryResult.Subscribe([&](const InventoryMap& items, const CurrencyBalanceMap& balances) {
        ++raised;
        EXPECT_TRUE(items.empty());
        EXPECT_EQ(balances, (CurrencyBalanceMap{{"CZ", 0}}));
    });
    rig.pf->DoRequestUserInventory();
    rig.Step();
    EXPECT_EQ(raised, 1);
}

TEST(WrapperServerData, AnIntegerStatisticGoesOutAsItIs) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    ASSERT_TRUE(rig.Login());
    rig.scripted().ClearCalls();
    rig.scripted().Answer("UpdatePlayerStatistics", Ok());
    rig.pf->UpdateStatisticInt("LastLocationCompleted", 2);
    const auto calls = rig.scripted().CallsNamed("UpdatePlayerStatistics");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(WithoutOperationId(calls[0].body),
              nlohmann::json::parse(R"({"Statistics":[{"StatisticName":"LastLocationCompleted","Value":2}]})"));
    rig.Step();
    EXPECT_TRUE(log->Contains("UpdateStatisticInt statName=LastLocationCompleted count=2"));
    EXPECT_TRUE(log->Contains("User statistics updated"));
}

// The test seed: rival "AAAA000000000001" (Followers 500) is every Facebook user's friend,
// rival "AAAA000000000002" (300) has no Facebook account.
TEST(WrapperServerData, TheFriendsBoardComesFromFacebookLinksAndNamesTheNamelessByAccountId) {
    eng::ScopedLogCapture log;
    auto service = SeededService();
    ASSERT_TRUE(service->IsReady());
    WrapperRig rig(Local(*service));
    std::string me;
    rig.pf->onLoginSuccess.Subscribe([&](bool, const std::string& id, const std::optional<eng::DateTime>&) { me = id; });
    ASSERT_TRUE(rig.Login());
    rig.pf->UpdateLeaderboardScore("Followers", 400.7);  // no display name yet

    std::vector<LeaderboardPage> all, friends;
    rig.pf->onGotLeaderboardAroundPlayer.Subscribe([&](const std::string&, const LeaderboardPage& p) { all.push_back(p); });
    rig.pf->onGotFriendLeaderboardAroundPlayer.Subscribe([&](const std::string&, const LeaderboardPage& p) { friends.push_back(p); });
    auto findRow = [](const LeaderboardPage& page, const std::string& account) -> const LeaderboardEntry* {
        for (const LeaderboardEntry& row : page)
            if (row.at("AccountID") == account) return &row;
        return nullptr;
    };

    // Without a Facebook link the friends' board holds the player alone.
    rig.pf->GetFriendLeaderboardAroundPlayer("Followers", 10);
    ASSERT_TRUE(rig.StepUntil([&] { return !friends.empty(); })) << AllLines(*log);
    ASSERT_EQ(friends[0].size(), 1u);
    EXPECT_EQ(friends[0][0], (LeaderboardEntry{{"Position", "1"}, {"DisplayName", me}, {"Value", "400"}, {"AccountID", me}}));

    // Zoe logs in to the desktop's Facebook, whose token the back-end issues.
    rig.facebook.SetAsk([](const eng::SignInQuestion&, auto answer) { answer(eng::SignInAnswer{"Zoe", "zoe@example.com"}); });
    rig.facebook.SetIssue([&](eng::SignInKind kind, const eng::SignInAnswer& who, auto done) {
        rig.pf->IssueDesktopSignIn(kind, who, std::move(done));
    });
    int linked = 0;
    rig.pf->onLinkFacebookAccount.Subscribe([&] { ++linked; });
    rig.pf->LinkFacebookAccount();
    ASSERT_TRUE(rig.StepUntil([&] { return linked == 1; })) << AllLines(*log);

    rig.pf->GetFriendLeaderboardAroundPlayer("Followers", 10);
    rig.pf->GetLeaderboardAroundPlayer("Followers", 10);
    ASSERT_TRUE(rig.StepUntil([&] { return friends.size() == 2 && all.size() == 1; })) << AllLines(*log);
    const LeaderboardPage& page = friends[1];
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0], (LeaderboardEntry{{"Position", "1"}, {"DisplayName", "Rival One"}, {"Value", "500"},
                                         {"AccountID", "AAAA000000000001"}}));
    EXPECT_EQ(page[1].at("DisplayName"), me);
    EXPECT_EQ(page[1].at("Position"), "2");
    EXPECT_EQ(findRow(page, "AAAA000000000002"), nullptr);  // not a Facebook friend
    EXPECT_TRUE(log->Contains("[LEADERBOARD=Followers] #1 " + me + " 400"));

    // The all-players board leaves the same player's name empty.
    const LeaderboardEntry* mine = findRow(all[0], me);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->at("DisplayName"), "");
    EXPECT_NE(findRow(all[0], "AAAA000000000002"), nullptr);
}

#ifdef CATWALK_HAS_GAME_FIXTURE

// One device that plays several sessions against the embedded back-end: the back-end database,
// the device id and the preference store are files that outlive each session.
struct Phone {
    backendtest::TempDir dir;

    struct Session {
        std::unique_ptr<backend::Service> service;
        std::unique_ptr<eng::Device> device;
        std::unique_ptr<eng::PreferenceStore> prefs;
        std::unique_ptr<GameFixture> game;

        GameController& gc() { return game->gc(); }
        PlayFabWrappers& pf() { return *game->main().playfab; }
        bool Until(const std::function<bool()>& pred, int frames = 600) { return game->StepUntil(pred, frames); }
    };

    std::unique_ptr<Session> Start() {
        auto s = std::make_unique<Session>();
        backend::ServiceSettings settings;
        settings.databasePath = dir.File("backend.db");
        settings.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
        s->service = std::make_unique<backend::Service>(settings);
        s->device = std::make_unique<eng::Device>(dir.path());
        s->prefs = eng::PreferenceStore::Open(dir.File("preferences.db"));
        GameFixtureOptions options;
        options.device = s->device.get();
        options.preferences = s->prefs.get();
        options.makeBackend = Local(*s->service);
        s->game = std::make_unique<GameFixture>(std::move(options));
        return s;
    }
};

// Logged in, with the stores, the inventory and the stored data merged.
bool Synced(Phone::Session& s) {
    bool merged = false;
    bool ok = s.Until([&] {
        merged = merged || s.game->log().Contains("SyncPlayerData");
        const GameController& gc = s.gc();
        return merged && gc.playerData.inventory.has_value() && gc.storeContents.count("ClothingStore") > 0;
    });
    return ok;
}

TEST(ServerDataSessions, CoinzEarnedAndAnItemBoughtAreThereInTheNextSessionAndFollowersOnlyGrow) {
    Phone phone;
    std::string itemId;
    int32_t price = 0;
    std::string account;
    {
        auto s = phone.Start();
        ASSERT_TRUE(Synced(*s)) << AllLines(s->game->log());
        GameController& gc = s->gc();
        account = gc.playerData.accountID;
        EXPECT_EQ(gc.playerData.coins, 0);
        EXPECT_TRUE(gc.playerData.inventory->empty());

        // Coinz earned in play: the local balance first, then the grant on the server.
        gc.playerData.coins += 500;
        s->pf().AddVirtualCurrency(ClothingCatalog::COINZ_CURRENCY, 500);
        ASSERT_TRUE(s->Until([&] { return s->prefs->GetInt("Coins") == 500; }));

        // Any clothing-store item with a Coinz price the balance covers.
        for (const auto& [id, fields] : gc.storeContents.at("ClothingStore")) {
            auto cost = fields.find("Cost");
            if (cost == fields.end()) continue;
            auto value = eng::Culture::ParseIntGrouped(cost->second);
            if (value && *value > 0 && *value <= 500) {
                itemId = id;
                price = *value;
                break;
            }
        }
        ASSERT_FALSE(itemId.empty()) << "no affordable item in the clothing store";
        s->pf().PurchaseItem(itemId, ClothingCatalog::CLOTHING_STORE_ID, ClothingCatalog::COINZ_CURRENCY, price);
        ASSERT_TRUE(s->Until([&] { return gc.playerData.inventory->count(itemId) > 0; })) << AllLines(s->game->log());
        EXPECT_EQ(gc.playerData.coins, 500 - price);
        EXPECT_EQ(s->prefs->GetInt("Coins"), 500 - price);

        // A full save, locally and to the server.
        gc.playerData.followers = 800;
        int written = 0;
        s->pf().onUpdateUserData.Subscribe([&](uint32_t) { ++written; });
        s->game->main().saveGame->Save(true, true, true);
        ASSERT_TRUE(s->Until([&] { return written == 1; })) << AllLines(s->game->log());
    }
    {
        // The device's copy of the balance goes wrong in between; the server's is the one that counts.
        auto prefs = eng::PreferenceStore::Open(phone.dir.File("preferences.db"));
        ASSERT_EQ(prefs->GetInt("Coins"), 500 - price);
        prefs->SetInt("Coins", 9999);
    }
    {
        // The same device again: same account; the server's balance and items.
        auto s = phone.Start();
        ASSERT_TRUE(Synced(*s)) << AllLines(s->game->log());
        GameController& gc = s->gc();
        EXPECT_EQ(gc.playerData.accountID, account);
        EXPECT_EQ(gc.playerData.coins, 500 - price);
        EXPECT_EQ(*gc.playerData.inventory, (InventoryMap{{itemId, 1}}));
        EXPECT_EQ(gc.playerData.followers, 800);
        EXPECT_TRUE(s->game->log().ContainsPart("Comparing key=Followers value=800 "));

        // Something else writes a smaller follower total to the server later on.
        int written = 0;
        s->pf().onUpdateUserData.Subscribe([&](uint32_t) { ++written; });
        s->pf().DoUpdateUserData({{"Followers", "500"}});
        ASSERT_TRUE(s->Until([&] { return written == 1; }));
    }
    {
        auto s = phone.Start();
        ASSERT_TRUE(Synced(*s)) << AllLines(s->game->log());
        EXPECT_TRUE(s->game->log().ContainsPart("Comparing key=Followers value=500 ")) << AllLines(s->game->log());
        EXPECT_EQ(s->gc().playerData.followers, 800);
        EXPECT_EQ(s->prefs->GetString("Followers"), "800");
        EXPECT_EQ(s->gc().playerData.coins, 500 - price);
    }
}

#endif

}  // namespace
