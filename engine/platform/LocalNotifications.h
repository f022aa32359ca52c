#pragma once
// Notifications scheduled on the device, shown even when the game is closed.
//
// On the desktop, DesktopLocalNotifications keeps what is scheduled in the player's data (a file,
// so it outlives the run) and shows each one when it falls due while the game runs — or at the
// next start when it fell due while the game was closed — through the desktop's notification
// service (DesktopNotifier: freedesktop notifications over D-Bus), or in the log where none
// runs. ShowDue is the program's to call now and then (the runtime does, every frame).
// Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    // Shows what has fallen due. The device's own service does this by itself; a simulated one
    // needs the program to call it.
    virtual void ShowDue() {}
};

struct DesktopNotificationSettings {
    // Where scheduled notifications are kept (written 0600); empty: in memory for this run.
    std::filesystem::path storeFile;
    // Puts one notification on the desktop's notification service; false when no service took
    // it (it is then written to the log). Empty: the log only.
    std::function<bool(const LocalNotification&, const NotificationChannel*)> show;
};

class DesktopLocalNotifications : public LocalNotifications {
public:
    explicit DesktopLocalNotifications(DesktopNotificationSettings settings = {});

    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const LocalNotification& notification) override;
    void ShowDue() override;

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    // Scheduled and not yet shown, in fire-time order.
    const std::vector<LocalNotification>& Scheduled() const { return scheduled_; }
    // Shown so far in this run (by the service or in the log).
    const std::vector<LocalNotification>& Shown() const { return shown_; }

    // The kept file's text, and back. Reading never throws: entries that do not read are left
    // out; nullopt when the text is no such file at all.
    static std::string WriteStore(const std::vector<LocalNotification>& notifications);
    static std::optional<std::vector<LocalNotification>> ReadStore(std::string_view text);

    static constexpr size_t kMaxKept = 64;  // the earliest are kept when more are scheduled

private:
    void Save() const;

    DesktopNotificationSettings settings_;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> scheduled_;
    std::vector<LocalNotification> shown_;
};

// Freedesktop notifications over D-Bus (libnotify, where the build has it). Whether a service
// runs is asked once, on the first notification; without a session bus, a service or libnotify,
// Show answers false.
class DesktopNotifier {
public:
    explicit DesktopNotifier(std::string appName = "Catwalk");
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    bool Show(const LocalNotification& notification, const NotificationChannel* channel);

private:
    bool Ready();

    std::string appName_;
    bool asked_ = false;
    bool ready_ = false;
};

}  // namespace eng
