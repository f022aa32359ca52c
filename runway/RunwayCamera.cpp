#include "runway/RunwayCamera.h"

void RunwayCamera::LateUpdate() {
    // Filled with the runway-camera work.
}

void RunwayCamera::StartFollowing(eng::Ref<eng::Object> /*obj*/) {
    // Filled with the runway-camera work.
}

void RunwayCamera::StopFollowing() {
    // Filled with the runway-camera work.
}

void RunwayCamera::SetPoseMode(bool /*poseModeParam*/) {
    // Filled with the runway-camera work.
}

eng::Vector3 RunwayCamera::ApplyClamps(const eng::Vector3& /*vectorIn*/) const {
    // Filled with the runway-camera work.
    return {};
}
