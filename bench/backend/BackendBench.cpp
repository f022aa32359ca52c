// The local back-end under load: the HTTP server on loopback with 16 client threads, and the
// service itself in-process. Mixed requests: title data, user data update, statistics, currency.
// Targets for the HTTP run: at least 10,000 requests/s with a p99 latency of at most 5 ms.

#include <benchmark/benchmark.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/HttpServer.h"
#include "backend/Service.h"
#include "engine/core/Log.h"

namespace {

constexpr int kPlayers = 64;

struct Rig {
    std::filesystem::path dir;
    std::unique_ptr<backend::Service> service;
    std::unique_ptr<backend::HttpServer> server;
    std::vector<std::string> tickets;

    Rig() {
        dir = std::filesystem::temp_directory_path() / ("catwalk-backend-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        backend::ServiceSettings s;
        s.databasePath = (dir / "bench.db").string();
        s.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
        service = std::make_unique<backend::Service>(s);
        backend::HttpServerSettings h;
        h.threads = 64;
        server = std::make_unique<backend::HttpServer>(*service, h);
        server->Start();
        for (int i = 0; i < kPlayers; ++i) {
            std::string body = R"({"TitleId":"CATWALK","CreateAccount":true,"AndroidDeviceId":"bench-)" +
                               std::to_string(i) + "\"}";
            auto r = service->Handle("LoginWithAndroidDeviceID", body, {});
            tickets.push_back(nlohmann::json::parse(r.body)["data"]["SessionTicket"]);
        }
    }
    ~Rig() {
        server.reset();
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

struct Request {
    const char* call;
    std::string body;
};

// The mix: one read and three writes of the kinds a game sends during play.
Request Mixed(int64_t i) {
    switch (i % 4) {
        case 0: return {"GetTitleData", R"({"Keys":["TitleDataVersion"]})"};
        case 1: return {"UpdateUserData", R"({"Data":{"Followers":")" + std::to_string(i) + R"(","DidCharSelect":"True"}})"};
        case 2: return {"UpdatePlayerStatistics", R"({"Statistics":[{"StatisticName":"Followers","Value":)" + std::to_string(i % 100000) + "}]}"};
        default: return {"AddUserVirtualCurrency", R"({"VirtualCurrency":"CZ","Amount":1})"};
    }
}

std::mutex g_latencyMutex;
std::vector<double> g_latenciesMs;
std::atomic<int64_t> g_failures{0};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t index = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[index];
}

// range(0): 0 = the mix, 1 = reads only (the HTTP layer without write serialisation).
void BM_Http(benchmark::State& state) {
    Rig& rig = TheRig();
    const std::string& ticket = rig.tickets[static_cast<size_t>(state.thread_index()) % rig.tickets.size()];
    httplib::Client client("127.0.0.1", rig.server->Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    httplib::Headers headers = {{"X-Authorization", ticket}};
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(state.max_iterations));
    int64_t i = state.thread_index() * 7;
    for (auto _ : state) {
        Request r = Mixed(state.range(0) == 1 ? 0 : i);
        ++i;
        auto start = std::chrono::steady_clock::now();
        auto res = client.Post((std::string("/Client/") + r.call).c_str(), headers, r.body, "application/json");
        auto end = std::chrono::steady_clock::now();
        if (!res || res->status != 200) {
            if (g_failures++ < 5)
                std::fprintf(stderr, "%s failed: %s\n", r.call,
                             res ? res->body.c_str() : httplib::to_string(res.error()).c_str());
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["p99_ms"] = benchmark::Counter(Percentile(latencies, 0.99), benchmark::Counter::kAvgThreads);
    if (state.range(0) == 0) {
        std::lock_guard lock(g_latencyMutex);
        g_latenciesMs.insert(g_latenciesMs.end(), latencies.begin(), latencies.end());
    }
}
BENCHMARK(BM_Http)->ArgName("readsOnly")->Arg(1)->Arg(0)->Threads(16)->Iterations(4000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ServiceMixed(benchmark::State& state) {
    Rig& rig = TheRig();
    const std::string& ticket = rig.tickets[static_cast<size_t>(state.thread_index() + 16) % rig.tickets.size()];
    int64_t i = 0;
    for (auto _ : state) {
        Request r = Mixed(i++);
        benchmark::DoNotOptimize(rig.service->Handle(r.call, r.body, ticket));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServiceMixed)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr, eng::LogLevel::Warning));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_latenciesMs.empty()) {
        std::printf("HTTP mixed: %zu requests, %lld failed, latency p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                    g_latenciesMs.size(), static_cast<long long>(g_failures.load()), Percentile(g_latenciesMs, 0.5),
                    Percentile(g_latenciesMs, 0.99), Percentile(g_latenciesMs, 1.0));
    }
    return 0;
}
