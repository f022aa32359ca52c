#include "runway/CatchableController.h"

void CatchableController::Update() {
    // Filled with the catchable work.
}

bool CatchableController::SpawnCatchable() {
    // Filled with the catchable work.
    return false;
}

bool CatchableController::DoCatch() {
    // Filled with the catchable work.
    return false;
}

void CatchableController::DidCatch() {
    // Filled with the catchable work.
}

void CatchableController::OnTimeElapsed() {
    // Filled with the catchable work.
}

void CatchableController::RemoveCatchable() {
    // Filled with the catchable work.
}
