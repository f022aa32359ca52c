#include "engine/platform/LocalNotifications.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

namespace {
// "YYYY-MM-DD hh:mm:ss" straight from the ticks.
std::string Stamp(const DateTime& t) {
    using namespace std::chrono;
    int64_t ticks = t.Ticks() - DateTime::UnixEpochTicks;
    int64_t secs = ticks / DateTime::TicksPerSecond - (ticks % DateTime::TicksPerSecond < 0 ? 1 : 0);
    sys_seconds at{seconds(secs)};
    auto day = floor<days>(at);
    year_month_day ymd{day};
    hh_mm_ss hms{at - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return text;
}
}  // namespace

void DesktopLocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    Log::Info(Cat("LocalNotifications: channel ", channel.id, " registered"));
    for (auto& c : channels_) {
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    }
    channels_.push_back(channel);
}

void DesktopLocalNotifications::Schedule(const LocalNotification& notification) {
    Log::Info(Cat("LocalNotifications: \"", notification.title, "\" on channel ", notification.channelId,
                  " would show at ", Stamp(notification.fireTime)));
    scheduled_.push_back(notification);
}

}  // namespace eng
