// Many game clients over HTTP against a real catwalk-backend, on shared and separate players:
// every grant, deduction and purchase is counted exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Text.h"
#include "online/HttpBackendClient.h"
#include "tests/online/BackendProcess.h"
#include "tests/online/ClientTestSupport.h"

namespace CM = ClientModels;
using backendtest::AddCoinz;
using backendtest::Await;
using backendtest::PurchaseNormItem;
using backendtest::SubtractCoinz;
using C = BackendClient;

namespace {

// The clients of a test share one server process and one queue. Members are destroyed in reverse
// order, so clients_ goes before the queue its clients were given and before the server they talk
// to; keep process and queue declared above it.
class ConcurrencyTest : public ::testing::Test {
protected:
    // Clients [0, kShared) log in as one player; each of the others as a player of its own.
    void LogIn(int clients, int shared) {
        // ASSERT_TRUE returns from the function it stands in, so LogIn has to return void.
        ASSERT_TRUE(process.ok()) << process.errors();
        for (int i = 0; i < clients; ++i) {
            HttpBackendSettings s;
            s.baseUrl = process.url();
            auto client = std::make_unique<HttpBackendClient>(queue, s);
            CM::LoginWithAndroidDeviceIDRequest r;
            r.TitleId = backendtest::kTitleId;
            // With LogIn(50, 25), clients 0 to 24 send the same device id and clients 25 to 49
            // send one each, which makes 26 players.
            r.AndroidDeviceId = i < shared ? std::string("shared-device") : eng::Cat("own-device-", i);
            r.CreateAccount = true;
            // Each login is answered before the next begins, so players[i] is the player of
            // clients_[i] and no two logins race to create the shared account.
            auto login = Await(queue, *client, &C::LoginWithAndroidDeviceID, r);
            ASSERT_TRUE(login.ok());
            players.push_back(login.result->PlayFabId);
            clients_.push_back(std::move(client));
        }
    }

