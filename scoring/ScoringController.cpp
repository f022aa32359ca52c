#include "scoring/ScoringController.h"

void ScoringController::Update() {
    // Filled with the scoring work.
}

void ScoringController::StartGame(GameController::GameMode /*mode*/, double /*followers*/) {
    // Filled with the scoring work.
}

void ScoringController::SetNumTrendMatches(int32_t /*numMatches*/) {
    // Filled with the scoring work.
}

void ScoringController::AddScore(int32_t /*amount*/, int32_t /*styleBonus*/) {
    // Filled with the scoring work.
}

void ScoringController::PassedPointNoTurnRequired() {
    // Filled with the scoring work.
}

void ScoringController::CorrectTurn() {
    // Filled with the scoring work.
}

void ScoringController::CorrectTurnPerfect() {
    // Filled with the scoring work.
}

void ScoringController::CorrectTurnGreat() {
    // Filled with the scoring work.
}

void ScoringController::CorrectTurnGood() {
    // Filled with the scoring work.
}

void ScoringController::CorrectPose() {
    // Filled with the scoring work.
}

void ScoringController::PerfectPose() {
    // Filled with the scoring work.
}

void ScoringController::GreatPose() {
    // Filled with the scoring work.
}

void ScoringController::GoodPose() {
    // Filled with the scoring work.
}

void ScoringController::JumpedOverObstacle() {
    // Filled with the scoring work.
}

void ScoringController::HitObstacle() {
    // Filled with the scoring work.
}

void ScoringController::DidCatch() {
    // Filled with the scoring work.
}

void ScoringController::BadCatch() {
    // Filled with the scoring work.
}

void ScoringController::MissedCatch() {
    // Filled with the scoring work.
}

void ScoringController::NoBadCatch() {
    // Filled with the scoring work.
}
