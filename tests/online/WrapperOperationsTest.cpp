// The wrapper's other operations: user data, statistics and leaderboards, inventory, currency,
// purchases and analytics, account links and profile, and rewarded videos — what each sends
// and what its answer becomes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/online/WrapperTestSupport.h"

using namespace wrappertest;

namespace {

// A rig that is already logged in and whose call record is empty. Without ClearCalls the requests
// made by the login would stay in the record, and checks that nothing was sent would fail.
struct OpsRig : WrapperRig {
    OpsRig() {
        EXPECT_TRUE(Login());
        scripted().ClearCalls();
    }
    // The body of the only call of that name.
    nlohmann::json Sent(const std::string& call) {
        // EXPECT is used because gtest's ASSERT macros cannot return from a function with a return
        // value. With no recorded call the result is a null JSON value, which makes the caller's
        // comparison fail instead of indexing an empty vector.
        auto calls = scripted().CallsNamed(call);
        EXPECT_EQ(calls.size(), 1u) << call;
        return calls.empty() ? nlohmann::json() : WithoutOperationId(calls[0].body);
    }
};

// The wire value is a 32-bit integer while the score is a double. -2.5 becomes -2, where rounding
// down would give -3, and 1e12 is held at 2147483647, the largest int32, instead of overflowing.
TEST(WrapperOperations, LeaderboardScoresAreTruncatedTowardZero) {
    struct Case {
        double score;
        int32_t sent;
        const char* entryLine;
    };
    for (const Case& c : {Case{99.9, 99, "UpdateLeaderboardScore name=Followers score=99.9"},
                          Case{0, 0, "UpdateLeaderboardScore name=Followers score=0"},
                          Case{-2.5, -2, "UpdateLeaderboardScore name=Followers score=-2.5"},
                          Case{1e12, 2147483647, "UpdateLeaderboardScore name=Followers score=1000000000000"}}) {
        SCOPED_TRACE(c.entryLine);
        eng::ScopedLogCapture log;
        OpsRig rig;
        rig.scripted().Answer("UpdatePlayerStatistics", Ok());
        rig.pf->UpdateLeaderboardScore("Followers", c.score);
        // The request is recorded during the call itself, so its body can be checked before any
        // frame is stepped. The answer is handled only in the Step below, and with it the log line
        // for the finished update.
        EXPECT_EQ(rig.Sent("UpdatePlayerStatistics"),
                  nlohmann::json::parse(R"({"Statistics":[{"StatisticName":"Followers","Value":)" + std::to_string(c.sent) + "}]}"));
        rig.Step();
        // The entry line shows the score as it was passed in, before truncation: 99.9 is logged
        // although 99 is sent.
        EXPECT_TRUE(log->Contains(c.entryLine)) << AllLines(*log);
        EXPECT_TRUE(log->Contains("User statistics updated"));
    }
}

// Shared by both leaderboard requests. Positions count from 0, and the second entry has no
// DisplayName, which is the case where the two kinds of board differ.
const char* kBoard = R"({"Leaderboard":[
  {"Position":0,"StatValue":12345,"PlayFabId":"AAAA","DisplayName":"Ann"},
  {"Position":1,"StatValue":7,"PlayFabId":"BBBB"}]})";

