#include "audio/iOSController.h"

void iOSController::Awake() {
    // Filled with the effect-component work.
}

void iOSController::RateUs() {
    // Filled with the effect-component work.
}

void iOSController::IOSRate() {
    // Filled with the effect-component work.
}
