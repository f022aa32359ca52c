#include "game/GameController.h"

void GameController::LocationCompletedContinue() {
    // Filled with the location-completed screen work.
}
