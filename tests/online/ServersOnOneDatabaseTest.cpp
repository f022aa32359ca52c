// Several catwalk-backend processes on one database, as behind a load balancer: any server
// answers any request, and the books stay exact.
//   - four servers, fifty clients each, mixing currency changes and purchases on shared and
//     separate players (on PostgreSQL, the store for more than one machine);
//   - the game playing a whole London session through a round-robin balancer in front of two
//     servers ends with the balance and statistics it has after the same session on one server.

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bot/RunStart.h"
#include "engine/core/Text.h"
#include "game/GameController.h"
#include "game/MainScene.h"
#include "online/PlayFabWrappers.h"
#include "online/HttpBackendClient.h"
#include "tests/online/BackendProcess.h"
#include "tests/online/ClientTestSupport.h"
#include "tests/support/GameFixture.h"

namespace CM = ClientModels;
using backendtest::AddCoinz;
using backendtest::Await;
using backendtest::PurchaseNormItem;
using backendtest::SubtractCoinz;
using C = BackendClient;

namespace {

const std::filesystem::path kGameSeed = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";

// Forwards each request to the next server in turn: the tiniest load balancer.
class RoundRobin {
public:
    explicit RoundRobin(std::vector<int> ports) : ports_(std::move(ports)) {
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            const size_t turn = next_++;
            const int port = ports_[turn % ports_.size()];
            ++served_[static_cast<size_t>(turn % ports_.size())];
            httplib::Client upstream("127.0.0.1", port);
            upstream.set_read_timeout(30, 0);
            httplib::Headers headers;
            for (const char* name : {"X-Authorization", "X-ReportErrorAsSuccess"})
                if (req.has_header(name)) headers.emplace(name, req.get_header_value(name));
            auto answer = upstream.Post(req.path.c_str(), headers, req.body, req.get_header_value("Content-Type").c_str());
            if (!answer) {
                res.status = 502;
                return;
            }
            res.status = answer->status;
            res.set_content(answer->body, "application/json");
        };
        server_.Post(R"(/(Client|Local)/\w+)", forward);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RoundRobin() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    size_t served(size_t server) const { return served_[server]; }

private:
    std::vector<int> ports_;
    std::atomic<size_t> next_{0};
    std::array<std::atomic<size_t>, 8> served_{};
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// ---- exact books across servers ----

TEST(ServersOnOneDatabase, FourServersKeepExactBooksForTwoHundredClients) {
    if (!backendtest::TestingOnPostgres())
        GTEST_SKIP() << "servers share a database on PostgreSQL (scripts/test-postgres.sh runs this)";
    constexpr int kServers = 4, kClientsPerServer = 50, kCallsPerClient = 1000;
    constexpr int kSharedPlayers = 8;  // each shared by clients of every server
    constexpr int kAdd = 7, kSubtract = 3, kPrice = 50;
    std::vector<std::unique_ptr<backendtest::BackendProcess>> servers;
    servers.push_back(std::make_unique<backendtest::BackendProcess>(backendtest::SeedDir(),
                                                                    std::vector<std::string>{"--threads", "4"}));
    for (int s = 1; s < kServers; ++s)
        servers.push_back(std::make_unique<backendtest::BackendProcess>(*servers[0], backendtest::SeedDir(),
                                                                        std::vector<std::string>{"--threads", "4"}));
    for (auto& s : servers) ASSERT_TRUE(s->ok()) << s->errors();

    eng::MainThreadQueue queue;
    std::vector<std::unique_ptr<HttpBackendClient>> clients;
    std::vector<std::string> players;  // per client
    for (int c = 0; c < kServers * kClientsPerServer; ++c) {
        HttpBackendSettings settings;
        settings.baseUrl = servers[static_cast<size_t>(c % kServers)]->url();
        auto client = std::make_unique<HttpBackendClient>(queue, settings);
        CM::LoginWithAndroidDeviceIDRequest r;
        r.TitleId = backendtest::kTitleId;
        // Clients 0..39 share eight players, five clients each, every one on another server than the last.
        const int shared = kSharedPlayers * 5;
        r.AndroidDeviceId = c < shared ? eng::Cat("shared-device-", c / 5) : eng::Cat("own-device-", c);
        r.CreateAccount = true;
        auto login = Await(queue, *client, &C::LoginWithAndroidDeviceID, r);
        ASSERT_TRUE(login.ok()) << (login.error ? login.error->ErrorMessage : "");
        players.push_back(login.result->PlayFabId);
        clients.push_back(std::move(client));
    }
    struct Tally {
        int64_t added = 0, subtracted = 0, bought = 0, refused = 0, other = 0;
    };
    std::map<std::string, Tally> tally;  // callbacks run on this thread
    int answered = 0;
    std::string firstOther;
    for (size_t c = 0; c < clients.size(); ++c) {
        Tally* t = &tally[players[c]];
        auto refusedOr = [t, &answered, &firstOther](const CM::BackendError& e) {
            ++answered;
            if (e.Error == "InsufficientFunds") return void(++t->refused);
            ++t->other;
            if (firstOther.empty()) firstOther = e.Error + ": " + e.ErrorMessage;
        };
        for (int i = 0; i < kCallsPerClient; ++i) {
            if (i % 4 < 2) {
                clients[c]->AddUserVirtualCurrency(
                    AddCoinz(kAdd), [t, &answered](const CM::ModifyUserVirtualCurrencyResult&) { ++answered, t->added += kAdd; },
                    refusedOr);
            } else if (i % 4 == 2) {
                clients[c]->SubtractUserVirtualCurrency(
                    SubtractCoinz(kSubtract),
                    [t, &answered](const CM::ModifyUserVirtualCurrencyResult&) { ++answered, t->subtracted += kSubtract; },
                    refusedOr);
            } else {
                clients[c]->PurchaseItem(
                    PurchaseNormItem(), [t, &answered](const CM::PurchaseItemResult&) { ++answered, ++t->bought; }, refusedOr);
            }
        }
    }
    const int total = kServers * kClientsPerServer * kCallsPerClient;
    ASSERT_TRUE(backendtest::DrainUntil(queue, [&] { return answered == total; }, std::chrono::seconds(280)))
        << answered << " of " << total;
    EXPECT_EQ(tally.size(), static_cast<size_t>(kServers * kClientsPerServer - kSharedPlayers * 5 + kSharedPlayers));
    int64_t refusedOnShared = 0;
    for (const auto& [player, t] : tally) {
        SCOPED_TRACE(player);
        EXPECT_EQ(t.other, 0) << firstOther;
        const size_t client = static_cast<size_t>(std::find(players.begin(), players.end(), player) - players.begin());
        auto inv = Await(queue, *clients[client], &C::GetUserInventory, CM::GetUserInventoryRequest{});
        ASSERT_TRUE(inv.ok());
        // Nothing lost, nothing spent twice: the server's books are the answers' sum exactly.
        EXPECT_EQ(inv.result->VirtualCurrency.at("CZ"), t.added - t.subtracted - t.bought * kPrice);
        EXPECT_EQ(static_cast<int64_t>(inv.result->Inventory.size()), t.bought);
        if (client < kSharedPlayers * 5) refusedOnShared += t.refused;
    }
    // The shared players' calls interleaved across servers, and some purchases found too little.
    EXPECT_GT(refusedOnShared, 0);
}

// ---- starting together ----

// Rows of the tables a seed fills, and the database's one identity key.
std::map<std::string, int64_t> SeededRows(const backendtest::TestDatabase& database) {
    std::map<std::string, int64_t> rows;
    auto db = database.Open();
    if (!db) return rows;
    for (const char* table : {"title_data", "catalog_items", "store_items", "stores", "players", "statistics", "links"}) {
        auto st = db->Prepare((std::string("SELECT COUNT(*) FROM ") + table).c_str());
        rows[table] = st.Step() ? st.Int(0) : -1;
        st.Run();
    }
    auto key = db->Prepare("SELECT COUNT(*) FROM meta WHERE key = 'identity_key'");
    rows["identity keys"] = key.Step() ? key.Int(0) : -1;
    key.Run();
    return rows;
}

// Servers started in the same moment on one empty database: one makes the schema and loads the
// seed, the others wait for it and find it done; nothing is loaded twice, and a session made on
// one server holds on every other.
TEST(ServersOnOneDatabase, ServersStartingTogetherOnAnEmptyDatabaseSeedItOnce) {
    backendtest::BackendProcess alone(kGameSeed);
    ASSERT_TRUE(alone.ok()) << alone.errors();
    const auto expected = SeededRows(alone.database());
    ASSERT_GT(expected.at("catalog_items"), 0);
    ASSERT_GT(expected.at("players"), 0);  // the rivals
    alone.Stop();

    constexpr size_t kServers = 6;
    auto database = std::make_shared<backendtest::TestDatabase>(backendtest::TestDatabase::Lasting);
    std::vector<std::unique_ptr<backendtest::BackendProcess>> servers(kServers);
    std::vector<std::thread> starting;
    for (size_t i = 0; i < kServers; ++i)
        starting.emplace_back([&, i] {
            servers[i] = std::make_unique<backendtest::BackendProcess>(
                database, kGameSeed, std::vector<std::string>{"--threads", "2"});
        });
    for (auto& t : starting) t.join();
    for (auto& s : servers) ASSERT_TRUE(s->ok()) << s->errors();
    EXPECT_EQ(SeededRows(*database), expected);

    eng::MainThreadQueue queue;
    HttpBackendSettings settings;
    settings.baseUrl = servers[0]->url();
    HttpBackendClient first(queue, settings);
    CM::LoginWithAndroidDeviceIDRequest login;
    login.TitleId = "CATWALK";
    login.AndroidDeviceId = "starting-together";
    login.CreateAccount = true;
    auto logged = Await(queue, first, &C::LoginWithAndroidDeviceID, login);
    ASSERT_TRUE(logged.ok()) << (logged.error ? logged.error->ErrorMessage : "");
    for (size_t i = 0; i < kServers; ++i) {
        SCOPED_TRACE(i);
        // The ticket the first server issued, presented to each server in turn.
        httplib::Client raw("127.0.0.1", servers[i]->port());
        auto answer = raw.Post("/Client/GetUserInventory", {{"X-Authorization", logged.result->SessionTicket}}, "{}",
                               "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << answer->body;
        EXPECT_EQ(servers[i]->errors().find("cannot"), std::string::npos) << servers[i]->errors();
    }
}

// ---- the game through a balancer ----

struct Books {
    std::map<std::string, int64_t> balances;
    std::map<std::string, int64_t> statistics;
    size_t items = 0;
    bool operator==(const Books& o) const {
        return balances == o.balances && statistics == o.statistics && items == o.items;
    }
};

std::ostream& operator<<(std::ostream& out, const Books& b) {
    for (const auto& [k, v] : b.balances) out << k << "=" << v << " ";
    for (const auto& [k, v] : b.statistics) out << k << "=" << v << " ";
    return out << b.items << " items";
}

// Waits on the main thread for each answer before the game goes on, as the embedded back-end
// answers by the next frame: the bot's patience counts game time, which runs at full speed here
// and must not be outrun by a busy machine's round trips.
class AnswerBeforeGoingOn : public HttpBackendClient {
public:
    using HttpBackendClient::HttpBackendClient;

protected:
    void Exchange(const std::string& call, std::string body, const std::string& ticket, Completion done) override {
        auto arrived = std::make_shared<std::promise<void>>();
        std::future<void> answered = arrived->get_future();
        HttpBackendClient::Exchange(call, std::move(body), ticket, [done = std::move(done), arrived](WireReply reply) {
            done(std::move(reply));
            arrived->set_value();
        });
        answered.wait_for(std::chrono::seconds(35));  // the client's own time-out ends every call before
    }
};

// The one real player's balances, statistics and items, read from the database itself.
Books BooksOf(const backendtest::TestDatabase& database) {
    Books b;
    auto db = database.Open();
    if (!db) return b;
    auto balances = db->Prepare(
        "SELECT b.code, b.balance FROM balances b JOIN players p ON p.id = b.player_id WHERE p.is_rival = 0");
    while (balances.Step()) b.balances[balances.Text(0)] = balances.Int(1);
    auto stats = db->Prepare(
        "SELECT s.name, s.value FROM statistics s JOIN players p ON p.id = s.player_id WHERE p.is_rival = 0");
    while (stats.Step()) b.statistics[stats.Text(0)] = stats.Int(1);
    auto items = db->Prepare("SELECT COUNT(*) FROM inventory i JOIN players p ON p.id = i.player_id WHERE p.is_rival = 0");
    if (items.Step()) b.items = static_cast<size_t>(items.Int(0));
    items.Run();
    return b;
}

// The bot's London session against the back-end at `url`; then the game runs on until the
// database has stood still for a second (its last writes have landed).
Books PlayLondon(const std::string& url, const backendtest::TestDatabase& database) {
    GameFixtureOptions options;
    options.makeBackend = [url](eng::MainThreadQueue& q) {
        HttpBackendSettings s;
        s.baseUrl = url;
        return std::make_unique<AnswerBeforeGoingOn>(q, s);
    };
    GameFixture fx(std::move(options));
    // Logged in, and a moment more for the first answers, as a player waits at the start.
    for (int i = 0; i < 20'000 && !fx.main().playfab->IsLoggedIn(); ++i) {
        fx.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(fx.main().playfab->IsLoggedIn());
    for (int f = 0; f < 100; ++f) {
        fx.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const SessionResult session = PlayLocationSession(fx.runtime(), fx.main(), GameController::Locations::LONDON, 240.0);
    if (!session.completed) {
        // What the game last said tells why the bot stopped.
        const auto lines = fx.log().Texts();
        std::string tail;
        for (size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
        ADD_FAILURE() << "the London session did not complete; the game's last lines:\n" << tail;
    }
    Books last = BooksOf(database);
    for (int still = 0, round = 0; still < 5 && round < 100; ++round) {
        for (int f = 0; f < 20; ++f) {
            fx.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Books now = BooksOf(database);
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return last;
}

TEST(ServersOnOneDatabase, ALondonSessionThroughARoundRobinBalancerEndsAsOnOneServer) {
    // Both runs go through the balancer, so the game sees the same way to its back-end.
    backendtest::BackendProcess alone(kGameSeed);
    ASSERT_TRUE(alone.ok()) << alone.errors();
    RoundRobin direct({alone.port()});
    const Books onOne = PlayLondon(direct.url(), alone.database());
    ASSERT_FALSE(onOne.statistics.empty()) << onOne;
    ASSERT_GT(onOne.balances.at("CZ"), 0) << onOne;

    backendtest::BackendProcess first(kGameSeed);
    backendtest::BackendProcess second(first, kGameSeed);
    ASSERT_TRUE(first.ok()) << first.errors();
    ASSERT_TRUE(second.ok()) << second.errors();
    RoundRobin balancer({first.port(), second.port()});
    const Books onTwo = PlayLondon(balancer.url(), first.database());
    EXPECT_EQ(onTwo, onOne);
    // Both servers answered, half each.
    EXPECT_GT(balancer.served(0), 10u);
    EXPECT_GT(balancer.served(1), 10u);
    EXPECT_LE(balancer.served(0) > balancer.served(1) ? balancer.served(0) - balancer.served(1)
                                                       : balancer.served(1) - balancer.served(0),
              1u);
}

}  // namespace