    backendtest::BackendProcess process;
    eng::MainThreadQueue queue;
    std::vector<std::unique_ptr<HttpBackendClient>> clients_;
    std::vector<std::string> players;  // per client
};

TEST_F(ConcurrencyTest, FiftyClientsMixingCurrencyAndPurchasesKeepExactBalances) {
    constexpr int kClients = 50, kShared = 25, kCallsPerClient = 1000;
    constexpr int kAdd = 7, kSubtract = 3, kPrice = 50;  // norm.item's catalog price
    LogIn(kClients, kShared);
    struct Tally {
        int64_t added = 0, subtracted = 0, bought = 0, refused = 0, other = 0;
    };
    std::map<std::string, Tally> tally;  // per player; callbacks run on this thread
    int answered = 0;
    std::string firstOther;
    for (int c = 0; c < kClients; ++c) {
        // Several clients may point at the same tally. The pointer stays good while later clients
        // add keys, because a std::map does not move its elements.
        Tally* t = &tally[players[static_cast<size_t>(c)]];
        HttpBackendClient& client = *clients_[static_cast<size_t>(c)];
        // t is copied, since callbacks can run after this iteration has ended; answered and
        // firstOther are referenced, as they live until the test is over.
        auto refusedOr = [t, &answered, &firstOther](const CM::BackendError& e) {
            ++answered;
            // Too little money is an expected answer here. Other errors are counted apart, and the
            // first one's text is kept to explain a failed check.
            ++(e.Error == "InsufficientFunds" ? t->refused : t->other);
            if (e.Error != "InsufficientFunds" && firstOther.empty()) firstOther = e.Error + ": " + e.ErrorMessage;
        };
        for (int i = 0; i < kCallsPerClient; ++i) {
            // Per client this makes 500 additions (3500), 250 subtractions (750) and 250 purchases
            // at 50. If every subtraction succeeds, 2750 is left, enough for 55 purchases, so
            // refusals are sure to come.
            if (i % 4 < 2) {
                client.AddUserVirtualCurrency(
                    AddCoinz(kAdd),
                    [t, &answered](const CM::ModifyUserVirtualCurrencyResult&) {
                        ++answered;
                        t->added += kAdd;
                    },
                    refusedOr);
            } else if (i % 4 == 2) {
                client.SubtractUserVirtualCurrency(
                    SubtractCoinz(kSubtract),
                    [t, &answered](const CM::ModifyUserVirtualCurrencyResult&) {
                        ++answered;
                        t->subtracted += kSubtract;
                    },
                    refusedOr);
            } else {
                client.PurchaseItem(
                    PurchaseNormItem(),
                    [t, &answered](const CM::PurchaseItemResult&) {
                        ++answered;
                        ++t->bought;
                    },
                    refusedOr);
            }
        }
    }
    // Waits for 50 * 1000 = 50000 answers, successes and errors alike; a single lost answer ends
    // in the time-out.
    ASSERT_TRUE(backendtest::DrainUntil(queue, [&] { return answered == kClients * kCallsPerClient; },
                                        std::chrono::seconds(240)));
    // The 25 sharing clients count as one player: 50 - 25 + 1 = 26.
    ASSERT_EQ(tally.size(), static_cast<size_t>(kClients - kShared + 1));
    for (const auto& [player, t] : tally) {
        SCOPED_TRACE(player);
        EXPECT_EQ(t.other, 0) << firstOther;
        // The server's books match the answers exactly: nothing lost, nothing spent twice.
        size_t client = static_cast<size_t>(std::find(players.begin(), players.end(), player) - players.begin());
        // Any client of the player can ask. For the shared player the search finds index 0, its
        // first client.
        auto inv = Await(queue, *clients_[client], &C::GetUserInventory, CM::GetUserInventoryRequest{});
        ASSERT_TRUE(inv.ok());
        // For example, 3500 added, 750 subtracted and 55 bought must leave 3500 - 750 - 55 * 50 =
        // 0. A refused call adds to none of these sums, so it must not have changed the balance.
        EXPECT_EQ(inv.result->VirtualCurrency.at("CZ"), t.added - t.subtracted - t.bought * kPrice);
        EXPECT_EQ(static_cast<int64_t>(inv.result->Inventory.size()), t.bought);
        // Without a purchase the two checks above would say nothing about buying.
        EXPECT_GT(t.bought, 0);
    }
    // The shared player saw its clients' calls interleave, and some purchases found too little.
    EXPECT_GT(tally[players[0]].refused, 0);
}

TEST_F(ConcurrencyTest, ConcurrentPurchasesNeverSpendTheSameCoinzTwice) {
    constexpr int kClients = 50;
    LogIn(kClients, kClients);
    // 250 pays for exactly five items at 50, while the 50 clients ask for 150. The grant is
    // awaited first, so each purchase finds the money in place or already spent.
    ASSERT_TRUE(Await(queue, *clients_[0], &C::AddUserVirtualCurrency, AddCoinz(250)).ok());
    int bought = 0, refused = 0, other = 0;
    for (auto& c : clients_) {
        for (int i = 0; i < 3; ++i) {
            // Nothing is awaited between purchases, so many can be under way at once on the one
            // balance.
            c->PurchaseItem(
                PurchaseNormItem(), [&](const CM::PurchaseItemResult&) { ++bought; },
                [&](const CM::BackendError& e) { ++(e.Error == "InsufficientFunds" ? refused : other); });
        }
    }
    ASSERT_TRUE(backendtest::DrainUntil(queue, [&] { return bought + refused + other == kClients * 3; },
                                        std::chrono::seconds(60)));
    EXPECT_EQ(bought, 5);
    // The other 145 must be told that the money is short; another kind of error does not count as
    // a refusal.
    EXPECT_EQ(refused, kClients * 3 - 5);
    EXPECT_EQ(other, 0);
    auto inv = Await(queue, *clients_[0], &C::GetUserInventory, CM::GetUserInventoryRequest{});
    ASSERT_TRUE(inv.ok());
    EXPECT_EQ(inv.result->VirtualCurrency.at("CZ"), 0);
    EXPECT_EQ(inv.result->Inventory.size(), 5u);
}

}  // namespace
