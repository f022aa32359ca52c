#pragma once
// The back-end over HTTP in the hosted service's wire format: POST /Client/{Call} with a JSON
// body, the session ticket in X-Authorization, answers in the success or error envelope.
//
// Asynchronous (Boost.Beast on Asio): a few threads serve every connection, and an open
// connection holds no thread while it waits. Each request must arrive whole within its deadline
// (counted from its first byte, not per read); bodies above the limit are refused with 413 in
// every transfer encoding; each client address may hold only so many connections. Calls run on
// the serving threads (a write that must queue finishes on a thread of the service, and the
// serving thread goes on with other connections meanwhile).
//
// Bind before opening anything else, so a second server on a busy port stops before it touches
// the database:
//   HttpServer server(settings);
//   if (server.Bind() != BindResult::Bound) return 1;
//   Service service(...);
//   server.Serve(service);   // ... server.Stop() before the service goes

#include <cstddef>
#include <memory>
#include <string>

namespace backend {

class Service;

struct HttpServerSettings {
    std::string bindAddress = "127.0.0.1";
    int port = 0;                           // 0: any free port (see Port() after Bind)
    size_t maxRequestBytes = 1 << 20;       // larger bodies are refused with BodyTooLarge (413)
    int threads = 0;                        // serving threads; 0: one per processor
    double requestTimeoutSeconds = 5;       // from a request's first byte until it is whole
    double keepAliveTimeoutSeconds = 5;     // an idle connection closes after this
    size_t maxConnectionsPerAddress = 256;  // more from one client address answer 429
    size_t maxConnections = 10'000;         // in all; the open-file limit must allow them
};

enum class BindResult { Bound, PortInUse, Failed };

class HttpServer {
public:
    explicit HttpServer(HttpServerSettings settings);
    // For Start(): binds and serves `service` in one step.
    HttpServer(Service& service, HttpServerSettings settings);
    ~HttpServer();  // stops
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on the port; connections wait in the backlog until Serve. Logs why when it fails
    // ("port N is already in use").
    BindResult Bind();
    // Serves on threads of its own; false when not bound. `service` must outlive Stop().
    bool Serve(Service& service);
    // Bind and Serve with the constructor's service. False (after an error line) when it cannot bind.
    bool Start();
    // Closes the port and every connection; calls in progress finish first.
    void Stop();
    int Port() const;
    bool IsRunning() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Raises this process's open-file limit to the most it may have; answers the limit now in force.
size_t RaiseOpenFileLimit();

}  // namespace backend
