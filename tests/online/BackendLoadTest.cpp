// A real catwalk-backend under many connections and hostile clients: slow senders, huge bodies,
// a second server on its port. The bounds here are generous on purpose: the real figures are
// measured by bench/backend.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "backend/HttpServer.h"
#include "engine/core/Text.h"
#include "online/HttpBackendClient.h"
#include "tests/backend/RawHttp.h"
#include "tests/online/BackendProcess.h"
#include "tests/online/ClientTestSupport.h"

namespace CM = ClientModels;
using backendtest::Await;
using backendtest::RawHttp;
using json = nlohmann::json;
using namespace std::chrono_literals;
using C = BackendClient;

namespace {

// Asks for account creation, so a test can log in with a device id that its server has not seen
// before.
std::string LoginBody(const std::string& device) {
    return json{{"TitleId", backendtest::kTitleId}, {"AndroidDeviceId", device}, {"CreateAccount", true}}.dump();
}

// Opens `count` connections spread over loopback addresses base.1, base.2, ... `perAddress` each.
std::vector<RawHttp> OpenMany(int port, int count, const std::string& base, int firstHost, int perAddress) {
    std::vector<RawHttp> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Integer division fills one address before moving to the next: with firstHost 2 and
        // perAddress 50, connections 0 to 49 come from host 2, and connection 999 comes from host
        // 2 + 19 = 21.
        std::string from = eng::Cat(base, firstHost + i / perAddress);
        out.push_back(RawHttp::Connect(port, from.c_str()));
        if (!out.back().ok()) break;
    }
    return out;
}

// Sends one request on every connection and collects every answer, all connections at once.
std::vector<std::optional<backendtest::RawAnswer>> RoundTrip(std::vector<RawHttp>& connections,
                                                             const std::vector<std::string>& requests,
                                                             std::chrono::seconds limit) {
    // Request i belongs to connection i, so `requests` must be at least as long as `connections`.
    // All of them go out before any answer is read, which is what loads the server with them at
    // once.
    for (size_t i = 0; i < connections.size(); ++i) connections[i].Send(requests[i]);
    std::vector<std::optional<backendtest::RawAnswer>> answers(connections.size());
    std::vector<bool> finished(connections.size(), false);
    size_t left = connections.size();
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (left > 0 && std::chrono::steady_clock::now() < deadline) {
        // Rebuilt each round without the finished connections: a socket closed by the server stays
        // ready for good and would make poll return at once every time.
        std::vector<pollfd> waiting;
        for (size_t i = 0; i < connections.size(); ++i)
            if (!finished[i]) waiting.push_back({connections[i].fd(), POLLIN, 0});
        // The 100 ms cap lets the loop look at the deadline again even when nothing arrives. The
        // result is not used, since every unfinished connection is pumped below anyway.
        poll(waiting.data(), waiting.size(), 100);
        for (size_t i = 0; i < connections.size(); ++i) {
            if (finished[i]) continue;
            bool open = connections[i].Pump();
            // Taken even when Pump reports the connection closed, so an answer that arrived just
            // before the close still counts. A connection that closes without one keeps an empty
            // entry.
            answers[i] = connections[i].Take();
            if (answers[i] || !open) {
                finished[i] = true;
                --left;
            }
        }
    }
    return answers;
}

// GoogleTest builds a new fixture for each test, so each test gets its own server and database.
class BackendLoadTest : public ::testing::Test {
protected:
    // The `process` member has already started its server by the time this runs, so the limit
    // raised here serves the sockets that the test body opens.
    void SetUp() override {
        // This process holds a thousand sockets and more.
        backend::RaiseOpenFileLimit();
        ASSERT_TRUE(process.ok()) << process.errors();
    }

    backendtest::BackendProcess process;
    eng::MainThreadQueue queue;
};

