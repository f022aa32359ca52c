#include "runway/PlayerController.h"

void PlayerController::Start() {
    // Filled with the runner movement work.
}

void PlayerController::OnDestroy() {
    // Filled with the runner movement work.
}

void PlayerController::Update() {
    // Filled with the runner movement work.
}

void PlayerController::SwipeDetector_OnSwipe(const SwipeData& /*data*/) {
    // Filled with the runner movement work.
}

void PlayerController::OnSwipe(SwipeDirection /*direction*/) {
    // Filled with the runner movement work.
}

void PlayerController::OnAction() {
    // Filled with the runner movement work.
}

void PlayerController::GameStart() {
    // Filled with the runner movement work.
}

SwipeDirection PlayerController::GetPreviousSwipeDirectionNeeded() const {
    // Filled with the runner movement work.
    return SwipeDirection::None;
}

SwipeDirection PlayerController::GetNextSwipeDirectionNeeded() const {
    // Filled with the runner movement work.
    return SwipeDirection::None;
}

RunwayPoint* PlayerController::GetPreviousPoint() const {
    // Filled with the runner movement work.
    return nullptr;
}

RunwayPoint* PlayerController::GetNextPoint() const {
    // Filled with the runner movement work.
    return nullptr;
}

bool PlayerController::HasPreviousPoint() const {
    // Filled with the runner movement work.
    return false;
}

bool PlayerController::HasNextPoint() const {
    // Filled with the runner movement work.
    return false;
}

void PlayerController::MoveToNextRunwayPoint() {
    // Filled with the runner movement work.
}

void PlayerController::DoPassedPoint(SwipeDirection /*nextDir*/) {
    // Filled with the runner movement work.
}

void PlayerController::MoveStraight(SwipeDirection /*direction*/) {
    // Filled with the runner movement work.
}

void PlayerController::RotateToFaceNextPoint() {
    // Filled with the runner movement work.
}

void PlayerController::RotateToFaceDirection(SwipeDirection /*direction*/) {
    // Filled with the runner movement work.
}

void PlayerController::TurnTowardTargetFacing() {
    // Filled with the runner movement work.
}

eng::Routine PlayerController::EndGameInSeconds(float /*secs*/) {
    // Filled with the runner movement work.
    co_return;
}

void PlayerController::DebugWinLevel() {
    // Filled with the runner movement work.
}

SwipeDirection PlayerController::DirectionOf(const eng::Vector3& /*d*/) {
    // Filled with the runner movement work.
    return SwipeDirection::None;
}

void PlayerController::WinStep() {
    // Filled with the runner movement work.
}

void PlayerController::CloseTutorialOverlays() {
    // Filled with the runner movement work.
}
