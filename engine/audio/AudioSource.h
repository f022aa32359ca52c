#pragma once
// A sound source holding one clip. Play / Pause / UnPause / Stop drive the clip; PlayOneShot
// plays any clip once on top, without touching the clip's own playback or position.
//
// Playing position: advanced by the audio system once per frame (frame time times pitch),
// after the frame's per-frame steps, so a clip started in a frame has moved on by that
// frame's time when the next frame reads it. A non-looping clip that reaches its end stops
// and its position is back at 0; a looping one wraps. Pause keeps the position.
// Play on a paused source resumes it (as UnPause); on a playing source it restarts from 0;
// on a stopped source it starts at the position (0 unless time was set while stopped).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace eng {

// What a mixer needs to sound one voice (the clip's playback or a one-shot).
struct AudioVoice {
    uint64_t id = 0;  // changes when playback starts again or jumps
    std::shared_ptr<const std::vector<float>> samples;  // null: silent (clip unloaded)
    int channels = 1;
    int frequency = 48000;
    int64_t frames = 0;
    double position = 0.0;  // sample frames
    float gain = 1.0f;      // volume * one-shot scale (master volume not included)
    float pitch = 1.0f;
    bool loop = false;
};

class AudioSource : public Component {
public:
    CW_CLONEABLE(AudioSource)
    CW_SCENE_LISTED(AudioSource)
    static constexpr float kMaxPitch = 3.0f;
    static constexpr int kMaxOneShots = 32;  // the oldest one-shot stops to make room

    AudioSource() { JoinSceneList(SceneListId()); }
    // Copies the configuration; the copy is stopped.
    AudioSource(const AudioSource& other);

    // --- configuration (read every frame) ---
    float volume = 1.0f;  // clamped to [0, 1] when used
    float pitch = 1.0f;   // playback rate, clamped to [0, kMaxPitch] when used
    bool loop = false;
    bool mute = false;    // silent, but the position still advances
    bool playOnAwake = false;  // play the clip whenever the source is enabled

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);  // stops the current clip first

    // --- playback (a disabled source or a missing clip logs a warning and does nothing) ---
    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();  // also stops one-shots; position back at 0
    bool isPlaying() const { return playing_ && !paused_; }  // the clip itself, not one-shots
    bool isPaused() const { return paused_; }
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    float time() const;  // playing position in seconds
    void SetTime(float seconds);
    int64_t timeSamples() const;  // playing position in sample frames
    void SetTimeSamples(int64_t frames);

    // --- for the mixers ---
    // Moves every voice on by seconds of playback (times pitch).
    void AdvancePlayback(double seconds);
    // Appends the voices that are sounding now.
    void CollectVoices(std::vector<AudioVoice>& out) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct OneShot {
        uint64_t id;
        std::shared_ptr<AudioClip> clip;
        double position;
        float scale;
    };
    bool CanPlay(const char* what) const;
    bool EnsureLoaded(AudioClip& c, const char* what) const;
    void Seek(double frames, const char* what);
    float UsedPitch() const;

    std::shared_ptr<AudioClip> clip_;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;  // sample frames of clip_
    uint64_t voiceId_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace eng
