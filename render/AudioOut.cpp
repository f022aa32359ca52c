/*
 * Plays a software mixer through an SDL audio device, whose callback pulls frames on SDL's audio
 * thread. Open tries the normal driver, then the dummy one, and starts playback last; Close undoes
 * it and also runs before each Open. The mixer is borrowed and must live until Close.
 */
#include "render/AudioOut.h"

#include <SDL.h>

#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace render {

AudioOut::~AudioOut() { Close(); }

void AudioOut::Pull(void* self, unsigned char* stream, int length) {
    auto* out = static_cast<AudioOut*>(self);
    // Length is in bytes: with two channels of 4-byte floats, 8192 bytes are 1024 frames.
    const int frames = length / int(sizeof(float) * eng::SoftwareMixer::kChannels);
    out->mixer_->Render(reinterpret_cast<float*>(stream), frames);
    out->frames_ += frames;
}

long long AudioOut::framesPulled() const {
    // The callback changes frames_ while holding this lock, so the count is read under it.
    if (device_) SDL_LockAudioDevice(device_);
    const long long n = frames_;
    if (device_) SDL_UnlockAudioDevice(device_);
    return n;
}

bool AudioOut::OpenDevice() {
    SDL_AudioSpec want{}, have{};
    want.freq = eng::SoftwareMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = eng::SoftwareMixer::kChannels;
    want.samples = 1024;
    want.callback = &AudioOut::Pull;
    want.userdata = this;
    // The final 0 allows no format changes, so SDL converts if the hardware differs and the
    // mixer's layout stays valid.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return device_ != 0;
}

bool AudioOut::Open(eng::SoftwareMixer& mixer) {
    Close();
    mixer_ = &mixer;
    frames_ = 0;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) startedSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    bool ok = SDL_WasInit(SDL_INIT_AUDIO) && OpenDevice();
    if (!ok) {
        // No sound card (or no such driver): the dummy driver keeps the mixer drained.
        eng::Log::Warning(eng::Cat("AudioOut: no audio device (", SDL_GetError(), "); using the dummy driver"));
        if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!SDL_WasInit(SDL_INIT_AUDIO)) startedSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        ok = SDL_WasInit(SDL_INIT_AUDIO) && OpenDevice();
        if (!ok) {
            eng::Log::Error(eng::Cat("AudioOut: the dummy audio driver failed too: ", SDL_GetError()));
            Close();
            return false;
        }
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    // Devices open paused; no frames are pulled until this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::Close() {
    if (device_) {
        // Closing comes before mixer_ is cleared, as a running callback still uses it.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (startedSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
    }
    mixer_ = nullptr;
}

}  // namespace render
