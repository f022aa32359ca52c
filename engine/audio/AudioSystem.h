#pragma once
// Moves every active, enabled audio source on once per frame in the audio phase (the last
// of the frame's systems), through a mixer: its own NullMixer unless one is given.

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Scene.h"

namespace eng {

class AudioSystem : public SceneSystem {
public:
    AudioSystem() : mixer_(&own_) {}
    explicit AudioSystem(AudioMixer& mixer) : mixer_(&mixer) {}  // not owned
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void Step(Scene& scene, FramePhase phase) override;
    AudioMixer& mixer() { return *mixer_; }

private:
    NullMixer own_;
    AudioMixer* mixer_;
};

}  // namespace eng
