#pragma once
// The back-end client over HTTP in the hosted service's wire format, on libcurl. Requests go
// out one at a time on one worker thread, in call order; answers come back through the
// main-thread queue. No retries: a failed call answers its error callback once.

#include <memory>
#include <string>

#include "online/BackendCodec.h"

struct HttpBackendSettings {
    std::string titleId = "CATWALK";
    std::string baseUrl;  // empty: "https://{titleId}.playfabapi.com"
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    size_t maxAnswerBytes = 16u << 20;  // a longer answer is cut off and answers an error
    std::string sdkLabel = "CatwalkSDK-1.0";  // sent as X-PlayFabSDK
};

class HttpBackendClient : public WireBackendClient {
public:
    // `mainThread` must outlive the client.
    HttpBackendClient(eng::MainThreadQueue& mainThread, HttpBackendSettings settings);
    // Stops the worker: the call in flight is abandoned, and it and every queued call answer
    // a ConnectionError through the queue.
    ~HttpBackendClient() override;

    const std::string& BaseUrl() const;

protected:
    void Exchange(const std::string& call, std::string body, const std::string& sessionTicket,
                  Completion done) override;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
