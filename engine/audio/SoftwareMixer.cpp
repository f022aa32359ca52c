#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"

namespace eng {

void SoftwareMixer::Update(const std::vector<AudioSource*>& sources, float dt) {
    AdvanceAll(sources, dt);
    std::vector<AudioVoice> voices;
    if (!silent_) {
        // Every loaded clip of an active source is made ahead of its first play (on a worker),
        // so an effect sounds in full the first time.
        for (AudioSource* s : sources)
            if (const auto& clip = s->clip()) (void)clip->dataWhenReady();
        for (AudioSource* s : sources) s->CollectVoices(voices);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        voices_.swap(voices);
    }
    // The previous voices (and maybe the last reference to unloaded samples) go here, on the
    // main thread, never on the device thread.
}

size_t SoftwareMixer::voiceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

namespace {

// Sample of one channel at a frame, or 0 beyond the end of a non-looping voice.
inline float At(const std::vector<float>& s, const AudioVoice& v, int64_t frame, int channel) {
    if (frame >= v.frames) {
        if (!v.loop || v.frames == 0) return 0.0f;
        frame %= v.frames;
    }
    return s[static_cast<size_t>(frame * v.channels + channel)];
}

}  // namespace

void SoftwareMixer::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    const bool paused = AudioListener::pause();
    const float master = AudioListener::volume();
    scratch_.clear();
    for (const AudioVoice& v : voices_) {
        auto it = std::find_if(cursors_.begin(), cursors_.end(), [&](const Cursor& c) { return c.id == v.id; });
        Cursor cur = it != cursors_.end() ? *it : Cursor{v.id, v.position, false};
        if (paused || cur.done) {
            scratch_.push_back(cur);
            continue;
        }
        const double step = static_cast<double>(v.pitch) * v.frequency / kSampleRate;
        const double end = static_cast<double>(v.frames);
        const float gain = v.gain * master;
        const bool audible = v.samples && gain > 0.0f && v.frames > 0;
        for (int i = 0; i < frames; ++i) {
            if (cur.position >= end) {
                if (v.loop && end > 0.0) {
                    cur.position = std::fmod(cur.position, end);
                } else {
                    cur.done = true;
                    break;
                }
            }
            if (audible) {
                const int64_t f = static_cast<int64_t>(cur.position);
                const float t = static_cast<float>(cur.position - static_cast<double>(f));
                const std::vector<float>& s = *v.samples;
                float l = At(s, v, f, 0) + (At(s, v, f + 1, 0) - At(s, v, f, 0)) * t;
                float r = l;
                if (v.channels >= 2) r = At(s, v, f, 1) + (At(s, v, f + 1, 1) - At(s, v, f, 1)) * t;
                out[2 * i] += l * gain;
                out[2 * i + 1] += r * gain;
            }
            cur.position += step;
        }
        scratch_.push_back(cur);
    }
    cursors_.swap(scratch_);
    for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng
