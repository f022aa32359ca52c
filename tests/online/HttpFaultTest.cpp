// The HTTP client against a misbehaving server: every fault becomes one error answer on the
// main thread, and the client keeps working afterwards.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "online/HttpBackendClient.h"
#include "tests/online/ClientTestSupport.h"

namespace CM = ClientModels;
using backendtest::Await;
using backendtest::ExpectError;
using C = BackendClient;

namespace {

// The ticket in this answer is what later calls must send back in X-Authorization.
constexpr const char* kLoginAnswer =
    R"({"code":200,"status":"OK","data":{"SessionTicket":"TICKET-1","PlayFabId":"ABCDEF0123456789","NewlyCreated":true}})";

// A scripted server: each call name answers with a fixed status and body (or a handler).
class FakeServer {
public:
    // The route and the login answer are in place before the server listens, and the port is bound
    // before the thread starts, so Url() holds a real port. The constructor returns only once the
    // server is running, so a test's first call cannot come too early.
    FakeServer() {
        server_.Post(R"(/Client/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string call = req.matches[1];
            // The handler is copied under the lock and run after it is released. A handler that
            // sleeps would otherwise hold up Handle(), Requests() and the other requests.
            std::function<void(const httplib::Request&, httplib::Response&)> handler;
            {
                std::lock_guard lock(mutex_);
                // Recorded before the handler is looked up, so requests answered with 404 are
                // counted too.
                requests_.push_back(req);
                auto it = handlers_.find(call);
                if (it != handlers_.end()) handler = it->second;
            }
            if (handler)
                handler(req, res);
            else
                res.status = 404;
        });
        Answer("LoginWithAndroidDeviceID", 200, kLoginAnswer);
        // The system picks a free port, which keeps tests running side by side from clashing.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeServer() { Stop(); }
    void Stop() {
        // After a join the thread is no longer joinable, so a test may stop the server itself and
        // the destructor's call then does nothing.
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    void Handle(const std::string& call, std::function<void(const httplib::Request&, httplib::Response&)> handler) {
        std::lock_guard lock(mutex_);
        // A later handler for the same call replaces the earlier one, also while the server runs;
        // tests use this to change the answer between calls.
        handlers_[call] = std::move(handler);
    }
    void Answer(const std::string& call, int status, std::string body, std::string type = "application/json") {
        // Status, body and type are captured by value because the handler is kept long after this
        // call returns.
        Handle(call, [status, body, type](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, type.c_str());
        });
    }
    std::vector<httplib::Request> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The slash at the end is deliberate: the client has to drop it, or the paths checked below
    // would begin with two.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards handlers_ and requests_, which the server's threads and the test's thread both use.
    std::mutex mutex_;
    std::map<std::string, std::function<void(const httplib::Request&, httplib::Response&)>> handlers_;
    std::vector<httplib::Request> requests_;
};

// Tests make their client as a local variable, so it is gone before the queue and the server here
// are destroyed. The server comes with a login answer; a test adds the answers for the calls it is
// about.
class HttpFaultTest : public ::testing::Test {
protected:
    std::unique_ptr<HttpBackendClient> Client(double totalTimeout = 5) {
        HttpBackendSettings s;
        s.baseUrl = server.Url();
        s.connectTimeoutSeconds = 2;
        s.totalTimeoutSeconds = totalTimeout;
        // 65536 bytes, small enough for the 100000-character answer below to go over it.
        s.maxAnswerBytes = 64 * 1024;
        return std::make_unique<HttpBackendClient>(queue, s);
    }
    void LogIn(HttpBackendClient& c) {
        CM::LoginWithAndroidDeviceIDRequest r;
        r.TitleId = "CATWALK";
        r.AndroidDeviceId = "device-secret";
        ASSERT_TRUE(Await(queue, c, &C::LoginWithAndroidDeviceID, r).ok());
    }

