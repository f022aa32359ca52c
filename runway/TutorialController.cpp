#include "runway/TutorialController.h"

void TutorialController::TurnOffHandAnims() {
    // Filled with the tutorial work.
}

void TutorialController::OpenHowToTurn(SwipeDirection /*direction*/) {
    // Filled with the tutorial work.
}

void TutorialController::CloseHowToTurn() {
    // Filled with the tutorial work.
}

void TutorialController::OpenHowToJump() {
    // Filled with the tutorial work.
}

void TutorialController::CloseHowToJump() {
    // Filled with the tutorial work.
}

void TutorialController::OpenHowToCatch() {
    // Filled with the tutorial work.
}

void TutorialController::CloseHowToCatch() {
    // Filled with the tutorial work.
}
