/*
 * Holds a sound's interleaved float samples and decides when they are made: handed in ready,
 * produced by a loader at load time, or deferred until something asks for them. For a deferred
 * clip, loading just marks it Loaded; the loader runs later, on the caller's thread in data() or
 * on a worker started by dataWhenReady(). data() blocks until there is a result, while
 * dataWhenReady() returns null during the work and can be asked again. The outcome of a deferred
 * run is kept in Deferred, under its mutex.
 */
#include "engine/audio/AudioClip.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace eng {

namespace {
// Zero frames passes, so an empty clip is valid. The limits on rate and channels include both
// ends.
bool ValidFormat(const std::string& name, int frequency, int channels, int64_t frames) {
    if (frequency < 1000 || frequency > 192000 || channels < 1 || channels > 8 || frames < 0) {
        Log::Error(Cat("AudioClip '", name, "': invalid format (", frequency, " Hz, ", channels, " channels, ", frames,
                       " frames)"));
        return false;
    }
    return true;
}
}  // namespace

// The mutex covers samples and the three flags. ran turns true before running turns false, so both
// can be set for a moment.
struct AudioClip::Deferred {
    std::mutex mutex;
    std::condition_variable finished;
    std::shared_ptr<const std::vector<float>> samples;
    bool running = false;  // a worker is making them
    bool ran = false;      // the loader has run
    bool failed = false;
    std::thread worker;
};

namespace {

// Runs a WhenHeard loader once and keeps what it made (or that it failed).
void MakeSamples(const std::string& name, size_t expected, const AudioClip::Loader& loader,
                 std::mutex& mutex, std::shared_ptr<const std::vector<float>>& samples, bool& ran, bool& failed) {
    // Runs without the lock, so rendered() and dataWhenReady() can read the flags during a slow
    // loader.
    std::vector<float> made = loader();
    std::shared_ptr<const std::vector<float>> kept;
    if (made.size() == expected) {
        kept = std::make_shared<const std::vector<float>>(std::move(made));
    } else {
        Log::Error(Cat("AudioClip '", name, "': loader made ", static_cast<uint64_t>(made.size()), " samples instead of ",
                       static_cast<uint64_t>(expected)));
    }
    // Samples and flags change under one lock, so whoever sees ran also sees the matching result,
    // null after a failure. ran is set on failure too, which keeps the loader from being tried
    // again.
    std::lock_guard<std::mutex> lock(mutex);
    samples = std::move(kept);
    failed = samples == nullptr;
    ran = true;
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

AudioClip::~AudioClip() {
    // The worker uses Deferred by reference, and destroying a joinable std::thread terminates the
    // program, so destruction waits for a running loader.
    if (deferred_ && deferred_->worker.joinable()) deferred_->worker.join();
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                  std::vector<float> interleaved) {
    // Refuses a partial last frame: 7 samples in 2 channels leave 1 over. Channels below 1 skip
    // the division and are rejected by ValidFormat.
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
                                                 Loader loader, bool preload, Rendering rendering) {
    if (!ValidFormat(name, frequency, channels, frames)) return nullptr;
    if (!loader) {
        Log::Error(Cat("AudioClip '", name, "': no loader"));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), frequency, channels, frames, std::move(loader), false);
    clip->preload_ = preload;
    // Must precede the preload: without deferred_, LoadAudioData would run the loader right here.
    if (rendering == Rendering::WhenHeard) clip->deferred_ = std::make_shared<Deferred>();
    // A failed preload still returns the clip, with its state at Failed.
    if (preload) clip->LoadAudioData();
    return clip;
}

AudioDataLoadState AudioClip::loadState() const {
    // state_ turns Loaded before a deferred loader has run, so a later failure has to be looked up
    // in Deferred.
    if (deferred_ && state_ == AudioDataLoadState::Loaded) {
        std::lock_guard<std::mutex> lock(deferred_->mutex);
        if (deferred_->failed) return AudioDataLoadState::Failed;
    }
    return state_;
}

bool AudioClip::LoadAudioData() {
    // True here means no failure so far, not that samples exist.
    if (deferred_) {
        std::lock_guard<std::mutex> lock(deferred_->mutex);
        state_ = deferred_->failed ? AudioDataLoadState::Failed : AudioDataLoadState::Loaded;
        return !deferred_->failed;
    }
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
    // 100 frames of 2 channels must give 200 floats. After a mismatch, another call runs the
    // loader again.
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
    // Drops the clip's own share; a caller still holding the pointer from data() keeps its
    // samples.
    if (!keepWhenUnloaded_) data_.reset();
    state_ = AudioDataLoadState::Unloaded;
    return true;
}

std::shared_ptr<const std::vector<float>> AudioClip::data() const {
    if (state_ != AudioDataLoadState::Loaded) return nullptr;
    if (!deferred_) return data_;
    Deferred& d = *deferred_;
    {
        std::unique_lock<std::mutex> lock(d.mutex);
        // Waits for a worker already under way instead of running the loader a second time.
        d.finished.wait(lock, [&] { return !d.running; });
        if (d.ran) return d.samples;
    }
    // The lock is released by now, because MakeSamples takes the same non-recursive mutex.
    MakeSamples(name_, static_cast<size_t>(frames_) * static_cast<size_t>(channels_), loader_, d.mutex, d.samples,
                d.ran, d.failed);
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.samples;
}

std::shared_ptr<const std::vector<float>> AudioClip::dataWhenReady() const {
    if (state_ != AudioDataLoadState::Loaded) return nullptr;
    if (!deferred_) return data_;
    Deferred& d = *deferred_;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.ran) return d.samples;
        if (d.running) return nullptr;
        // Set under the same lock as the checks, so a second caller sees it and starts no other
        // worker.
        d.running = true;
    }
    // Assigning to a joinable std::thread terminates the program, so an earlier worker is joined
    // first.
    if (d.worker.joinable()) d.worker.join();
    const size_t expected = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
    auto work = [&d, name = name_, expected, loader = loader_] {
        MakeSamples(name, expected, loader, d.mutex, d.samples, d.ran, d.failed);
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            d.running = false;
        }
        d.finished.notify_all();
    };
    try {
        d.worker = std::thread(work);
    } catch (const std::system_error& e) {
        Log::Warning(Cat("AudioClip '", name_, "': no worker to make the samples (", e.what(), "); making them now"));
        // Runs the same work on this thread, which also clears running; otherwise data() would
        // wait forever.
        work();
        std::lock_guard<std::mutex> lock(d.mutex);
        return d.samples;
    }
    return nullptr;
}

bool AudioClip::rendered() const {
    // For a deferred clip the answer is ran, which is true after a failed run as well.
    if (!deferred_) return data_ != nullptr;
    std::lock_guard<std::mutex> lock(deferred_->mutex);
    return deferred_->ran;
}

}  // namespace eng
