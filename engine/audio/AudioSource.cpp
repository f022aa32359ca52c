/*
 * A source keeps two flags and a fractional frame position for its own clip, and a list of
 * one-shots with positions of their own. Starting either kind needs an enabled source and a clip
 * that loads, and draws a fresh voice id, the sign for a mixer to take up the position anew.
 * AdvancePlayback then moves the positions and drops what has ended, and CollectVoices describes
 * the rest to a mixer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"

namespace eng {

namespace {
// Float frame times summed in doubles: a position this close to the end has reached it.
constexpr double kEndEps = 1e-3;

// Counts from 1 across all sources, so 0 stays the value of a source whose clip has not been
// started.
uint64_t NextVoiceId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

std::string OwnerName(const Component& c) {
    return c.gameObject() ? c.gameObject()->name() : std::string("(unattached)");
}
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_) {}

// Setting the clip already held changes nothing, so it does not interrupt playback. One-shots
// survive a change of clip, and go on if they were paused.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    clip_ = std::move(clip);
}

bool AudioSource::CanPlay(const char* what) const {
    if (!isActiveAndEnabled()) {
        Log::Warning(Cat("AudioSource on '", OwnerName(*this), "': ", what, ": cannot play a disabled audio source"));
        return false;
    }
    return true;
}

bool AudioSource::EnsureLoaded(AudioClip& c, const char* what) const {
    if (c.loadState() == AudioDataLoadState::Loaded || c.LoadAudioData()) return true;
    Log::Warning(Cat("AudioSource on '", OwnerName(*this), "': ", what, ": clip '", c.name(), "' could not be loaded"));
    return false;
}

float AudioSource::UsedPitch() const { return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 0.0f; }

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    // A pause may have been set for one-shots alone; then playing_ is false and the clip is
    // started below after the resume.
    if (paused_) {
        paused_ = false;
        if (playing_) return;  // resumed
    }
    if (!clip_) {
        Log::Warning(Cat("AudioSource on '", OwnerName(*this), "': Play: no clip"));
        return;
    }
    if (!EnsureLoaded(*clip_, "Play")) return;
    // Only a restart goes back to 0; a stopped source keeps a position chosen earlier with
    // SetTime.
    if (playing_) position_ = 0.0;
    playing_ = true;
    voiceId_ = NextVoiceId();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!clip) {
        Log::Warning(Cat("AudioSource on '", OwnerName(*this), "': PlayOneShot was called with no clip"));
        return;
    }
    if (!EnsureLoaded(*clip, "PlayOneShot")) return;
    // One-shots are appended in order of starting, so the first is the oldest.
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    oneShots_.push_back(OneShot{NextVoiceId(), std::move(clip), 0.0, scale});
}

void AudioSource::Pause() {
    // With nothing playing there is nothing to hold, and the flag stays off so that a later
    // one-shot is heard at once.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    oneShots_.clear();
}

float AudioSource::time() const {
    if (!clip_) return 0.0f;
    return static_cast<float>(position_ / clip_->frequency());
}

int64_t AudioSource::timeSamples() const { return static_cast<int64_t>(std::floor(position_)); }

void AudioSource::Seek(double frames, const char* what) {
    if (!clip_) {
        Log::Warning(Cat("AudioSource on '", OwnerName(*this), "': ", what, ": no clip"));
        return;
    }
    const double end = static_cast<double>(clip_->samples());
    // NaN and both infinities go to the start; only a finite position past the end is moved to the
    // end.
    if (!std::isfinite(frames) || frames < 0.0) frames = 0.0;
    if (frames > end) {
        Log::Warning(Cat("AudioSource on '", OwnerName(*this), "': ", what, ": position beyond the end of '",
                         clip_->name(), "', using the end"));
        frames = end;
    }
    position_ = frames;
    // Without a new id a mixer that tracks voices by id would carry on from its old position.
    if (playing_) voiceId_ = NextVoiceId();
}

void AudioSource::SetTime(float seconds) {
    Seek(clip_ ? static_cast<double>(seconds) * clip_->frequency() : 0.0, "time");
}

void AudioSource::SetTimeSamples(int64_t frames) { Seek(static_cast<double>(frames), "timeSamples"); }

void AudioSource::AdvancePlayback(double seconds) {
    // Written as a negation so that NaN also returns here.
    if (paused_ || !(seconds > 0.0)) return;
    const double rate = seconds * UsedPitch();
    if (playing_ && clip_) {
        const double end = static_cast<double>(clip_->samples());
        // With 0.5 s at pitch 2 the rate is 1.0, which moves a 22050 Hz clip on by 22050 frames.
        position_ += rate * clip_->frequency();
        if (position_ + kEndEps >= end) {
            if (loop && end > 0.0) {
                // The overshoot is kept so that loops stay in time: position 1250 in a clip of
                // 1000 frames becomes 250. A remainder within kEndEps of the end counts as the
                // start.
                position_ = std::fmod(position_, end);
                if (position_ + kEndEps >= end) position_ = 0.0;
            } else {
                playing_ = false;
                position_ = 0.0;
            }
        }
    }
    // One-shots share the source's pitch but use the frequency of their own clip.
    for (auto& s : oneShots_) s.position += rate * s.clip->frequency();
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const OneShot& s) {
                                       return s.position + kEndEps >= static_cast<double>(s.clip->samples());
                                   }),
                    oneShots_.end());
}

void AudioSource::CollectVoices(std::vector<AudioVoice>& out) const {
    // Mute only withholds the voices here; AdvancePlayback ignores it, so unmuting joins the sound
    // further on.
    if (paused_ || mute) return;
    const float vol = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    const float p = UsedPitch();
    auto add = [&](uint64_t id, const AudioClip& c, double pos, float gain, bool lp) {
        AudioVoice v;
        v.id = id;
        v.samples = c.dataWhenReady();  // silent until a synthesised clip is made
        v.channels = c.channels();
        v.frequency = c.frequency();
        v.frames = c.samples();
        v.position = pos;
        v.gain = gain;
        v.pitch = p;
        v.loop = lp;
        out.push_back(std::move(v));
    };
    if (playing_ && clip_) add(voiceId_, *clip_, position_, vol, loop);
    for (const auto& s : oneShots_) add(s.id, *s.clip, s.position, vol * s.scale, false);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace eng
