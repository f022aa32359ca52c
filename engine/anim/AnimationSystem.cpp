#include "engine/anim/AnimationSystem.h"

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"

namespace eng {

namespace {
// Holds every component for the whole step: an event handler may destroy objects.
template <typename T>
void StepAll(Scene& scene, float dt) {
    std::vector<std::shared_ptr<Component>> keep;
    for (T* c : scene.FindAllOfType<T>()) keep.push_back(c->SelfPtr());
    for (auto& c : keep) {
        auto* t = static_cast<T*>(c.get());
        if (t->isActiveAndEnabled()) t->Update(dt);
    }
}
}  // namespace

void AnimationSystem::Step(Scene& scene, FramePhase phase) {
    if (phase != FramePhase::Animation) return;
    const float dt = scene.time().deltaTime;
    StepAll<Animator>(scene, dt);
    StepAll<ClipPlayer>(scene, dt);
}

}  // namespace eng
