#include "runway/PlayerController.h"

void PlayerController::DoCatch() {
    // Filled with the catchable work.
}

void PlayerController::OnCatchableMissed() {
    // Filled with the catchable work.
}

void PlayerController::OnFlowerTrigger() {
    // Filled with the catchable work.
}

void PlayerController::OnHitCatchable(eng::Object& /*catchable*/) {
    // Filled with the catchable work.
}
