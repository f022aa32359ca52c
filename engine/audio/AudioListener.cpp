/*
 * Keeps the master volume and the pause flag in two separate relaxed atomics, so other threads
 * read whole values but may see one change before the other.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace eng {

namespace {
std::atomic<float> g_volume{1.0f};
std::atomic<bool> g_pause{false};
}  // namespace

float AudioListener::volume() { return g_volume.load(std::memory_order_relaxed); }

void AudioListener::SetVolume(float v) {
    // std::clamp would let NaN through, so non-finite input, infinity included, becomes 0.
    g_volume.store(std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f, std::memory_order_relaxed);
}

bool AudioListener::pause() { return g_pause.load(std::memory_order_relaxed); }

void AudioListener::SetPause(bool p) { g_pause.store(p, std::memory_order_relaxed); }

void AudioListener::Reset() {
    SetVolume(1.0f);
    SetPause(false);
}

}  // namespace eng
