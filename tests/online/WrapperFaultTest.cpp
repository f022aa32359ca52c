// Faults of the back-end seen through the wrapper: an unreachable service, server errors and
// unreadable answers each end in one error callback on the main thread, the error event where
// the operation has one, and a game that carries on.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "online/HttpBackendClient.h"
#include "tests/online/WrapperTestSupport.h"

using namespace wrappertest;

namespace {

// A loopback port with nothing listening on it.
int ClosedPort() {
    // Bind to port 0 lets the kernel pick a free port. The socket is bound but listen() is never
    // called on it, so the number belongs to no server, and a connection attempt to it is refused
    // at once instead of running into the client's connect timeout.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 1;
    // After the bind, addr still holds port 0, so getsockname has to read back the number the
    // kernel chose. It comes in network byte order, hence ntohs. If either call fails, the
    // function returns the initial value of 1.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

// One row of the fault table. The script is run on the back-end only after a normal login, so the
// fault hits the title data request and not the login before it.
struct FaultCase {
    const char* name;
    std::function<void(ScriptedBackend&)> script;
    const char* reportStart;  // what the error report begins with
};

// The five rows cover the ways an answer can be unusable: no connection, an error status with a
// readable record, an error status with a body that is not JSON, a 200 cut off in mid-JSON, and
// valid JSON where "A" is the number 5 instead of a string. The last two show that a 200 status
// alone does not count as success.
TEST(WrapperFaults, EveryFaultEndsInOneErrorEventOnTheMainThreadAndTheGameGoesOn) {
    const std::vector<FaultCase> cases = {
        {"unreachable", [](ScriptedBackend& b) { b.Unreachable("GetTitleData"); },
         "/Client/GetTitleData: Could not reach the back-end: Connection refused"},
        {"500 with an error record",
         [](ScriptedBackend& b) { b.Answer("GetTitleData", ErrorEnvelope(500, "InternalServerError", 1110, "Database down"), 500); },
         "/Client/GetTitleData: Database down"},
        {"500 with a web page", [](ScriptedBackend& b) { b.Answer("GetTitleData", "<html>Internal Server Error</html>", 500); },
         "/Client/GetTitleData: The back-end answered HTTP 500"},
        {"malformed JSON", [](ScriptedBackend& b) { b.Answer("GetTitleData", R"({"code":200,"data":{"Data":)"); },
         "/Client/GetTitleData: The back-end's answer is not valid JSON"},
        {"wrong field types", [](ScriptedBackend& b) { b.Answer("GetTitleData", Ok(R"({"Data":{"A":5}})")); },
         "/Client/GetTitleData: The back-end's answer has fields of the wrong type"},
    };
    // Rig, log capture and counters are built anew for each row, so the expected counts of one
    // start from zero and a report from one fault cannot satisfy the checks of another.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ScopedLogCapture log;
        WrapperRig rig;
        ASSERT_TRUE(rig.Login());
        c.script(rig.scripted());

        std::vector<std::string> errors;
        std::vector<std::thread::id> threads;
        // Subscribed after the login, so the events raised by logging in are not part of the total
        // checked below.
        EventCounter events(*rig.pf);
        rig.pf->onGotTitleDataError.Subscribe([&](const std::string& report) {
            errors.push_back(report);
            threads.push_back(std::this_thread::get_id());
        });
        rig.pf->DoRequestTitleData();
        EXPECT_TRUE(errors.empty());  // never inside the call
        rig.Step(3);

        // ASSERT rather than EXPECT, because the next lines index errors[0] and threads[0] and
        // would read past the end of an empty vector.
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a starts-with test;
        // whatever follows the prefix in the report is left open.
        EXPECT_EQ(errors[0].rfind(c.reportStart, 0), 0u) << errors[0];
        EXPECT_EQ(threads[0], std::this_thread::get_id());
        // A total of 1 means the error event was the only counted event: no success event came
        // along with it and the error was not raised twice.
        EXPECT_EQ(events.Total(), 1);
        EXPECT_TRUE(log->Contains("OnTitleDataError"));
        EXPECT_TRUE(log->Contains(errors[0]));

        // The next request goes out and its answer is used.
        rig.scripted().Answer("GetTitleData", Ok(R"({"Data":{"A":"1","TitleDataVersion":"2"}})"));
        rig.pf->DoRequestTitleData();
        rig.Step();
        // The same counter is still subscribed, so a 1 here also shows that the failed request had
        // not raised the success event earlier.
        EXPECT_EQ(events.raised["onGotTitleData"], 1);
        EXPECT_EQ(rig.pf->curTitleDataVersion, "2");
    }
}

// These five calls have no error event to raise, so the log is the only trace of their failure.
// The bodies come with status 200, which puts the failure in the parsing and not in the status
// check.
TEST(WrapperFaults, OperationsWithoutAnErrorEventOnlyLogTheReport) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    ASSERT_TRUE(rig.Login());
    for (const char* call : {"GetCatalogItems", "GetStoreItems", "GetPlayerStatistics", "UpdatePlayerStatistics", "WritePlayerEvent"})
        rig.scripted().Answer(call, "not json at all", 200);
    EventCounter events(*rig.pf);
    rig.pf->DoRequestCatalog();
    // Two store names lead to two GetStoreItems requests, which is why the count of that report at
    // the end is 2.
    rig.pf->DoRequestStores("ClothingStore", "CoinzStore");
    rig.pf->GetMyStatistics();
    rig.pf->UpdateStatisticInt("LapsedNotifications", 0);
    rig.pf->CustomAnalyticEvent("player_started_level", {});
    rig.Step(2);
    EXPECT_EQ(events.Total(), 0);
    for (const char* call : {"GetCatalogItems", "GetStoreItems", "GetPlayerStatistics", "UpdatePlayerStatistics", "WritePlayerEvent"})
        EXPECT_TRUE(log->Contains(std::string("/Client/") + call + ": The back-end's answer is not valid JSON")) << call;
    EXPECT_EQ(log->Count("/Client/GetStoreItems: The back-end's answer is not valid JSON"), 2);
}