// The same answer is fed to both requests, so a difference between the two pages comes from the
// wrapper and not from the data.
TEST(WrapperOperations, LeaderboardPagesNumberFromOneAndOnlyFriendsFallBackToTheAccountId) {
    eng::ScopedLogCapture log;
    OpsRig rig;
    rig.scripted().Answer("GetLeaderboardAroundPlayer", Ok(kBoard));
    rig.scripted().Answer("GetFriendLeaderboardAroundPlayer", Ok(kBoard));
    LeaderboardPage all, friends;
    std::string allName, friendsName;
    // The lambda body is one expression joined by the comma operator: the name is stored first,
    // then the page is copied so that it can be checked after the event has ended.
    rig.pf->onGotLeaderboardAroundPlayer.Subscribe([&](const std::string& n, const LeaderboardPage& p) { allName = n, all = p; });
    rig.pf->onGotFriendLeaderboardAroundPlayer.Subscribe([&](const std::string& n, const LeaderboardPage& p) { friendsName = n, friends = p; });
    rig.pf->GetLeaderboardAroundPlayer("Followers", 20);
    rig.pf->GetFriendLeaderboardAroundPlayer("WorldTourHighScore", 5);
    EXPECT_EQ(rig.Sent("GetLeaderboardAroundPlayer"), nlohmann::json::parse(R"({"StatisticName":"Followers","MaxResultsCount":20})"));
    const nlohmann::json friendRequest = rig.Sent("GetFriendLeaderboardAroundPlayer");
    EXPECT_EQ(friendRequest.value("IncludeFacebookFriends", false), true);
    EXPECT_EQ(friendRequest.value("MaxResultsCount", 0), 5);
    rig.Step();

    EXPECT_EQ(allName, "Followers");
    // Page values are display strings: position 0 becomes "1" and 12345 becomes "12,345". On the
    // general board a missing name stays empty, so the account id appears only under AccountID.
    EXPECT_EQ(all, (LeaderboardPage{{{"Position", "1"}, {"DisplayName", "Ann"}, {"Value", "12,345"}, {"AccountID", "AAAA"}},
                                    {{"Position", "2"}, {"DisplayName", ""}, {"Value", "7"}, {"AccountID", "BBBB"}}}));
    EXPECT_EQ(friendsName, "WorldTourHighScore");
    ASSERT_EQ(friends.size(), 2u);
    // The same nameless entry shows the account id as its name on the friends' board.
    EXPECT_EQ(friends[1].at("DisplayName"), "BBBB");
    EXPECT_TRUE(log->Contains("Received leaderboard around player for: Followers"));
    // The log keeps the raw numbers: position 0 and 12345 without grouping. In the next line the
    // empty name leaves two spaces between "#1" and 7.
    EXPECT_TRUE(log->Contains("[LEADERBOARD=Followers] #0 Ann 12345"));
    EXPECT_TRUE(log->Contains("[LEADERBOARD=Followers] #1  7"));
    EXPECT_TRUE(log->Contains("Received friend leaderboard around player for: WorldTourHighScore"));
    EXPECT_TRUE(log->Contains("[LEADERBOARD=WorldTourHighScore] #1 BBBB 7"));
}

// An empty board is a valid answer and must still reach the listeners. The check inside the
// callback would pass unnoticed if the event never fired, so the counter has to confirm that it
// ran.
TEST(WrapperOperations, AnEmptyLeaderboardIsRaisedAsAnEmptyPage) {
    OpsRig rig;
    rig.scripted().Answer("GetLeaderboardAroundPlayer", Ok(R"({"Leaderboard":[]})"));
    int raised = 0;
    rig.pf->onGotLeaderboardAroundPlayer.Subscribe([&](const std::string&, const LeaderboardPage& p) {
        ++raised;
        EXPECT_TRUE(p.empty());
    });
    rig.pf->GetLeaderboardAroundPlayer("Followers", 20);
    rig.Step();
    EXPECT_EQ(raised, 1);
}

