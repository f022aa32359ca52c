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
#include <filesystem>
#include <thread>
#include <vector>

#include "backend/HttpServer.h"
#include "backend/Crypto.h"
#include "backend/StoreKeys.h"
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

// catwalk-backend create-store-key: a new pair in two files.
int CreateStoreKey(const std::string& privateFile, const std::string& publicFile) {
    if (auto problem = backend::CreateStoreKeyFiles(privateFile, publicFile)) {
        std::fprintf(stderr, "catwalk-backend create-store-key: %s\n", problem->c_str());
        return 1;
    }
    std::printf("store key pair written: %s (private, owner only: catwalk --store-key) and %s (public: "
                "catwalk-backend --store-public-key)\n",
                privateFile.c_str(), publicFile.c_str());
    return 0;
}

// catwalk-backend push: one message held in the database for a player, until a device of the
// player's takes it.
int HoldPush(const std::string& databasePath, const std::string& player, const std::string& title,
             const std::string& body, const std::vector<std::string>& data) {
    std::error_code ec;
    if (!std::filesystem::exists(databasePath, ec)) {
        std::fprintf(stderr, "catwalk-backend push: no database at %s (--db)\n", databasePath.c_str());
        return 1;
    }
    nlohmann::json request = {{"PlayFabId", player}};
    if (!title.empty()) request["Title"] = title;
    if (!body.empty()) request["Body"] = body;
    nlohmann::json fields = nlohmann::json::object();
    for (const std::string& pair : data) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "catwalk-backend push: --data %s is not KEY=VALUE\n", pair.c_str());
            return 1;
        }
        fields[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    if (!fields.empty()) request["Data"] = fields;
    backend::ServiceSettings settings;
    settings.databasePath = databasePath;
    backend::Service service(settings);
    if (!service.IsReady()) return 1;
    const backend::Response answer = service.HandleLocal(
        "HoldPushMessage", request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        backend::LocalCaller::Operator);
    const nlohmann::json reply = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200 || !reply.is_object()) {
        std::string why = reply.is_object() && reply.contains("errorMessage") && reply["errorMessage"].is_string()
                              ? reply["errorMessage"].get<std::string>()
                              : answer.body;
        if (reply.is_object() && reply.contains("errorDetails"))
            why += " " + reply["errorDetails"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fprintf(stderr, "catwalk-backend push: %s\n", why.c_str());
        return 1;
    }
    const nlohmann::json& d = reply["data"];
    const int64_t devices = d.value("RegisteredDevices", int64_t{0});
    std::printf("push: message %s held for player %s (%lld registered device%s; a running game takes it within "
                "seconds)\n",
                d.value("MessageId", std::string("?")).c_str(), player.c_str(), static_cast<long long>(devices),
                devices == 1 ? "" : "s");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    backend::ServiceSettings service;
    backend::HttpServerSettings http;
    http.port = 8080;
    service.databasePath = "catwalk-backend.db";
    std::string contentDir = std::string(CATWALK_DEFAULT_CONTENT_DIR) + "/backend";
    std::vector<std::string> storeKeyFiles;

    CLI::App app{"catwalk-backend: the local game back-end over HTTP (POST /Client/{Call}; its own calls at "
                 "POST /Local/{Call})"};
    app.fallthrough();  // --db and the rest may follow a command
    app.add_option("--port", http.port, "Port to listen on; 0 picks a free one")->capture_default_str();
    app.add_option("--db", service.databasePath, "Database file (created when missing)")->capture_default_str();
    app.add_option("--bind", http.bindAddress, "Address to listen on")->capture_default_str();
    app.add_option("--content", contentDir, "Seed folder: title data, catalog, stores, rivals")->capture_default_str();
    app.add_option("--store-public-key", storeKeyFiles,
                   "A store public key (PEM) whose receipt signatures are valid; give it once per trusted key. "
                   "Without one every receipt is refused");
    app.add_option("--title-id", service.titleId, "Title id that logins must name")->capture_default_str();
    app.add_option("--package-name", service.googlePlayPackageName,
                   "Package name receipts must name (default: any; the game's is com.catwalk.game)");
    app.add_option("--session-hours", service.sessionLifetimeHours, "Lifetime of a session ticket")->capture_default_str();
    app.add_option("--threads", http.threads, "Request threads (one per open connection)")->capture_default_str();
    app.add_option("--max-request-bytes", http.maxRequestBytes, "Largest request body accepted")->capture_default_str();

    std::string privateFile, publicFile;
    CLI::App* keygen = app.add_subcommand(
        "create-store-key", "Make a store key pair: the private key signs receipts (catwalk --store-key), the public "
                            "key is trusted (--store-public-key)");
    keygen->add_option("--private", privateFile, "File for the private key (written owner-only)")->required();
    keygen->add_option("--public", publicFile, "File for the public key")->required();

    std::string player, title, body;
    std::vector<std::string> data;
    CLI::App* push = app.add_subcommand(
        "push", "Hold a push message for a player in the database (--db); a running game registered for the player "
                "receives it");
    push->add_option("--player", player, "The player's PlayFab id (16 hex digits)")->required();
    push->add_option("--title", title, "The notification's title");
    push->add_option("--body", body, "The notification's text");
    push->add_option("--data", data, "A KEY=VALUE of the message's data (repeat for more; data alone shows no popup)");
    app.require_subcommand(0, 1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr));
    if (keygen->parsed()) return CreateStoreKey(privateFile, publicFile);
    if (push->parsed()) return HoldPush(service.databasePath, player, title, body, data);

    service.contentDir = contentDir;
    service.maxConnections = static_cast<size_t>(std::max(1, http.threads)) + 1;
    for (const std::string& file : storeKeyFiles) {
        std::string why;
        auto pem = backend::ReadKeyFile(file, &why);
        if (!pem || !backend::crypto::PublicKey::FromPem(*pem, &why)) {
            std::fprintf(stderr, "catwalk-backend: --store-public-key %s: %s\n", file.c_str(), why.c_str());
            return 1;
        }
        service.trustedStoreKeys.push_back(*pem);
    }
    if (storeKeyFiles.empty())
        eng::Log::Warning("catwalk-backend: no --store-public-key; every store receipt is refused");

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
