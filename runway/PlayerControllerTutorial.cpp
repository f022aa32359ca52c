#include "runway/PlayerController.h"

eng::Routine PlayerController::DelayedMovetoNextTurnArrow(float /*delaySeconds*/) {
    // Filled with the tutorial work.
    co_return;
}
