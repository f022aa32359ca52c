#pragma once
// Small actions that animation events and buttons of the scene call on effect objects, menu
// panels and props. The events of a clip player or an animator on the same object reach them
// by name: an event "PlayParticle" calls PlayParticle(), and so on for every operation below.
//   prop.AddComponent<EventScript>()->par = confettiTemplate;  // clip event "PlayParticle"

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Object;
}  // namespace eng

class SoundController;

class EventScript : public eng::Component {
public:
    CW_CLONEABLE(EventScript)
    EventScript() = default;
    EventScript(const EventScript& other);  // a copy listens to its own object's events

    eng::Ref<eng::Object> par;  // effect template; optional: no effect without it
    eng::Vector3 parOffset{0.0f};
    std::string newAnim;  // animation name
    std::vector<eng::Ref<eng::Object>> resetObjects;
    eng::Ref<SoundController> soundCont;  // optional: no sound without it
    eng::Ref<eng::Object> animObj;  // or none: the own object
    bool resetAlphaObj = false;

    // --- Effect components (EventScript.cpp) ---
    void Awake() override;      // listens to the events of the object's clip player and animator
    void OnDisable() override;  // resetAlpha when resetAlphaObj
    void OnDestroy() override;
    void PlayParticle();
    void changeAnim();
    void resetScale();
    void resetAlpha();
    void triggerBtnClick();
    void playSound();
    // Calls the operation an animation event names; false (after a warning) for any other name.
    bool OnAnimationEvent(const std::string& name);

private:
    void StopListening();
    uint64_t clipToken_ = 0, animatorToken_ = 0;
};
