// The HTTP face of the service: routes, headers, limits, and clients that misbehave.

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include "backend/HttpServer.h"
#include "backend/Service.h"
#include "engine/core/Log.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/backend/RawHttp.h"

using json = nlohmann::json;
using backendtest::RawHttp;
using namespace std::chrono_literals;

namespace {

// Starts a real server on the loopback address in front of an in-process service and talks to it
// as a client would. Well-formed calls go through an httplib client; requests that are malformed,
// cut up, pipelined or slow are written byte for byte through RawHttp. Make can be called again by
// a test that needs other limits: it replaces the server and the client but keeps the service, so
// accounts and tickets stay valid. The tests check both the HTTP status and the JSON envelope, as
// the two may differ on request.
class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override { Make({}); }

    // Replaces the running server with one using the given settings. SetUp has already made one
    // with the defaults, so a test calls this only to change a limit.
    void Make(backend::HttpServerSettings h) {
        // The old server goes first, so that two servers do not serve the same service at once.
        server.reset();
        backend::ServiceSettings s;
        s.contentDir = backendtest::SeedDir();
        if (!service) service = std::make_unique<backend::Service>(s);
        // A limit still at its default is lowered to 4096 bytes, which lets the size tests pass it
        // with little data. A test that sets another value keeps it.
        if (h.maxRequestBytes == backend::HttpServerSettings{}.maxRequestBytes) h.maxRequestBytes = 4096;
        if (h.threads == 0) h.threads = 4;
        server = std::make_unique<backend::HttpServer>(*service, h);
        ASSERT_TRUE(server->Start());
        // Made after Start because the port is asked of the running server.
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    }

    // The result is empty when no HTTP answer came at all, so tests assert it before they look at
    // the status.
    httplib::Result Post(const std::string& call, const std::string& body, httplib::Headers headers = {},
                         const char* type = "application/json") {
        return client->Post(("/Client/" + call).c_str(), headers, body, type);
    }

    // For refusals where the HTTP status and the code in the body agree. Answers to
    // X-ReportErrorAsSuccess do not fit, as their HTTP status is 200, and are checked by hand.
    static void ExpectEnvelope(const backendtest::RawAnswer& a, int status, const char* error) {
        EXPECT_EQ(a.status, status) << a.headers << a.body;
        json body = json::parse(a.body, nullptr, false);
        EXPECT_EQ(body["code"], status) << a.body;
        EXPECT_EQ(body["error"], error) << a.body;
        EXPECT_EQ(a.Header("Content-Type"), "application/json");
    }

    // Logs in over a connection of its own, so the connections a test counts or times are not used
    // for it. Gives an empty string when no answer comes within five seconds.
    std::string Ticket() {
        RawHttp c = RawHttp::Connect(server->Port());
        c.Send(RawHttp::Post("LoginWithAndroidDeviceID", R"({"TitleId":"CATWALK","AndroidDeviceId":"d","CreateAccount":true})"));
        auto a = c.Read(5s);
        return a ? json::parse(a->body)["data"]["SessionTicket"].get<std::string>() : std::string();
    }