    eng::MainThreadQueue queue;
    FakeServer server;
};

TEST_F(HttpFaultTest, SendsTheWireHeadersAndTheTicketAfterLogin) {
    auto client = Client();
    server.Answer("GetTitleData", 200, R"({"code":200,"status":"OK","data":{"Data":{"k":"v"}}})");
    LogIn(*client);
    auto data = Await(queue, *client, &C::GetTitleData, CM::GetTitleDataRequest{});
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data.result->Data.at("k"), "v");
    auto requests = server.Requests();
    // One request per call: the login and the title data.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/Client/LoginWithAndroidDeviceID");
    EXPECT_EQ(requests[0].get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].get_header_value("X-PlayFabSDK"), "CatwalkSDK-1.0");
    // There is no ticket before the login, and then the header is left out, not sent empty.
    EXPECT_FALSE(requests[0].has_header("X-Authorization"));
    // Compared as text, so the order of the keys counts. CreateAccount was not set in LogIn and
    // does not appear.
    EXPECT_EQ(requests[0].body, R"({"AndroidDeviceId":"device-secret","TitleId":"CATWALK"})");
    EXPECT_EQ(requests[1].path, "/Client/GetTitleData");
    EXPECT_EQ(requests[1].get_header_value("X-Authorization"), "TICKET-1");
    // A request without fields still sends a JSON object, not an empty body.
    EXPECT_EQ(requests[1].body, "{}");
}

TEST_F(HttpFaultTest, BadAnswersBecomeErrorAnswers) {
    // This is well-formed JSON, so only its length can make the client reject it.
    std::string huge = R"({"code":200,"status":"OK","data":{"Data":{"k":")" + std::string(100'000, 'x') + "\"}}}";
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* error;
        int code;
        // Taken from the answer's own code where it has one: the error sent with HTTP status 200
        // gives 400. It is 0 when the answer was given up before its end.
        int httpCode;
    } cases[] = {
        {"500 with a text body", 500, "oops", "ServiceUnavailable", 1123, 500},
        {"500 with an error record", 500,
         R"({"code":500,"status":"InternalServerError","error":"InternalServerError","errorCode":1110,"errorMessage":"boom"})",
         "InternalServerError", 1110, 500},
        {"malformed JSON", 200, R"({"code":200,"status":"OK","data":{"Data":)", "JsonParseError", 3, 200},
        {"not an object", 200, "[1,2,3]", "JsonParseError", 3, 200},
        {"data of the wrong shape", 200, R"({"code":200,"status":"OK","data":[1]})", "JsonParseError", 3, 200},
        {"field of the wrong type", 200, R"({"code":200,"status":"OK","data":{"Data":{"k":5}}})", "JsonParseError", 3, 200},
        {"error reported as success", 200,
         R"({"code":400,"status":"BadRequest","error":"InvalidParams","errorCode":1000,"errorMessage":"bad"})",
         "InvalidParams", 1000, 400},
        {"an answer that is too long", 200, huge, "ConnectionError", 2, 0},
        {"a redirect is not followed", 302, "", "ServiceUnavailable", 1123, 302},
    };
    auto client = Client();
    // One login and one client serve the whole list, so each case also shows that the fault before
    // it did no lasting harm.
    LogIn(*client);
    for (const auto& c : cases) {
        server.Answer("GetTitleData", c.status, c.body);
        // Replaces the plain answer with one that names another address, so that there is
        // something to follow.
        if (c.status == 302)
            server.Handle("GetTitleData", [](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("http://127.0.0.1:9/elsewhere");
            });
        auto o = Await(queue, *client, &C::GetTitleData, CM::GetTitleDataRequest{});
        ExpectError(o, c.error, c.code, "GetTitleData");
        EXPECT_EQ(o.error->HttpCode, c.httpCode) << c.name;
        // Callbacks must run on the thread that drains the queue, here the test's own.
        EXPECT_EQ(o.thread, std::this_thread::get_id()) << c.name;
    }
    // One login and nine cases make ten requests; a retry or a followed redirect back to this
    // server would add to them.
    EXPECT_EQ(server.Requests().size(), 1u + std::size(cases));  // nothing was retried
}

