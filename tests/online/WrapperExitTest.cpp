// The game ending while Coinz writes are still on their way over HTTP, against a back-end that
// answers each call 2 s late: within the client's exit wait they are delivered; beyond it they
// are abandoned with a line each, stay kept, and the next start sends them again, once.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/storage/PreferenceStore.h"
#include "online/HttpBackendClient.h"
#include "tests/online/WrapperTestSupport.h"

#ifdef CATWALK_HAS_GAME_FIXTURE
#include "tests/support/GameFixture.h"

using namespace wrappertest;

namespace {

// The local back-end over HTTP, each answer held back by `delayMs` (so a test decides exactly
// how late it comes).
class SlowBackEnd {
public:
    explicit SlowBackEnd(backend::Service& service) : service_(service) {
        server_.Post(R"(/Client/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            const std::string call = req.matches[1];
            backend::Response answer = service_.Handle(call, req.body, req.get_header_value("X-Authorization"));
            if (call == "AddUserVirtualCurrency") ++coinzWrites;
            res.status = answer.status;
            res.set_content(answer.body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowBackEnd() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::atomic<int> delayMs{0};
    std::atomic<int> coinzWrites{0};  // carried out by the back-end, answered or not

private:
    backend::Service& service_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

class WrapperExit : public ::testing::Test {
protected:
    WrapperExit() {
        backend::ServiceSettings s;
        s.contentDir = std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend";
        service = std::make_unique<backend::Service>(s);
        slow = std::make_unique<SlowBackEnd>(*service);
    }

    // A start of the game on the player's own store and device, against the slow back-end, once
    // its start-up answers are in.
    std::unique_ptr<GameFixture> Start(double exitWaitSeconds) {
        store = eng::PreferenceStore::Open(dir.File("preferences.db"));
        GameFixtureOptions options;
        options.preferences = store.get();
        options.device = &device;
        options.makeBackend = [this, exitWaitSeconds](eng::MainThreadQueue& q) {
            HttpBackendSettings settings;
            settings.baseUrl = slow->Url();
            settings.connectTimeoutSeconds = 2;
            settings.totalTimeoutSeconds = 10;
            settings.exitWaitSeconds = exitWaitSeconds;
            return std::make_unique<HttpBackendClient>(q, settings);
        };
        auto game = std::make_unique<GameFixture>(options);
        GameController& gc = game->gc();
        const bool started = StepUntil(*game, [&] {
            return gc.catalogContents.has_value() && gc.storeContents.count("CoinzStore") > 0 &&
                   log->ContainsPart("PlayFab VC CZ=");
        });
        EXPECT_TRUE(started) << AllLines(*log);
        return game;
    }
    // Frames, a little apart: the answers come over a real socket.
    static bool StepUntil(GameFixture& game, const std::function<bool()>& pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            game.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The player's balance as the back-end holds it.
    int64_t ServerCoinz() {
        const nlohmann::json login = {{"TitleId", "CATWALK"},
                                      {"AndroidDeviceId", device.DeviceUniqueIdentifier()},
                                      {"CreateAccount", true}};
        auto answer = nlohmann::json::parse(service->Handle("LoginWithAndroidDeviceID", login.dump(), "").body);
        const std::string ticket = answer["data"]["SessionTicket"];
        auto inventory = nlohmann::json::parse(service->Handle("GetUserInventory", "{}", ticket).body);
        return inventory["data"]["VirtualCurrency"]["CZ"].get<int64_t>();
    }
    // Ends the game (as the program does when its loop ends) and answers how long that took.
    static double Exit(std::unique_ptr<GameFixture>& game) {
        const auto t0 = std::chrono::steady_clock::now();
        game.reset();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    eng::ScopedLogCapture log;
    backendtest::TempDir dir;
    eng::Device device{dir.path()};
    std::unique_ptr<backend::Service> service;
    std::unique_ptr<SlowBackEnd> slow;
    std::unique_ptr<eng::PreferenceStore> store;
};

TEST_F(WrapperExit, AWriteOnItsWayIsDeliveredWithinTheExitWait) {
    auto game = Start(10.0);
    ASSERT_TRUE(game);
    const int64_t before = ServerCoinz();
    slow->delayMs = 2000;
    game->gc().AddCoins(26);
    const double took = Exit(game);
    EXPECT_GE(took, 1.9);
    EXPECT_LT(took, 9.0);
    EXPECT_EQ(ServerCoinz(), before + 26);
    store = eng::PreferenceStore::Open(dir.File("preferences.db"));
    EXPECT_EQ(store->QueuedCount(), 0u);
    EXPECT_TRUE(log->Contains("HttpBackendClient: waiting up to 10 s for 1 calls to be answered"));
    EXPECT_FALSE(log->ContainsPart("abandoned"));
    EXPECT_FALSE(log->ContainsPart("dropped"));
}

TEST_F(WrapperExit, WritesBeyondTheExitWaitAreKeptAndTheNextStartSendsThemOnce) {
    auto game = Start(0.5);
    ASSERT_TRUE(game);
    const int64_t before = ServerCoinz();
    slow->delayMs = 2000;
    for (int32_t amount : {26, 5, 7}) game->gc().AddCoins(amount);
    const double took = Exit(game);
    EXPECT_LT(took, 5.0);  // not the 6 s the three answers would take
    EXPECT_EQ(log->Count("HttpBackendClient: AddUserVirtualCurrency had no answer when the client closed; abandoned"), 1);
    EXPECT_EQ(log->Count("HttpBackendClient: AddUserVirtualCurrency was not sent before the client closed; dropped"), 2);
    EXPECT_EQ(log->Count("PlayFabWrappers.Outbox: /Client/AddUserVirtualCurrency may not have been carried out "
                         "(ConnectionError: Could not reach the back-end: the client was shut down); kept, to be sent "
                         "again after the next login"),
              3)
        << AllLines(*log);
    store = eng::PreferenceStore::Open(dir.File("preferences.db"));
    EXPECT_EQ(store->QueuedCount(), 3u);

    // The abandoned call still reaches the back-end, late; the next start finds it applied.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (slow->coinzWrites < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(slow->coinzWrites, 1);
    EXPECT_EQ(ServerCoinz(), before + 26);

    slow->delayMs = 0;
    game = Start(0.5);
    ASSERT_TRUE(game);
    EXPECT_EQ(ServerCoinz(), before + 38);
    EXPECT_EQ(game->gc().playerData.coins, before + 38);
    EXPECT_EQ(store->QueuedCount(), 0u);
    EXPECT_TRUE(log->Contains("PlayFabWrappers.Outbox: kept AddUserVirtualCurrency had reached the back-end before; settled"));
    EXPECT_EQ(log->Count("PlayFabWrappers.Outbox: kept AddUserVirtualCurrency delivered"), 2);
}

}  // namespace

#endif
