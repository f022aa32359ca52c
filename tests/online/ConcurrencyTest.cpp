// Many game clients on one player over HTTP against a real catwalk-backend.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "online/HttpBackendClient.h"
#include "tests/online/BackendProcess.h"
#include "tests/online/ClientTestSupport.h"

namespace CM = ClientModels;
using backendtest::Await;
using C = BackendClient;

namespace {

class ConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(process.ok()) << process.errors();
        for (int i = 0; i < kClients; ++i) {
            HttpBackendSettings s;
            s.baseUrl = process.url();
            clients.push_back(std::make_unique<HttpBackendClient>(queue, s));
        }
        // Every client logs in as the same player (the same device id).
        for (auto& c : clients) {
            CM::LoginWithAndroidDeviceIDRequest r;
            r.TitleId = backendtest::kTitleId;
            r.AndroidDeviceId = "shared-device";
            r.CreateAccount = true;
            ASSERT_TRUE(Await(queue, *c, &C::LoginWithAndroidDeviceID, r).ok());
        }
    }

    static constexpr int kClients = 20;
    backendtest::BackendProcess process;
    eng::MainThreadQueue queue;
    std::vector<std::unique_ptr<HttpBackendClient>> clients;
};

TEST_F(ConcurrencyTest, TwentyClientsChangingOneBalanceLoseNoUpdate) {
    constexpr int kCallsPerClient = 200;
    int answered = 0, failed = 0;
    // Each client alternates +7 and -3, adding first, so no prefix of any client's calls can
    // take the balance below zero, whatever the interleaving.
    for (auto& c : clients) {
        for (int i = 0; i < kCallsPerClient; ++i) {
            auto onResult = [&](const CM::ModifyUserVirtualCurrencyResult&) { ++answered; };
            auto onError = [&](const CM::BackendError&) {
                ++answered;
                ++failed;
            };
            if (i % 2 == 0)
                c->AddUserVirtualCurrency({"CZ", 7, {}}, onResult, onError);
            else
                c->SubtractUserVirtualCurrency({"CZ", 3, {}}, onResult, onError);
        }
    }
    ASSERT_TRUE(backendtest::DrainUntil(queue, [&] { return answered == kClients * kCallsPerClient; },
                                        std::chrono::seconds(120)));
    EXPECT_EQ(failed, 0);
    auto inv = Await(queue, *clients[0], &C::GetUserInventory, CM::GetUserInventoryRequest{});
    ASSERT_TRUE(inv.ok());
    EXPECT_EQ(inv.result->VirtualCurrency.at("CZ"), kClients * (kCallsPerClient / 2) * (7 - 3));
}

TEST_F(ConcurrencyTest, ConcurrentPurchasesNeverSpendTheSameCoinzTwice) {
    ASSERT_TRUE(Await(queue, *clients[0], &C::AddUserVirtualCurrency, CM::AddUserVirtualCurrencyRequest{"CZ", 250, {}}).ok());
    int bought = 0, refused = 0, other = 0;
    for (auto& c : clients) {
        for (int i = 0; i < 3; ++i) {
            CM::PurchaseItemRequest r;
            r.ItemId = "norm.item";
            r.VirtualCurrency = "CZ";
            r.Price = 50;
            c->PurchaseItem(
                r, [&](const CM::PurchaseItemResult&) { ++bought; },
                [&](const CM::BackendError& e) { ++(e.Error == "InsufficientFunds" ? refused : other); });
        }
    }
    ASSERT_TRUE(backendtest::DrainUntil(queue, [&] { return bought + refused + other == kClients * 3; },
                                        std::chrono::seconds(60)));
    EXPECT_EQ(bought, 5);
    EXPECT_EQ(refused, kClients * 3 - 5);
    EXPECT_EQ(other, 0);
    auto inv = Await(queue, *clients[0], &C::GetUserInventory, CM::GetUserInventoryRequest{});
    ASSERT_TRUE(inv.ok());
    EXPECT_EQ(inv.result->VirtualCurrency.at("CZ"), 0);
    EXPECT_EQ(inv.result->Inventory.size(), 5u);
}

}  // namespace
