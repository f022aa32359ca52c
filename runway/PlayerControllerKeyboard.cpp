#include "runway/PlayerController.h"

void PlayerController::CheckKeyboard() {
    // Filled with the swipe-input work.
}
