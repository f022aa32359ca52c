#include "runway/RunwayCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "game/GameController.h"

void RunwayCamera::LateUpdate() {
    if (!following) return;
    const eng::Object* model = player.get();
    if (!model) return;
    const eng::Vector3 at = model->position();
    eng::Vector3 target;
    if (poseMode) {
        // Close-up for the pose and a fall: straight behind the model, no box.
        target = eng::Vector3(at.x, cameraHeightPose, at.z - followDistancePose);
    } else {
        target = ApplyClamps(eng::Vector3(at.x, cameraHeight, at.z - followDistance));
    }
    // A fixed step per frame, faster at higher game speeds; deliberately not scaled by the
    // frame time.
    const float gameSpeed = gameCont ? gameCont->gameSpeed : 1.0f;
    object().SetPosition(eng::MoveTowards(object().position(), target, zoomSpeed * gameSpeed));
}

void RunwayCamera::StartFollowing(eng::Ref<eng::Object> obj) {
    player = obj;
    following = true;
    const eng::Object* model = player.get();
    if (!model) {
        eng::Log::Warning("RunwayCamera: StartFollowing without an object to follow");
        return;
    }
    // Start at three quarters of the height and distance, and ease out from there.
    const eng::Vector3 at = model->position();
    const eng::Vector3 clamped = ApplyClamps(eng::Vector3(at.x, 0.0f, at.z - 0.75f * followDistance));
    object().SetPosition(eng::Vector3(clamped.x, 0.75f * cameraHeight, clamped.z));
}

void RunwayCamera::StopFollowing() { following = false; }

void RunwayCamera::SetPoseMode(bool poseModeParam) { poseMode = poseModeParam; }

eng::Vector3 RunwayCamera::ApplyClamps(const eng::Vector3& vectorIn) const {
    // The upper bound is applied last, so it wins when the bounds cross.
    eng::Vector3 out = vectorIn;
    out.x = std::min(clampRight, std::max(vectorIn.x, clampLeft));
    out.z = std::min(clampForward, std::max(vectorIn.z, clampBackward));
    return out;
}
