/*
 * Schedules local notifications on one channel and registers the device's push token with the
 * back-end. A bonus-ready request is turned into a title, a text and a fire time and handed to the
 * general scheduling method, which thins out ordinary requests by comparing them with the last
 * accepted fire time. The channel has to be registered before anything is scheduled, since Android
 * shows nothing for an unknown channel. Without a notification service the scheduling calls log a
 * warning and return.
 */
#include "game/NotificationController.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/LocalNotifications.h"
#include "game/GameController.h"
#include "game/GameServices.h"
#include "online/PlayFabWrappers.h"

namespace {

// Ordinary notifications keep at least this far apart, either way in time.
constexpr int64_t kSpacingTicks = 60 * eng::DateTime::TicksPerMinute;

eng::LocalNotifications* Notifications(const GameServices* services) {
    return services ? services->notifications : nullptr;
}

}  // namespace

void NotificationController::SetupLocalNotifications() {
    eng::LocalNotifications* notifications = Notifications(services);
    if (!notifications) {
        eng::Log::Warning("SetupLocalNotifications: no notification service; bonus-ready notifications are off");
        return;
    }
    eng::NotificationChannel channel;
    channel.id = ChannelID;
    channel.name = "Zavelle Channel";
    channel.description = "Zavelle Notifications";
    channel.importance = 3;
    channel.canBypassDnd = false;
    channel.canShowBadge = true;
    channel.enableLights = true;
    channel.enableVibration = true;
    channel.lockScreenVisibility = 1;
    notifications->RegisterChannel(channel);
}

void NotificationController::ScheduleNotification(const std::string& title, const std::string& message,
                                                  const eng::DateTime& dateTime, const std::string& soundFile,
                                                  bool forceSpam) {
    if (!forceSpam) {
        // Only the latest accepted fire time is compared, not every pending one. With that time at
        // 12:00, a request for 12:59 is dropped, while 11:00 and 13:00 are exactly an hour away
        // and pass.
        const int64_t apart = dateTime.Ticks() - lastScheduledNotificationTime.Ticks();
        if (apart < kSpacingTicks && apart > -kSpacingTicks) {
            eng::Log::Info(eng::Cat("ScheduleNotification: \"", title,
                                    "\" dropped; another notification is due within an hour of it"));
            return;
        }
    }
    // Forced notifications move this time too, so the next ordinary one is measured against them.
    lastScheduledNotificationTime = dateTime;
    eng::LocalNotifications* notifications = Notifications(services);
    if (!notifications) {
        eng::Log::Warning(eng::Cat("ScheduleNotification: no notification service; \"", title, "\" is not scheduled"));
        return;
    }
    eng::LocalNotification n;
    n.channelId = ChannelID;
    n.title = title;
    n.text = message;
    n.fireTime = dateTime;
    if (!soundFile.empty()) n.soundName = soundFile;
    notifications->Schedule(n);
}

void NotificationController::ScheduleBonusReadyNotification(int32_t location, bool super) {
    const GameController* gc = gameCont.get();
    const int32_t hours = gc ? gc->hoursBetweenBonusRewards : 24;
    // Must come before the array access below, which does no bounds check of its own; valid
    // locations are 0 to 3.
    if (location < 0 || static_cast<size_t>(location) >= pushTemplates.size()) {
        eng::Log::Error(eng::Cat("ScheduleBonusReadyNotification: no location ", location, "; nothing scheduled"));
        return;
    }
    const eng::DateTime fireTime = eng::DateTime::Now().AddHours(hours);
    // super doubles as forceSpam: two ordinary bonuses earned 20 minutes apart also fire 20
    // minutes apart, so the second is dropped, but a super one is scheduled regardless.
    ScheduleNotification(super ? superBonusReadyTitle : bonusReadyTitle, pushTemplates[static_cast<size_t>(location)],
                         fireTime, "coins", super);
}

void NotificationController::RegisterForPush(const std::string& pushToken) {
    eng::Log::Info("RegisterForPush");
    GameController* gc = gameCont.get();
    PlayFabWrappers* pf = gc ? gc->playfab.get() : nullptr;
    if (!pf) {
        eng::Log::Error("RegisterForPush: no back-end wrapper; the device is not registered for push");
        return;
    }
    // The reply may arrive after this call has returned, so the failure callback keeps a Ref and
    // asks it for the controller again before showing the popup.
    const eng::Ref<GameController> hub(gc);
    pf->AndroidDevicePushNotificationRegistration(
        pushToken, [] { eng::Log::Info("AndroidDevicePushNotificationRegistration: Successful"); },
        [hub](const std::string& report) {
            eng::Log::Error("PlayFab: api error: " + report);
            if (GameController* g = hub.get()) g->DoDebugPopup(PopupWindowGUI::PopupWindowMode::OK, "PlayFab Error", report);
        });
}
