#include "scoring/FeedbackController.h"

void FeedbackController::Awake() {
    // Filled with the feedback and crowd work.
}

void FeedbackController::FindEmitters() {
    // Filled with the feedback and crowd work.
}

void FeedbackController::FeedbackSuccess(const std::string& /*text*/, const std::string& /*actionType*/, float /*scale*/) {
    // Filled with the feedback and crowd work.
}

void FeedbackController::FeedbackFail(const std::string& /*text*/) {
    // Filled with the feedback and crowd work.
}

void FeedbackController::FeedbackSuccessPose(const std::string& /*text*/) {
    // Filled with the feedback and crowd work.
}

void FeedbackController::FeedbackFailPose(const std::string& /*text*/) {
    // Filled with the feedback and crowd work.
}

void FeedbackController::SuccessText(const std::string& /*text*/, const std::string& /*actionType*/, float /*scale*/) {
    // Filled with the feedback and crowd work.
}

void FeedbackController::FailText(const std::string& /*text*/) {
    // Filled with the feedback and crowd work.
}
