#include "runway/TutorialTurnArrows.h"

void TutorialTurnArrows::Awake() {
    // Filled with the tutorial work.
}

void TutorialTurnArrows::ResetArrows() {
    // Filled with the tutorial work.
}

eng::Vector3 TutorialTurnArrows::CurrentPosition() const {
    // Filled with the tutorial work.
    return {};
}

void TutorialTurnArrows::MoveToNextArrow() {
    // Filled with the tutorial work.
}