// This test uses the real HTTP client instead of the scripted back-end, so the failure comes from
// an actual refused connection on the loopback port.
TEST(WrapperFaults, AServerThatIsDownFailsTheLoginAndTheGameShowsItIsOffline) {
    eng::ScopedLogCapture log;
    HttpBackendSettings settings;
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(ClosedPort());
    settings.connectTimeoutSeconds = 5;
    settings.totalTimeoutSeconds = 10;
    WrapperRig rig([settings](eng::MainThreadQueue& q) { return std::make_unique<HttpBackendClient>(q, settings); });
    rig.ConnectController();

    std::vector<std::string> reports;
    rig.pf->onLoginFailure.Subscribe([&](const std::string& r) { reports.push_back(r); });
    rig.pf->DoLogin();
    // The client's answer depends on a real socket, so the test steps until a report arrives; a
    // fixed number of frames could end too early.
    ASSERT_TRUE(rig.StepUntil([&] { return !reports.empty(); })) << AllLines(*log);
    EXPECT_EQ(reports[0].rfind("/Client/LoginWithAndroidDeviceID: ", 0), 0u) << reports[0];
    EXPECT_TRUE(log->Contains("OnLoginFailure\n" + reports[0]));
    EXPECT_EQ(rig.PopupTitles(), std::vector<std::string>{"Offline"});

    // The game plays on; guarded requests are refused without reaching for the service.
    log->Clear();
    // The log was just cleared and is compared as a whole, so a line from a request that went out
    // after all, or a second refusal, would fail the test.
    rig.pf->DoRequestUserData();
    rig.Step(5);
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"DoRequestUserData", "Not logged into PlayFab, aborting..."}));
}

// Unlike DoRequestUserData, these operations do not stop at the wrapper's own login check. They
// are handed to the client, whose refusal comes back through each operation's usual result or
// error event.
TEST(WrapperFaults, UnguardedOperationsBeforeALoginTakeTheirOwnErrorPath) {
    eng::ScopedLogCapture log;
    WrapperRig rig;
    std::vector<std::pair<std::string, int32_t>> balances;
    std::vector<std::string> purchaseErrors;
    rig.pf->modifyVirtualCurrencyResult.Subscribe([&](const std::string& code, int32_t b) { balances.emplace_back(code, b); });
    rig.pf->onPurchaseItemError.Subscribe([&](const std::string& e) { purchaseErrors.push_back(e); });
    rig.pf->AddVirtualCurrency("CZ", 5);
    rig.pf->SubtractVirtualCurrency("CZ", 2);
    rig.pf->PurchaseItem("CH_HD_Hat", "ClothingStore", "CZ", 80);
    rig.Step();
    // The client refuses them without a login; nothing reached the service.
    EXPECT_TRUE(rig.scripted().Calls().empty());
    // A balance of -1 marks a failed change, for adding and subtracting alike. The result event
    // therefore fires once per call, and listeners have to test for -1 before they use the number
    // as a balance.
    EXPECT_EQ(balances, (std::vector<std::pair<std::string, int32_t>>{{"CZ", -1}, {"CZ", -1}}));
    ASSERT_EQ(purchaseErrors.size(), 1u);
    EXPECT_EQ(purchaseErrors[0], "/Client/PurchaseItem: Must be logged in to call this method");
}

}  // namespace
