#pragma once
// A sound: name, sample rate, channels, length, and interleaved float samples that can be
// unloaded and loaded again. Length and sample count are known while unloaded.
//
// Samples come from a loader in one of two ways:
// - OnLoad: the loader runs in LoadAudioData; unloading frees the samples, so loading again
//   runs it again.
// - WhenHeard (the synthesiser's clips): loading and unloading only change the load state;
//   the loader runs once, the first time samples are asked for, and they stay with the clip.
//   A mixer that sounds asks with dataWhenReady (made on a worker thread, silence until then);
//   data() makes them at once. Where nothing sounds (headless, silent mixers) nothing is made.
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
    // Produces the interleaved samples: frames * channels values in [-1, 1]. A WhenHeard
    // loader may run on a worker thread.
    using Loader = std::function<std::vector<float>()>;
    enum class Rendering { OnLoad, WhenHeard };

    // A clip from samples already made (they stay with the clip; unloading only marks it).
    // Returns null with an error line when the format is invalid.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<float> interleaved);
    // A clip whose samples the loader makes on LoadAudioData (at once when preload is set).
    static std::shared_ptr<AudioClip> FromLoader(std::string name, int frequency, int channels, int64_t frames,
                                                 Loader loader, bool preload = true,
                                                 Rendering rendering = Rendering::OnLoad);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }  // samples per second per channel
    int channels() const { return channels_; }
    int64_t samples() const { return frames_; }  // sample frames (per channel)
    float length() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f; }
    bool preloadAudioData() const { return preload_; }

    AudioDataLoadState loadState() const;
    // True when the clip is loaded afterwards. A loader that fails or answers the wrong number
    // of samples leaves the clip Failed, with an error line (for WhenHeard, once it has run).
    bool LoadAudioData();
    // Frees OnLoad samples; the clip can be loaded again. Always true.
    bool UnloadAudioData();

    // The samples while loaded (made now if they are not yet), else null.
    std::shared_ptr<const std::vector<float>> data() const;
    // The samples while loaded if they are made; otherwise null, and they are being made.
    std::shared_ptr<const std::vector<float>> dataWhenReady() const;
    // The loader has run (or the samples were given).
    bool rendered() const;

    AudioClip(std::string name, int frequency, int channels, int64_t frames, Loader loader, bool keepWhenUnloaded);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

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
    struct Deferred;                      // WhenHeard: the samples and the worker making them
    std::shared_ptr<Deferred> deferred_;  // null for OnLoad clips
};

}  // namespace eng
