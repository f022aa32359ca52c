#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/FacebookClient.h"
#include "engine/platform/InAppPurchases.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/PushMessaging.h"
#include "engine/platform/RewardedVideoAds.h"
#include "engine/platform/SocialSignIn.h"

using namespace eng;

TEST(DesktopServices, AnswersWaitForTheMainLoopAndDieWithTheirService) {
    MainThreadQueue queue;
    std::vector<std::string> placements;
    {
        DesktopRewardedVideoAds ads(&queue);
        ads.onRewardedVideoRewarded += [&](const AdPlacement& p) { placements.push_back(p.name); };
        ads.Init("85460dcd", {AdUnit::RewardedVideo});
        ASSERT_TRUE(ads.IsRewardedVideoAvailable());
        ads.ShowRewardedVideo("BonusLevel");
        EXPECT_TRUE(placements.empty());  // not inside the call
        queue.Drain();
        EXPECT_EQ(placements, std::vector<std::string>{"BonusLevel"});
        queue.Drain();
        EXPECT_EQ(placements.size(), 1u);  // exactly once

        ads.SetGrantsRewards(false);  // closed early: nothing comes back
        ads.ShowRewardedVideo("ContinueWithAd");
        queue.Drain();
        EXPECT_EQ(placements.size(), 1u);

        ads.SetGrantsRewards(true);
        ads.ShowRewardedVideo("WorldTourBonusLevel");
    }
    queue.Drain();  // the service is gone: its pending answer is dropped, not run on freed memory
    EXPECT_EQ(placements.size(), 1u);
}

TEST(DesktopServices, PurchasesFailWithTheStoresReasons) {
    struct Listener : StoreListener {
        StoreController* controller = nullptr;
        std::vector<std::string> failures;
        void OnInitialized(StoreController* c) override { controller = c; }
        void OnInitializeFailed(InitializationFailureReason) override { failures.push_back("init"); }
        PurchaseProcessingResult ProcessPurchase(const Product*) override { return PurchaseProcessingResult::Complete; }
        void OnPurchaseFailed(const Product* p, PurchaseFailureReason r) override {
            failures.push_back(p->storeSpecificId + " " + ToString(r));
        }
    } listener;
    MainThreadQueue queue;
    DesktopInAppPurchases store(&queue);
    PurchaseConfiguration config;
    config.AddProduct("coinz.tier.0", ProductType::Consumable);
    store.Initialize(&listener, config);
    EXPECT_EQ(listener.controller, nullptr);
    queue.Drain();
    ASSERT_NE(listener.controller, nullptr);
    listener.controller->InitiatePurchase("coinz.tier.0");
    listener.controller->InitiatePurchase("coinz.tier.9");
    queue.Drain();
    EXPECT_EQ(listener.failures,
              (std::vector<std::string>{"coinz.tier.0 PurchasingUnavailable", "coinz.tier.9 ProductUnavailable"}));
}

TEST(DesktopServices, SignInsFailWithoutASimulatedAccountAndSecretsStayOutOfTheLog) {
    ScopedLogCapture log;
    PlayGamesConfig config;
    config.requestEmail = true;
    config.requestServerAuthCode = true;

    DesktopSocialSignIn google;
    google.Initialize(config);
    bool answer = true;
    google.Authenticate([&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
    EXPECT_EQ(google.GetServerAuthCode(), "");

    google.SimulateAccount({"Ana", "ana@example.com", "auth-code-secret"});
    google.SetDebugLogging(true);
    google.Authenticate([&](bool ok) { answer = ok; });
    EXPECT_TRUE(answer);
    EXPECT_EQ(google.GetServerAuthCode(), "auth-code-secret");
    EXPECT_EQ(google.UserDisplayName(), "Ana");
    EXPECT_EQ(google.UserEmail(), "ana@example.com");

    DesktopFacebookClient facebook;
    std::optional<FacebookLoginResult> login;
    facebook.LogInWithReadPermissions({"public_profile"}, [&](const auto& r) { login = r; });
    ASSERT_TRUE(login.has_value());
    EXPECT_FALSE(login->error.empty());
    EXPECT_FALSE(facebook.IsLoggedIn());

    facebook.SimulateUser({"fb-token-secret", {{"id", "7"}, {"name", "Ana"}}});
    facebook.LogInWithReadPermissions({"public_profile", "email"}, [&](const auto& r) { login = r; });
    EXPECT_EQ(login->error, "");
    ASSERT_TRUE(facebook.CurrentAccessToken().has_value());
    EXPECT_EQ(facebook.CurrentAccessToken()->tokenString, "fb-token-secret");
    EXPECT_EQ(facebook.CurrentAccessToken()->permissions, (std::vector<std::string>{"public_profile", "email"}));
    FacebookGraphResult graph;
    facebook.GraphQuery("/me?fields=id,name,email", FacebookHttpMethod::Get, {}, [&](const auto& r) { graph = r; });
    EXPECT_FALSE(graph.error.has_value());
    EXPECT_EQ(graph.fields.at("name"), "Ana");

    DesktopPushMessaging push;
    std::string token;
    push.onTokenReceived += [&](const std::string& t) { token = t; };
    push.DeliverToken("push-token-secret");
    EXPECT_EQ(token, "push-token-secret");

    for (const char* secret : {"auth-code-secret", "fb-token-secret", "push-token-secret"})
        EXPECT_FALSE(log->ContainsPart(secret)) << secret;
}

TEST(DesktopServices, NotificationsAreKeptAndLogged) {
    ScopedLogCapture log;
    DesktopLocalNotifications notes;
    notes.RegisterChannel({"zv_channel", "Zavelle Channel", "Zavelle Notifications"});
    notes.RegisterChannel({"zv_channel", "Renamed", ""});
    notes.Schedule({"zv_channel", "Bonus ready", "London awaits", DateTime(DateTime::UnixEpochTicks + 1735065000LL * DateTime::TicksPerSecond), "coins"});
    ASSERT_EQ(notes.Channels().size(), 1u);
    EXPECT_EQ(notes.Channels()[0].name, "Renamed");
    ASSERT_EQ(notes.Scheduled().size(), 1u);
    EXPECT_EQ(notes.Scheduled()[0].soundName, "coins");
    EXPECT_TRUE(log->Contains("LocalNotifications: \"Bonus ready\" on channel zv_channel would show at 2024-12-24 18:30:00"));
}
