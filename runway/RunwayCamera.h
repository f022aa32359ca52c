#pragma once
// Follows the model from behind at a fixed height, eases toward its target every frame, stays
// inside a box set per level, and closes in for the pose and a fall. Each level's
// RunwayPath.runwayCamera is a template of this component copied into the main camera.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Object;
}  // namespace eng

class GameController;

class RunwayCamera : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    eng::Ref<eng::Object> player;  // the followed object
    bool following = false;
    float followDistance = 4.0f;
    float cameraHeight = 3.6f;
    bool poseMode = false;
    float followDistancePose = 0.9f;
    float cameraHeightPose = 0.8f;
    float zoomSpeed = 0.2f;  // world units per frame at game speed 1
    float clampLeft = 0.0f;
    float clampRight = 0.0f;
    float clampForward = 0.0f;   // upper bound of z
    float clampBackward = 0.0f;  // lower bound of z

    // --- Runway camera (RunwayCamera.cpp) ---
    void LateUpdate() override;  // the easing, after the model moved
    void StartFollowing(eng::Ref<eng::Object> obj);
    void StopFollowing();
    void SetPoseMode(bool poseModeParam);
    eng::Vector3 ApplyClamps(const eng::Vector3& vectorIn) const;
};
