#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"

namespace eng {

void AudioSystem::Step(Scene& scene, FramePhase phase) {
    if (phase != FramePhase::Audio) return;
    mixer_->Update(scene.FindAllOfType<AudioSource>(), scene.time().deltaTime);
}

}  // namespace eng
