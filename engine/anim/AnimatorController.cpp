/*
 * Loads an AnimatorController from JSON and answers lookups by name. FromJson() parses the text
 * and lets a Parser fill the new controller's own lists: parameters first, then the layers with
 * their states, then transitions. That order matters, because names are turned into indices using
 * what was read before, and Animator works with those indices. Errors collect in the Reader and
 * make the whole load fail with a logged message and a null result, while warnings are logged and
 * loading goes on.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>

#include "engine/anim/JsonReader.h"
#include "engine/core/Log.h"

namespace eng {

using animjson::Json;
using animjson::ReadEvents;
using animjson::Reader;
using animjson::Where;

namespace {

constexpr std::string_view kAnyState = "Any State";

bool Finite(float v) { return std::isfinite(v); }

// Compares with ToString(), so reading and printing share one spelling; the match is exact,
// including case. A new type must be added to this list as well as to ToString(). out is left
// alone when nothing matches.
bool ParseType(std::string_view s, AnimatorParameterType& out) {
    for (auto t : {AnimatorParameterType::Float, AnimatorParameterType::Int, AnimatorParameterType::Bool,
                   AnimatorParameterType::Trigger}) {
        if (s == ToString(t)) {
            out = t;
            return true;
        }
    }
    return false;
}

struct ModeName {
    const char* text;
    AnimatorConditionMode mode;
};
// Spellings of "mode" in the JSON. A new mode needs a row here, a decision in ModeAllowed() and a
// case in Animator::ConditionsHold().
constexpr ModeName kModes[] = {
    {"true", AnimatorConditionMode::If},         {"false", AnimatorConditionMode::IfNot},
    {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
    {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual},
};

// ConditionsHold() relies on this pairing: "true" and "false" read the flag, the other modes read
// the number, with no type check at that point. Floats get no equality modes, since rounding would
// decide the outcome.
bool ModeAllowed(AnimatorParameterType type, AnimatorConditionMode mode) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
        case AnimatorParameterType::Trigger: return mode == AnimatorConditionMode::If;
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            // Written as an exclusion, so a newly added mode would be allowed for int parameters
            // unless it is ruled out here.
            return mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot;
    }
    return false;
}

// Works directly on the controller's vectors, so controller_.FindParameter() sees an entry as soon
// as it is pushed to params_. The methods return nothing: a failure is recorded in r, and each
// caller has to test r.failed() before relying on the result. The parser holds references and a
// view, so the controller and source text must outlive it.
class Parser {
public:
    Parser(AnimatorController& c, std::vector<AnimatorParameter>& params, std::vector<AnimatorLayer>& layers,
           std::string_view source)
        : controller_(c), params_(params), layers_(layers), source_(source) {}

    Reader r;

    void Warn(const std::string& msg) { Log::Warning(Cat("Animator controller '", source_, "': ", msg)); }

    // A parameter's position in the list becomes its index in conditions, in speedParameter and in
    // each Animator's params_, so the order must not change afterwards.
    void Parameters(const Json& root) {
        const Json* list = r.Array(root, "parameters", "", false);
        if (!list) return;
        for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
            const Json& p = (*list)[i];
            std::string w = Where("", "parameters", i);
            if (!r.IsObject(p, w)) return;
            r.CheckKeys(p, {"name", "type", "default"}, w, [&](const std::string& m) { Warn(m); });
            AnimatorParameter param;
            std::string type;
            r.String(p, "name", param.name, w, true);
            r.String(p, "type", type, w, true);
            if (r.failed()) return;
            if (param.name.empty()) return r.Fail(w, "\"name\" must not be empty");
            if (!ParseType(type, param.type))
                return r.Fail(w, Cat("\"type\" must be \"float\", \"int\", \"bool\" or \"trigger\", not \"", type, "\""));
            // Checked before the push, so a parameter is not compared with itself. FindParameter()
            // returns the first match, which would leave a second one of the same name out of
            // reach.
            if (controller_.FindParameter(param.name) >= 0)
                return r.Fail(w, Cat("parameter \"", param.name, "\" is defined twice"));
            // Each type reads "default" into its own field. If the read fails, the entry is still
            // pushed, but the loop ends and FromJson() drops the whole controller.
            switch (param.type) {
                case AnimatorParameterType::Float: r.Number(p, "default", param.defaultFloat, w, false); break;
                case AnimatorParameterType::Int: r.Integer(p, "default", param.defaultInt, w, false); break;
                case AnimatorParameterType::Bool: r.Bool(p, "default", param.defaultBool, w); break;
                case AnimatorParameterType::Trigger:
                    if (r.Member(p, "default")) r.Fail(w, "a trigger has no \"default\"");
                    break;
            }
            params_.push_back(std::move(param));
        }
    }

    // First pass: names, so transitions can point at any state of the layer.
    void LayerStates(const Json& l, AnimatorLayer& layer, const std::string& w) {
        const Json* states = r.Array(l, "states", w, true);
        if (!states) return;
        if (states->empty()) return r.Fail(w, "\"states\" must not be empty");
        for (size_t i = 0; i < states->size() && !r.failed(); ++i) {
            const Json& s = (*states)[i];
            std::string sw = Where(w, "states", i);
            if (!r.IsObject(s, sw)) return;
            r.CheckKeys(s, {"name", "tag", "clip", "length", "speed", "speedParameter", "loop", "events", "transitions"},
                        sw, [&](const std::string& m) { Warn(m); });
            AnimatorState st;
            r.String(s, "name", st.name, sw, true);
            if (r.failed()) return;
            if (st.name.empty()) return r.Fail(sw, "\"name\" must not be empty");
            if (st.name == kAnyState) return r.Fail(sw, "\"Any State\" is reserved for transitions from any state");
            // Names must be unique within the layer alone. Two layers may both have "Idle";
            // Animator::Play() without a layer then takes the first.
            for (const auto& other : layer.states)
                if (other.name == st.name) return r.Fail(sw, Cat("state \"", st.name, "\" is defined twice"));
            // Layer "Base" and state "Idle" give "Base.Idle". The layer's name must be read before
            // this, as Layers() does.
            st.fullPath = Cat(layer.name, ".", st.name);
            r.String(s, "tag", st.tag, sw, false);
            r.String(s, "clip", st.clip, sw, false);
            r.Number(s, "length", st.length, sw, false);
            r.Number(s, "speed", st.speed, sw, false);
            r.Bool(s, "loop", st.loop, sw);
            if (r.failed()) return;
            // Animator::Rate() divides by the length, so 0 has to be refused here. The negated
            // test refuses NaN too.
            if (!(st.length > 0.0f) || !Finite(st.length)) return r.Fail(sw, "\"length\" must be a number above 0");
            // Speed 0 is allowed and gives a state whose time stands still.
            if (!(st.speed >= 0.0f) || !Finite(st.speed)) return r.Fail(sw, "\"speed\" must be 0 or more");
            std::string sp;
            if (r.String(s, "speedParameter", sp, sw, false)) {
                // Needs the parameters to be loaded already. The type must be float because Rate()
                // reads the float field without looking at the type.
                st.speedParameter = controller_.FindParameter(sp);
                if (st.speedParameter < 0 || params_[st.speedParameter].type != AnimatorParameterType::Float)
                    return r.Fail(sw, Cat("\"speedParameter\" \"", sp, "\" must name a float parameter"));
            }
            ReadEvents(r, s, sw, st.events, 1.0f, "normalised time");
            layer.states.push_back(std::move(st));
        }
    }

    // Serves both the layer's Any State list and a state's own list; fromAny picks the key. The
    // order in the JSON is kept and acts as priority, since Animator::Update() starts the first
    // transition that fires.
    void Transitions(const Json& owner, const AnimatorLayer& layer, const std::string& w, bool fromAny,
                     std::vector<AnimatorTransition>& out) {
        const Json* list = r.Array(owner, fromAny ? "anyStateTransitions" : "transitions", w, false);
        if (!list) return;
        for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
            const Json& t = (*list)[i];
            std::string tw = Where(w, fromAny ? "anyStateTransitions" : "transitions", i);
            if (!r.IsObject(t, tw)) return;
            r.CheckKeys(t, {"to", "conditions", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"},
                        tw, [&](const std::string& m) { Warn(m); });
            AnimatorTransition tr;
            std::string to;
            r.String(t, "to", to, tw, true);
            if (r.failed()) return;
            // -1 marks "not found". The name is compared with the plain state name, not the full
            // path, and at most one can match because duplicates were refused earlier.
            tr.destination = -1;
            for (size_t k = 0; k < layer.states.size(); ++k)
                if (layer.states[k].name == to) tr.destination = static_cast<int>(k);
            if (tr.destination < 0) return r.Fail(tw, Cat("\"to\" names no state of the layer: \"", to, "\""));
            // Presence matters as well as value: an exit time of 0 is a real exit time, while a
            // missing key means the transition depends on its conditions alone.
            tr.hasExitTime = r.Number(t, "exitTime", tr.exitTime, tw, false);
            r.Number(t, "duration", tr.duration, tw, false);
            r.Bool(t, "fixedDuration", tr.fixedDuration, tw);
            r.Number(t, "offset", tr.offset, tw, false);
            if (r.Member(t, "canTransitionToSelf") && !fromAny)
                Warn(Cat(tw, ": \"canTransitionToSelf\" only applies to Any State transitions"));
            r.Bool(t, "canTransitionToSelf", tr.canTransitionToSelf, tw);
            if (r.failed()) return;
            if (tr.hasExitTime && (!(tr.exitTime >= 0.0f) || !Finite(tr.exitTime)))
                return r.Fail(tw, "\"exitTime\" must be 0 or more");
            // 0 is valid and makes Animator::StartTransition() switch states at once.
            if (!(tr.duration >= 0.0f) || !Finite(tr.duration)) return r.Fail(tw, "\"duration\" must be 0 or more");
            // The offset is the normalised time at which the destination starts, so 0.5 enters it
            // halfway through. NaN fails the range test by itself, so no separate check is needed.
            if (!(tr.offset >= 0.0f && tr.offset <= 1.0f)) return r.Fail(tw, "\"offset\" must be between 0 and 1");
            Conditions(t, tw, tr.conditions);
            if (r.failed()) return;
            // An empty condition list counts as true, so without an exit time such a transition
            // would fire at the first chance. It is skipped instead of failing the load, so
            // positions in out can differ from those in the JSON.
            if (tr.conditions.empty() && !tr.hasExitTime) {
                Warn(Cat(tw, ": a transition needs conditions or an exit time; ignored"));
                continue;
            }
            out.push_back(std::move(tr));
        }
    }

    void Conditions(const Json& t, const std::string& tw, std::vector<AnimatorCondition>& out) {
        const Json* list = r.Array(t, "conditions", tw, false);
        if (!list) return;
        for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
            const Json& c = (*list)[i];
            std::string cw = Where(tw, "conditions", i);
            if (!r.IsObject(c, cw)) return;
            r.CheckKeys(c, {"parameter", "mode", "threshold"}, cw, [&](const std::string& m) { Warn(m); });
            AnimatorCondition cond;
            // With "true" as the default, a bool or trigger condition needs just its parameter. A
            // float or int condition has to name a mode, because ModeAllowed() refuses "true" for
            // numbers.
            std::string param, mode = "true";
            r.String(c, "parameter", param, cw, true);
            r.String(c, "mode", mode, cw, false);
            if (r.failed()) return;
            cond.parameter = controller_.FindParameter(param);
            if (cond.parameter < 0) return r.Fail(cw, Cat("\"parameter\" names no parameter: \"", param, "\""));
            bool known = false;
            for (const auto& m : kModes)
                if (mode == m.text) {
                    cond.mode = m.mode;
                    known = true;
                }
            if (!known) return r.Fail(cw, Cat("unknown \"mode\" \"", mode, "\""));
            // FindParameter() searched the same vector, so its index can be used on params_
            // directly.
            const AnimatorParameterType type = params_[cond.parameter].type;
            if (!ModeAllowed(type, cond.mode))
                return r.Fail(cw, Cat("mode \"", mode, "\" does not apply to ", ToString(type), " parameter \"", param, "\""));
            // A threshold is required for numbers. On a bool or trigger condition the key is
            // accepted but its value is not read.
            if (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int) {
                r.Number(c, "threshold", cond.threshold, cw, true);
                if (!r.failed() && !Finite(cond.threshold)) r.Fail(cw, "\"threshold\" must be a finite number");
            }
            out.push_back(cond);
        }
    }

    // Two passes over the same list: the first pushes one layer per element or fails, so
    // layers_[i] in the second matches element i.
    void Layers(const Json& root) {
        const Json* list = r.Array(root, "layers", "", true);
        if (!list) return;
        if (list->empty()) return r.Fail("", "\"layers\" must not be empty");
        // Names and states first, then transitions.
        for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
            const Json& l = (*list)[i];
            std::string w = Where("", "layers", i);
            if (!r.IsObject(l, w)) return;
            r.CheckKeys(l, {"name", "weight", "defaultState", "states", "anyStateTransitions"}, w,
                        [&](const std::string& m) { Warn(m); });
            AnimatorLayer layer;
            r.String(l, "name", layer.name, w, true);
            if (r.failed()) return;
            if (layer.name.empty()) return r.Fail(w, "\"name\" must not be empty");
            for (const auto& other : layers_)
                if (other.name == layer.name) return r.Fail(w, Cat("layer \"", layer.name, "\" is defined twice"));
            // Without a "weight" key the first layer gets 1 and later ones 0, so an extra layer
            // starts at zero weight until it is given one.
            layer.defaultWeight = i == 0 ? 1.0f : 0.0f;
            r.Number(l, "weight", layer.defaultWeight, w, false);
            if (!r.failed() && !(layer.defaultWeight >= 0.0f && layer.defaultWeight <= 1.0f))
                return r.Fail(w, "\"weight\" must be between 0 and 1");
            LayerStates(l, layer, w);
            if (r.failed()) return;
            std::string def;
            if (r.String(l, "defaultState", def, w, false)) {
                // Replaces the preset index with -1 so that a misspelt name is noticed instead of
                // quietly choosing another state.
                layer.defaultState = -1;
                for (size_t k = 0; k < layer.states.size(); ++k)
                    if (layer.states[k].name == def) layer.defaultState = static_cast<int>(k);
                if (layer.defaultState < 0) return r.Fail(w, Cat("\"defaultState\" names no state: \"", def, "\""));
            }
            layers_.push_back(std::move(layer));
        }
        for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
            const Json& l = (*list)[i];
            std::string w = Where("", "layers", i);
            // No layer is added during this pass, so the reference stays valid while the
            // transition lists inside it grow.
            AnimatorLayer& layer = layers_[i];
            Transitions(l, layer, w, true, layer.anyStateTransitions);
            // The first pass has already shown that "states" is a non-empty array, so it is used
            // without another check. It also pushed one state per element, which makes element k
            // and layer.states[k] the same state.
            const Json& states = l["states"];
            for (size_t k = 0; k < states.size() && !r.failed(); ++k)
                Transitions(states[k], layer, Where(w, "states", k), false, layer.states[k].transitions);
        }
    }

private:
    AnimatorController& controller_;
    std::vector<AnimatorParameter>& params_;
    std::vector<AnimatorLayer>& layers_;
    std::string_view source_;
};

}  // namespace

// These words are both the spellings accepted for "type" in the JSON, through ParseType(), and the
// ones shown in warnings. Changing one changes the file format.
const char* ToString(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "bool";
}

// Returns either a complete controller or null. A half-filled one is released when the function
// leaves by an error path, so callers need to test for null but not for missing parts.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(std::string_view json,
                                                                       std::string_view sourceName) {
    auto fail = [&](std::string_view msg) -> std::shared_ptr<const AnimatorController> {
        Log::Error(Cat("Animator controller '", sourceName, "': ", msg));
        return nullptr;
    };
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        return fail(Cat("not valid JSON (", e.what(), ")"));
    }
    auto controller = std::make_shared<AnimatorController>();
    // The parser writes through references into the controller, which is still non-const here;
    // callers receive it as const, so animators can share it without changing it.
    Parser p(*controller, controller->parameters_, controller->layers_, sourceName);
    if (!p.r.IsObject(root, "")) return fail(p.r.error());
    p.r.CheckKeys(root, {"name", "parameters", "layers"}, "", [&](const std::string& m) { p.Warn(m); });
    // The source name stands in when the JSON has no "name". Log messages keep using the source
    // name in either case.
    controller->name_ = std::string(sourceName);
    p.r.String(root, "name", controller->name_, "", false);
    p.Parameters(root);
    // Layers() looks parameters up by name, so it runs after Parameters() and is skipped if that
    // failed; otherwise follow-on errors would arise from an incomplete list.
    if (!p.r.failed()) p.Layers(root);
    if (p.r.failed()) return fail(p.r.error());
    return controller;
}

// Linear search with an exact, case-sensitive match. -1 means absent, and nothing is logged, so
// the caller decides whether that deserves a warning.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Accepts the plain name or the full path. A full path carries its own layer's name, so
// "Base.Idle" matches on layer "Base" but does not reach the "Idle" of another layer. An invalid
// layer gives -1, the same answer as an unknown state.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name || states[i].fullPath == name) return static_cast<int>(i);
    return -1;
}

}  // namespace eng
