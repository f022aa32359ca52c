#pragma once
// Clip data for the clip player: a named clip with a length in seconds, a wrap mode,
// named events at given times and optional keyed values (property curves) that a
// renderer or a UI component may read back. Loaded from JSON or built in code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A named event inside a clip or an animator state. For clips the time is in seconds,
// for animator states it is normalised (0 = start of the state, 1 = end of one cycle).
struct AnimationEventKey {
    float time = 0.0f;
    std::string name;
};

struct CurveKey {
    float time = 0.0f;  // seconds
    float value = 0.0f;
};

// A keyed value: linear between keys, held flat before the first and after the last.
struct AnimationCurve {
    std::string property;
    std::vector<CurveKey> keys;  // sorted by time
    float Evaluate(float time) const;
};

enum class WrapMode {
    Once,          // stops at the end (end event), time back at 0, values hold the end
    Loop,          // starts over; no end event
    ClampForever,  // stays at the end and keeps playing; end event once when reached
};

const char* ToString(WrapMode mode);

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    WrapMode wrapMode = WrapMode::Once;
    float speed = 1.0f;  // default playback speed of the clip
    std::vector<AnimationEventKey> events;
    std::vector<AnimationCurve> curves;

    const AnimationCurve* FindCurve(std::string_view property) const;
};

// Parses a list of clips (format: content/animators/README.md, "Clip sets").
// A parse or validation error logs one line naming sourceName and returns nothing.
std::optional<std::vector<AnimationClip>> ParseAnimationClips(std::string_view json, std::string_view sourceName);

}  // namespace eng
