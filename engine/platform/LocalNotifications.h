#pragma once
// Notifications scheduled on the device, shown even when the game is closed.

#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace eng {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // the platform's default importance
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = true;
    bool enableVibration = true;
    int lockScreenVisibility = 1;  // public
};

struct LocalNotification {
    std::string channelId;
    std::string title;
    std::string text;
    DateTime fireTime;      // local time
    std::string soundName;  // a sound resource; empty for the channel's own
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Schedule(const LocalNotification& notification) = 0;
};

// The desktop has no notification tray: logs and keeps what it was asked to do.
class DesktopLocalNotifications : public LocalNotifications {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const LocalNotification& notification) override;

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    const std::vector<LocalNotification>& Scheduled() const { return scheduled_; }

private:
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> scheduled_;
};

}  // namespace eng
