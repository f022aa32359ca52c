// The wrapper's session: start-up of the outside services, the login, the logged-in guard, the
// error report, per-call data captured with each request, and answers that outlive the wrapper.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/online/WrapperTestSupport.h"

using namespace wrappertest;

namespace {

// Checks the wrapper's session behaviour by driving it in a small scene and comparing what it
// logs, which requests reach the back-end and which events it raises. A test builds a rig, scripts
// the wire answers, calls the wrapper and then steps the scene, because an answer is queued and
// arrives in a later frame. Where the log is checked, its capture is declared before the rig so
// that it also holds the start-up lines. One test runs on the local service instead of scripted
// answers, and one has no back-end at all.
TEST(WrapperSession, StartUpSetsUpPlayGamesFacebookAndTheAdNetwork) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    const auto lines = log->Texts();
    auto start = std::find(lines.begin(), lines.end(), "SetupGooglePlay START");
    auto end = std::find(lines.begin(), lines.end(), "SetupGooglePlay END");
    ASSERT_NE(start, lines.end()) << AllLines(*log);
    ASSERT_NE(end, lines.end());
    EXPECT_LT(start, end);
    EXPECT_EQ(rig.ads.UserId(), "TestAdUserID");
    EXPECT_TRUE(rig.pf->IsRewardedVideoAvailable());  // initialised, with a screen to show videos on
    // Facebook reports its initialisation later; nothing waits for it.
    EXPECT_FALSE(log->Contains("OnFacebookInitialized"));
    // One frame is enough for the queued Facebook initialisation to run.
    rig.Step();
    EXPECT_EQ(log->Count("OnFacebookInitialized"), 1);
}

// Every guarded operation, with the entry line it writes first.
struct GuardedCase {
    // Compared whole with the logged text, so arguments must be spelled as the wrapper prints
    // them, such as score=12.5.
    const char* entryLine;
    std::function<void(PlayFabWrappers&)> call;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. An operation is covered by the refusal tests only if it has a row here.
const std::vector<GuardedCase>& GuardedCases() {
    static const std::vector<GuardedCase> cases = {
        {"DoRequestTitleData", [](PlayFabWrappers& p) { p.DoRequestTitleData(); }},
        {"CheckForNewTitleData", [](PlayFabWrappers& p) { p.CheckForNewTitleData(); }},
        {"DoRequestUserData", [](PlayFabWrappers& p) { p.DoRequestUserData(); }},
        {"DoUpdateUserData", [](PlayFabWrappers& p) { p.DoUpdateUserData({{"Followers", "5"}}); }},
        {"UpdateLeaderboardScore name=Followers score=12.5", [](PlayFabWrappers& p) { p.UpdateLeaderboardScore("Followers", 12.5); }},
        {"UpdateStatisticInt statName=LapsedNotifications count=0",
         [](PlayFabWrappers& p) { p.UpdateStatisticInt("LapsedNotifications", 0); }},
        {"GetLeaderboardAroundPlayer name=Followers maxResults=20", [](PlayFabWrappers& p) { p.GetLeaderboardAroundPlayer("Followers", 20); }},
        {"GetFriendLeaderboardAroundPlayer name=Followers maxResults=20",
         [](PlayFabWrappers& p) { p.GetFriendLeaderboardAroundPlayer("Followers", 20); }},
        {"DoRequestUserInventory", [](PlayFabWrappers& p) { p.DoRequestUserInventory(); }},
        {"DoGetAccountInfo", [](PlayFabWrappers& p) { p.DoGetAccountInfo(kAccountId); }},
        {"DoRequestPlayerProfile", [](PlayFabWrappers& p) { p.DoRequestPlayerProfile(kAccountId); }},
        {"LinkGoogleAccount", [](PlayFabWrappers& p) { p.LinkGoogleAccount(); }},
        {"LinkFacebookAccount", [](PlayFabWrappers& p) { p.LinkFacebookAccount(); }},
    };
    return cases;
}

// Needs a rig with the scripted back-end, since scripted() casts to it without a check, and a
// wrapper that is not logged in.
void ExpectEveryGuardedOperationRefused(WrapperRig& rig, eng::LogCapture& log) {
    EventCounter events(*rig.pf);
    for (const GuardedCase& c : GuardedCases()) {
        SCOPED_TRACE(c.entryLine);
        // Log and recorded calls are emptied for each case, so an operation is judged on its own
        // output alone.
        log.Clear();
        rig.scripted().ClearCalls();
        c.call(*rig.pf);
        // Several frames pass so that a reply or event queued by mistake would have time to show
        // up.
        rig.Step(3);
        // The whole list is compared, so one extra line fails the case as surely as a missing one.
        EXPECT_EQ(log.Texts(), (std::vector<std::string>{c.entryLine, "Not logged into PlayFab, aborting..."}));
        EXPECT_TRUE(rig.scripted().Calls().empty());
    }
    // The counter spans the whole loop, so a single event from any case makes the total non-zero.
    EXPECT_EQ(events.Total(), 0);
}

TEST(WrapperSession, GuardedOperationsBeforeLoginWriteTheirEntryLineRefuseAndRaiseNothing) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    // Lets the delayed OnFacebookInitialized line out first; otherwise it would land in the first
    // case's log and break the exact comparison.
    rig.Step();
    ExpectEveryGuardedOperationRefused(rig, *log);
    // Neither outside sign-in was started for the refused links.
    EXPECT_FALSE(rig.playGames.IsAuthenticated());
    EXPECT_FALSE(rig.facebook.IsLoggedIn());
}