TEST(WrapperOperations, UserDataTravelsBothWays) {
    eng::ScopedLogCapture log;
    OpsRig rig;
    rig.scripted().Answer("GetUserData", Ok(R"({"DataVersion":4,"Data":{
        "Followers":{"Value":"500","LastUpdated":"2024-03-02T08:30:00Z"},
        "DidCharSelect":{"Value":"True","LastUpdated":"2024-03-01T00:00:00Z"}}})"));
    rig.scripted().Answer("UpdateUserData", Ok(R"({"DataVersion":5})"));
    // The optional tells an event that never came from one that came with an empty map.
    std::optional<UserDataMap> received;
    std::vector<uint32_t> versions;
    rig.pf->onGotUserData.Subscribe([&](const UserDataMap& d) { received.emplace(d); });
    rig.pf->onUpdateUserData.Subscribe([&](uint32_t v) { versions.push_back(v); });
    // Both requests are started before a frame is stepped, so the two answers are outstanding
    // together and each has to reach its own event.
    rig.pf->DoRequestUserData();
    rig.pf->DoUpdateUserData({});
    EXPECT_EQ(rig.Sent("UpdateUserData"), nlohmann::json::parse(R"({"Data":{}})"));  // an empty update still goes out
    rig.Step();

    ASSERT_TRUE(received.has_value());
    ASSERT_EQ(received->size(), 2u);
    EXPECT_EQ(received->at("Followers").value, "500");
    // The trailing Z makes the time UTC, and the parsed value must carry the Utc kind as well as
    // the right clock time. The log line writes the same moment month first on a 12-hour clock.
    EXPECT_EQ(received->at("Followers").lastUpdated, eng::DateTime(2024, 3, 2, 8, 30, 0, 0, eng::DateTimeKind::Utc));
    EXPECT_TRUE(log->Contains("Key=Followers Value=500 LastUpdated=3/2/2024 8:30:00 AM")) << AllLines(*log);
    // The 5 comes from the answer to the update; the read answer carried version 4, which must not
    // be raised here.
    EXPECT_EQ(versions, std::vector<uint32_t>{5});
    EXPECT_TRUE(log->ContainsPart("OnUserDataResult: "));
    EXPECT_TRUE(log->ContainsPart("OnUpdateUserDataResult: "));
}

// Each event's list must hold exactly one report with the path of its own call, so crossed
// subscriptions or a doubled error would show.
TEST(WrapperOperations, UserDataErrorsRaiseTheirErrorEvents) {
    OpsRig rig;
    rig.scripted().Answer("GetUserData", ErrorEnvelope(400, "InvalidParams", 1000, "bad"), 400);
    rig.scripted().Answer("UpdateUserData", ErrorEnvelope(400, "DataLengthExceeded", 1013, "too long"), 400);
    std::vector<std::string> readErrors, writeErrors;
    rig.pf->onGotUserDataError.Subscribe([&](const std::string& e) { readErrors.push_back(e); });
    rig.pf->onUpdateUserDataError.Subscribe([&](const std::string& e) { writeErrors.push_back(e); });
    rig.pf->DoRequestUserData();
    rig.pf->DoUpdateUserData({{"K", "V"}});
    rig.Step();
    EXPECT_EQ(readErrors, std::vector<std::string>{"/Client/GetUserData: bad"});
    EXPECT_EQ(writeErrors, std::vector<std::string>{"/Client/UpdateUserData: too long"});
}

// The answer is a list of name and value pairs, which the wrapper turns into a map keyed by
// statistic name.
TEST(WrapperOperations, StatisticsArriveAsAMapByName) {
    eng::ScopedLogCapture log;
    OpsRig rig;
    rig.scripted().Answer("GetPlayerStatistics",
                          Ok(R"({"Statistics":[{"StatisticName":"Followers","Value":800},{"StatisticName":"LastLocationCompleted","Value":1}]})"));
    StatisticsMap stats;
    rig.pf->onGotStatistics.Subscribe([&](const StatisticsMap& s) { stats = s; });
    rig.pf->GetMyStatistics();
    // The request names no statistics, and an empty object rather than null must go out.
    EXPECT_EQ(rig.Sent("GetPlayerStatistics"), nlohmann::json::object());  // all statistics
    rig.Step();
    EXPECT_EQ(stats, (StatisticsMap{{"Followers", 800}, {"LastLocationCompleted", 1}}));
    EXPECT_TRUE(log->Contains("Statistic (Followers): 800"));
}

