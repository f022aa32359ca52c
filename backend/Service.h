#pragma once
// The local game back-end: the hosted service's client API (the calls the game uses) on SQLite.
// Handle() takes a call name, the JSON body text and the X-Authorization session ticket and
// answers an HTTP status and the JSON envelope text, exactly as the hosted service would.
// Thread-safe: any number of threads may call Handle at once.

#include <filesystem>
#include <functional>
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
    // Signs the desktop's Google and Facebook sign-ins; empty: a random key kept in the database.
    // Changing it makes the ids of every linked desktop account new.
    std::string identityKey;
    // The operator calls (Admin...) over Handle must carry it as "SecretKey"; empty: refused
    // there (Admin() in-process needs none).
    std::string adminKey;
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
    // The same without waiting: `done` gets the answer exactly once, on this thread before Handle
    // returns, or later on a thread of the service (a write that had to queue). The three
    // texts are read before Handle returns. `done` must not call Handle for a write itself.
    using Completion = std::function<void(Response)>;
    void Handle(std::string_view call, std::string_view body, std::string_view sessionTicket, Completion done);
    // An operator call (AdminSetDeveloperMenu, AdminMakeFacebookFriends) from the service's owner:
    // the embedded back-end's game and the catwalk-backend admin command. No operator key needed.
    Response Admin(std::string_view call, std::string_view body);
    // The local back-end's own calls, outside the hosted service's Client API (backend/README.md):
    //   TakePushMessages {"DeviceToken"} -> {"Messages": [{"MessageId", "From", "Data",
    //     "Notification": {"Title", "Body"}}]}: the messages held for the players that registered
    //     this device, taken out of the store.
    //   HoldPushMessage {"PlayFabId", "Title", "Body", "Data"} -> {"MessageId"}: the operator's
    //     push to a player (catwalk-backend push); a Device caller gets InvalidAPIEndpoint.
    // Same envelopes and errors as Handle.
    Response HandleLocal(std::string_view call, std::string_view body, LocalCaller caller);
    // The same without waiting, like Handle with a completion.
    void HandleLocal(std::string_view call, std::string_view body, LocalCaller caller, Completion done);

    // Reloads title data, catalog, stores, title settings and rivals when the seed folder's
    // contents differ from the last load. True when a new seed was applied.
    bool ReloadSeedIfChanged();
    // Moves the write-ahead log into the database file (the service does so itself after its
    // writes, and when it goes).
    void Checkpoint();

    static bool IsKnownCall(std::string_view call);
    static bool IsAdminCall(std::string_view call);

    struct CallEntry;  // one row of a call table: its handler, whether it needs a session, whether it writes

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
