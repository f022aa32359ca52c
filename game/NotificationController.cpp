#include "game/NotificationController.h"

void NotificationController::SetupLocalNotifications() {
    // Filled with the push and notification work.
}

void NotificationController::ScheduleNotification(const std::string& /*title*/, const std::string& /*message*/, const eng::DateTime& /*dateTime*/, const std::string& /*soundFile*/, bool /*forceSpam*/) {
    // Filled with the push and notification work.
}

void NotificationController::ScheduleBonusReadyNotification(int32_t /*location*/, bool /*super*/) {
    // Filled with the push and notification work.
}

void NotificationController::RegisterForPush(const std::string& /*pushToken*/) {
    // Filled with the push and notification work.
}