TEST(WrapperSession, AfterAFailedLoginGuardedOperationsStayRefused) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    // Replaces the successful login answer that the scripted back-end installs in its constructor.
    rig.scripted().Answer("LoginWithAndroidDeviceID", ErrorEnvelope(400, "InvalidTitleId", 1004, "Invalid title ID"), 400);
    EXPECT_FALSE(rig.Login());
    ExpectEveryGuardedOperationRefused(rig, *log);
}

TEST(WrapperSession, TheLoginNamesTheDeviceAndTitleAndCreatesAnAccount) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    // Set before the login because the request is built when DoLogin runs.
    rig.pf->titleId = "TITLE7";
    ASSERT_TRUE(rig.Login());
    const auto calls = rig.scripted().CallsNamed("LoginWithAndroidDeviceID");
    ASSERT_EQ(calls.size(), 1u);
    const nlohmann::json& body = calls[0].body;
    EXPECT_EQ(body.value("TitleId", ""), "TITLE7");
    EXPECT_EQ(body.value("AndroidDeviceId", ""), rig.device.DeviceUniqueIdentifier());
    EXPECT_EQ(body.value("AndroidDevice", ""), rig.device.DeviceModel());
    EXPECT_EQ(body.value("OS", ""), rig.device.OperatingSystem());
    // The fallback is the opposite of the expected value, so a request without the field fails
    // here instead of passing by default.
    EXPECT_EQ(body.value("CreateAccount", false), true);
}

// Runs on the local service, which is declared first because each client made from it refers to it
// and must not outlive it.
TEST(WrapperSession, ANewDeviceGetsANewAccountAndTheSameDeviceKeepsIt) {
    auto service = SeededService();
    ASSERT_TRUE(service->IsReady());
    backendtest::TempDir deviceDir;

    struct Login {
        bool newPlayer = false;
        std::string accountID;
        std::optional<eng::DateTime> lastLoginTime;
    };
    // Each call builds and destroys a complete rig. Only the service and the device directory
    // carry over, so a repeated account id must come from those two, not from wrapper state.
    auto loginOnce = [&] {
        WrapperRig rig(Local(*service), deviceDir.path());
        Login seen;
        rig.pf->onLoginSuccess.Subscribe([&](bool n, const std::string& id, const std::optional<eng::DateTime>& t) {
            seen = {n, id, t};
        });
        EXPECT_TRUE(rig.Login());
        return seen;
    };
    const Login first = loginOnce();
    EXPECT_TRUE(first.newPlayer);
    EXPECT_FALSE(first.accountID.empty());
    EXPECT_FALSE(first.lastLoginTime.has_value());

    const Login second = loginOnce();  // same device id file
    EXPECT_FALSE(second.newPlayer);
    EXPECT_EQ(second.accountID, first.accountID);
    EXPECT_TRUE(second.lastLoginTime.has_value());

    // Another device, another account.
    WrapperRig other(Local(*service));
    std::string otherId;
    other.pf->onLoginSuccess.Subscribe([&](bool n, const std::string& id, const std::optional<eng::DateTime>&) {
        EXPECT_TRUE(n);
        otherId = id;
    });
    ASSERT_TRUE(other.Login());
    EXPECT_NE(otherId, first.accountID);
}

