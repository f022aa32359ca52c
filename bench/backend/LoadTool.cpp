// Helpers for bench/backend/load.sh, which measures a running catwalk-backend from outside:
//   bench_backend_load seed --db FILE --players N --tickets FILE   players with followers, one ticket each
//   bench_backend_load slow --port P [--connections 1000] [--logins 300]
//       logins on fresh connections while that many connections trickle a request that never ends
//   bench_backend_load chunked --port P [--megabytes 300]   a chunked body far above the limit

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/HttpServer.h"
#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "tests/backend/RawHttp.h"

using backendtest::RawHttp;
using json = nlohmann::json;

namespace {

// Works on a copy, since sorting would reorder the caller's samples. The clamp is needed for p =
// 1.0, which would otherwise index one past the end; an empty set gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Eight threads create the players through the service itself, in this process and without HTTP.
// Each player gets a login, a display name and a Followers value, and the tickets are written out
// once all threads are done.
int Seed(const std::string& db, const std::string& content, int players, const std::string& ticketsFile) {
    backend::ServiceSettings s;
    s.databasePath = db;
    s.contentDir = content;
    backend::Service service(s);
    if (!service.IsReady()) return 1;
    // Sized before the threads start, so each thread writes to its own elements and needs no lock;
    // a vector that grew could move while others write.
    std::vector<std::string> tickets(static_cast<size_t>(players));
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own generator, as sharing one would need a lock. Which player
            // gets which value still depends on how the threads take turns.
            std::mt19937 random(static_cast<unsigned>(t));
            std::lognormal_distribution<double> followers(8.0, 2.0);
            // Taking a number and testing it is one atomic step per player, so no index is handled
            // twice. Each thread stops on its first number past the end: with 1,000 players the
            // counter finishes at 1,008.
            for (int i; (i = next++) < players;) {
                auto login = service.Handle(
                    "LoginWithAndroidDeviceID",
                    json{{"TitleId", "CATWALK"}, {"AndroidDeviceId", eng::Cat("load-", i)}, {"CreateAccount", true}}.dump(), {});
                std::string ticket = json::parse(login.body)["data"].value("SessionTicket", "");
                auto value = static_cast<int64_t>(std::min(followers(random), 1.0e8));
                int ok = service.Handle("UpdateUserTitleDisplayName", json{{"DisplayName", eng::Cat("Player", i)}}.dump(),
                                        ticket).status == 200;
                // &= does not short-circuit, so the statistic is sent even if the display name was
                // refused. The extra braces make Statistics an array with one object, as in
                // {"Statistics":[{"StatisticName":"Followers","Value":2981}]}.
                ok &= service.Handle("UpdatePlayerStatistics",
                                     json{{"Statistics", {{{"StatisticName", "Followers"}, {"Value", value}}}}}.dump(),
                                     ticket).status == 200;
                if (!ok || ticket.empty()) ++failed;
                // Stored by player number, even when empty, so line i + 1 of the file always
                // belongs to device load-i whatever order the threads finish in.
                tickets[static_cast<size_t>(i)] = ticket;
            }
        });
    }
    // The tickets are complete only after every thread has been joined.
    for (auto& t : threads) t.join();
    std::ofstream out(ticketsFile);
    for (const auto& t : tickets) out << t << '\n';
    std::printf("seeded %d players (%d failed)\n", players, failed.load());
    return failed == 0 ? 0 : 1;
}