TEST_F(BackendLoadTest, AThousandSlowClientsDoNotStarveALogin) {
    // Each sends the start of a request and then a header line now and then, never finishing:
    // twenty addresses, so the per-address cap is not what keeps them out.
    std::vector<RawHttp> slow = OpenMany(process.port(), 1000, "127.0.0.", 2, 50);
    ASSERT_EQ(slow.size(), 1000u);
    // The blank line that ends the headers is left out, so the server has to keep waiting for the
    // rest of the request.
    for (auto& c : slow) ASSERT_TRUE(c.Send("POST /Client/GetTitleData HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    std::atomic<bool> done{false};
    // This thread uses `slow` by reference, so the test leaves those connections alone until the
    // join.
    std::thread trickle([&] {
        while (!done) {
            for (auto& c : slow) c.Send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(200ms);
        }
    });

    HttpBackendSettings s;
    s.baseUrl = process.url();
    HttpBackendClient client(queue, s);
    CM::LoginWithAndroidDeviceIDRequest r;
    r.TitleId = backendtest::kTitleId;
    r.AndroidDeviceId = "normal-player";
    r.CreateAccount = true;
    auto start = std::chrono::steady_clock::now();
    auto login = Await(queue, client, &C::LoginWithAndroidDeviceID, r);
    // Taken before the inventory call, so the one-second bound below covers the login alone.
    auto took = std::chrono::steady_clock::now() - start;
    auto inventory = Await(queue, client, &C::GetUserInventory, CM::GetUserInventoryRequest{});
    done = true;
    // Joined before the next ASSERT, because a failed ASSERT returns from the test and destroying
    // a thread that is still joinable ends the whole program.
    trickle.join();
    ASSERT_TRUE(login.ok()) << login.error->GenerateErrorReport();
    EXPECT_TRUE(inventory.ok());
    EXPECT_LT(took, 1s);
    // The slow ones were held open meanwhile, not dropped to make room.
    size_t open = 0;
    // An idle open socket has nothing to read, while an answer or a close from the server makes it
    // readable. Not readable therefore counts as still held open.
    for (auto& c : slow) open += c.Readable(0ms) ? 0 : 1;
    EXPECT_EQ(open, slow.size());
}

TEST_F(BackendLoadTest, AThousandParallelConnectionsLogInAndReadTheirInventory) {
    std::vector<RawHttp> connections = OpenMany(process.port(), 1000, "127.0.1.", 1, 100);
    ASSERT_EQ(connections.size(), 1000u);
    std::vector<std::string> logins;
    for (size_t i = 0; i < connections.size(); ++i)
        logins.push_back(RawHttp::Post("LoginWithAndroidDeviceID", LoginBody(eng::Cat("parallel-", i))));
    auto loggedIn = RoundTrip(connections, logins, 120s);
    std::vector<std::string> inventories;
    size_t loginFailures = 0;
    for (const auto& a : loggedIn) {
        // Parsing with exceptions turned off gives a discarded value for a malformed body, so an
        // error answer that is not JSON is counted instead of ending the test.
        json body = a ? json::parse(a->body, nullptr, false) : json();
        if (!a || a->status != 200) ++loginFailures;
        // A failed login still adds a request, with an empty ticket, so that inventories[i] stays
        // matched to connection i.
        std::string ticket = a && a->status == 200 ? body["data"]["SessionTicket"].get<std::string>() : "";
        inventories.push_back(RawHttp::Post("GetUserInventory", "{}", ticket));
    }
    EXPECT_EQ(loginFailures, 0u);
    auto read = RoundTrip(connections, inventories, 120s);
    size_t inventoryFailures = 0;
    for (const auto& a : read) {
        // A missing currency entry reads as JSON null, which is not equal to 0, so it counts as a
        // failure too.
        bool ok = a && a->status == 200 && json::parse(a->body)["data"]["VirtualCurrency"]["CZ"] == 0;
        if (!ok) ++inventoryFailures;
    }
    EXPECT_EQ(inventoryFailures, 0u);
}

TEST_F(BackendLoadTest, AHugeChunkedBodyIsRefusedWithoutFillingMemory) {
    // One ordinary login comes before the baseline, so that memory the server takes for its first
    // request is not counted as growth.
    RawHttp warm = RawHttp::Connect(process.port());
    warm.Send(RawHttp::Post("LoginWithAndroidDeviceID", LoginBody("warm")));
    ASSERT_TRUE(warm.Read(10s));
    backendtest::Memory before = backendtest::MemoryOf(process.pid());
    ASSERT_GT(before.residentKb, 0);

    RawHttp raw = RawHttp::Connect(process.port());
    ASSERT_TRUE(raw.Send("POST /Client/GetTitleData HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                         "Transfer-Encoding: chunked\r\n\r\n"));
    // Chunk sizes are written in hexadecimal: 10000 is 65536 bytes, the same as the 0x10000
    // characters that follow. The two must change together.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    const size_t total = size_t{300} << 20;
    size_t sent = 0;
    // Up to 4800 chunks of 64 KiB make 300 MiB, but sending stops as soon as the server answers or
    // closes. The final zero-length chunk is never sent, so the refusal has to come before the
    // body is complete.
    while (sent < total && !raw.Readable(0ms)) {
        if (!raw.Send(chunk)) break;
        sent += 0x10000;
    }
    auto answer = raw.Read(10s);
    ASSERT_TRUE(answer) << "sent " << sent << " bytes";
    EXPECT_EQ(answer->status, 413);
    EXPECT_EQ(json::parse(answer->body)["error"], "BodyTooLarge");
    // The peak also shows memory that was taken and already given back. The limit is 100 MiB, so a
    // server that collected the whole 300 MiB would exceed it.
    backendtest::Memory after = backendtest::MemoryOf(process.pid());
    // Growth, not the whole figure, so a sanitizer's own memory does not count.
    EXPECT_LT(after.peakKb - before.residentKb, 100 * 1024) << "peak " << after.peakKb << " kB, before "
                                                            << before.residentKb << " kB";
}

TEST_F(BackendLoadTest, ASecondServerOnTheSamePortExitsWithoutTouchingADatabase) {
    backendtest::TempDir dir;
    std::string db = dir.File("second.db");
    auto second = backendtest::BackendProcess::Run(
        {"--port", std::to_string(process.port()), "--db", db, "--content", backendtest::SeedDir().string()}, 20s);
    ASSERT_TRUE(second.exited) << second.errors;
    EXPECT_NE(second.code, 0);
    EXPECT_NE(second.errors.find(eng::Cat("port ", process.port(), " is already in use")), std::string::npos)
        << second.errors;
    // Neither the database nor its SQLite write-ahead log may exist, which shows that the port
    // conflict stopped the program before it opened its storage.
    EXPECT_FALSE(std::filesystem::exists(db));
    EXPECT_FALSE(std::filesystem::exists(db + "-wal"));
    // The first server has every connection to itself.
    for (int i = 0; i < 20; ++i) {
        // A new connection each round makes the port accept 20 times instead of once.
        RawHttp c = RawHttp::Connect(process.port());
        c.Send(RawHttp::Post("LoginWithAndroidDeviceID", LoginBody("first-server")));
        auto a = c.Read(10s);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 200);
    }
}

}  // namespace
