#pragma once
// Animator controller: the state machine shared by every Animator that uses it —
// parameters, layers with default weights, states with a clip length, loop flag, speed
// and events, and transitions (from a state or from Any State) with conditions, exit
// time, duration and offset. Immutable once loaded; the format is described in
// content/animators/README.md.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* ToString(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;  // state index in the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;       // normalised time of the source state
    float duration = 0.0f;       // seconds, or a fraction of the source state's length
    bool fixedDuration = true;   // duration in seconds
    float offset = 0.0f;         // normalised start time of the destination
    bool canTransitionToSelf = true;  // Any State transitions only
};

struct AnimatorState {
    std::string name;
    std::string fullPath;  // "<layer name>.<state name>"
    std::string tag;
    std::string clip;      // name of the motion for a renderer; no effect on timing
    float length = 1.0f;   // seconds of one cycle; a state without a clip counts as 1 s
    float speed = 1.0f;    // >= 0
    int speedParameter = -1;  // float parameter multiplying speed, or -1
    bool loop = false;
    std::vector<AnimationEventKey> events;  // normalised times in [0, 1]
    std::vector<AnimatorTransition> transitions;  // checked in order
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 0.0f;  // layer 0 defaults to 1, the others to 0
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;  // checked before the state's own
};

class AnimatorController {
public:
    // Parses controller JSON. Errors log one line naming sourceName and return null;
    // unknown keys log a warning and are ignored.
    static std::shared_ptr<const AnimatorController> FromJson(std::string_view json, std::string_view sourceName);

    const std::string& name() const { return name_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }

    int FindParameter(std::string_view name) const;  // -1 when absent
    int FindLayer(std::string_view name) const;
    // State by short name or "<layer>.<state>"; -1 when absent.
    int FindState(int layer, std::string_view name) const;

private:
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
};

}  // namespace eng
