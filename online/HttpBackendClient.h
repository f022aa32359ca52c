#pragma once
// The back-end client over HTTP in the hosted service's wire format, on libcurl. Requests go
// out one at a time on one worker thread, in call order; answers come back through the
// main-thread queue. No retries: a failed call answers its error callback once. At the game's
// end, Shutdown gives the calls still queued up to exitWaitSeconds to be answered.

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
    // At Shutdown: how long the calls handed over so far may take, all together, to be answered.
    double exitWaitSeconds = 3;
};

class HttpBackendClient : public WireBackendClient {
public:
    // `mainThread` must outlive the client.
    HttpBackendClient(eng::MainThreadQueue& mainThread, HttpBackendSettings settings);
    // Stops the worker without waiting (unless Shutdown did already): the call in flight is
    // abandoned, and it and every queued call answer a ConnectionError through the queue, each
    // with a log line.
    ~HttpBackendClient() override;

    void Shutdown() override;
    const std::string& BaseUrl() const;

protected:
    void Exchange(const std::string& call, std::string body, const std::string& sessionTicket,
                  Completion done) override;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
