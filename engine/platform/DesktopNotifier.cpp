// Freedesktop notifications through libnotify; without it (a build that did not find it) every
// Show answers false and the caller logs the notification instead.

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/LocalNotifications.h"

#ifdef CATWALK_HAS_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace eng {

#ifdef CATWALK_HAS_LIBNOTIFY
namespace {

// A session bus to talk to: its address, or the standard socket of the user's runtime folder.
// Without one, GLib would try to start a bus of its own, which a game has no business doing.
bool SessionBusExists() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

}  // namespace
#endif

DesktopNotifier::DesktopNotifier(std::string appName) : appName_(std::move(appName)) {}

DesktopNotifier::~DesktopNotifier() {
#ifdef CATWALK_HAS_LIBNOTIFY
    if (ready_) notify_uninit();
#endif
}

bool DesktopNotifier::Ready() {
    if (asked_) return ready_;
    asked_ = true;
#ifdef CATWALK_HAS_LIBNOTIFY
    if (!SessionBusExists()) {
        Log::Info("DesktopNotifier: no session bus; notifications go to the log");
        return false;
    }
    if (!notify_init(appName_.c_str())) {
        Log::Info("DesktopNotifier: libnotify did not start; notifications go to the log");
        return false;
    }
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* specVersion = nullptr;
    if (!notify_get_server_info(&name, &vendor, &version, &specVersion)) {
        Log::Info("DesktopNotifier: no notification service runs; notifications go to the log");
        notify_uninit();
        return false;
    }
    Log::Info(Cat("DesktopNotifier: showing notifications through ", name ? name : "the notification service"));
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(specVersion);
    ready_ = true;
#else
    Log::Info("DesktopNotifier: this build has no libnotify; notifications go to the log");
#endif
    return ready_;
}

bool DesktopNotifier::Show(const LocalNotification& notification, const NotificationChannel* channel) {
    if (!Ready()) return false;
#ifdef CATWALK_HAS_LIBNOTIFY
    NotifyNotification* n = notify_notification_new(notification.title.c_str(), notification.text.c_str(), nullptr);
    if (!n) return false;
    // Importance 3 is the platform's default, higher is urgent, lower is quiet.
    const int importance = channel ? channel->importance : 3;
    notify_notification_set_urgency(n, importance > 3 ? NOTIFY_URGENCY_CRITICAL
                                       : importance < 3 ? NOTIFY_URGENCY_LOW
                                                        : NOTIFY_URGENCY_NORMAL);
    if (!notification.soundName.empty())
        notify_notification_set_hint_string(n, "sound-name", notification.soundName.c_str());
    GError* error = nullptr;
    const bool shown = notify_notification_show(n, &error);
    if (error) {
        Log::Warning(Cat("DesktopNotifier: the notification service refused \"", notification.title, "\": ",
                         error->message ? error->message : "no reason"));
        g_error_free(error);
    }
    g_object_unref(G_OBJECT(n));
    return shown;
#else
    (void)notification;
    (void)channel;
    return false;
#endif
}

}  // namespace eng
