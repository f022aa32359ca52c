// catwalk-backend: the local game back-end over HTTP, for tests, tools and several game
// instances sharing one back-end.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/HttpServer.h"
#include "backend/Crypto.h"
#include "backend/StoreKeys.h"
#include "backend/Service.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

#ifndef CATWALK_DEFAULT_CONTENT_DIR
// Used only when the build passes no folder of its own. Being relative, it is resolved from the
// working directory; main appends "/backend", so the default seed folder is then content/backend.
#define CATWALK_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

// Set by the signal handler and polled by main's serving loop. It is atomic because the handler
// may interrupt the loop at any point.
std::atomic<bool> g_stop{false};

// Only sets the flag, since very little may be done inside a signal handler; stopping the server
// and the database checkpoint are left to main, after its loop.
void OnSignal(int) { g_stop = true; }

bool IsLoopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "localhost" || address.rfind("127.", 0) == 0;
}

// catwalk-backend create-store-key: a new pair in two files.
int CreateStoreKey(const std::string& privateFile, const std::string& publicFile) {
    // The call returns the problem as text, or nothing on success, so a true condition here means
    // failure.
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
    // The server creates a missing database, but a push must not: with a mistyped --db the message
    // would wait in a new database that no game reads. The error_code form makes a failed lookup
    // count as missing instead of throwing.
    if (!std::filesystem::exists(databasePath, ec)) {
        std::fprintf(stderr, "catwalk-backend push: no database at %s (--db)\n", databasePath.c_str());
        return 1;
    }
    nlohmann::json request = {{"PlayFabId", player}};
    // An empty title or body is left out of the request rather than sent as an empty string.
    if (!title.empty()) request["Title"] = title;
    if (!body.empty()) request["Body"] = body;
    nlohmann::json fields = nlohmann::json::object();
    for (const std::string& pair : data) {
        // Splits at the first '=', so link=a=b gives the key "link" and the value "a=b". "k=" is
        // accepted with an empty value, "=v" is refused for its empty key, and a repeated key
        // keeps its last value.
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
    // Calls the service in this process as the operator, so no admin key goes into the request.
    // Command-line text may not be valid UTF-8, on which a plain dump() would throw; the replace
    // handler puts a substitute character there instead.
    const backend::Response answer = service.HandleLocal(
        "HoldPushMessage", request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        backend::LocalCaller::Operator);
    // With exceptions off, a body that is not JSON gives a discarded value. That is not an object,
    // so it takes the error branch below, which prints the raw body.
    const nlohmann::json reply = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200 || !reply.is_object()) {
        // Prefers the service's own message and falls back to the whole body when the reply has
        // none. Any details are appended as JSON, so they can be printed whatever their shape.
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

// Defaults come first, then the environment, then the command line. A command runs and returns
// before any port is opened; without one, the process serves until a signal arrives or the server
// stops. The exit code is 0 on success, 2 when the port is in use and 1 for other failures after
// parsing.
int main(int argc, char** argv) {
    backend::ServiceSettings service;
    backend::HttpServerSettings http;
    http.port = 8080;
    service.databasePath = "catwalk-backend.db";
    std::string contentDir = std::string(CATWALK_DEFAULT_CONTENT_DIR) + "/backend";
    std::vector<std::string> storeKeyFiles;
    // Read before the options are bound to the same fields, so --identity-key and --admin-key win
    // over the environment. Those two options do not capture their defaults, which keeps a key
    // from the environment out of the --help text.
    if (const char* env = std::getenv("CATWALK_IDENTITY_KEY")) service.identityKey = env;
    if (const char* env = std::getenv("CATWALK_ADMIN_KEY")) service.adminKey = env;

    CLI::App app{"catwalk-backend: the local game back-end over HTTP (POST /Client/{Call}; its own calls at "
                 "POST /Local/{Call})"};
    // Must come before the add_subcommand calls: a CLI11 subcommand copies this setting from its
    // parent when it is created.
    app.fallthrough();  // --db and the rest may follow a command
    app.add_option("--port", http.port, "Port to listen on; 0 picks a free one")->capture_default_str();
    app.add_option("--db", service.databasePath, "Database file (created when missing)")->capture_default_str();
    app.add_option("--bind", http.bindAddress, "Address to listen on")->capture_default_str();
    app.add_option("--content", contentDir, "Seed folder: title data, catalog, stores, rivals")->capture_default_str();
    app.add_option("--store-public-key", storeKeyFiles,
                   "A store public key (PEM) whose receipt signatures are valid; give it once per trusted key. "
                   "Without one every receipt is refused");
    app.add_option("--identity-key", service.identityKey,
                   "Key that signs the desktop's Google and Facebook sign-ins (or CATWALK_IDENTITY_KEY; default: a "
                   "random key kept in the database; keep it unchanged, the linked accounts' ids come from it)");
    app.add_option("--admin-key", service.adminKey,
                   "Operator key that the Admin... calls over HTTP must carry as \"SecretKey\" (or CATWALK_ADMIN_KEY; "
                   "default: none, so they are refused over HTTP)");
    app.add_option("--title-id", service.titleId, "Title id that logins must name")->capture_default_str();
    app.add_option("--package-name", service.googlePlayPackageName,
                   "Package name receipts must name (default: any; the game's is com.catwalk.game)");
    app.add_option("--session-hours", service.sessionLifetimeHours, "Lifetime of a session ticket")->capture_default_str();
    app.add_option("--threads", http.threads, "Threads serving requests; 0: one per processor (connections hold none)")
        ->check(CLI::Range(0, 1024))
        ->capture_default_str();
    // The upper bound, 1 << 30, is 1073741824 bytes (1 GiB); a value outside the range is a parse
    // error, so the server never starts with it.
    app.add_option("--max-request-bytes", http.maxRequestBytes, "Largest request body accepted, in any transfer encoding")
        ->check(CLI::Range(size_t{1}, size_t{1} << 30))
        ->capture_default_str();
    // The lower bound of one millisecond keeps out zero and negative timeouts.
    app.add_option("--request-timeout", http.requestTimeoutSeconds,
                   "Seconds a request may take from its first byte until it is whole")
        ->check(CLI::Range(0.001, 86400.0))
        ->capture_default_str();
    app.add_option("--keep-alive-timeout", http.keepAliveTimeoutSeconds, "Seconds an idle connection stays open")
        ->check(CLI::Range(0.001, 86400.0))
        ->capture_default_str();
    app.add_option("--max-connections-per-address", http.maxConnectionsPerAddress,
                   "Open connections one client address may hold; more are refused with 429")
        ->check(CLI::Range(size_t{1}, size_t{1'000'000}))
        ->capture_default_str();
    app.add_option("--max-connections", http.maxConnections, "Open connections in all")
        ->check(CLI::Range(size_t{1}, size_t{1'000'000}))
        ->capture_default_str();
    // The options hold references to these variables and app.parse fills them, so they must stay
    // in scope until then. An option marked required in a subcommand is demanded only when that
    // subcommand is given.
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
    // Operator commands on the database (also while a server runs on it).
    CLI::App* admin = app.add_subcommand("admin", "Operator commands on the database (--db), then exit");
    // An option after the inner command climbs two levels: in "admin friends A B --db x.db", --db
    // passes from friends through admin to the app.
    admin->fallthrough();
    // A bare "admin" is a parse error, so the admin branch below can take "not developer-menu" to
    // mean friends.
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
    // Exactly two accounts: one or three end in a parse error, before the database is opened.
    friendsCmd->add_option("accounts", friends, "Two Facebook ids or e-mail addresses")->required()->expected(2);
    // At most one of create-store-key, push and admin; none of them means run the server.
    app.require_subcommand(0, 1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help as well. exit() prints the help or the error and returns the
        // matching code, 0 for help.
        return app.exit(e);
    }

    // Logs go to stderr, leaving stdout to results that a script may read, such as an admin reply
    // or the listening line.
    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr));
    service.contentDir = contentDir;
    // These two commands return before the trusted keys are read, so a bad --store-public-key does
    // not stop them; it does stop an admin command.
    if (keygen->parsed()) return CreateStoreKey(privateFile, publicFile);
    if (push->parsed()) return HoldPush(service.databasePath, player, title, body, data);
    for (const std::string& file : storeKeyFiles) {
        std::string why;
        auto pem = backend::ReadKeyFile(file, &why);
        // Parsing here is only a check, as the PEM text itself is what the service gets. One
        // unusable key ends the start, so a mistyped file shows at once and not later as refused
        // receipts.
        if (!pem || !backend::crypto::PublicKey::FromPem(*pem, &why)) {
            std::fprintf(stderr, "catwalk-backend: --store-public-key %s: %s\n", file.c_str(), why.c_str());
            return 1;
        }
        service.trustedStoreKeys.push_back(*pem);
    }
    if (admin->parsed()) {
        backend::Service db(service);
        if (!db.IsReady()) return 1;
        backend::Response answer;
        if (devMenu->parsed()) {
            // The flag is inverted: without --off, devOff is false and Enabled is true. nlohmann
            // reads a braced list of pairs that start with strings as an object.
            answer = db.Admin("AdminSetDeveloperMenu",
                              nlohmann::json{{"Player", devPlayer}, {"Enabled", !devOff}}.dump());
        } else {
            answer = db.Admin("AdminMakeFacebookFriends", nlohmann::json{{"Friends", friends}}.dump());
        }
        // The reply is printed on success and failure alike; the exit code tells them apart.
        std::printf("%s\n", answer.body.c_str());
        return answer.status == 200 ? 0 : 1;
    }

    if (storeKeyFiles.empty())
        eng::Log::Warning("catwalk-backend: no --store-public-key; every store receipt is refused");

    // Every connection is a file descriptor.
    size_t files = backend::RaiseOpenFileLimit();
    // With --max-connections 1000, a limit below 1064 draws the warning. The server starts all the
    // same.
    if (files < http.maxConnections + 64)
        eng::Log::Warning(eng::Cat("catwalk-backend: the open-file limit is ", files, ", below the ",
                                   http.maxConnections, " connections allowed; connections beyond it wait"));

    // The port first: a second server on a busy port must not touch the database.
    backend::HttpServer server(http);
    backend::BindResult bound = server.Bind();
    // A code of its own lets a script tell a busy port from the other failures, which return 1.
    if (bound == backend::BindResult::PortInUse) {
        eng::Log::Error(eng::Cat("catwalk-backend: port ", http.port, " is already in use; not started"));
        return 2;
    }
    if (bound != backend::BindResult::Bound) return 1;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 2. With
    // --threads 0, eight processors give 8 threads and one processor gives 2.
    int threads = http.threads > 0 ? http.threads : static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    // This is the service's own limit, not the --max-connections of the HTTP side. It follows the
    // thread count, 8 threads giving 10, and must be set before the service is built from these
    // settings.
    service.maxConnections = static_cast<size_t>(threads) + 2;

    backend::Service backendService(service);
    if (!backendService.IsReady()) return 1;
    server.Serve(backendService);
    if (!IsLoopback(http.bindAddress))
        eng::Log::Warning("catwalk-backend: listening beyond this machine; plain HTTP carries session tickets unencrypted");
    // Prints the port really bound, which differs from http.port under --port 0. The flush matters
    // when stdout is a pipe: it is then buffered, and a tool waiting for this line would not see
    // it.
    std::printf("catwalk-backend listening on http://%s:%d\n", http.bindAddress.c_str(), server.Port());
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    auto lastSeedCheck = std::chrono::steady_clock::now();
    // Ends on a signal or when the server stops by itself. The short sleep bounds how long a
    // signal waits to about 100 ms, while the seed is checked only once more than two seconds have
    // passed.
    while (!g_stop && server.IsRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto now = std::chrono::steady_clock::now();
        if (now - lastSeedCheck > std::chrono::seconds(2)) {
            backendService.ReloadSeedIfChanged();
            lastSeedCheck = now;
        }
    }
    // The server goes before the service it calls.
    server.Stop();
    // Comes after Stop, when the HTTP server no longer hands requests to the service. The early
    // returns above do not pass through here.
    backendService.Checkpoint();
    eng::Log::Info("catwalk-backend: stopped");
    return 0;
}
