// The local back-end in-process and on loopback:
// - BM_Http: the HTTP server with 16 client threads (reads only, and a mix with writes);
// - BM_ServiceMixed: the service itself from 1 and 8 threads (more threads must not serve fewer);
// - BM_LeaderboardAroundPlayer: a page of 20 around a random player on boards of 1,000 and
//   100,000 players; target: the larger board within 2x the smaller's time per call;
// - BM_LoginAmidSlowClients: a login on a fresh connection while 1,000 connections trickle a
//   request that never ends; target: p99 at most 50 ms.
// bench/backend/load.sh measures the same server from a second process with wrk.

#include <benchmark/benchmark.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/Database.h"
#include "backend/HttpServer.h"
#include "backend/Leaderboard.h"
#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "tests/backend/RawHttp.h"

namespace {

// This is the number of logged-in players in the shared rig. The benchmarks take tickets from
// separate ranges: BM_Http's 16 threads use 0 to 15, BM_ServiceMixed's 8 threads use 16 to 23, and
// BM_ServiceCall uses 40. Lowering the number below 41 would put that last index out of range.
constexpr int kPlayers = 64;

// The process id in the name keeps two runs at the same time apart. Anything left under the same
// name is deleted first, so each caller starts with an empty directory.
std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("catwalk-backend-bench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Parsing runs with exceptions off, so a body that is not JSON gives a discarded value, fails
// is_object() and ends as an empty ticket.
std::string TicketOf(const backend::Response& r) {
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    return j.is_object() && j.contains("data") ? j["data"].value("SessionTicket", "") : "";
}

// The device id is spliced into the JSON unescaped, so callers must pass plain text without quotes
// or backslashes. CreateAccount is set, so an unknown device gets a new player.
std::string Login(backend::Service& s, const std::string& device) {
    return TicketOf(s.Handle("LoginWithAndroidDeviceID",
                             R"({"TitleId":"CATWALK","CreateAccount":true,"AndroidDeviceId":")" + device + "\"}", {}));
}

struct Rig {
    std::filesystem::path dir;
    std::unique_ptr<backend::Service> service;
    std::unique_ptr<backend::HttpServer> server;
    std::vector<std::string> tickets;

