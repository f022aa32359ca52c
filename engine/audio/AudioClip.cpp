#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

namespace {
bool ValidFormat(const std::string& name, int frequency, int channels, int64_t frames) {
    if (frequency < 1000 || frequency > 192000 || channels < 1 || channels > 8 || frames < 0) {
        Log::Error(Cat("AudioClip '", name, "': invalid format (", frequency, " Hz, ", channels, " channels, ", frames,
                       " frames)"));
        return false;
    }
    return true;
}
}  // namespace

const char* ToString(AudioDataLoadState state) {
    switch (state) {
        case AudioDataLoadState::Unloaded: return "Unloaded";
        case AudioDataLoadState::Loading: return "Loading";
        case AudioDataLoadState::Loaded: return "Loaded";
        case AudioDataLoadState::Failed: return "Failed";
    }
    return "Unloaded";
}

AudioClip::AudioClip(std::string name, int frequency, int channels, int64_t frames, Loader loader,
                     bool keepWhenUnloaded)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels),
      frames_(frames),
      loader_(std::move(loader)),
      keepWhenUnloaded_(keepWhenUnloaded) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<float> interleaved) {
    if (channels >= 1 && interleaved.size() % static_cast<size_t>(channels) != 0) {
        Log::Error(Cat("AudioClip '", name, "': ", static_cast<uint64_t>(interleaved.size()),
                       " samples do not divide into ", channels, " channels"));
        return nullptr;
    }
    const int64_t frames = channels >= 1 ? static_cast<int64_t>(interleaved.size() / channels) : 0;
    if (!ValidFormat(name, frequency, channels, frames)) return nullptr;
    auto clip = std::make_shared<AudioClip>(std::move(name), frequency, channels, frames, nullptr, true);
    clip->data_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
    clip->state_ = AudioDataLoadState::Loaded;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromLoader(std::string name, int frequency, int channels, int64_t frames,
                                                 Loader loader, bool preload) {
    if (!ValidFormat(name, frequency, channels, frames)) return nullptr;
    if (!loader) {
        Log::Error(Cat("AudioClip '", name, "': no loader"));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), frequency, channels, frames, std::move(loader), false);
    clip->preload_ = preload;
    if (preload) clip->LoadAudioData();
    return clip;
}

bool AudioClip::LoadAudioData() {
    if (state_ == AudioDataLoadState::Loaded) return true;
    if (keepWhenUnloaded_ && data_) {
        state_ = AudioDataLoadState::Loaded;
        return true;
    }
    if (!loader_) {
        state_ = AudioDataLoadState::Failed;
        Log::Error(Cat("AudioClip '", name_, "': no samples to load"));
        return false;
    }
    state_ = AudioDataLoadState::Loading;
    std::vector<float> samples = loader_();
    const size_t expected = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
    if (samples.size() != expected) {
        state_ = AudioDataLoadState::Failed;
        Log::Error(Cat("AudioClip '", name_, "': loader made ", static_cast<uint64_t>(samples.size()),
                       " samples instead of ", static_cast<uint64_t>(expected)));
        return false;
    }
    data_ = std::make_shared<const std::vector<float>>(std::move(samples));
    state_ = AudioDataLoadState::Loaded;
    return true;
}

bool AudioClip::UnloadAudioData() {
    if (!keepWhenUnloaded_) data_.reset();
    state_ = AudioDataLoadState::Unloaded;
    return true;
}

}  // namespace eng