    // The server holds on to the service it was given, so the service must outlive it. Destruction
    // runs from the bottom up: client, server, service.
    std::unique_ptr<backend::Service> service;
    std::unique_ptr<backend::HttpServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(HttpServerTest, ServesCallsInTheWireFormat) {
    auto login = Post("LoginWithAndroidDeviceID", R"({"TitleId":"CATWALK","AndroidDeviceId":"d","CreateAccount":true})");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_EQ(login->get_header_value("Content-Type"), "application/json");
    std::string ticket = json::parse(login->body)["data"]["SessionTicket"];
    // The charset parameter is part of the test: the content type must be recognised with
    // something after the media type.
    auto data = Post("GetTitleData", R"({"Keys":["Greeting"]})", {{"X-Authorization", ticket}},
                     "application/json; charset=utf-8");
    ASSERT_TRUE(data);
    // Compares the text and not parsed JSON, so the order of the keys and the absence of spaces
    // are part of the expected format.
    EXPECT_EQ(data->body, R"({"code":200,"data":{"Data":{"Greeting":"hello"}},"status":"OK"})");
}

TEST_F(HttpServerTest, AnswersEveryRefusalInTheErrorEnvelope) {
    // 5000 bytes against a limit of 4096. The braces around the blanks keep it valid JSON, so only
    // its size can be the reason for the refusal.
    std::string big(5000, ' ');
    big[0] = '{';
    big.back() = '}';
    struct Case {
        const char* name;
        httplib::Result result;
        int status;
        const char* error;
    };
    // The requests are sent while this array is filled; the loop below only looks at the results.
    // None of them carries a ticket, yet only the last expects NotAuthenticated, so path, content
    // type and size must be judged before the login.
    Case cases[] = {
        {"wrong content type", Post("GetTitleData", "{}", {}, "text/plain"), 400, "InvalidContentType"},
        {"unknown call", Post("Nothing", "{}"), 404, "InvalidAPIEndpoint"},
        {"other path", client->Post("/Server/GetTitleData", "{}", "application/json"), 404, "InvalidAPIEndpoint"},
        {"GET", client->Get("/Client/GetTitleData"), 404, "InvalidAPIEndpoint"},
        {"body too large", Post("GetTitleData", big), 413, "BodyTooLarge"},
        {"no ticket", Post("GetTitleData", "{}"), 401, "NotAuthenticated"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.result);
        EXPECT_EQ(c.result->status, c.status);
        json body = json::parse(c.result->body, nullptr, false);
        EXPECT_EQ(body["code"], c.status);
        EXPECT_EQ(body["error"], c.error);
    }
}

TEST_F(HttpServerTest, CanReportErrorsAsSuccess) {
    auto r = Post("GetTitleData", "{}", {{"X-ReportErrorAsSuccess", "true"}});
    ASSERT_TRUE(r);
    // Only the HTTP status turns into 200; the code in the body stays 401, so a client can still
    // tell the failure.
    EXPECT_EQ(r->status, 200);
    json body = json::parse(r->body);
    EXPECT_EQ(body["code"], 401);
    EXPECT_EQ(body["error"], "NotAuthenticated");
}

// The limit holds however the body is framed; the answer comes before the client has sent it all.
TEST_F(HttpServerTest, RefusesLargeBodiesInEveryTransferEncoding) {
    // Chunk sizes are hexadecimal: 1000 stands for 0x1000 = 4096 bytes, the limit itself. One
    // chunk still fits, and the second goes over it. The closing chunk of size 0 is not sent, so
    // the server cannot wait for the end of the body.
    std::string chunk = std::string("1000\r\n") + std::string(0x1000, 'x') + "\r\n";
    struct Case {
        const char* name;
        std::string head;
        std::string bodyPart;  // sent over and over until the answer comes
    } cases[] = {
        {"sized", "POST /Client/GetTitleData HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n",
         std::string(0x1000, ' ')},
        {"chunked", "POST /Client/GetTitleData HTTP/1.1\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n",
         chunk},
        {"chunked, errors as success",
         "POST /Client/GetTitleData HTTP/1.1\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
         "X-ReportErrorAsSuccess: true\r\n\r\n",
         chunk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttp raw = RawHttp::Connect(server->Port());
        ASSERT_TRUE(raw.Send(c.head));
        // Sends until an answer is waiting or the server has closed its side, which makes Send
        // fail. The count only keeps the test finite if the limit is not applied: 1000 parts are
        // about 4 MB.
        for (int i = 0; i < 1000 && !raw.Readable(0ms); ++i)
            if (!raw.Send(c.bodyPart)) break;
        auto answer = raw.Read(5s);
        ASSERT_TRUE(answer);
        json body = json::parse(answer->body, nullptr, false);
        EXPECT_EQ(body["code"], 413);
        EXPECT_EQ(body["error"], "BodyTooLarge");
        // The case name decides the expected HTTP status, so a new case must have the word success
        // in its name exactly when it sends that header.
        EXPECT_EQ(answer->status, std::string(c.name).find("success") != std::string::npos ? 200 : 413);
        // The rest of the body is unread, and on a kept connection it would be taken for the next
        // request. So the server has to announce the close and then do it.
        EXPECT_EQ(answer->Header("Connection"), "close");
        EXPECT_TRUE(raw.ClosedByPeer(5s));
    }
}

TEST_F(HttpServerTest, AnswersUnreadableRequestsInTheEnvelopeAndCloses) {
    // Each entry fails at another stage of reading: the request line, a header line, the size of
    // the headers, and the body, where ZZ is not a hexadecimal chunk size. All must end in the
    // same error.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not HTTP", "HELLO THERE\r\n\r\n"},
        {"a header line without a colon", "POST /Client/GetTitleData HTTP/1.1\r\nContent-Type\r\n\r\n"},
        {"a header of 20 kB", "POST /Client/GetTitleData HTTP/1.1\r\nX-Big: " + std::string(20'000, 'a') + "\r\n\r\n"},
        {"a bad chunk size", "POST /Client/GetTitleData HTTP/1.1\r\nContent-Type: application/json\r\n"
                             "Transfer-Encoding: chunked\r\n\r\nZZ\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttp raw = RawHttp::Connect(server->Port());
        raw.Send(c.bytes);
        auto answer = raw.Read(5s);
        ASSERT_TRUE(answer);
        ExpectEnvelope(*answer, 400, "InvalidRequest");
        // After input it cannot read, the server does not know where a next request would start,
        // so the connection must not be used again.
        EXPECT_TRUE(raw.ClosedByPeer(5s));
    }
}

TEST_F(HttpServerTest, AnswersExpectContinueBeforeTheBodyIsSent) {
    RawHttp tooBig = RawHttp::Connect(server->Port());
    // Announces 5000 bytes but sends none. The refusal must rest on Content-Length alone and come
    // in place of the 100.
    tooBig.Send("POST /Client/GetTitleData HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 5000\r\n"
                "Expect: 100-continue\r\n\r\n");
    auto refused = tooBig.Read(5s);
    ASSERT_TRUE(refused);
    ExpectEnvelope(*refused, 413, "BodyTooLarge");

    std::string ticket = Ticket();
    RawHttp small = RawHttp::Connect(server->Port());
    small.Send("POST /Client/GetTitleData HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
               "X-Authorization: " + ticket + "\r\nExpect: 100-continue\r\n\r\n");
    auto go = small.Read(5s);
    ASSERT_TRUE(go);
    // The interim answer is read like any other, and only then do the two announced bytes follow.
    // The final answer needs a second Read.
    EXPECT_EQ(go->status, 100);
    small.Send("{}");
    auto answer = small.Read(5s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
}

TEST_F(HttpServerTest, KeepsConnectionsOpenAndAnswersPipelinedRequestsInOrder) {
    std::string ticket = Ticket();
    RawHttp raw = RawHttp::Connect(server->Port());
    // All three requests leave in one write. The unknown call in the middle checks that an
    // ordinary refusal, unlike an unreadable request, leaves the connection open for the one
    // behind it.
    raw.Send(RawHttp::Post("GetTitleData", R"({"Keys":["Greeting"]})", ticket) + RawHttp::Post("Nothing", "{}") +
             RawHttp::Post("GetUserInventory", "{}", ticket));
    // Declarators in one declaration are evaluated from left to right, so the reads match the
    // order of the requests.
    auto first = raw.Read(5s), second = raw.Read(5s), third = raw.Read(5s);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(json::parse(first->body)["data"]["Data"]["Greeting"], "hello");
    EXPECT_EQ(second->status, 404);
    EXPECT_EQ(third->status, 200);
    EXPECT_TRUE(json::parse(third->body)["data"].contains("VirtualCurrency"));
}

TEST_F(HttpServerTest, ARequestMustArriveWholeWithinItsDeadline) {
    // The two timeouts lie far apart so the test can tell which one applies: half a second for a
    // request that has begun, 30 seconds for a connection waiting for one.
    backend::HttpServerSettings h;
    h.requestTimeoutSeconds = 0.5;
    h.keepAliveTimeoutSeconds = 30;
    Make(h);
    // A byte every 100 ms keeps every single read short; the whole request still runs out.
    RawHttp slow = RawHttp::Connect(server->Port());
    std::string request = RawHttp::Post("GetTitleData", "{}");
    auto start = std::chrono::steady_clock::now();
    bool closed = false;
    for (size_t i = 0; i < request.size() && !closed; ++i) {
        // Waiting for the close also paces the loop: each byte is followed by up to 100 ms. A
        // failed Send counts as closed too.
        closed = !slow.Send(request.substr(i, 1)) || slow.ClosedByPeer(100ms);
    }
    EXPECT_TRUE(closed || slow.ClosedByPeer(5s));
    // Generous: the deadline is half a second, the trickle would take many seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // An idle connection may wait longer than the request deadline.
    RawHttp idle = RawHttp::Connect(server->Port());
    // One second is twice the request deadline, so a server that started that clock at connecting
    // would have closed by now.
    EXPECT_FALSE(idle.ClosedByPeer(1000ms));
    idle.Send(RawHttp::Post("Nothing", "{}"));
    auto answer = idle.Read(5s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
}

TEST_F(HttpServerTest, CapsTheConnectionsOfOneClientAddress) {
    // The clients bind to different loopback addresses, so one machine can play several of them.
    backend::HttpServerSettings h;
    h.maxConnectionsPerAddress = 3;
    Make(h);
    eng::ScopedLogCapture log;
    std::vector<RawHttp> held;
    for (int i = 0; i < 3; ++i) held.push_back(RawHttp::Connect(server->Port(), "127.0.0.3"));
    // Served, so each is counted before the next comes.
    for (auto& c : held) {
        c.Send(RawHttp::Post("Nothing", "{}"));
        ASSERT_TRUE(c.Read(5s));
    }
    RawHttp fourth = RawHttp::Connect(server->Port(), "127.0.0.3");
    // The refusal has to come as a proper HTTP answer with a time to retry, not as a bare close.
    fourth.Send(RawHttp::Post("Nothing", "{}"));
    auto refused = fourth.Read(5s);
    ASSERT_TRUE(refused);
    ExpectEnvelope(*refused, 429, "APIConcurrentRequestLimitExceeded");
    EXPECT_EQ(refused->Header("Retry-After"), "1");
    EXPECT_EQ(json::parse(refused->body)["retryAfterSeconds"], 1);
    EXPECT_TRUE(log->ContainsPart("HttpServer.Accept: refused a connection from 127.0.0.3 (at most 3 per address"));

    // Other addresses are not affected, and a closed connection frees its place.
    RawHttp other = RawHttp::Connect(server->Port(), "127.0.0.4");
    other.Send(RawHttp::Post("Nothing", "{}"));
    auto served = other.Read(5s);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 404);
    // Dropping the last held connection leaves two open, so there is room for one more.
    held.pop_back();
    std::optional<backendtest::RawAnswer> again;
    // The server notices the close a little later, so a 429 is still possible at first. Up to 50
    // tries with 20 ms between them allow it about a second. The 404 of the unknown call then
    // shows that the connection was served.
    for (int attempt = 0; attempt < 50 && (!again || again->status == 429); ++attempt) {
        std::this_thread::sleep_for(20ms);
        RawHttp next = RawHttp::Connect(server->Port(), "127.0.0.3");
        next.Send(RawHttp::Post("Nothing", "{}"));
        again = next.Read(5s);
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 404);
}

TEST_F(HttpServerTest, ASecondServerCannotTakeAPortInUse) {
    eng::ScopedLogCapture log;
    backend::HttpServerSettings h;
    // Asks for the very port the fixture's server listens on. The second server is only bound, not
    // started, and needs no service for that.
    h.port = server->Port();
    backend::HttpServer second(h);
    EXPECT_EQ(second.Bind(), backend::BindResult::PortInUse);
    EXPECT_TRUE(log->Contains("HttpServer.Bind: port " + std::to_string(h.port) + " is already in use"));
    // The first server must go on answering after the failed attempt.
    auto r = Post("Nothing", "{}");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
}

TEST_F(HttpServerTest, StopsServing) {
    EXPECT_GT(server->Port(), 0);
    EXPECT_TRUE(server->IsRunning());
    // Connected but silent, so it shows that Stop also closes connections with no request under
    // way.
    RawHttp open = RawHttp::Connect(server->Port());
    server->Stop();
    EXPECT_FALSE(server->IsRunning());
    EXPECT_TRUE(open.ClosedByPeer(5s));
    EXPECT_FALSE(client->Post("/Client/GetTitleData", "{}", "application/json"));
}

// Writes queued for the service's writer thread answer through the server's threads; stopping
// in the middle of them must neither lose the service nor touch a stopped server.
TEST_F(HttpServerTest, StopsWhileWritesAreInFlight) {
    std::string ticket = Ticket();
    std::atomic<int> answered{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        // The threads share the counters and the ticket by reference, which holds because they are
        // joined before the test ends. Each waits for its answer before sending again, so at most
        // one grant per thread is under way.
        writers.emplace_back([&] {
            RawHttp c = RawHttp::Connect(server->Port());
            while (!stop) {
                // A failed Send or an empty Read is how a writer learns that the server has
                // stopped; both end its loop.
                if (!c.Send(RawHttp::Post("AddUserVirtualCurrency", R"({"VirtualCurrency":"CZ","Amount":1})", ticket)))
                    break;
                auto a = c.Read(5s);
                if (!a) break;
                ++answered;
            }
        });
    }
    while (answered < 200) std::this_thread::sleep_for(1ms);
    // Stops while the writers are still sending; the flag is set only afterwards, so the load does
    // not ease off before the stop.
    server->Stop();
    stop = true;
    for (auto& w : writers) w.join();
    // Every answered grant was booked, and the service still serves in-process.
    backend::Response inv = service->Handle("GetUserInventory", "{}", ticket);
    ASSERT_EQ(inv.status, 200);
    // At least, not exactly: a grant may be booked while its answer is lost in the stop. With one
    // request per writer under way, 200 answers could stand beside a balance of 208.
    EXPECT_GE(json::parse(inv.body)["data"]["VirtualCurrency"]["CZ"].get<int>(), answered.load());
}

}  // namespace
