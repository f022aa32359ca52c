/*
 * Moves the given sources on by one frame time, or leaves them where they are while the listener
 * is paused or the time is not a positive finite number.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace eng {

void AudioMixer::AdvanceAll(const std::vector<AudioSource*>& sources, float dt) {
    if (AudioListener::pause() || !std::isfinite(dt) || dt <= 0.0f) return;
    for (AudioSource* s : sources) s->AdvancePlayback(dt);
}

}  // namespace eng
