// catwalk-backend: the local game back-end over HTTP, for tests, tools and several game
// instances sharing one back-end.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/HttpServer.h"
#include "backend/ReceiptVerifier.h"
#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

#ifndef CATWALK_DEFAULT_CONTENT_DIR
#define CATWALK_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

bool IsLoopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "localhost" || address.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    backend::ServiceSettings service;
    backend::HttpServerSettings http;
    http.port = 8080;
    service.databasePath = "catwalk-backend.db";
    std::string contentDir = std::string(CATWALK_DEFAULT_CONTENT_DIR) + "/backend";
    std::string receiptKey;
    if (const char* env = std::getenv("CATWALK_RECEIPT_KEY")) receiptKey = env;
    if (const char* env = std::getenv("CATWALK_IDENTITY_KEY")) service.identityKey = env;
    if (const char* env = std::getenv("CATWALK_ADMIN_KEY")) service.adminKey = env;

    CLI::App app{"catwalk-backend: the local game back-end over HTTP (POST /Client/{Call})"};
    app.add_option("--port", http.port, "Port to listen on; 0 picks a free one")->capture_default_str();
    app.add_option("--db", service.databasePath, "Database file (created when missing)")->capture_default_str();
    app.add_option("--bind", http.bindAddress, "Address to listen on")->capture_default_str();
    app.add_option("--content", contentDir, "Seed folder: title data, catalog, stores, rivals")->capture_default_str();
    app.add_option("--receipt-key", receiptKey,
                   "Key of the desktop store's receipt signatures (or CATWALK_RECEIPT_KEY; default: the desktop store's)");
    app.add_option("--identity-key", service.identityKey,
                   "Key that signs the desktop's Google and Facebook sign-ins (or CATWALK_IDENTITY_KEY; default: a "
                   "random key kept in the database; keep it unchanged, the linked accounts' ids come from it)");
    app.add_option("--admin-key", service.adminKey,
                   "Operator key that the Admin... calls over HTTP must carry as \"SecretKey\" (or CATWALK_ADMIN_KEY; "
                   "default: none, so they are refused over HTTP)");
    app.add_option("--title-id", service.titleId, "Title id that logins must name")->capture_default_str();
    app.add_option("--package-name", service.googlePlayPackageName, "Package name receipts must name (default: any)");
    app.add_option("--session-hours", service.sessionLifetimeHours, "Lifetime of a session ticket")->capture_default_str();
    app.add_option("--threads", http.threads, "Request threads (one per open connection)")->capture_default_str();
    app.add_option("--max-request-bytes", http.maxRequestBytes, "Largest request body accepted")->capture_default_str();
    // Operator commands on the database (also while a server runs on it).
    CLI::App* admin = app.add_subcommand("admin", "Operator commands on the database (--db), then exit");
    admin->fallthrough();
    admin->require_subcommand(1);
    std::string devPlayer;
    bool devOff = false;
    CLI::App* devMenu = admin->add_subcommand(
        "developer-menu", "Give a player the developer menu (server user data \"HasDeveloperMenu\"), or take it away with --off");
    devMenu->add_option("player", devPlayer, "The player's PlayFab id, or the e-mail of a linked Google or Facebook account")
        ->required();
    devMenu->add_flag("--off", devOff, "Take the developer menu away");
    std::vector<std::string> friends;
    CLI::App* friendsCmd = admin->add_subcommand(
        "friends", "Make two Facebook accounts friends, for the friends' leaderboards (they stay through seed reloads)");
    friendsCmd->add_option("accounts", friends, "Two Facebook ids or e-mail addresses")->required()->expected(2);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr));
    service.contentDir = contentDir;
    service.receiptKey = receiptKey.empty() ? backend::kDefaultReceiptKey : receiptKey;
    if (admin->parsed()) {
        backend::Service db(service);
        if (!db.IsReady()) return 1;
        backend::Response answer;
        if (devMenu->parsed()) {
            answer = db.Admin("AdminSetDeveloperMenu",
                              nlohmann::json{{"Player", devPlayer}, {"Enabled", !devOff}}.dump());
        } else {
            answer = db.Admin("AdminMakeFacebookFriends", nlohmann::json{{"Friends", friends}}.dump());
        }
        std::printf("%s\n", answer.body.c_str());
        return answer.status == 200 ? 0 : 1;
    }
    service.maxConnections = static_cast<size_t>(std::max(1, http.threads)) + 1;

    backend::Service backendService(service);
    if (!backendService.IsReady()) return 1;
    backend::HttpServer server(backendService, http);
    if (!server.Start()) return 1;
    if (!IsLoopback(http.bindAddress))
        eng::Log::Warning("catwalk-backend: listening beyond this machine; plain HTTP carries session tickets unencrypted");
    std::printf("catwalk-backend listening on http://%s:%d\n", http.bindAddress.c_str(), server.Port());
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    auto lastSeedCheck = std::chrono::steady_clock::now();
    auto lastCheckpoint = lastSeedCheck;
    while (!g_stop && server.IsRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto now = std::chrono::steady_clock::now();
        if (now - lastSeedCheck > std::chrono::seconds(2)) {
            backendService.ReloadSeedIfChanged();
            lastSeedCheck = now;
        }
        if (now - lastCheckpoint > std::chrono::seconds(1)) {
            backendService.Checkpoint();
            lastCheckpoint = now;
        }
    }
    server.Stop();
    backendService.Checkpoint();
    eng::Log::Info("catwalk-backend: stopped");
    return 0;
}
