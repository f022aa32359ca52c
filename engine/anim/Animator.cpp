/*
 * Plays a shared, read-only AnimatorController. The controller holds the definitions, while
 * params_ and layers_ hold this object's values and positions, index for index with the
 * controller's parameter and layer lists. Rebind() builds both, and the setters, Play and
 * CrossFade change them between steps. Update() then takes each layer in turn: it moves the times,
 * ends a finished transition and may start a new one. Event names are gathered on the way and
 * raised after the last layer. Callers pass names, which are turned into indices before anything
 * is stored.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"

namespace eng {

namespace {

// Frame times are floats summed in doubles: a time that lands a rounding error short of a
// boundary still counts as reaching it, so "0.25 s at 1/60 s" is exactly 15 frames.
constexpr double kEps = 1e-6;
// A step longer than many cycles (a tiny clip, a huge dt) raises each event this often at most.
constexpr int kMaxCyclesPerStep = 64;

// For a looping state with an exit time below 1, floor(time - exitTime) goes up by one at each
// pass. With exitTime 0.75, a step from 1.70 to 1.80 goes from floor(0.95) = 0 to floor(1.05) = 1
// and counts; the step from 1.80 to 1.90 stays at 1 and does not. The conditions must therefore
// hold in the very step that passes the point.
bool ExitTimeReached(bool loop, double prev, double now, double exitTime) {
    if (loop && exitTime < 1.0) return std::floor(now - exitTime + kEps) > std::floor(prev - exitTime + kEps);
    // This is a level test, not a crossing: it stays true in later steps, so a condition that
    // becomes true late can still start the transition.
    return now + kEps >= exitTime;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    JoinSceneList(SceneListId());
    SetController(std::move(controller));
}

// The controller is shared, not duplicated. Parameter values, layer positions and the listeners of
// onAnimationEvent are not taken over.
Animator::Animator(const Animator& other)
    : Component(other), keepStateOnDisable(other.keepStateOnDisable), speed_(other.speed_) {
    SetController(other.controller_);
}

std::string Animator::Owner() const { return gameObject() ? gameObject()->name() : std::string("(unattached)"); }

// Rebind() reads controller_, so the new one has to be in place first. A null controller is
// accepted and leaves the animator without layers.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    Rebind();
}

void Animator::SetSpeed(float s) {
    // The negated comparison also catches NaN, for which every ordering test is false; isfinite
    // then rejects positive infinity.
    if (!(s >= 0.0f) || !std::isfinite(s)) {
        Log::Warning(Cat("Animator on '", Owner(), "': speed ", s, " is not allowed, using 0"));
        s = 0.0f;
    }
    speed_ = s;
}

// Both lists are cleared before the null check, so without a controller layerCount() is 0 and
// layer checks fail. A new LayerRun already starts at time 0, fresh and with no transition, so
// only state and weight need setting.
void Animator::Rebind() {
    params_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // Triggers start unset whatever the definition holds.
        v.b = p.type == AnimatorParameterType::Bool ? p.defaultBool : false;
        params_.push_back(v);
    }
    for (const auto& l : controller_->layers()) {
        LayerRun run;
        run.state = l.defaultState;
        run.weight = l.defaultWeight;
        layers_.push_back(run);
    }
}

// The reset covers parameters as well: values set before disabling must be set again afterwards
// unless keepStateOnDisable is true.
void Animator::OnDisable() {
    if (!keepStateOnDisable) Rebind();
}

// --- parameters ---

int Animator::ParamIndex(std::string_view name, const char* what) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0) {
        Log::Warning(Cat("Animator on '", Owner(), "': ", what, ": parameter \"", name, "\" does not exist"));
    }
    return i;
}

// The returned index fits both the controller's definitions and params_. On -1 the setters change
// nothing and the getters answer false or zero.
int Animator::TypedParam(std::string_view name, const char* what,
                         std::initializer_list<AnimatorParameterType> types) const {
    int idx = ParamIndex(name, what);
    if (idx < 0) return -1;
    const AnimatorParameter& def = controller_->parameters()[idx];
    if (std::find(types.begin(), types.end(), def.type) == types.end()) {
        Log::Warning(Cat("Animator on '", Owner(), "': ", what, ": parameter \"", name, "\" is a ", ToString(def.type)));
        return -1;
    }
    return idx;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = TypedParam(name, "SetBool", {AnimatorParameterType::Bool, AnimatorParameterType::Trigger});
    if (i >= 0) params_[i].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = TypedParam(name, "GetBool", {AnimatorParameterType::Bool, AnimatorParameterType::Trigger});
    return i >= 0 && params_[i].b;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = TypedParam(name, "SetFloat", {AnimatorParameterType::Float});
    if (i >= 0) params_[i].f = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = TypedParam(name, "GetFloat", {AnimatorParameterType::Float});
    return i >= 0 ? params_[i].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = TypedParam(name, "SetInteger", {AnimatorParameterType::Int});
    if (i >= 0) params_[i].i = value;
}

int Animator::GetInteger(std::string_view name) const {
    int i = TypedParam(name, "GetInteger", {AnimatorParameterType::Int});
    return i >= 0 ? params_[i].i : 0;
}

// The flag stays up until a transition that tests it starts, or until it is reset. Setting it
// twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
    int i = TypedParam(name, "SetTrigger", {AnimatorParameterType::Trigger});
    if (i >= 0) params_[i].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = TypedParam(name, "ResetTrigger", {AnimatorParameterType::Trigger});
    if (i >= 0) params_[i].b = false;
}

// Unlike the getters, this logs nothing for an unknown name, so it can be used to probe for one.
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// --- layers ---

bool Animator::CheckLayer(int layer, const char* what) const {
    // layers_ is empty without a controller, so a layer that passes this test also proves
    // controller_ is set. Callers dereference it without a check of their own.
    if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
    if (!controller_)
        Log::Warning(Cat("Animator on '", Owner(), "': ", what, ": no controller"));
    else
        Log::Warning(Cat("Animator on '", Owner(), "': ", what, ": layer ", layer, " does not exist"));
    return false;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

std::string Animator::GetLayerName(int layer) const {
    if (!CheckLayer(layer, "GetLayerName")) return {};
    return controller_->layers()[layer].name;
}

int Animator::GetLayerIndex(std::string_view name) const { return controller_ ? controller_->FindLayer(name) : -1; }

float Animator::GetLayerWeight(int layer) const {
    if (!CheckLayer(layer, "GetLayerWeight")) return 0.0f;
    return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer, "SetLayerWeight")) return;
    // std::clamp would let NaN through, so non-finite weights become 0, infinity included.
    // Update() does not read the weight: a layer at 0 still steps, changes state and raises
    // events.
    layers_[layer].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

// --- queries ---

AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
    AnimatorStateInfo info;
    const AnimatorState& s = controller_->layers()[layer].states[state];
    info.name = s.name;
    info.fullPath = s.fullPath;
    info.tag = s.tag;
    info.normalizedTime = static_cast<float>(time);
    info.length = s.length;
    info.speed = s.speed;
    // This reports the raw parameter value. Rate() treats a negative one as 0, so -2 shows here
    // while the state stands still.
    info.speedMultiplier = s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return Info(layer, layers_[layer].state, layers_[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetNextAnimatorStateInfo")) return {};
    const LayerRun& run = layers_[layer];
    if (run.next < 0) return {};
    return Info(layer, run.next, run.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    if (!CheckLayer(layer, "IsInTransition")) return false;
    return layers_[layer].next >= 0;
}

float Animator::GetTransitionProgress(int layer) const {
    if (!CheckLayer(layer, "GetTransitionProgress")) return 0.0f;
    const LayerRun& run = layers_[layer];
    // The next test comes first because elapsed and duration keep old values after a transition
    // ends. An elapsed time of 0.1 out of 0.4 gives 0.25.
    if (run.next < 0 || run.duration <= 0.0) return 0.0f;
    return static_cast<float>(std::clamp(run.elapsed / run.duration, 0.0, 1.0));
}

// --- playing ---

int Animator::ResolveState(std::string_view stateName, int& layer, const char* what) const {
    if (!controller_) {
        Log::Warning(Cat("Animator on '", Owner(), "': ", what, ": no controller"));
        return -1;
    }
    // layer is also an output: -1 is replaced by the layer found, which callers then use as an
    // index. When several layers have the state, the lowest index wins; a full path such as
    // "Base.Idle" picks one out.
    if (layer == -1) {
        for (int l = 0; l < layerCount(); ++l) {
            int s = controller_->FindState(l, stateName);
            if (s >= 0) {
                layer = l;
                return s;
            }
        }
        Log::Warning(Cat("Animator on '", Owner(), "': ", what, ": state \"", stateName, "\" not found"));
        return -1;
    }
    if (!CheckLayer(layer, what)) return -1;
    int s = controller_->FindState(layer, stateName);
    if (s < 0)
        Log::Warning(Cat("Animator on '", Owner(), "': ", what, ": state \"", stateName, "\" not found on layer ",
                         layer));
    return s;
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = ResolveState(stateName, layer, "Play");
    if (state < 0) return false;
    LayerRun& run = layers_[layer];
    // The running transition is dropped even when the state's time is kept below. Triggers it
    // consumed are not set again.
    run.next = -1;
    run.elapsed = 0.0;
    const bool keep = std::isinf(normalizedTime) && normalizedTime < 0.0f;
    // Leaving time and fresh alone means that calling Play every frame with the default time
    // neither restarts the state nor repeats its events.
    if (keep && run.state == state) return true;
    run.state = state;
    // Values above 1 are taken as they are and count as finished cycles. NaN, positive infinity
    // and negative values start at 0.
    run.time = keep || !std::isfinite(normalizedTime) || normalizedTime < 0.0f ? 0.0 : static_cast<double>(normalizedTime);
    run.fresh = true;
    return true;
}

// Builds a one-off transition without conditions, so no trigger is consumed. It replaces a running
// transition and starts from the layer's current state, not from the one that was being entered. A
// length of 0 or a non-finite one switches at once.
bool Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
    int state = ResolveState(stateName, layer, "CrossFade");
    if (state < 0) return false;
    AnimatorTransition t;
    t.destination = state;
    t.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    t.fixedDuration = true;
    t.offset = std::isfinite(normalizedTimeOffset) ? std::max(0.0f, normalizedTimeOffset) : 0.0f;
    LayerRun& run = layers_[layer];
    run.next = -1;
    StartTransition(run, t, layer);
    return true;
}

// The state is resolved first because the layer decides which current state's length scales the
// duration: 0.25 of a 2 s state gives 0.5 s. Passing on probeLayer avoids a second search across
// layers.
bool Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int probeLayer = layer;
    if (ResolveState(stateName, probeLayer, "CrossFade") < 0) return false;
    const AnimatorState& cur = controller_->layers()[probeLayer].states[layers_[probeLayer].state];
    return CrossFadeInFixedTime(stateName, normalizedDuration * cur.length, probeLayer, normalizedTimeOffset);
}

// --- stepping ---

double Animator::Rate(int layer, int state) const {
    const AnimatorState& s = controller_->layers()[layer].states[state];
    double mult = 1.0;
    // With 0.0f as first argument, std::max also turns NaN into 0. Time therefore does not run
    // backwards, which the event test in Advance() relies on.
    if (s.speedParameter >= 0) mult = std::max(0.0f, params_[s.speedParameter].f);
    return static_cast<double>(s.speed) * mult / s.length;
}

// Conditions are joined by "and", and an empty list holds, as for a transition with just an exit
// time. Testing changes nothing, so a trigger stays set when another condition fails.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const AnimatorParameter& def = controller_->parameters()[c.parameter];
        const ParamValue& v = params_[c.parameter];
        const bool isInt = def.type == AnimatorParameterType::Int;
        const double value = isInt ? static_cast<double>(v.i) : static_cast<double>(v.f);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = value > c.threshold; break;
            case AnimatorConditionMode::Less: ok = value < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = value == static_cast<double>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = value != static_cast<double>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Parameters are shared by the layers, which Update() steps in order. A trigger used on layer 0 is
// already down when layer 1 is checked in the same step.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions)
        if (controller_->parameters()[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;
}

void Animator::StartTransition(LayerRun& run, const AnimatorTransition& t, int layer) {
    ConsumeTriggers(t);
    const AnimatorState& src = controller_->layers()[layer].states[run.state];
    // A relative duration is a fraction of the source state's length: 0.25 with a 2 s state lasts
    // 0.5 s.
    const double seconds = t.fixedDuration ? t.duration : static_cast<double>(t.duration) * src.length;
    if (seconds <= 0.0) {
        run.state = t.destination;
        run.time = t.offset;
        run.fresh = true;
        run.next = -1;
        return;
    }
    run.next = t.destination;
    run.nextTime = t.offset;
    run.nextFresh = true;
    run.elapsed = 0.0;
    run.duration = seconds;
}

// Covers the span (lo, hi], or [lo, hi] for a state just entered, so an event on a step boundary
// is raised once. An event at 0.5 fires in the step 0.4 to 0.5 but not in 0.5 to 0.6. kEps shifts
// both ends alike to keep that true under rounding.
void Animator::Advance(int layer, int state, double& time, bool& fresh, double dt, std::vector<std::string>& events) {
    const AnimatorState& s = controller_->layers()[layer].states[state];
    const double lo = time;
    const double hi = time + dt * Rate(layer, state);
    time = hi;
    const bool inclusive = fresh;
    // Cleared even when dt is 0, so an event at the entry time fires in the first step and is not
    // repeated.
    fresh = false;
    if (s.events.empty()) return;
    auto crossed = [&](double x) { return (inclusive ? x >= lo - kEps : x > lo + kEps) && x <= hi + kEps; };
    if (!s.loop) {
        for (const auto& e : s.events)
            if (crossed(e.time)) events.push_back(e.name);
        return;
    }
    // Starts one cycle early because an event at 1.0 belongs to the cycle before the whole number:
    // for a state entered at 2.0 it is found with k = 1.
    const double first = std::floor(lo) - 1.0;
    // Time has already moved to hi, so events past the cap are dropped, not postponed. From 0 to
    // 100, cycles up to 63 are raised and the rest are lost.
    const double last = std::min(std::floor(hi + kEps), first + kMaxCyclesPerStep);
    for (double k = first; k <= last; k += 1.0)
        for (const auto& e : s.events)
            if (crossed(k + e.time)) events.push_back(e.name);
}

void Animator::Update(float dt) {
    if (!controller_) return;
    // A bad or negative dt becomes a step of 0, which still checks transitions and events at the
    // entry time.
    const double d = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) * speed_ : 0.0;
    std::vector<std::string> events;
    for (int l = 0; l < layerCount(); ++l) {
        const AnimatorLayer& layer = controller_->layers()[l];
        LayerRun& run = layers_[l];
        double prev = run.time;
        Advance(l, run.state, run.time, run.fresh, d, events);
        if (run.next >= 0) {
            const double prevNext = run.nextTime;
            Advance(l, run.next, run.nextTime, run.nextFresh, d, events);
            run.elapsed += d;
            if (run.elapsed + kEps < run.duration) continue;  // not interrupted while it lasts
            run.state = run.next;
            // The next state has been running during the transition and keeps that time. Its entry
            // was handled by Advance(), so fresh must stay false or events could repeat.
            run.time = run.nextTime;
            run.fresh = false;
            run.next = -1;
            // The exit time test needs both ends of the step from the same state. The old prev
            // belongs to the state just left.
            prev = prevNext;
        }
        const AnimatorState& cur = layer.states[run.state];
        auto fires = [&](const AnimatorTransition& t) {
            if (t.hasExitTime && !ExitTimeReached(cur.loop, prev, run.time, t.exitTime)) return false;
            return ConditionsHold(t);
        };
        const AnimatorTransition* chosen = nullptr;
        for (const auto& t : layer.anyStateTransitions) {
            // Without this, an Any State transition on a bool that stays true would restart its
            // own destination again and again.
            if (t.destination == run.state && !t.canTransitionToSelf) continue;
            if (fires(t)) {
                chosen = &t;
                break;
            }
        }
        if (!chosen) {
            for (const auto& t : cur.transitions) {
                if (fires(t)) {
                    chosen = &t;
                    break;
                }
            }
        }
        // The new transition gets no time until the next Update(), so a layer starts at most one
        // per step, even with duration 0.
        if (chosen) StartTransition(run, *chosen, l);
    }
    // Raising after the loop lets a listener call Play() or Rebind() without changing layers_
    // while it is being walked.
    for (const auto& e : events) onAnimationEvent.Raise(e);
}

}  // namespace eng
