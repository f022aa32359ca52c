#include "runway/PlayerController.h"

void PlayerController::SetupLevel(int32_t /*location*/, int32_t /*level*/) {
    // Filled with the level set-up work.
}

void PlayerController::DoHighHeelsFix(eng::Animator& /*modelAnimator*/) {
    // Filled with the level set-up work.
}
