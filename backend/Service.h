#pragma once
// The local game back-end: the hosted service's client API (the calls the game uses) on SQLite.
// Handle() takes a call name, the JSON body text and the X-Authorization session ticket and
// answers an HTTP status and the JSON envelope text, exactly as the hosted service would.
// Thread-safe: any number of threads may call Handle at once.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/IdentityVerifier.h"
#include "backend/IsoTime.h"
#include "backend/ReceiptVerifier.h"

namespace backend {

struct ServiceSettings {
    std::string titleId = "CATWALK";
    std::string databasePath = ":memory:";  // a file path for a lasting, shareable database
    std::filesystem::path contentDir;       // the seed folder (content/backend); empty = no seed
    // The store public keys (PEM) whose signatures make receipts valid; none: every receipt is
    // refused. Used when no ReceiptVerifier is given.
    std::vector<std::string> trustedStoreKeys;
    std::string googlePlayPackageName;      // receipts must name it; empty accepts any package
    double sessionLifetimeHours = 24;
    size_t maxConnections = 64;
    // Player data limits.
    size_t maxUserDataKeysPerUpdate = 10;
    size_t maxUserDataKeyLength = 128;
    size_t maxUserDataValueLength = 100'000;
    size_t maxUserDataTotalBytes = 1'000'000;
    size_t maxEventBodyBytes = 64 * 1024;
    NowFunction now;  // the clock (milliseconds since 1970, UTC); empty = the system clock
};

struct Response {
    int status = 200;
    std::string body;
};

// Who calls one of the local back-end's own calls: a game's device (in-process, or over HTTP at
// POST /Local/{Call}), or the operator's command on this machine, which may do more.
enum class LocalCaller { Device, Operator };

class Service {
public:
    // Opens (or creates) the database and loads the seed when it changed. A service that could
    // not open its database logs why and answers every call with ServiceUnavailable.
    explicit Service(ServiceSettings settings, std::unique_ptr<ReceiptVerifier> receipts = nullptr,
                     std::unique_ptr<IdentityVerifier> identities = nullptr);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    bool IsReady() const;
    const ServiceSettings& Settings() const;

    Response Handle(std::string_view call, std::string_view body, std::string_view sessionTicket);
    // The local back-end's own calls, outside the hosted service's Client API (backend/README.md):
    //   TakePushMessages {"DeviceToken"} -> {"Messages": [{"MessageId", "From", "Data",
    //     "Notification": {"Title", "Body"}}]}: the messages held for the players that registered
    //     this device, taken out of the store.
    //   HoldPushMessage {"PlayFabId", "Title", "Body", "Data"} -> {"MessageId"}: the operator's
    //     push to a player (catwalk-backend push); a Device caller gets InvalidAPIEndpoint.
    // Same envelopes and errors as Handle.
    Response HandleLocal(std::string_view call, std::string_view body, LocalCaller caller);

    // Reloads title data, catalog, stores, title settings and rivals when the seed folder's
    // contents differ from the last load. True when a new seed was applied.
    bool ReloadSeedIfChanged();
    // Moves the write-ahead log into the database file (the HTTP server calls it now and then).
    void Checkpoint();

    static bool IsKnownCall(std::string_view call);

    struct CallEntry;  // one row of a call table: its handler, whether it needs a session, whether it writes

private:
    Response HandleEntry(const CallEntry& entry, std::string_view call, std::string_view body,
                         std::string_view sessionTicket);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