// The map records ownership, not quantity: three copies of the hat give the value 1.
TEST(WrapperOperations, TheInventoryListsEachOwnedItemOnce) {
    eng::ScopedLogCapture log;
    OpsRig rig;
    rig.scripted().Answer("GetUserInventory", Ok(R"({"Inventory":[{"ItemId":"CH_HD_Hat"},{"ItemId":"CH_HD_Hat"},
        {"ItemId":"CH_TP_Top"},{"ItemId":"CH_HD_Hat"}],"VirtualCurrency":{"CZ":0,"GM":3}})"));
    InventoryMap items;
    CurrencyBalanceMap balances;
    rig.pf->onUserInventoryResult.Subscribe([&](const InventoryMap& i, const CurrencyBalanceMap& b) { items = i, balances = b; });
    rig.pf->DoRequestUserInventory();
    rig.Step();
    EXPECT_EQ(items, (InventoryMap{{"CH_HD_Hat", 1}, {"CH_TP_Top", 1}}));
    // A zero balance is kept as an entry, so listeners can tell an empty purse from a currency the
    // back-end did not mention. Codes are passed on as they come, GM as well as CZ.
    EXPECT_EQ(balances, (CurrencyBalanceMap{{"CZ", 0}, {"GM", 3}}));
    // The log has a line for each instance in the answer, so the hat appears three times there
    // although the map holds it once.
    EXPECT_EQ(log->Count("PlayFab Inventory contains: CH_HD_Hat"), 3);
    EXPECT_TRUE(log->Contains("PlayFab VC CZ=0"));
}

// Here the report goes only to the event's listeners. A failed purchase, by contrast, is both
// raised and logged.
TEST(WrapperOperations, AnInventoryErrorIsRaisedWithoutALineOfItsOwn) {
    eng::ScopedLogCapture log;
    OpsRig rig;
    rig.scripted().Answer("GetUserInventory", ErrorEnvelope(500, "InternalServerError", 1110, "down"), 500);
    std::vector<std::string> errors;
    rig.pf->onUserInventoryError.Subscribe([&](const std::string& e) { errors.push_back(e); });
    rig.pf->DoRequestUserInventory();
    rig.Step();
    EXPECT_EQ(errors, std::vector<std::string>{"/Client/GetUserInventory: down"});
    EXPECT_FALSE(log->Contains("/Client/GetUserInventory: down"));
}

TEST(WrapperOperations, APurchaseSendsTheStoreAndCatalogVersionAndReportsTheOutcome) {
    eng::ScopedLogCapture log;
    OpsRig rig;
    // The purchase takes its catalog version from this field and not from an argument, so it must
    // be set before PurchaseItem is called.
    rig.pf->catalogVersion = "Main";
    rig.scripted().Answer("PurchaseItem", Ok(R"({"Items":[{"ItemId":"CH_HD_Hat"}]})"));
    int bought = 0;
    std::vector<std::string> errors;
    rig.pf->onPurchaseItemResult.Subscribe([&] { ++bought; });
    rig.pf->onPurchaseItemError.Subscribe([&](const std::string& e) { errors.push_back(e); });
    rig.pf->PurchaseItem("CH_HD_Hat", "ClothingStore", "CZ", 80);
    EXPECT_TRUE(log->Contains("PurchaseItem itemId=CH_HD_Hat vcType=CZ price=80"));
    // The parsed objects are compared, so the order of the fields does not matter, but an extra or
    // missing field fails the test.
    EXPECT_EQ(rig.Sent("PurchaseItem"), nlohmann::json::parse(R"({"ItemId":"CH_HD_Hat","VirtualCurrency":"CZ","Price":80,
        "CatalogVersion":"Main","StoreId":"ClothingStore"})"));
    rig.Step();
    EXPECT_EQ(bought, 1);

    // The second round uses the same rig and counters: bought must stay at 1 while the error list
    // grows to one entry, so a refused purchase never raises the success event.
    rig.scripted().Answer("PurchaseItem", ErrorEnvelope(400, "InsufficientFunds", 1059, "Insufficient funds"), 400);
    rig.pf->PurchaseItem("CH_HD_Hat", "ClothingStore", "CZ", 80);
    rig.Step();
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"/Client/PurchaseItem: Insufficient funds"});
    EXPECT_TRUE(log->Contains("/Client/PurchaseItem: Insufficient funds"));
}

