#include "scoring/CameraFlashController.h"

void CameraFlashController::Update() {
    // Filled with the feedback and crowd work.
}

void CameraFlashController::ChangeModes(bool /*fast*/) {
    // Filled with the feedback and crowd work.
}