TEST_F(HttpFaultTest, ErrorDetailsAreReadAsListsOfMessages) {
    server.Answer("UpdateUserData", 400,
                  R"({"code":400,"status":"BadRequest","error":"InvalidParams","errorCode":1000,)"
                  R"("errorMessage":"Invalid input parameters","errorDetails":{"Data":["a","b"],"Keys":["c","d"]}})");
    auto client = Client();
    LogIn(*client);
    auto o = Await(queue, *client, &C::UpdateUserData, CM::UpdateUserDataRequest{});
    // The lines below read through o.error, so it has to be there.
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->HttpStatus, "BadRequest");
    // The report starts with the path and the message, then gives each detail a line of its own
    // under its key: two keys with two messages each make four lines.
    EXPECT_EQ(o.error->GenerateErrorReport(),
              "/Client/UpdateUserData: Invalid input parameters\nData: a\nData: b\nKeys: c\nKeys: d");
}

TEST_F(HttpFaultTest, ACutShortAnswerIsAnError) {
    server.Handle("GetTitleData", [](const httplib::Request&, httplib::Response& res) {
        // Promises 200 bytes but writes 20 and then fails. The status line has already said 200 by
        // then, so the client can notice only by the missing bytes; the error must be
        // ConnectionError, not JsonParseError.
        res.set_content_provider(200, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write(R"({"code":200,"status")", 20);
            return false;  // drop the connection before the promised length
        });
    });
    auto client = Client();
    LogIn(*client);
    ExpectError(Await(queue, *client, &C::GetTitleData, CM::GetTitleDataRequest{}), "ConnectionError", 2, "GetTitleData");
}

TEST_F(HttpFaultTest, ASlowServerTimesOutAndTheNextCallStillWorks) {
    // Atomic because the test changes it while the handler reads it on a server thread.
    std::atomic<bool> slow{true};
    server.Handle("GetTitleData", [&](const httplib::Request&, httplib::Response& res) {
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content(R"({"code":200,"status":"OK","data":{"Data":{}}})", "application/json");
    });
    // 0.3 s for the whole call against a handler that sleeps 1.5 s; the login is answered at once
    // and fits.
    auto client = Client(0.3);
    LogIn(*client);
    auto late = Await(queue, *client, &C::GetTitleData, CM::GetTitleDataRequest{});
    ExpectError(late, "ConnectionError", 2, "GetTitleData");
    EXPECT_EQ(late.error->ErrorMessage, "The back-end did not answer in time");
    // The first handler may still be asleep at this point, so the next call must not depend on it
    // finishing.
    slow = false;
    EXPECT_TRUE(Await(queue, *client, &C::GetTitleData, CM::GetTitleDataRequest{}).ok());
}

TEST_F(HttpFaultTest, AServerThatIsDownAnswersConnectionError) {
    auto client = Client();
    // The client was given the port while the server was up; now nothing listens there.
    server.Stop();
    CM::LoginWithAndroidDeviceIDRequest r;
    r.TitleId = "CATWALK";
    r.AndroidDeviceId = "d";
    auto o = Await(queue, *client, &C::LoginWithAndroidDeviceID, r);
    ExpectError(o, "ConnectionError", 2, "LoginWithAndroidDeviceID");
    // rfind from position 0 tests how the text begins; what follows may differ with the cause.
    EXPECT_EQ(o.error->ErrorMessage.rfind("Could not reach the back-end", 0), 0u) << o.error->ErrorMessage;
    EXPECT_FALSE(client->IsClientLoggedIn());
}

TEST_F(HttpFaultTest, ClosingTheClientAnswersEveryCallOnce) {
    server.Handle("GetTitleData", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content(R"({"code":200,"status":"OK","data":{}})", "application/json");
    });
    auto client = Client();
    LogIn(*client);
    std::vector<backendtest::Pending<CM::GetTitleDataResult>> calls(4);
    for (auto& p : calls) client->GetTitleData({}, p.OnResult(), p.OnError());
    // Gives the client time to start sending, while the 300 ms sleep keeps answers from being
    // ready. The client is then destroyed with calls still open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.reset();
    // Runs the callbacks that are waiting in the queue after the client has gone; they must not
    // need the client any more.
    queue.Drain();
    for (auto& p : calls) {
        EXPECT_EQ(p.outcome->callbacks, 1);
        // How many calls were answered before the close depends on timing, so both outcomes pass.
        // Only the number of callbacks and the kind of error are fixed.
        if (p.outcome->error) {
            EXPECT_EQ(p.outcome->error->Error, "ConnectionError");
        }
    }
}