// Failure and success share one event. The back-end's reason is not passed on; the listener gets
// the currency code and -1 in place of the new balance.
TEST(WrapperOperations, AFailedCurrencyChangeReportsMinusOne) {
    OpsRig rig;
    rig.scripted().Answer("SubtractUserVirtualCurrency", ErrorEnvelope(400, "InsufficientFunds", 1059, "Insufficient funds"), 400);
    std::vector<std::pair<std::string, int32_t>> results;
    rig.pf->modifyVirtualCurrencyResult.Subscribe([&](const std::string& c, int32_t b) { results.emplace_back(c, b); });
    rig.pf->SubtractVirtualCurrency("CZ", 8);
    EXPECT_EQ(rig.Sent("SubtractUserVirtualCurrency"), nlohmann::json::parse(R"({"VirtualCurrency":"CZ","Amount":8})"));
    rig.Step();
    EXPECT_EQ(results, (std::vector<std::pair<std::string, int32_t>>{{"CZ", -1}}));
}

// Text, bool and int32 values must arrive as a JSON string, true and 3, not as quoted text. An
// event without values still sends an empty Body object.
TEST(WrapperOperations, AnalyticsBodiesKeepTheirJsonTypes) {
    OpsRig rig;
    rig.scripted().Answer("WritePlayerEvent", Ok(R"({"EventId":"e1"})"));
    rig.pf->CustomAnalyticEvent("player_won_level", {{"Mode", std::string("ONECITY")}, {"Won", true}, {"Level", int32_t{3}}});
    rig.pf->CustomAnalyticEvent("player_started_level", {});
    const auto calls = rig.scripted().CallsNamed("WritePlayerEvent");
    ASSERT_EQ(calls.size(), 2u);
    // The body is compared as recorded, without WithoutOperationId, so analytics events must carry
    // no additional field.
    EXPECT_EQ(calls[0].body, nlohmann::json::parse(R"({"EventName":"player_won_level","Body":{"Mode":"ONECITY","Won":true,"Level":3}})"));
    EXPECT_EQ(calls[1].body, nlohmann::json::parse(R"({"EventName":"player_started_level","Body":{}})"));
    // The counter is attached before the answers are delivered, so it would catch an event raised
    // by them. A successful analytics call raises none.
    EventCounter events(*rig.pf);
    rig.Step();
    EXPECT_EQ(events.Total(), 0);
}

TEST(WrapperOperations, AccountInfoAndProfileBecomeTheirRecords) {
    OpsRig rig;
    rig.scripted().Answer("GetAccountInfo", Ok(R"({"AccountInfo":{"PlayFabId":"A1","Created":"2024-01-01T00:00:00Z",
        "GoogleInfo":{"GoogleId":"g1"}}})"));
    rig.scripted().Answer("GetPlayerProfile", Ok(R"({"PlayerProfile":{"PlayerId":"A1","DisplayName":"Zoe"}})"));
    AccountInfoRecord info;
    // Preset to true, so the false expected below can only come from the answer, which has no
    // Facebook section. With the default value the check could pass without the record being
    // filled in.
    info.hasFacebookLinked = true;
    PlayerProfileRecord profile;
    rig.pf->onGotAccountInfo.Subscribe([&](const AccountInfoRecord& r) { info = r; });
    rig.pf->onGotPlayerProfile.Subscribe([&](const PlayerProfileRecord& r) { profile = r; });
    rig.pf->DoGetAccountInfo("A1");
    rig.pf->DoRequestPlayerProfile("A1");
    rig.Step();
    EXPECT_TRUE(info.hasGoogleLinked);
    EXPECT_FALSE(info.hasFacebookLinked);
    EXPECT_EQ(profile.displayName, "Zoe");
}

// The link has two stages: sign in to Google for the auth code, then send that code to the
// back-end. The request exists only once the sign-in has been answered, which takes frames, so the
// sent body is read after stepping.
TEST(WrapperOperations, LinkingGoogleSendsTheAuthCodeWithForceLinkAndNeverLogsIt) {
    eng::ScopedLogCapture log;
    OpsRig rig;
    rig.playGames.SimulateAccount({"Zoe", "zoe@example.com", "SECRET-AUTH-CODE"});
    rig.scripted().Answer("LinkGoogleAccount", Ok());
    int linked = 0;
    rig.pf->onLinkGoogleAccount.Subscribe([&] { ++linked; });
    rig.pf->LinkGoogleAccount();
    rig.Step(2);
    EXPECT_EQ(rig.Sent("LinkGoogleAccount"), nlohmann::json::parse(R"({"ServerAuthCode":"SECRET-AUTH-CODE","ForceLink":true})"));
    rig.Step();
    EXPECT_EQ(linked, 1);
    // The whole log is searched, not just the lines about linking, because the code would be a
    // leak wherever it appeared.
    for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("SECRET-AUTH-CODE"), std::string::npos) << line;
}

