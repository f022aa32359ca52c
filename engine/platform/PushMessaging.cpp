#include "engine/platform/PushMessaging.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

const char* ToString(PushDependencyStatus status) {
    switch (status) {
        case PushDependencyStatus::Available: return "Available";
        case PushDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case PushDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case PushDependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case PushDependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case PushDependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case PushDependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case PushDependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

void DesktopPushMessaging::CheckDependencies(std::function<void(PushDependencyStatus)> done) {
    answers_([done = std::move(done)] {
        if (done) done(PushDependencyStatus::Available);
    });
}

void DesktopPushMessaging::DeliverToken(std::string token) {
    Log::Info("PushMessaging: delivering a device token");
    answers_([this, token = std::move(token)] { onTokenReceived.Raise(token); });
}

void DesktopPushMessaging::DeliverMessage(PushMessage message) {
    Log::Info(Cat("PushMessaging: delivering a message from ", message.from));
    answers_([this, message = std::move(message)] { onMessageReceived.Raise(message); });
}

}  // namespace eng
