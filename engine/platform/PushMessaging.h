#pragma once
// Push messages from the back-end through the messaging service: a device token and the
// messages that arrive while the game runs.
//
// On the desktop, DesktopPushMessaging plays the messaging service: once its dependency check
// has answered it hands out the device's token (kept in the player's data, so it stays the same
// from run to run), and a worker thread of its own asks the inbox (the local back-end, which
// holds messages for the devices registered with it) for this device's messages every few
// seconds and hands each one to the main thread. Events are raised on the main thread.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
    // Stops delivering: no event is raised and no thread of the service runs once it returns.
    // The program calls it before the main-thread queue goes away.
    virtual void Stop() {}

    Event<const std::string&> onTokenReceived;  // the token is a secret: never log it here
    Event<const PushMessage&> onMessageReceived;
};

// Where the desktop's messaging service finds the messages for a device.
class PushInbox {
public:
    virtual ~PushInbox() = default;
    // The messages waiting for the device with this token, taken out of the inbox; nullopt when
    // the inbox cannot be reached now (asked again later). Called on the messaging thread.
    virtual std::optional<std::vector<PushMessage>> Take(const std::string& deviceToken) = 0;
    // Ends a Take in progress soon (any thread); the service is stopping.
    virtual void Cancel() {}
};

struct DesktopPushSettings {
    // The device token, kept across runs (0600); empty: a new token for this run only.
    std::filesystem::path tokenFile;
    PushInbox* inbox = nullptr;  // not owned; null: no messages arrive but those delivered by hand
    double pollSeconds = 2.0;
};

class DesktopPushMessaging : public PushMessaging {
public:
    explicit DesktopPushMessaging(MainThreadQueue* queue = nullptr, DesktopPushSettings settings = {});
    ~DesktopPushMessaging() override;  // stops

    // Answers Available, then hands out the token and starts asking the inbox.
    void CheckDependencies(std::function<void(PushDependencyStatus)> done) override;
    void Stop() override;

    // Tests and tools: a token or a message as if from the service.
    void DeliverToken(std::string token);
    void DeliverMessage(PushMessage message);

    // 64 hex digits read from tokenFile, or made and written there on first use.
    const std::string& Token();
    static bool IsValidToken(const std::string& token);

private:
    void Poll();

    MainThreadQueue* queue_;
    DeferredAnswers answers_;
    DesktopPushSettings settings_;
    std::string token_;
    bool started_ = false;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace eng