TEST_F(HttpFaultTest, ShutdownWaitsForTheCallsHandedOverUpToItsLimit) {
    struct Case {
        const char* name;
        int answerMs;       // how late each of three calls is answered
        double exitWait;
        int answered;       // of the three, with their answer
    };
    // In the first case three answers of 100 ms take 300 ms even one after another, well within 5
    // s. In the second the first answer needs 1.5 s and the wait ends after 0.2 s.
    const Case cases[] = {
        {"all within the wait", 100, 5.0, 3},
        {"none within the wait", 1500, 0.2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that the counts below start from nothing.
        eng::ScopedLogCapture log;
        const int delay = c.answerMs;
        server.Handle("GetTitleData", [delay](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            res.set_content(R"({"code":200,"status":"OK","data":{}})", "application/json");
        });
        // Built by hand because Client() does not set the exit wait. Each case needs its own
        // client anyway, as a closed one takes no more calls.
        HttpBackendSettings s;
        s.baseUrl = server.Url();
        s.exitWaitSeconds = c.exitWait;
        HttpBackendClient client(queue, s);
        LogIn(client);
        std::vector<backendtest::Pending<CM::GetTitleDataResult>> calls(3);
        for (auto& p : calls) client.GetTitleData({}, p.OnResult(), p.OnError());
        client.Shutdown();
        queue.Drain();
        int answered = 0;
        for (auto& p : calls) {
            EXPECT_EQ(p.outcome->callbacks, 1);
            // ok() counts as 1 or 0, so this adds up the calls that got their answer.
            answered += p.outcome->ok();
        }
        EXPECT_EQ(answered, c.answered);
        // Calls go out one at a time. When the short wait ends, one has been sent and is
        // abandoned, and the two behind it were never sent and are dropped; the two log lines tell
        // these apart.
        EXPECT_EQ(log->Count("HttpBackendClient: GetTitleData had no answer when the client closed; abandoned"),
                  c.answered == 3 ? 0 : 1);
        EXPECT_EQ(log->Count("HttpBackendClient: GetTitleData was not sent before the client closed; dropped"),
                  c.answered == 3 ? 0 : 2);

        // Afterwards a call fails at once, with its line.
        auto late = Await(queue, client, &C::GetTitleData, CM::GetTitleDataRequest{});
        ExpectError(late, "ConnectionError", 2, "GetTitleData");
        EXPECT_TRUE(log->Contains("HttpBackendClient: GetTitleData asked for after the client closed; dropped"));
        client.Shutdown();  // a second time does nothing
    }
}

// An address that is set wins over the title's host, and its last slash is removed.
TEST(HttpBackendClient, BaseUrlDefaultsToTheTitlesHost) {
    eng::MainThreadQueue queue;
    HttpBackendSettings s;
    s.titleId = "ABCD";
    EXPECT_EQ(HttpBackendClient(queue, s).BaseUrl(), "https://ABCD.playfabapi.com");
    s.baseUrl = "http://127.0.0.1:8080/";
    EXPECT_EQ(HttpBackendClient(queue, s).BaseUrl(), "http://127.0.0.1:8080");

    // Must exist before the client is made, since the complaint about the address is logged by the
    // constructor.
    eng::ScopedLogCapture log;
    s.baseUrl = "ftp://example.com";
    HttpBackendClient bad(queue, s);
    EXPECT_TRUE(log->ContainsPart("must start with http:// or https://"));
    CM::LoginWithAndroidDeviceIDRequest r;
    r.TitleId = "ABCD";
    // A bad address does not stop the client from being made; its calls then fail like those to a
    // server that is down.
    ExpectError(Await(queue, bad, &C::LoginWithAndroidDeviceID, r), "ConnectionError", 2, "LoginWithAndroidDeviceID");
}

}  // namespace