    Rig() {
        dir = TempDir("http");
        backend::ServiceSettings s;
        s.databasePath = (dir / "bench.db").string();
        s.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
        // The server is constructed from a reference to this service, so the service has to exist
        // first and has to outlive the server.
        service = std::make_unique<backend::Service>(s);
        backend::HttpServerSettings h;
        server = std::make_unique<backend::HttpServer>(*service, h);
        server->Start();
        // These logins go straight to the service rather than over HTTP, and leave one ticket per
        // player at the index that the benchmarks pick by.
        for (int i = 0; i < kPlayers; ++i) tickets.push_back(Login(*service, "bench-" + std::to_string(i)));
    }
    // The order matters: the server goes first because it refers to the service, then the service
    // lets go of its database, and only then is the directory deleted. The error_code overload
    // keeps a failed delete from throwing out of a destructor.
    ~Rig() {
        server.reset();
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Rig& TheRig() {
    // A function-local static is initialised once even when all 16 threads of BM_Http arrive
    // together; the others wait until the rig is built. It then stays for the later benchmarks and
    // is destroyed at process exit.
    static Rig rig;
    return rig;
}

struct Request {
    // This only points at the text, so it must be given a string literal or something else that
    // outlives the request.
    const char* call;
    std::string body;
};

// The mix: one read and three writes of the kinds a game sends during play.
Request Mixed(int64_t i) {
    // Four consecutive values of i give each call once. For example, i = 6 gives 6 % 4 = 2, a
    // statistics update with the value 6.
    switch (i % 4) {
        case 0: return {"GetTitleData", R"({"Keys":["TitleDataVersion"]})"};
        case 1: return {"UpdateUserData", R"({"Data":{"Followers":")" + std::to_string(i) + R"(","DidCharSelect":"True"}})"};
        // The remainder keeps the statistic between 0 and 99,999 however long the run lasts.
        case 2: return {"UpdatePlayerStatistics", R"({"Statistics":[{"StatisticName":"Followers","Value":)" + std::to_string(i % 100000) + "}]}"};
        default: return {"AddUserVirtualCurrency", R"({"VirtualCurrency":"CZ","Amount":1})"};
    }
}

// Guards g_latenciesMs, because the threads of one benchmark hand in their samples at about the
// same time. It is taken in Keep() and not while a request is being timed.
std::mutex g_latencyMutex;
std::map<std::string, std::vector<double>> g_latenciesMs;  // by figure
// Counts failures from every benchmark that checks its answers. The value before the increment
// also limits the error output to the first five.
std::atomic<int64_t> g_failures{0};

// The vector is taken by value because it gets sorted, and the caller's samples keep their order.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The index is p times the size, rounded down. With 300 samples, p = 0.99 gives index 297, the
    // third largest; p = 1.0 gives 300, which the clamp brings back to 299, the maximum.
    size_t index = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[index];
}

// Samples are appended, so the figure printed at the end covers all threads and any repetitions
// together.
void Keep(const std::string& figure, const std::vector<double>& latencies) {
    std::lock_guard lock(g_latencyMutex);
    auto& all = g_latenciesMs[figure];
    all.insert(all.end(), latencies.begin(), latencies.end());
}

// range(0): 0 = the mix, 1 = reads only (the HTTP layer without write serialisation).
void BM_Http(benchmark::State& state) {
    Rig& rig = TheRig();
    // Each of the 16 threads acts as a different player, so their writes go to different accounts.
    const std::string& ticket = rig.tickets[static_cast<size_t>(state.thread_index()) % rig.tickets.size()];
    httplib::Client client("127.0.0.1", rig.server->Port());
    // One connection per thread is reused for all its requests, so the latencies measure requests
    // rather than connection set-up. With TCP_NODELAY the small requests are not held back to be
    // merged.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    httplib::Headers headers = {{"X-Authorization", ticket}};
    std::vector<double> latencies;
    // Room for every sample is set aside now, so the timed loop does not stop to grow the vector.
    latencies.reserve(static_cast<size_t>(state.max_iterations));
    // The offset puts neighbouring threads at different places in the mix: threads 0, 1, 2 and 3
    // start at 0, 7, 14 and 21, which are cases 0, 3, 2 and 1. Without it all threads would begin
    // with the same call.
    int64_t i = state.thread_index() * 7;
    for (auto _ : state) {
        Request r = Mixed(state.range(0) == 1 ? 0 : i);
        ++i;
        // The clock starts after the body is built, so a sample holds the HTTP exchange alone,
        // while the benchmark's own time per iteration includes building the request.
        auto start = std::chrono::steady_clock::now();
        auto res = client.Post((std::string("/Client/") + r.call).c_str(), headers, r.body, "application/json");
        auto end = std::chrono::steady_clock::now();
        // A result that tests false means no HTTP answer came at all, so the message then comes
        // from the client's error instead of a body. Failed requests still add a sample below.
        if (!res || res->status != 200) {
            if (g_failures++ < 5)
                std::fprintf(stderr, "%s failed: %s\n", r.call,
                             res ? res->body.c_str() : httplib::to_string(res.error()).c_str());
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    // Counters from several threads are summed by default; kAvgThreads makes this the mean of the
    // 16 per-thread p99 values. The p99 printed by main() is computed over the pooled samples
    // instead, so the two can differ.
    state.counters["p99_ms"] = benchmark::Counter(Percentile(latencies, 0.99), benchmark::Counter::kAvgThreads);
    // Only the mix goes into the closing report, as samples from the read-only run would pull its
    // percentiles down.
    if (state.range(0) == 0) Keep("HTTP mixed", latencies);
}
// The iteration count is per thread, so each variant sends 16 x 4,000 = 64,000 requests. Real time
// is used because a client thread spends much of a request waiting, which its CPU time would not
// show.
BENCHMARK(BM_Http)->ArgName("readsOnly")->Arg(1)->Arg(0)->Threads(16)->Iterations(4000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ServiceMixed(benchmark::State& state) {
    Rig& rig = TheRig();
    // The shift by 16 picks players that BM_Http does not use, so the two benchmarks do not write
    // to the same accounts.
    const std::string& ticket = rig.tickets[static_cast<size_t>(state.thread_index() + 16) % rig.tickets.size()];
    int64_t i = 0;
    for (auto _ : state) {
        Request r = Mixed(i++);
        // The call goes directly into the service, with no socket or HTTP parsing, so comparing
        // this with BM_Http shows what that layer adds.
        benchmark::DoNotOptimize(rig.service->Handle(r.call, r.body, ticket));
    }
    state.SetItemsProcessed(state.iterations());
}
// Items per second is the figure to compare: it adds up the calls of all threads over wall time,
// so with 8 threads it should not fall below the single-threaded one.
BENCHMARK(BM_ServiceMixed)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Each call of the game's mix on its own, one thread, so a slow one shows.
const std::vector<Request>& GameCalls() {
    // The position in this list is the benchmark's argument, so DenseRange(0, 8) at the
    // registration has to change whenever an entry is added or removed.
    static const std::vector<Request> calls = {
        {"WritePlayerEvent", R"({"EventName":"player_won_level","Body":{"Location":"PARIS","Level":3,"Coinz":120}})"},
        {"AddUserVirtualCurrency", R"({"VirtualCurrency":"CZ","Amount":25})"},
        {"UpdatePlayerStatistics", ""},  // a new value each time
        {"UpdateUserData", R"({"Data":{"GameOpenedCount":"4","DidCharSelect":"True","GotLinkGoogleReward":"False",)"
                           R"("GotLinkFacebookReward":"False","Followers":"1200","WorldTourHighScore":"0","WorldTourUnlocked":"False"}})"},
        {"GetTitleData", R"({"Keys":["TitleDataVersion"]})"},
        {"GetUserInventory", "{}"},
        {"GetLeaderboardAroundPlayer", R"({"StatisticName":"Followers","MaxResultsCount":20})"},
        {"GetPlayerStatistics", "{}"},
        {"GetUserData", "{}"},
    };
    return calls;
}

void BM_ServiceCall(benchmark::State& state) {
    Rig& rig = TheRig();
    const Request& call = GameCalls()[static_cast<size_t>(state.range(0))];
    // The label puts the call's name beside the numeric argument in the results.
    state.SetLabel(call.call);
    const std::string& ticket = rig.tickets[40];
    int64_t i = 0;
    for (auto _ : state) {
        // An entry without a body gets a statistics update built here, with values 1, 2, 3 and so
        // on, wrapping to 0 after 999,999. Sending the same value again would not exercise a
        // changing score.
        std::string body = call.body.empty() ? R"({"Statistics":[{"StatisticName":"Followers","Value":)" +
                                                   std::to_string(++i % 1'000'000) + "}]}"
                                             : call.body;
        backend::Response r = rig.service->Handle(call.call, body, ticket);
        // The counter is only touched when the status is not 200, because && skips its right side
        // otherwise.
        if (r.status != 200 && g_failures++ < 5) std::fprintf(stderr, "%s failed: %s\n", call.call, r.body.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServiceCall)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

// A board of `players` entries with values spread like follower totals (many small, few large).
struct Board {
    std::filesystem::path dir;
    std::unique_ptr<backend::Service> service;
    std::string ticket;
    std::vector<std::string> ids;

    // The board is built in three stages: a service creates the database and logs the viewer in, a
    // direct connection then fills the tables in bulk, and a second service opens the finished
    // file for the benchmark. Going through the service for 100,000 players would need several
    // calls for each one.
    explicit Board(int players) {
        dir = TempDir("board-" + std::to_string(players));
        std::string path = (dir / "board.db").string();
        backend::ServiceSettings s;
        s.databasePath = path;
        s.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
        service = std::make_unique<backend::Service>(s);  // schema and seed
        ticket = Login(*service, "board-viewer");
        // The first service is closed before the direct connection opens, so nothing else is using
        // the file during the bulk insert.
        service.reset();
        {
            std::string why;
            auto db = backend::Connection::Open(path, why);
            // One transaction covers all inserts and the rebuild, so 100,000 players cost one
            // commit instead of 200,000. Declared after the connection, it is also destroyed
            // before it.
            backend::Transaction t(*db, true);
            // A fixed seed gives the same board on every run, which keeps results comparable.
            std::mt19937 random(11);
            // The median of this distribution is e^8, about 2,981, with a long tail upwards.
            std::lognormal_distribution<double> followers(8.0, 2.0);
            for (int i = 0; i < players; ++i) {
                // Starting at 100,000,000 gives all ids the same length: B100000000 for the first
                // player and B100099999 for the last of 100,000.
                std::string id = eng::Cat("B", 100'000'000 + i);
                db->Prepare("INSERT INTO players(id, entity_id, display_name, created_ms, origination) "
                            "VALUES(?1, ?1, ?2, 0, 'Android')")
                    .Bind(1, id)
                    .Bind(2, "Player " + id)
                    .Run();
                // The tail of the distribution has no upper bound, so values are capped at
                // 2,000,000,000, which still fits a signed 32-bit integer.
                auto value = static_cast<int64_t>(std::min(followers(random), 2.0e9));
                // The update times are spread over one day, 86,400,000 ms, from a fixed base, so
                // players with equal values mostly differ in time. The display name is stored here
                // as well as in players and has to match it.
                db->Prepare("INSERT INTO statistics(player_id, name, value, updated_ms, display_name) "
                            "VALUES(?1, 'Followers', ?2, ?3, ?4)")
                    .Bind(1, id)
                    .Bind(2, value)
                    .Bind(3, int64_t{1'700'000'000'000} + static_cast<int64_t>(random() % 86'400'000))
                    .Bind(4, "Player " + id)
                    .Run();
                ids.push_back(id);
            }
            // The rows were written past the service, so the board data has to be rebuilt before a
            // service reads it. Doing it before the commit means the file never holds the rows
            // without it.
            backend::RebuildBoards(*db);
            t.Commit();
        }
        // The viewer's ticket came from the first service and is used with this one, so sessions
        // have to survive in the database file.
        service = std::make_unique<backend::Service>(s);
    }
    // The service must let go of the database before its directory is deleted.
    ~Board() {
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// BM_LeaderboardRatio writes these and main() prints them. A ratio still at 0 means that benchmark
// did not run.
double g_boardRatio = 0, g_boardSmallMicros = 0, g_boardLargeMicros = 0;

// Boards are built on first request and kept until exit, so the two leaderboard benchmarks share
// them. The map has no lock, so only single-threaded benchmarks may call this.
Board& BoardOf(int players) {
    static std::map<int, std::unique_ptr<Board>> boards;
    auto& board = boards[players];
    if (!board) board = std::make_unique<Board>(players);
    return *board;
}

// The viewer's ticket authorises the call while PlayFabId names the player at the centre of the
// page. The generator is passed by reference so that successive calls move on to other players.
backend::Response AroundRandomPlayer(Board& board, std::mt19937& random) {
    const std::string& id = board.ids[random() % board.ids.size()];
    return board.service->Handle("GetLeaderboardAroundPlayer",
                                 R"({"StatisticName":"Followers","MaxResultsCount":20,"PlayFabId":")" + id + "\"}",
                                 board.ticket);
}

void BM_LeaderboardAroundPlayer(benchmark::State& state) {
    // Fetched before the timed loop, because the first request for a size builds the whole board.
    Board& board = BoardOf(static_cast<int>(state.range(0)));
    std::mt19937 random(3);
    for (auto _ : state) {
        backend::Response r = AroundRandomPlayer(board, random);
        if (r.status != 200 && g_failures++ < 5) std::fprintf(stderr, "board failed: %s\n", r.body.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeaderboardAroundPlayer)->ArgName("players")->Arg(1000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The ratio in one run: rounds of calls on either board, alternating, so both see the same
// machine; the median round of each.
void BM_LeaderboardRatio(benchmark::State& state) {
    Board& small = BoardOf(1000);
    Board& large = BoardOf(100'000);
    std::mt19937 random(5);
    std::vector<double> smallRounds, largeRounds;
    // Times 100 calls together and returns the mean per call in microseconds, which evens out
    // single slow calls and makes the clock's own cost negligible.
    auto round = [&](Board& b) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(AroundRandomPlayer(b, random));
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / 100;
    };
    // These rounds are thrown away: 20 x 100 = 2,000 calls on each board before anything is
    // recorded.
    for (int i = 0; i < 20; ++i) {  // warm caches, as a running server's are
        round(small);
        round(large);
    }
    for (auto _ : state) {
        smallRounds.push_back(round(small));
        largeRounds.push_back(round(large));
    }
    g_boardSmallMicros = Percentile(smallRounds, 0.5);
    // With 40 rounds the median is the sample at index 20, so a few rounds disturbed by other work
    // on the machine do not move it.
    g_boardLargeMicros = Percentile(largeRounds, 0.5);
    // For example, medians of 50 us and 60 us give 1.2, within the target of 2.
    g_boardRatio = g_boardLargeMicros / g_boardSmallMicros;
    state.counters["ratio"] = g_boardRatio;
}
// One iteration is a round on both boards, 200 calls, so the time reported for it is not a time
// per call; the ratio counter is the result.
BENCHMARK(BM_LeaderboardRatio)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_LoginAmidSlowClients(benchmark::State& state) {
    // Server and clients share this process, so 1,000 slow connections take about 2,000
    // descriptors, more than a common default limit allows.
    backend::RaiseOpenFileLimit();
    Rig& rig = TheRig();
    int port = rig.server->Port();
    std::vector<backendtest::RawHttp> slow;
    for (int i = 0; i < 1000; ++i) {
        std::string from = eng::Cat("127.0.0.", 2 + i / 50);
        slow.push_back(backendtest::RawHttp::Connect(port, from.c_str()));
        // The blank line that would end the headers is left out, so the server still has an
        // unfinished request on each connection.
        slow.back().Send("POST /Client/GetTitleData HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    std::atomic<bool> done{false};
    // From here until the join, only this thread may touch the slow connections.
    std::thread trickle([&] {
        while (!done) {
            // One more header line per connection every 200 ms keeps the requests moving without
            // ever completing them.
            for (auto& c : slow) c.Send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::vector<double> latencies;
    int i = 0;
    for (auto _ : state) {
        // The clock starts before connecting, so a sample includes the server accepting the
        // connection while the slow ones are open.
        auto start = std::chrono::steady_clock::now();
        backendtest::RawHttp c = backendtest::RawHttp::Connect(port);
        c.Send(backendtest::RawHttp::Post(
            "LoginWithAndroidDeviceID",
            R"({"TitleId":"CATWALK","CreateAccount":true,"AndroidDeviceId":"amid-slow-)" + std::to_string(i++) + "\"}"));
        // A login without an answer within 10 seconds counts as failed, and its wait stays in the
        // latencies.
        auto answer = c.Read(std::chrono::seconds(10));
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if ((!answer || answer->status != 200) && g_failures++ < 5) std::fprintf(stderr, "login amid slow clients failed\n");
    }
    // The thread must be stopped and joined before the function ends: it uses the connections by
    // reference, and destroying a thread that is still joinable terminates the program.
    done = true;
    trickle.join();
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    Keep("login amid 1,000 slow clients", latencies);
}
BENCHMARK(BM_LoginAmidSlowClients)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr, eng::LogLevel::Error));
    benchmark::Initialize(&argc, argv);
    // A mistyped flag ends the program here instead of being ignored.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Read without the mutex, because all benchmark threads have finished by now.
    for (const auto& [figure, latencies] : g_latenciesMs)
        std::printf("%s: %zu requests, latency p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", figure.c_str(),
                    latencies.size(), Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0));
    // Skipped when a filter left BM_LeaderboardRatio out.
    if (g_boardRatio > 0)
        std::printf("GetLeaderboardAroundPlayer (median of alternating rounds): %.1f us at 1,000 players, %.1f us at "
                    "100,000: %.2fx (target at most 2x)\n",
                    g_boardSmallMicros, g_boardLargeMicros, g_boardRatio);
    std::printf("failed requests: %lld\n", static_cast<long long>(g_failures.load()));
    return 0;
}