// Opens the slow connections, keeps them alive from a second thread, and meanwhile times logins
// one after another, each on its own connection.
int Slow(int port, int connections, int logins) {
    // Every slow connection holds a descriptor in this process for the whole measurement.
    backend::RaiseOpenFileLimit();
    std::vector<RawHttp> slow;
    for (int i = 0; i < connections; ++i) {
        std::string from = eng::Cat("127.0.", 10 + i / 50 / 250, ".", 1 + (i / 50) % 250);
        slow.push_back(RawHttp::Connect(port, from.c_str()));
        // The headers lack their closing blank line, so the request stays open. A failure here
        // ends the run, because the figure would no longer be for the requested number of
        // connections.
        if (!slow.back().Send("POST /Client/GetTitleData HTTP/1.1\r\nHost: 127.0.0.1\r\n")) {
            std::fprintf(stderr, "slow connection %d failed\n", i);
            return 1;
        }
    }
    std::atomic<bool> done{false};
    // Uses the connections by reference, so the main thread leaves them alone until the join.
    std::thread trickle([&] {
        while (!done) {
            for (auto& c : slow) c.Send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::vector<double> latencies;
    int failed = 0;
    for (int i = 0; i < logins; ++i) {
        // The sample covers connecting, sending and waiting for the answer.
        auto start = std::chrono::steady_clock::now();
        RawHttp c = RawHttp::Connect(port);
        c.Send(RawHttp::Post("LoginWithAndroidDeviceID",
                             json{{"TitleId", "CATWALK"}, {"AndroidDeviceId", eng::Cat("amid-slow-", i)}, {"CreateAccount", true}}.dump()));
        auto answer = c.Read(std::chrono::seconds(30));
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!answer || answer->status != 200) ++failed;
        // The pause comes after the sample is taken, so it spaces the logins out without adding to
        // their latency.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done = true;
    trickle.join();
    size_t open = 0;
    // Checked after the join, when no other thread is using the connections. Nothing is expected
    // on an unfinished request, so one with something to read, an answer or a close, is counted as
    // no longer open.
    for (auto& c : slow) open += c.Readable(std::chrono::milliseconds(0)) ? 0 : 1;
    std::printf("login amid %d slow connections (%zu still open): p50 %.2f ms, p99 %.2f ms, max %.2f ms, %d failed "
                "(goal: p99 at most 50 ms)\n",
                connections, open, Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0),
                failed);
    // The exit code depends on failed logins only; the p99 goal is printed for the reader to
    // compare.
    return failed == 0 ? 0 : 1;
}

// Sends a body whose size is not announced, so the server can only find out that it is too large
// while reading it.
int Chunked(int port, int megabytes) {
    RawHttp raw = RawHttp::Connect(port);
    raw.Send("POST /Client/GetTitleData HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
             "Transfer-Encoding: chunked\r\n\r\n");
    // The chunk size is written in hexadecimal: 10000 is 65,536 bytes, the same as the 0x10000
    // characters that follow.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    // Shifting by 20 turns megabytes into bytes: 300 becomes 314,572,800, or 4,800 chunks. The
    // loop stops early once the server has something to say or a send fails, so sent shows how
    // much was offered before the refusal. It counts payload, not the chunk framing.
    size_t sent = 0, total = static_cast<size_t>(megabytes) << 20;
    while (sent < total && !raw.Readable(std::chrono::milliseconds(0)) && raw.Send(chunk)) sent += 0x10000;
    auto answer = raw.Read(std::chrono::seconds(30));
    std::string error = answer ? json::parse(answer->body, nullptr, false).value("error", "") : "";
    std::printf("chunked body of %d MB: answer %d %s after %.1f MB sent\n", megabytes, answer ? answer->status : 0,
                error.c_str(), static_cast<double>(sent) / (1 << 20));
    // Success here means being refused with 413; any other status, or no answer, gives exit code
    // 1.
    return answer && answer->status == 413 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr, eng::LogLevel::Warning));
    CLI::App app{"bench_backend_load: helpers of bench/backend/load.sh"};
    // Exactly one subcommand is required, which is why the last return can call Chunked() without
    // a test.
    app.require_subcommand(1);
    std::string db, tickets, content = std::string(CATWALK_SOURCE_DIR) + "/content/backend";
    // Defaults for options that are left out. Each variable is bound by reference below and filled
    // during parsing, so it must not be read before that.
    int players = 1000, port = 0, connections = 1000, logins = 300, megabytes = 300;
    auto* seed = app.add_subcommand("seed", "Create players, each with followers and a session ticket");
    seed->add_option("--db", db)->required();
    seed->add_option("--players", players);
    seed->add_option("--tickets", tickets)->required();
    seed->add_option("--content", content);
    auto* slow = app.add_subcommand("slow", "Login latency while slow connections are open");
    slow->add_option("--port", port)->required();
    slow->add_option("--connections", connections);
    slow->add_option("--logins", logins);
    auto* chunked = app.add_subcommand("chunked", "A chunked body far above the limit");
    chunked->add_option("--port", port)->required();
    chunked->add_option("--megabytes", megabytes);
    // This macro returns from main() itself after a help request or a parse error.
    CLI11_PARSE(app, argc, argv);
    // A subcommand converts to true when it was given on the command line.
    if (*seed) return Seed(db, content, players, tickets);
    if (*slow) return Slow(port, connections, logins);
    return Chunked(port, megabytes);
}
