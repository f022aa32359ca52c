#include "runway/PlayerController.h"

void PlayerController::OpenPoseScreen() {
    // Filled with the pose work.
}

void PlayerController::OnRecognize(const RecognitionResultPtr& /*result*/) {
    // Filled with the pose work.
}

void PlayerController::OnSuccessfulPose(int32_t /*pctScore*/) {
    // Filled with the pose work.
}

void PlayerController::OnFailedPose() {
    // Filled with the pose work.
}

void PlayerController::SetGestureTextFeedback(const eng::Vector4& /*color*/, const std::string& /*text*/) {
    // Filled with the pose work.
}

void PlayerController::OnPoseTimeout() {
    // Filled with the pose work.
}

void PlayerController::FindPoseScreenParts() {
    // Filled with the pose work.
}

eng::Routine PlayerController::PoseRoutine() {
    // Filled with the pose work.
    co_return;
}

eng::Routine PlayerController::TimeoutRoutine() {
    // Filled with the pose work.
    co_return;
}
