#pragma once
// The game back-end of one catwalk run, chosen on the command line: the embedded local back-end
// (the default), a back-end over HTTP (--backend URL), or none at all (--offline); with it the
// inbox the desktop's messaging service takes push messages from, and the key the desktop's test
// store signs receipts with.
//
//   std::string error;
//   auto run = ChooseBackend(options, dataDir, contentDir, error);   // null: error says why
//   config.makeBackend = [&](eng::MainThreadQueue& q) { return run->MakeClient(q); };
//   config.push.inbox = run->pushInbox();
//   config.store.sign = run->ReceiptSigner();
//
// The choice outlives the runtime it serves (the embedded service answers its clients).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/Crypto.h"

struct AppOptions;
class BackendClient;

namespace backend {
class Service;
}
namespace eng {
class MainThreadQueue;
class PushInbox;
}  // namespace eng

// The package name of the game: named in the test store's receipts, checked by the embedded
// back-end (and by a catwalk-backend started with --package-name).
inline constexpr const char* kGamePackageName = "com.catwalk.game";

class BackendChoice {
public:
    enum class Kind { Embedded, Http, Offline };
    ~BackendChoice();

    Kind kind() const { return kind_; }
    // A client answering through mainThread: the embedded service's (through the wire encoding),
    // the HTTP client, or one that answers every call with a "no back-end" error in a later
    // frame, so the game shows that it is offline and plays on its local save.
    std::unique_ptr<BackendClient> MakeClient(eng::MainThreadQueue& mainThread) const;
    // Where push messages for this device wait; null offline.
    eng::PushInbox* pushInbox() const { return inbox_.get(); }
    // Signs a receipt's purchase data with the store key: the embedded pair, or --store-key's.
    // Empty without a key (the test store's receipts then go unsigned and are refused).
    std::function<std::string(std::string_view)> ReceiptSigner() const;
    backend::Service* embeddedService() const { return service_.get(); }

private:
    friend std::unique_ptr<BackendChoice> ChooseBackend(const AppOptions&, const std::filesystem::path&,
                                                        const std::filesystem::path&, std::string&);
    Kind kind_ = Kind::Offline;
    std::string url_;
    std::unique_ptr<backend::Service> service_;
    std::unique_ptr<eng::PushInbox> inbox_;
    std::optional<backend::crypto::PrivateKey> storeKey_;
};

// - default: an in-process back-end with its database at <dataDir>/backend.db, its seed from
//   <contentDir>/backend, the store key pair of <dataDir> (made on first use) trusted and the
//   game's package name checked; when that database cannot be opened, offline;
// - --backend URL: HTTP to URL, receipts signed with --store-key FILE when given;
// - --offline: no back-end.
// Null, with error set, when an option cannot be honoured (a --store-key that does not read).
std::unique_ptr<BackendChoice> ChooseBackend(const AppOptions& options, const std::filesystem::path& dataDir,
                                             const std::filesystem::path& contentDir, std::string& error);

// The client of a choice made from the options, which it keeps alive itself (tests, tools).
// An option that cannot be honoured is logged, and the client is the offline one.
std::unique_ptr<BackendClient> CreateBackendClient(const AppOptions& options, const std::filesystem::path& dataDir,
                                                   const std::filesystem::path& contentDir,
                                                   eng::MainThreadQueue& mainThread);

// The client of --offline on its own.
std::unique_ptr<BackendClient> CreateOfflineBackendClient(eng::MainThreadQueue& mainThread);
