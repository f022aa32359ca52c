#include "audio/VibrationController.h"

void VibrationController::DoVibration(int32_t /*durationMilliSecs*/) {
    // Filled with the effect-component work.
}
