/*
 * Connects the game to push messaging: it registers the device and turns incoming notifications
 * into popups. SetupFirebase subscribes to the messaging service, whose tokens lead to
 * RegisterForPush and whose messages are logged and, if they carry a notification, queued. The
 * queue is emptied by ShowHeldPushPopups, which refuses while a level runs, so it has to be called
 * again once the run is over.
 */
#include "game/GameController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/PushMessaging.h"
#include "game/NotificationController.h"
#include "runway/PlayerController.h"

namespace {

// The device token is a secret (it addresses this device): logs give only its length.
std::string RedactedToken(const std::string& token) { return "*** (" + std::to_string(token.size()) + " characters)"; }

}  // namespace

void GameController::SetupFirebase() {
    eng::PushMessaging* push = services ? services->push : nullptr;
    if (!push) {
        eng::Log::Warning("SetupFirebase: no messaging service; push messages are off");
        return;
    }
    // The callbacks hold a reference instead of a bare this and look it up on every call; when it
    // yields no controller, the token or message is dropped.
    const eng::Ref<GameController> self(this);
    push->onTokenReceived.Subscribe([self](const std::string& token) {
        if (GameController* g = self.get()) g->FirebaseOnTokenReceived(token);
    });
    push->onMessageReceived.Subscribe([self](const eng::PushMessage& message) {
        if (GameController* g = self.get()) g->FirebaseOnMessageReceived(message);
    });
    // The answer may come on another thread: it writes to the log and touches nothing else.
    push->CheckDependencies([](eng::PushDependencyStatus status) {
        if (status == eng::PushDependencyStatus::Available)
            eng::Log::Info("SetupFirebase: Firebase is available.");
        else
            eng::Log::Error(std::string("SetupFirebase: Could not resolve all Firebase dependencies: ") +
                            eng::ToString(status));
    });
}

void GameController::FirebaseOnTokenReceived(const std::string& token) {
    eng::Log::Info("FirebaseOnTokenReceived Token: " + RedactedToken(token));
    // Stored before registering, because RegisterForPush reads the member and may have to leave it
    // there for a later call.
    pushToken = token;
    RegisterForPush();
}

void GameController::FirebaseOnMessageReceived(const eng::PushMessage& message) {
    eng::Log::Info("PlayFab: Received a new message from: " + message.from);
    lastPushMessage.clear();
    if (!message.data.empty()) {
        nlohmann::json data = nlohmann::json::object();
        for (const auto& [key, value] : message.data) data[key] = value;
        // The replace handler swaps invalid UTF-8 for a substitute character; the library's
        // default would throw on a malformed message. A single entry "a" with value "1" becomes
        // DATA: {"a":"1"}.
        lastPushMessage += "DATA: " + data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        eng::Log::Info("PlayFab: Received a message with data:");
        for (const auto& [key, value] : message.data) eng::Log::Info("PlayFab data element: " + key + "," + value);
    }
    if (message.notification) {
        eng::Log::Info("PlayFab: Received a notification:");
        lastPushMessage += "TITLE: " + message.notification->title + "\n";
        lastPushMessage += "BODY: " + message.notification->body + "\n";
    }
    eng::Log::Info("FirebaseOnMessageReceived: lastPushMessage=" + lastPushMessage);
    // A message with data alone ends here: it is kept in lastPushMessage but gives no popup.
    if (!message.notification) return;
    // A popup in the middle of a run would cost the player the run: it waits for the level's end.
    heldPushPopups.emplace_back(message.notification->title, message.notification->body);
    if (IsLevelRunning())
        eng::Log::Info("FirebaseOnMessageReceived: a level is running; the message shows when it ends");
    else
        ShowHeldPushPopups();
}

// Needs both the push token and the account ID, which may become known in either order. While one
// is missing it returns without an error, so it can be called again when the other arrives.
void GameController::RegisterForPush() {
    if (pushToken.empty()) {
        eng::Log::Info("RegisterForPush: No Push Token (yet?)");
        return;
    }
    if (playerData.accountID.empty()) {
        eng::Log::Info("RegisterForPush: No PlayFab accountID (yet?)");
        return;
    }
    if (NotificationController* notifications = pushCont.get())
        notifications->RegisterForPush(pushToken);
    else
        eng::Log::Error("RegisterForPush: no notification controller; the device is not registered");
}

bool GameController::IsLevelRunning() const {
    const PlayerController* runner = playerCont.get();
    return runner && runner->playing;
}

void GameController::ShowHeldPushPopups() {
    if (heldPushPopups.empty() || IsLevelRunning()) return;
    // The list is taken over and emptied before the first popup opens, so a message queued
    // meanwhile joins a fresh list instead of disturbing this loop. Popups open in order of
    // arrival, each over the last: of two held messages, the second is on top.
    auto held = std::move(heldPushPopups);
    heldPushPopups.clear();
    for (const auto& [title, body] : held) DoPopup(PopupWindowGUI::PopupWindowMode::OK, title, body);
}
