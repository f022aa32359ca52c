#pragma once
// Runs an AnimatorController on an object: parameter values, and per layer the current
// state, its normalised time and at most one transition to a next state.
//
// One step (Update(dt), called by AnimationSystem once per frame with the frame time):
//   1. every layer advances its current state (and, in a transition, the next state and
//      the transition's elapsed seconds) by dt * speed; a transition whose elapsed time
//      reaches its duration ends and the next state becomes current;
//   2. a layer that is not in a transition checks the Any State transitions, then the
//      current state's own, in order; the first whose conditions hold (and whose exit time
//      was reached) starts. Triggers in its conditions are consumed. A transition of
//      duration 0 completes at once. Transitions are not interrupted.
//   3. state events crossed during the step are raised (onAnimationEvent).
// Exit time: for a looping state below 1 it is reached each time the cycle passes it;
// otherwise once the normalised time is at or past it. Normalised time keeps counting past 1
// (its whole part is the number of finished cycles).
// Everything is plain arithmetic on the frame time: a fixed dt gives the same frames.

#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace eng {

struct AnimatorStateInfo {
    std::string name;      // empty: no state (no controller, or no next state)
    std::string fullPath;  // "<layer>.<state>"
    std::string tag;
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one cycle at speed 1
    float speed = 0.0f;   // the state's own speed
    float speedMultiplier = 1.0f;  // value of its speed parameter (1 without one)
    bool loop = false;

    bool IsName(std::string_view n) const { return !name.empty() && (n == name || n == fullPath); }
    bool IsTag(std::string_view t) const { return !name.empty() && t == tag; }
};

class Animator : public Component {
public:
    CW_CLONEABLE(Animator)
    CW_SCENE_LISTED(Animator)
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() { JoinSceneList(SceneListId()); }
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    // Copies the configuration; the copy starts in the default states with default values.
    Animator(const Animator& other);

    // --- configuration ---
    void SetController(std::shared_ptr<const AnimatorController> controller);  // also Rebind()
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    bool hasController() const { return controller_ != nullptr; }
    float speed() const { return speed_; }
    void SetSpeed(float s);  // negative speeds count as 0
    // When false (the default) the animator goes back to its defaults whenever it is disabled
    // or its object deactivated, so a screen's animation starts from scratch when shown again.
    bool keepStateOnDisable = false;
    // Back to the default states at time 0, default parameter values and layer weights.
    void Rebind();

    // --- parameters (an unknown name or a wrong type logs a warning and does nothing) ---
    // SetBool / GetBool also accept a trigger: true sets it, false resets it.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // --- playing ---
    // Jumps to a state at once, cancelling the layer's transition. layer -1: the first layer
    // that has the state. normalizedTime kKeepTime: keep the time when the state is already
    // current, else start at 0. Returns false (with a warning) when the state is unknown.
    bool Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Starts a transition to a state regardless of conditions; duration in seconds.
    bool CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0.0f);
    // The same with the duration as a fraction of the current state's length.
    bool CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);

    // --- queries (an invalid layer logs a warning and answers an empty info / false) ---
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;  // -1 when absent
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Progress of the layer's transition in [0, 1]; 0 when not in one.
    float GetTransitionProgress(int layer) const;

    // Named events of states, raised when a state's time passes them.
    Event<std::string> onAnimationEvent;

    // One step of dt seconds (before speed). AnimationSystem calls it every frame.
    using Component::Update;
    void Update(float dt);

    void OnDisable() override;

private:
    struct LayerRun {
        int state = 0;
        double time = 0.0;
        bool fresh = true;  // entered at `time`: an event exactly there still fires
        int next = -1;
        double nextTime = 0.0;
        bool nextFresh = true;
        double elapsed = 0.0;
        double duration = 0.0;
        float weight = 0.0f;
    };
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    bool CheckLayer(int layer, const char* what) const;
    int ParamIndex(std::string_view name, const char* what) const;
    // Index of a parameter of one of the types, or -1 after a warning.
    int TypedParam(std::string_view name, const char* what, std::initializer_list<AnimatorParameterType> types) const;
    double Rate(int layer, int state) const;  // normalised time per second
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void StartTransition(LayerRun& run, const AnimatorTransition& t, int layer);
    void Advance(int layer, int state, double& time, bool& fresh, double dt, std::vector<std::string>& events);
    AnimatorStateInfo Info(int layer, int state, double time) const;
    int ResolveState(std::string_view stateName, int& layer, const char* what) const;
    std::string Owner() const;

    std::shared_ptr<const AnimatorController> controller_;
    float speed_ = 1.0f;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
};

}  // namespace eng
