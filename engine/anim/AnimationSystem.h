#pragma once
// Steps every active, enabled Animator and ClipPlayer of a scene once per frame in the
// animation phase (after the late per-frame steps), with the frame time, in creation order.

#include "engine/scene/Scene.h"

namespace eng {

class AnimationSystem : public SceneSystem {
public:
    void Step(Scene& scene, FramePhase phase) override;
};

}  // namespace eng
