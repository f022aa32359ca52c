#pragma once
// Push messages from the back-end through the messaging service: a device token and the
// messages that arrive while the game runs.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/platform/DeferredAnswers.h"

namespace eng {

enum class PushDependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(PushDependencyStatus status);

struct PushNotification {
    std::string title;
    std::string body;
};

struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
    std::optional<PushNotification> notification;
};

class PushMessaging {
public:
    virtual ~PushMessaging() = default;
    // The answer may come on another thread.
    virtual void CheckDependencies(std::function<void(PushDependencyStatus)> done) = 0;

    Event<const std::string&> onTokenReceived;  // the token is a secret: never log it here
    Event<const PushMessage&> onMessageReceived;
};

// No messaging service on the desktop: the check answers Available and tokens and messages
// arrive only when something (a test, a developer tool) delivers them.
class DesktopPushMessaging : public PushMessaging {
public:
    explicit DesktopPushMessaging(MainThreadQueue* queue = nullptr) : answers_(queue) {}
    void CheckDependencies(std::function<void(PushDependencyStatus)> done) override;

    void DeliverToken(std::string token);
    void DeliverMessage(PushMessage message);

private:
    DeferredAnswers answers_;
};

}  // namespace eng
