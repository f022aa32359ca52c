#pragma once
// A simple clip player for UI and prop animations: named clips with a length, one playing
// at a time, per-clip speed and time, named events, an end event, and the last sampled value
// of each keyed property. Stepped by AnimationSystem once per frame.
//
// Play(name) starts the clip from its beginning (also when it is already playing) and stops
// the others. A "once" clip that reaches its end stops, goes back to time 0 and raises
// onClipEnd(name) exactly once; its keyed values stay at their end values.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace eng {

class ClipPlayer : public Component {
public:
    CW_CLONEABLE(ClipPlayer)
    CW_SCENE_LISTED(ClipPlayer)
    ClipPlayer() { JoinSceneList(SceneListId()); }
    // Copies clips and settings; the copy is stopped, with no listeners.
    ClipPlayer(const ClipPlayer& other);

    // --- configuration ---
    // Adds or replaces a clip of the same name; a clip with a length of 0 or less is refused.
    bool AddClip(AnimationClip clip);
    bool HasClip(std::string_view name) const;
    const AnimationClip* GetClip(std::string_view name) const;
    size_t clipCount() const { return tracks_.size(); }
    std::string defaultClip;         // played by Play() and, with playAutomatically, on enable
    bool playAutomatically = false;  // play the default clip from its start whenever enabled
    float speed = 1.0f;              // multiplies every clip's speed

    // --- playing (an unknown clip name logs a warning and does nothing) ---
    bool Play(std::string_view name);
    bool Play();  // the default clip
    void Stop(std::string_view name);  // stops and rewinds the clip
    void Stop();                       // every clip
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;  // any clip
    std::string playingClip() const;  // empty when none

    float GetTime(std::string_view name) const;  // seconds
    void SetTime(std::string_view name, float seconds);
    float GetNormalizedTime(std::string_view name) const;
    void SetNormalizedTime(std::string_view name, float t);
    float GetSpeed(std::string_view name) const;
    void SetSpeed(std::string_view name, float s);  // kept across plays; negative counts as 0
    // Puts clip X at its end: a playing clip ends on the next step (with its end event);
    // a stopped one just takes its end values.
    void JumpToEnd(std::string_view name);

    // Last sampled value of a keyed property, or fallback when no clip has set it.
    float Sample(std::string_view property, float fallback = 0.0f) const;

    Event<std::string> onClipEnd;         // clip name
    Event<std::string> onAnimationEvent;  // event name

    using Component::Update;
    void Update(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Track {
        AnimationClip clip;
        double time = 0.0;  // seconds
        float speed = 1.0f;
        bool playing = false;
        bool fresh = false;
        bool ended = false;  // clampForever: end reached and reported
    };
    Track* Find(std::string_view name, const char* what);
    const Track* Find(std::string_view name, const char* what) const;
    void SampleAt(const Track& t, double time);
    std::string Owner() const;

    std::vector<Track> tracks_;
    std::vector<std::pair<std::string, float>> sampled_;
};

}  // namespace eng
