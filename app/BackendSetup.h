#pragma once
// The game back-end of one catwalk run, chosen on the command line: the embedded local back-end
// (the default), a back-end over HTTP (--backend URL), or none at all (--offline).

#include <filesystem>
#include <memory>

struct AppOptions;
class BackendClient;

namespace eng {
class MainThreadQueue;
}

// The client for this run, answering through mainThread:
// - default: an in-process back-end with its database at <dataDir>/backend.db and its seed from
//   <contentDir>/backend; when that database cannot be opened, the offline client below;
// - --backend URL: the HTTP client for URL;
// - --offline: a client that answers every call, the login first, with a "no back-end" error in a
//   later frame, so the game shows that it is offline and plays on its local save.
// The receipt key of the embedded back-end comes from CATWALK_RECEIPT_KEY, as for catwalk-backend.
std::unique_ptr<BackendClient> CreateBackendClient(const AppOptions& options, const std::filesystem::path& dataDir,
                                                   const std::filesystem::path& contentDir,
                                                   eng::MainThreadQueue& mainThread);

// The client of --offline on its own.
std::unique_ptr<BackendClient> CreateOfflineBackendClient(eng::MainThreadQueue& mainThread);
