#pragma once
// The embedded back-end's client that also notes every call it sends (names and bodies), for
// tests that check what the game asked of its back-end.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "online/LocalBackendClient.h"

namespace onlinetest {

class RecordingClient : public LocalBackendClient {
public:
    using LocalBackendClient::LocalBackendClient;
    std::vector<std::pair<std::string, nlohmann::json>> calls;
    // The bodies of the calls of one name, in the order sent.
    std::vector<nlohmann::json> Sent(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& [call, body] : calls)
            if (call == name) out.push_back(body);
        return out;
    }

protected:
    void Exchange(const std::string& call, std::string body, const std::string& ticket, Completion done) override {
        calls.emplace_back(call, nlohmann::json::parse(body, nullptr, false));
        LocalBackendClient::Exchange(call, std::move(body), ticket, std::move(done));
    }
};

}  // namespace onlinetest
