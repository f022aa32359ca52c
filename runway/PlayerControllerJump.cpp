#include "runway/PlayerController.h"

void PlayerController::DoJump() {
    // Filled with the jump and obstacle work.
}

void PlayerController::DoVibration() {
    // Filled with the jump and obstacle work.
}

void PlayerController::OnTriggerEnter(eng::Collider& /*other*/) {
    // Filled with the jump and obstacle work.
}

void PlayerController::OnCollisionEnter(const eng::Collision& /*collision*/) {
    // Filled with the jump and obstacle work.
}

void PlayerController::OnCollisionStay(const eng::Collision& /*collision*/) {
    // Filled with the jump and obstacle work.
}

void PlayerController::CheckJumpedOverObstacle() {
    // Filled with the jump and obstacle work.
}

void PlayerController::CheckRunwayPieceTriggers() {
    // Filled with the jump and obstacle work.
}

void PlayerController::Fall() {
    // Filled with the jump and obstacle work.
}

void PlayerController::HitObstacle(eng::Object& /*obstacle*/) {
    // Filled with the jump and obstacle work.
}

void PlayerController::HitPickup(eng::Object& /*pickup*/) {
    // Filled with the jump and obstacle work.
}

eng::Routine PlayerController::StumbleRoutine() {
    // Filled with the jump and obstacle work.
    co_return;
}

eng::Routine PlayerController::StopScreamRoutine() {
    // Filled with the jump and obstacle work.
    co_return;
}
