#pragma once
// Where the sources' voices go. Once per frame the audio system hands a mixer every active
// source and the frame time; the mixer moves their playing positions on (not while the
// listener is paused) and takes note of what sounds. NullMixer does only the first
// (headless runs and tests); SoftwareMixer also mixes for an audio device.

#include <vector>

namespace eng {

class AudioSource;

class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    virtual void Update(const std::vector<AudioSource*>& sources, float dt) = 0;

protected:
    static void AdvanceAll(const std::vector<AudioSource*>& sources, float dt);
};

class NullMixer : public AudioMixer {
public:
    void Update(const std::vector<AudioSource*>& sources, float dt) override { AdvanceAll(sources, dt); }
};

}  // namespace eng
