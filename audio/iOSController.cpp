#include "audio/iOSController.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "game/GameController.h"

void iOSController::Awake() {
    gameCont = eng::Ref<GameController>(object().GetComponent<GameController>());
    if (!gameCont) eng::Log::Warning("iOSController.Awake: no GameController on its object; it stays unused");
}

void iOSController::RateUs() {
    // Nothing in this build: the store rating is iOS-only.
}

void iOSController::IOSRate() {
    // Nothing in this build: the store rating is iOS-only.
}
