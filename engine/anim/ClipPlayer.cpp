/*
 * Plays named clips for one component, each held as a track with its own time, speed and flags.
 * Play rewinds the tracks and marks one as playing; Update advances it, collects the events and
 * ends it passes, and raises them after the loop. Sampled values go to one list keyed by property
 * that Stop leaves alone, so Sample keeps returning the last value written. AddClip lets in finite
 * lengths above zero, which the later divisions by length rely on.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"

namespace eng {

namespace {
// Float frame times summed in doubles: within this of a boundary counts as reaching it.
constexpr double kEps = 1e-6;
// Bounds the event search when one step spans very many cycles of a short loop; the clip's time
// still advances in full.
constexpr int kMaxCyclesPerStep = 64;

// Negative, infinite and NaN speeds become 0, so a step can hold a clip still but not run it
// backward.
float ValidSpeed(float s) { return std::isfinite(s) && s > 0.0f ? s : 0.0f; }
}  // namespace

ClipPlayer::ClipPlayer(const ClipPlayer& other)
    : Component(other),
      defaultClip(other.defaultClip),
      playAutomatically(other.playAutomatically),
      speed(other.speed) {
    // Time and flags stay at their defaults and sampled values are not taken over, so the copy's
    // Sample gives the fallback until it samples a clip itself.
    for (const auto& t : other.tracks_) {
        Track copy;
        copy.clip = t.clip;
        copy.speed = t.speed;
        tracks_.push_back(std::move(copy));
    }
}

std::string ClipPlayer::Owner() const { return gameObject() ? gameObject()->name() : std::string("(unattached)"); }

bool ClipPlayer::AddClip(AnimationClip clip) {
    // The negated comparison refuses a NaN length too. An empty name is refused because an empty
    // defaultClip means there is none.
    if (!(clip.length > 0.0f) || !std::isfinite(clip.length) || clip.name.empty()) {
        Log::Error(Cat("ClipPlayer on '", Owner(), "': clip \"", clip.name, "\" needs a name and a length above 0"));
        return false;
    }
    Track t;
    t.speed = ValidSpeed(clip.speed);
    t.clip = std::move(clip);
    if (defaultClip.empty()) defaultClip = t.clip.name;
    for (auto& existing : tracks_) {
        if (existing.clip.name == t.clip.name) {
            // The whole track is replaced, so a clip that was playing under this name stops at
            // time 0 without an end event.
            existing = std::move(t);
            return true;
        }
    }
    tracks_.push_back(std::move(t));
    return true;
}

bool ClipPlayer::HasClip(std::string_view name) const {
    return std::any_of(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.clip.name == name; });
}

// Points into tracks_, so adding another clip can move the storage and leave the pointer dangling.
const AnimationClip* ClipPlayer::GetClip(std::string_view name) const {
    for (const auto& t : tracks_)
        if (t.clip.name == name) return &t.clip;
    return nullptr;
}

ClipPlayer::Track* ClipPlayer::Find(std::string_view name, const char* what) {
    for (auto& t : tracks_)
        if (t.clip.name == name) return &t;
    Log::Warning(Cat("ClipPlayer on '", Owner(), "': ", what, ": no clip \"", name, "\""));
    return nullptr;
}

const ClipPlayer::Track* ClipPlayer::Find(std::string_view name, const char* what) const {
    return const_cast<ClipPlayer*>(this)->Find(name, what);
}

void ClipPlayer::SampleAt(const Track& t, double time) {
    for (const auto& curve : t.clip.curves) {
        float v = curve.Evaluate(static_cast<float>(time));
        auto it = std::find_if(sampled_.begin(), sampled_.end(), [&](const auto& p) { return p.first == curve.property; });
        if (it == sampled_.end())
            sampled_.emplace_back(curve.property, v);
        else
            it->second = v;
    }
}

bool ClipPlayer::Play(std::string_view name) {
    Track* t = Find(name, "Play");
    if (!t) return false;
    for (auto& other : tracks_) {
        other.playing = false;
        other.time = 0.0;
        other.ended = false;
    }
    t->playing = true;
    // Makes the first step include its own start, so an event at time 0 fires.
    t->fresh = true;
    // Sampled at once, so the start values can be read before the next Update.
    SampleAt(*t, 0.0);
    return true;
}

bool ClipPlayer::Play() {
    if (defaultClip.empty()) {
        Log::Warning(Cat("ClipPlayer on '", Owner(), "': Play: no default clip"));
        return false;
    }
    return Play(defaultClip);
}

void ClipPlayer::Stop(std::string_view name) {
    if (Track* t = Find(name, "Stop")) {
        t->playing = false;
        t->time = 0.0;
        t->ended = false;
    }
}

void ClipPlayer::Stop() {
    for (auto& t : tracks_) {
        t.playing = false;
        t.time = 0.0;
        t.ended = false;
    }
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    for (const auto& t : tracks_)
        if (t.clip.name == name) return t.playing;
    return false;
}

bool ClipPlayer::isPlaying() const {
    return std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.playing; });
}

std::string ClipPlayer::playingClip() const {
    for (const auto& t : tracks_)
        if (t.playing) return t.clip.name;
    return {};
}

float ClipPlayer::GetTime(std::string_view name) const {
    const Track* t = Find(name, "GetTime");
    return t ? static_cast<float>(t->time) : 0.0f;
}

void ClipPlayer::SetTime(std::string_view name, float seconds) {
    Track* t = Find(name, "SetTime");
    if (!t) return;
    // On a 2 s clip, 5 is clamped to 2, while NaN and infinity go to 0.
    double s = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(t->clip.length)) : 0.0;
    t->time = s;
    t->fresh = false;
    t->ended = false;
    SampleAt(*t, s);
}

float ClipPlayer::GetNormalizedTime(std::string_view name) const {
    const Track* t = Find(name, "GetNormalizedTime");
    return t ? static_cast<float>(t->time / t->clip.length) : 0.0f;
}

void ClipPlayer::SetNormalizedTime(std::string_view name, float nt) {
    const Track* t = Find(name, "SetNormalizedTime");
    if (t) SetTime(name, nt * t->clip.length);
}

float ClipPlayer::GetSpeed(std::string_view name) const {
    const Track* t = Find(name, "GetSpeed");
    return t ? t->speed : 0.0f;
}

void ClipPlayer::SetSpeed(std::string_view name, float s) {
    if (Track* t = Find(name, "SetSpeed")) t->speed = ValidSpeed(s);
}

void ClipPlayer::JumpToEnd(std::string_view name) {
    if (const Track* t = Find(name, "JumpToEnd")) SetTime(name, t->clip.length);
}

float ClipPlayer::Sample(std::string_view property, float fallback) const {
    for (const auto& [p, v] : sampled_)
        if (p == property) return v;
    return fallback;
}

void ClipPlayer::OnEnable() {
    if (playAutomatically && !defaultClip.empty()) Play(defaultClip);
}

void ClipPlayer::OnDisable() { Stop(); }

void ClipPlayer::Update(float dt) {
    const double d = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) * ValidSpeed(speed) : 0.0;
    std::vector<std::string> events;
    std::vector<std::string> ended;
    for (auto& t : tracks_) {
        if (!t.playing) continue;
        const double len = t.clip.length;
        const double lo = t.time;
        double hi = lo + d * t.speed;
        const bool inclusive = t.fresh;
        t.fresh = false;
        // A step runs from lo (excluded) to hi (included), so an event on the boundary between two
        // steps fires in the first alone; a fresh clip includes lo as well.
        auto crossed = [&](double x) { return (inclusive ? x >= lo - kEps : x > lo + kEps) && x <= hi + kEps; };
        if (t.clip.wrapMode == WrapMode::Loop) {
            const double first = std::floor(lo / len) - 1.0;
            // With length 1, lo 0.9 and hi 1.2, the cycles tried are -1 to 1. An event at 0.1 is
            // tested at -0.9, 0.1 and 1.1; 1.1 alone lies in the step, and the time wraps to 0.2.
            const double last = std::min(std::floor((hi + kEps) / len), first + kMaxCyclesPerStep);
            for (double k = first; k <= last; k += 1.0)
                for (const auto& e : t.clip.events)
                    if (crossed(k * len + e.time)) events.push_back(e.name);
            t.time = std::fmod(hi, len);
            SampleAt(t, t.time);
            continue;
        }
        const bool atEnd = hi + kEps >= len;
        if (atEnd) hi = len;
        for (const auto& e : t.clip.events)
            if (crossed(e.time)) events.push_back(e.name);
        // Sampled before the rewind below, so a finished once clip leaves its end values behind.
        SampleAt(t, hi);
        if (!atEnd) {
            t.time = hi;
        } else if (t.clip.wrapMode == WrapMode::Once) {
            t.playing = false;
            t.time = 0.0;
            ended.push_back(t.clip.name);
        } else {
            t.time = len;
            // The clip stays playing at its end and comes here on each step; the flag keeps the
            // end from being reported again.
            if (!t.ended) ended.push_back(t.clip.name);
            t.ended = true;
        }
    }
    // Raised from copied names after the loop, since a listener may call Play or AddClip, which
    // change the tracks being walked.
    for (const auto& e : events) onAnimationEvent.Raise(e);
    for (const auto& n : ended) onClipEnd.Raise(n);
}

}  // namespace eng
