#pragma once
// A sound: name, sample rate, channels, length, and interleaved float samples that can be
// unloaded and loaded again (the samples come from a loader, e.g. the synthesiser, so
// unloading really frees them). Length and sample count are known while unloaded.
// Main thread only; the mixer keeps its own reference to the samples it is playing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };
const char* ToString(AudioDataLoadState state);

class AudioClip {
public:
    // Produces the interleaved samples: frames * channels values in [-1, 1].
    using Loader = std::function<std::vector<float>()>;

    // A clip from samples already made (they stay with the clip; unloading only marks it).
    // Returns null with an error line when the format is invalid.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<float> interleaved);
    // A clip whose samples the loader makes on LoadAudioData (at once when preload is set).
    static std::shared_ptr<AudioClip> FromLoader(std::string name, int frequency, int channels, int64_t frames,
                                                 Loader loader, bool preload = true);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }  // samples per second per channel
    int channels() const { return channels_; }
    int64_t samples() const { return frames_; }  // sample frames (per channel)
    float length() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f; }
    bool preloadAudioData() const { return preload_; }

    AudioDataLoadState loadState() const { return state_; }
    // True when the samples are there afterwards. A loader that fails or answers the wrong
    // number of samples leaves the clip Failed, with an error line.
    bool LoadAudioData();
    // Frees loader-made samples; the clip can be loaded again. Always true.
    bool UnloadAudioData();

    // The samples while loaded, else null.
    std::shared_ptr<const std::vector<float>> data() const { return state_ == AudioDataLoadState::Loaded ? data_ : nullptr; }

    AudioClip(std::string name, int frequency, int channels, int64_t frames, Loader loader, bool keepWhenUnloaded);

private:
    std::string name_;
    int frequency_;
    int channels_;
    int64_t frames_;
    Loader loader_;
    bool keepWhenUnloaded_;
    bool preload_ = true;
    AudioDataLoadState state_ = AudioDataLoadState::Unloaded;
    std::shared_ptr<const std::vector<float>> data_;
};

}  // namespace eng