// A player who declines to sign in is not treated as an error: the link stops before the back-end
// is called, and neither the success event nor an error event is raised.
TEST(WrapperOperations, AGoogleSignInThatFailsEndsTheLinkSilently) {
    OpsRig rig;  // no simulated account: sign-in answers false
    EventCounter events(*rig.pf);
    rig.pf->LinkGoogleAccount();
    rig.Step(3);
    EXPECT_TRUE(rig.scripted().Calls().empty());
    EXPECT_EQ(events.Total(), 0);
}

// The path depends on whether the player is already logged in to Facebook. A fresh login logs the
// permissions, queries the graph for the player's details and links with ForceLink; an existing
// login skips all of this and only sends the token.
TEST(WrapperOperations, LinkingFacebookAfterAFreshLoginQueriesTheGraphAndForcesTheLink) {
    eng::ScopedLogCapture log;
    OpsRig rig;
    rig.facebook.SimulateUser({"SECRET-FB-TOKEN", {{"id", "42"}, {"name", "Zoe"}}});
    rig.scripted().Answer("LinkFacebookAccount", Ok());
    std::map<std::string, std::string> info;
    int linked = 0;
    rig.pf->onGotFacebookInfo.Subscribe([&](const std::map<std::string, std::string>& m) { info = m; });
    rig.pf->onLinkFacebookAccount.Subscribe([&] { ++linked; });
    rig.pf->LinkFacebookAccount();
    // Login, graph query and link each answer later than they were asked, so several frames pass
    // before both events have been raised.
    rig.Step(3);
    EXPECT_EQ(rig.Sent("LinkFacebookAccount"), nlohmann::json::parse(R"({"AccessToken":"SECRET-FB-TOKEN","ForceLink":true})"));
    EXPECT_EQ(info, (std::map<std::string, std::string>{{"id", "42"}, {"name", "Zoe"}}));  // no "email" returned
    EXPECT_EQ(linked, 1);
    EXPECT_TRUE(log->Contains("Access Token's permissions"));
    EXPECT_TRUE(log->Contains("user_friends"));
    EXPECT_TRUE(log->Contains("Facebook Name=Zoe"));
    for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("SECRET-FB-TOKEN"), std::string::npos) << line;

    // Logged in to Facebook now: the next link goes without force link and without a graph query.
    rig.scripted().ClearCalls();
    log->Clear();
    rig.pf->LinkFacebookAccount();
    // No frame is stepped before this check: with the login already in place the request leaves
    // inside the call, and the ForceLink field is left out rather than sent as false.
    EXPECT_EQ(rig.Sent("LinkFacebookAccount"), nlohmann::json::parse(R"({"AccessToken":"SECRET-FB-TOKEN"})"));
    rig.Step(2);
    EXPECT_FALSE(log->ContainsPart("graph query"));
    // The counter runs on from the first link, so 2 means that the second link raised its event
    // exactly once.
    EXPECT_EQ(linked, 2);
}

// Unlike a failed Google sign-in, this failure leaves a line in the log, but it too stops before
// the back-end is called and raises no event.
TEST(WrapperOperations, AFailedFacebookLoginIsLoggedAndRaisesNothing) {
    eng::ScopedLogCapture log;
    OpsRig rig;  // no simulated user: the desktop login fails
    EventCounter events(*rig.pf);
    rig.pf->LinkFacebookAccount();
    rig.Step(3);
    EXPECT_TRUE(log->ContainsPart("Facebook Auth Failed: ")) << AllLines(*log);
    EXPECT_TRUE(rig.scripted().Calls().empty());
    EXPECT_EQ(events.Total(), 0);
}

