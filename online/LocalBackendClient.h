#pragma once
// The back-end client of the embedded back-end: calls go to an in-process backend::Service
// through the same wire encoding as HTTP, and answers arrive through the main-thread queue,
// so they are delivered in a later frame, never inside the call.

#include "online/BackendCodec.h"

namespace backend {
class Service;
}

class LocalBackendClient : public WireBackendClient {
public:
    // Both must outlive the client.
    LocalBackendClient(eng::MainThreadQueue& mainThread, backend::Service& service);

protected:
    void Exchange(const std::string& call, std::string body, const std::string& sessionTicket,
                  Completion done) override;
    void ExchangeAdmin(const std::string& call, std::string body, Completion done) override;

private:
    backend::Service& service_;
};