TEST(WrapperSession, TheLoggedLoginAnswerCarriesNoSecrets) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    ASSERT_TRUE(rig.Login());
    // Proves that the login answer was logged at all; without this the searches below would pass
    // on an empty log.
    EXPECT_TRUE(log->ContainsPart("OnLoginSuccessCallback: ")) << AllLines(*log);
    EXPECT_TRUE(log->ContainsPart(kAccountId));
    const std::string deviceId = rig.device.DeviceUniqueIdentifier();
    for (const std::string& line : log->Texts()) {
        EXPECT_EQ(line.find(kTicket), std::string::npos) << line;
        EXPECT_EQ(line.find("SECRET-ENTITY-TOKEN"), std::string::npos) << line;
        EXPECT_EQ(line.find(deviceId), std::string::npos) << line;
    }
}

TEST(WrapperSession, AFailedLoginReportsOneLinePerDetailMessage) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    // The inner pairs of strings become arrays and the outer pairs become object keys, giving two
    // fields with two messages each.
    const nlohmann::json details = {{"AndroidDeviceId", {"is too short", "has bad characters"}},
                                    {"TitleId", {"is required", "must be upper case"}}};
    rig.scripted().Answer("LoginWithAndroidDeviceID", ErrorEnvelope(400, "InvalidParams", 1000, "Invalid input parameters", details),
                          400);
    std::vector<std::string> reports;
    rig.pf->onLoginFailure.Subscribe([&](const std::string& r) { reports.push_back(r); });
    EXPECT_FALSE(rig.Login());

    // The report is the call's path and message, followed by one "field: message" line for each
    // detail. Two fields with two messages each give four lines after the first.
    const std::string expected =
        "/Client/LoginWithAndroidDeviceID: Invalid input parameters"
        "\nAndroidDeviceId: is too short\nAndroidDeviceId: has bad characters"
        "\nTitleId: is required\nTitleId: must be upper case";
    ASSERT_EQ(reports, std::vector<std::string>{expected});
    const auto lines = log->Lines();
    auto failure = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.text == "OnLoginFailureCallback"; });
    ASSERT_NE(failure, lines.end()) << AllLines(*log);
    EXPECT_EQ(failure->level, eng::LogLevel::Error);
    // The report must directly follow the callback's name in the log; this check keeps the next
    // lines from reading past the end.
    ASSERT_NE(failure + 1, lines.end());
    EXPECT_EQ((failure + 1)->text, expected);
    EXPECT_EQ((failure + 1)->level, eng::LogLevel::Error);
    EXPECT_FALSE(rig.pf->IsLoggedIn());
}

TEST(WrapperSession, WithoutAnyBackEndTheLoginFailsInALaterFrame) {
    eng::ScopedLogCapture log;
    // A null factory leaves the services without a back-end, so scripted() must not be used on
    // this rig.
    WrapperRig rig(nullptr);
    std::vector<std::string> reports;
    rig.pf->onLoginFailure.Subscribe([&](const std::string& r) { reports.push_back(r); });
    rig.pf->DoLogin();
    EXPECT_TRUE(reports.empty());  // never inside the call
    rig.Step();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "/Client/LoginWithAndroidDeviceID: No game back-end in this run");

    // Unguarded operations end without effect and say so.
    EventCounter events(*rig.pf);
    rig.pf->AddVirtualCurrency("CZ", 5);
    rig.pf->DoRequestCatalog();
    rig.Step(2);
    // The counter was created after the login failure had been raised, so that event is not in the
    // total.
    EXPECT_EQ(events.Total(), 0);
    EXPECT_TRUE(log->Contains("AddVirtualCurrency: no game back-end, request dropped"));
    EXPECT_TRUE(log->Contains("DoRequestCatalog: no game back-end, request dropped"));
}