TEST(WrapperOperations, AGrantedRewardIsRaisedOnceWithItsPlacement) {
    OpsRig rig;
    // Set before the first ad is shown, so both ads run with the same time step and the number of
    // frames given to each is enough for it to finish.
    rig.scene.time().fixedDeltaTime = 1.0f / 60.0f;
    std::vector<std::string> rewards;
    rig.pf->onRewardedVideoAdSuccess.Subscribe([&](const std::string& p) { rewards.push_back(p); });
    // A placement the game does not know is passed on unchanged.
    for (const char* placement : {"BonusLevel", "SomethingElse"}) {
        // In the second round this also checks that the ad just watched has made the next one
        // available again.
        ASSERT_TRUE(rig.pf->IsRewardedVideoAvailable());
        rig.pf->ShowRewardedVideoAd(placement);
        EXPECT_FALSE(rig.pf->IsRewardedVideoAvailable());  // one at a time
        rig.Step(40);                                      // watched to the end
    }
    // No ad is running in these extra frames. They give a repeated reward time to show up before
    // the list is compared.
    rig.Step(40);
    EXPECT_EQ(rewards, (std::vector<std::string>{"BonusLevel", "SomethingElse"}));
    rig.pf->SetAdsPaused(true);
    EXPECT_TRUE(rig.ads.IsPaused());
}

// Each rejected row breaks one condition: upper case, seven digits, nine digits, a space inside, a
// number instead of a string, the key of the other platform, and text that is not JSON.
TEST(WrapperOperations, TheAdNetworkStartsOnlyWithAKeyOfEightLowerCaseHexDigits) {
    struct Case {
        const char* settings;
        bool started;
    } cases[] = {
        {R"({"IronSourceAppKeyAndroid": "85460dcd"})", true},
        {R"({"IronSourceAppKeyAndroid": "85460DCD"})", false},
        {R"({"IronSourceAppKeyAndroid": "85460dc"})", false},
        {R"({"IronSourceAppKeyAndroid": "85460dcdd"})", false},
        {R"({"IronSourceAppKeyAndroid": "8546 dcd"})", false},
        {R"({"IronSourceAppKeyAndroid": 85460})", false},
        {R"({"IronSourceAppKeyiOS": "85460dcd"})", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        eng::ScopedLogCapture log;
        eng::Scene scene;
        eng::DesktopRewardedVideoAds ads(&scene.mainThread());
        GameServices services;
        services.ads = &ads;
        // While the scene is loading, Awake is held back until FinishLoading. That leaves room to
        // set the services and read the keys first; otherwise the ad set-up would run with neither
        // in place.
        scene.BeginLoading();
        auto* pf = scene.CreateObject("PlayFab").AddComponent<PlayFabWrappers>();
        pf->services = &services;
        pf->ReadAdNetworkKeys(c.settings);
        scene.FinishLoading();  // Awake: the ad set-up
        EXPECT_EQ(ads.IsInitialized(), c.started);
        // The warning and the start exclude each other: the line must appear in every rejected
        // case, a missing key and unreadable settings included, and must be absent when the
        // network starts.
        EXPECT_EQ(log->ContainsPart("application key is not 8 lower-case hexadecimal digits; rewarded videos are off"),
                  !c.started);
        if (c.started) {
            EXPECT_EQ(ads.AppKey(), "85460dcd");
        }
    }
    // The game's own settings hold a key that starts the network.
    const auto settings = testutil::ReadFile(std::filesystem::path(CATWALK_SOURCE_DIR) / "content/services/AdNetwork.json");
    // No services are given to this wrapper. Only the reading of the keys is of interest, and both
    // platforms' keys go straight to the static check, although the cases above start the network
    // with the Android key alone.
    eng::Scene scene;
    PlayFabWrappers* pf = scene.CreateObject("PlayFab").AddComponent<PlayFabWrappers>();
    pf->ReadAdNetworkKeys(settings);
    EXPECT_TRUE(PlayFabWrappers::IsValidAdAppKey(pf->IronSourceAppKeyAndroid));
    EXPECT_TRUE(PlayFabWrappers::IsValidAdAppKey(pf->IronSourceAppKeyiOS));
}

}  // namespace
