#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"

namespace eng {

void AudioSystem::Step(Scene& scene, FramePhase phase) {
    if (phase != FramePhase::Audio) return;
    // Sound plays in real time, also while game time stands still (a paused level).
    mixer_->Update(scene.FindAllOfType<AudioSource>(), scene.time().unscaledDeltaTime);
}

}  // namespace eng
