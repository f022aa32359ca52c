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

TEST(DesktopServices, SignInsFailWithoutASimulatedAccountAndSecretsStayOutOfTheLog) {
    ScopedLogCapture log;
    PlayGamesConfig config;
    config.requestEmail = true;
    config.requestServerAuthCode = true;

    DesktopSocialSignIn google;
    google.Initialize(config);
    // Starts as the opposite of what is expected, so a callback that never ran would fail the
    // check.
    bool answer = true;
    google.Authenticate([&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
    EXPECT_EQ(google.GetServerAuthCode(), "");

    google.SimulateAccount({"Ana", "ana@example.com", "auth-code-secret"});
    // Debug logging is on for the sign-in that handles the auth code, when a leak into the log is
    // most likely.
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
    // The token carries the permissions asked for in this call, in the same order.
    facebook.LogInWithReadPermissions({"public_profile", "email"}, [&](const auto& r) { login = r; });
    EXPECT_EQ(login->error, "");
    ASSERT_TRUE(facebook.CurrentAccessToken().has_value());
    EXPECT_EQ(facebook.CurrentAccessToken()->tokenString, "fb-token-secret");
    EXPECT_EQ(facebook.CurrentAccessToken()->permissions, (std::vector<std::string>{"public_profile", "email"}));
    FacebookGraphResult graph;
    // Asks for an email that the simulated user lacks; that is no error, and the fields he has
    // still come back.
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

