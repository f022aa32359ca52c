#pragma once
// The back-end over HTTP in the hosted service's wire format: POST /Client/{Call} with a JSON
// body, the session ticket in X-Authorization, answers in the success or error envelope.

#include <memory>
#include <string>

namespace backend {

class Service;

struct HttpServerSettings {
    std::string bindAddress = "127.0.0.1";
    int port = 0;                       // 0: any free port (see Port() after Start)
    size_t maxRequestBytes = 1 << 20;   // larger bodies are refused with BodyTooLarge
    int threads = 64;                   // each open keep-alive connection holds one
    int readTimeoutSeconds = 5;
    int keepAliveTimeoutSeconds = 5;
};

class HttpServer {
public:
    HttpServer(Service& service, HttpServerSettings settings);
    ~HttpServer();  // stops
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and serves on a thread of its own. False (after an error line) when it cannot bind.
    bool Start();
    void Stop();
    int Port() const;
    bool IsRunning() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