TEST(WrapperSession, TwoLeaderboardRequestsInFlightEachDeliverTheirOwnStatistic) {
    WrapperRig rig;
    ASSERT_TRUE(rig.Login());
    // The handler runs when the request is made, even while answers are held. Holding delays the
    // delivery, not the choice of the reply, so each reply is already tied to its own request.
    rig.scripted().Handle("GetLeaderboardAroundPlayer", [](const nlohmann::json& request) {
        const std::string name = request.value("StatisticName", "");
        const int value = name == "Followers" ? 111 : 222;
        WireReply reply;
        reply.httpStatus = 200;
        reply.body = Ok(nlohmann::json{{"Leaderboard", {{{"Position", 0}, {"StatValue", value}, {"PlayFabId", "P1"}, {"DisplayName", name}}}}}
                            .dump());
        return reply;
    });
    std::vector<std::pair<std::string, LeaderboardPage>> pages;
    rig.pf->onGotLeaderboardAroundPlayer.Subscribe(
        [&](const std::string& name, const LeaderboardPage& page) { pages.emplace_back(name, page); });

    // Switched on after the login, whose answer would otherwise be held too and never arrive.
    rig.scripted().Hold(true);
    rig.pf->GetLeaderboardAroundPlayer("Followers", 20);
    rig.pf->GetLeaderboardAroundPlayer("WorldTourHighScore", 20);
    ASSERT_EQ(rig.scripted().HeldCount(), 2u);
    rig.scripted().Release(1);  // the second answer arrives first
    rig.Step();
    // Releasing index 1 removed it from the queue, so the Followers answer is still at index 0.
    // The frame between the two releases keeps the arrivals apart.
    rig.scripted().Release(0);
    rig.Step();

    ASSERT_EQ(pages.size(), 2u);
    // Pages are stored in order of arrival: WorldTourHighScore with 222 first, then Followers with
    // 111. A wrapper that kept just the latest requested name would label both the same.
    EXPECT_EQ(pages[0].first, "WorldTourHighScore");
    ASSERT_EQ(pages[0].second.size(), 1u);
    EXPECT_EQ(pages[0].second[0].at("Value"), "222");
    EXPECT_EQ(pages[1].first, "Followers");
    ASSERT_EQ(pages[1].second.size(), 1u);
    EXPECT_EQ(pages[1].second[0].at("Value"), "111");
}

TEST(WrapperSession, TwoCurrencyChangesInFlightEachReportTheirOwnCode) {
    WrapperRig rig;
    ASSERT_TRUE(rig.Login());
    // Keyed by the wire call's name, which differs from the wrapper's method name; a wrong key
    // would get the unscripted 400 answer.
    rig.scripted().Handle("AddUserVirtualCurrency", [](const nlohmann::json& request) {
        WireReply reply;
        reply.httpStatus = 200;
        const int balance = request.value("VirtualCurrency", "") == "CZ" ? 40 : 7;
        reply.body = Ok(nlohmann::json{{"Balance", balance}, {"VirtualCurrency", request.value("VirtualCurrency", "")}}.dump());
        return reply;
    });
    std::vector<std::pair<std::string, int32_t>> results;
    rig.pf->modifyVirtualCurrencyResult.Subscribe([&](const std::string& code, int32_t balance) { results.emplace_back(code, balance); });
    rig.scripted().Hold(true);
    rig.pf->AddVirtualCurrency("CZ", 10);
    rig.pf->AddVirtualCurrency("GM", 2);
    // The GM answer goes out first, so the results read GM with 7 and then CZ with 40, the reverse
    // of the request order.
    rig.scripted().Release(1);
    rig.Step();
    rig.scripted().Release(0);
    rig.Step();
    EXPECT_EQ(results, (std::vector<std::pair<std::string, int32_t>>{{"GM", 7}, {"CZ", 40}}));
}

TEST(WrapperSession, AnswersArrivingAfterTheWrapperIsGoneAreDropped) {
    WrapperRig rig;
    ASSERT_TRUE(rig.Login());
    // Only title data is scripted. The currency call gets the back-end's default 400 answer, so
    // both a success and an error arrive after the wrapper is gone.
    rig.scripted().Answer("GetTitleData", Ok(R"({"Data":{"A":"1","TitleDataVersion":"3"}})"));
    rig.scripted().Hold(true);
    rig.pf->DoRequestTitleData();
    rig.pf->AddVirtualCurrency("CZ", 1);
    // Destruction takes effect at the end of the next frame, so the answers are released after
    // that step. From then on rig.pf points to a destroyed component and must not be used.
    rig.scene.Destroy(rig.pf->gameObject());
    rig.Step();  // destroyed at the end of this frame
    rig.scripted().ReleaseAll();
    rig.Step(2);  // the answers find no wrapper: nothing happens
    // There is no state left to compare; the test passes by getting here without a crash.
    SUCCEED();
}

}  // namespace
