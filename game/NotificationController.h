#pragma once
// Local notifications that tell the player a location's bonus level is ready again, and the
// registration of the push token with the back-end.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameController;
struct GameServices;

class NotificationController : public eng::Component {
public:
    // Same order as GameController::Locations.
    enum class PushTemplates : int32_t {
        BONUS_READY_LONDON = 0,
        BONUS_READY_LOSANGELES = 1,
        BONUS_READY_NEWYORK = 2,
        BONUS_READY_PARIS = 3,
        PUSH_TEMPLATES_COUNT = 4,
    };

    static constexpr const char* ChannelID = "zv_channel";

    eng::Ref<GameController> gameCont;
    std::string bonusReadyTitle;
    std::string superBonusReadyTitle;  // when the location will be the day's MEGA location
    std::array<std::string, static_cast<size_t>(PushTemplates::PUSH_TEMPLATES_COUNT)> pushTemplates;
    bool hasRegisteredForiOS = false;  // not used on Android
    eng::DateTime lastScheduledNotificationTime;  // MinValue until one is scheduled

    // Platform services (set by the scene builder; not owned).
    const GameServices* services = nullptr;

    // --- Push and local notifications (NotificationController.cpp) ---
    void SetupLocalNotifications();
    void ScheduleNotification(const std::string& title, const std::string& message, const eng::DateTime& dateTime, const std::string& soundFile, bool forceSpam);
    void ScheduleBonusReadyNotification(int32_t location, bool super);
    void RegisterForPush(const std::string& pushToken);
};
