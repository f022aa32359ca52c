#pragma once
// Mixes every sounding voice into interleaved float stereo at 48 kHz for an audio device
// callback, and keeps the sources' playing positions like NullMixer. It has the loaded clips of
// the active sources synthesised ahead of their first play (see AudioClip).
//
// The main thread publishes the voices once per frame (Update); the device thread pulls
// samples (Render) with its own cursor per voice, taken from the published position when a
// voice first appears (start, restart, jump, resume), so sound does not stutter between
// frames. Linear resampling; mono clips go to both sides, channels beyond two are ignored;
// the result is multiplied by the listener's master volume and clamped to [-1, 1].

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace eng {

class SoftwareMixer : public AudioMixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    void Update(const std::vector<AudioSource*>& sources, float dt) override;

    // Nothing hears the output (a dummy audio driver): positions still move on, but no voice is
    // published and no clip is synthesised for it. Off by default.
    void SetSilent(bool silent) { silent_ = silent; }
    bool silent() const { return silent_; }

    // Writes frames * 2 floats (left, right). Safe to call from any thread.
    void Render(float* out, int frames);

    size_t voiceCount() const;

private:
    struct Cursor {
        uint64_t id;
        double position;
        bool done;
    };
    bool silent_ = false;  // main thread only
    mutable std::mutex mutex_;
    std::vector<AudioVoice> voices_;  // latest published
    std::vector<Cursor> cursors_;     // device thread's positions, by voice id
    std::vector<Cursor> scratch_;
};

}  // namespace eng
