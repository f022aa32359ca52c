#pragma once
// Where the desktop's messaging service (eng::DesktopPushMessaging) finds the push messages the
// local back-end holds for this device: in the embedded back-end, or over HTTP at the back-end's
// local extension POST /Local/TakePushMessages (outside the Client API). Both ask with the
// device token the game registered through the Android push registration; the back-end answers
// the messages waiting for the players registered with that token, and forgets them.
// Take runs on the messaging thread; both are thread-safe.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/PushMessaging.h"

namespace backend {
class Service;
}

// The request body of TakePushMessages.
std::string EncodePushRequest(const std::string& deviceToken);
// The messages of a TakePushMessages answer (the service's success envelope); messages that do
// not read are skipped with a warning; nullopt (with a warning) when the text is no such answer.
// Never throws.
std::optional<std::vector<eng::PushMessage>> DecodePushMessages(std::string_view answer);

class ServicePushInbox : public eng::PushInbox {
public:
    explicit ServicePushInbox(backend::Service& service) : service_(service) {}  // the service outlives it
    std::optional<std::vector<eng::PushMessage>> Take(const std::string& deviceToken) override;

private:
    backend::Service& service_;
};

class HttpPushInbox : public eng::PushInbox {
public:
    explicit HttpPushInbox(std::string baseUrl);  // "http://127.0.0.1:8080"
    std::optional<std::vector<eng::PushMessage>> Take(const std::string& deviceToken) override;
    void Cancel() override { cancelled_ = true; }

private:
    std::string url_;
    std::atomic<bool> cancelled_{false};
};
