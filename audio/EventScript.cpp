/*
 * Maps animation event names to small scene actions. Awake subscribes one handler to the object's
 * clip player and animator; the handler passes each name to OnAnimationEvent, which finds the
 * matching method in a table and runs it. The actions can also be called directly, and those with
 * an optional reference do nothing when it is empty. OnDestroy drops the subscriptions.
 */
#include "audio/EventScript.h"

#include <array>
#include <utility>

#include "audio/SoundController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

// Leaves the two tokens at 0: they belong to the original's subscriptions, and a copy gets its own
// in Awake.
EventScript::EventScript(const EventScript& other)
    : eng::Component(other),
      par(other.par),
      parOffset(other.parOffset),
      newAnim(other.newAnim),
      resetObjects(other.resetObjects),
      soundCont(other.soundCont),
      animObj(other.animObj),
      resetAlphaObj(other.resetAlphaObj) {}

void EventScript::Awake() {
    // The handler holds a Ref instead of this, so an event that arrives after the script is gone
    // does nothing.
    const eng::Ref<EventScript> self(this);
    auto forward = [self](const std::string& name) {
        if (EventScript* s = self.get()) s->OnAnimationEvent(name);
    };
    if (auto* clips = object().GetComponent<eng::ClipPlayer>()) clipToken_ = clips->onAnimationEvent.Subscribe(forward);
    if (auto* animator = object().GetComponent<eng::Animator>()) animatorToken_ = animator->onAnimationEvent.Subscribe(forward);
}

void EventScript::StopListening() {
    // Token 0 means not subscribed; both are cleared at the end, so a second call does nothing.
    if (clipToken_)
        if (auto* clips = object().GetComponent<eng::ClipPlayer>()) clips->onAnimationEvent.Unsubscribe(clipToken_);
    if (animatorToken_)
        if (auto* animator = object().GetComponent<eng::Animator>()) animator->onAnimationEvent.Unsubscribe(animatorToken_);
    clipToken_ = animatorToken_ = 0;
}

void EventScript::OnDestroy() { StopListening(); }

void EventScript::OnDisable() {
    if (resetAlphaObj) resetAlpha();
}

bool EventScript::OnAnimationEvent(const std::string& name) {
    // A new operation needs an entry here and a larger array size; names match exactly, case
    // included.
    static const std::array<std::pair<const char*, void (EventScript::*)()>, 6> kCalls = {{
        {"PlayParticle", &EventScript::PlayParticle},
        {"changeAnim", &EventScript::changeAnim},
        {"resetScale", &EventScript::resetScale},
        {"resetAlpha", &EventScript::resetAlpha},
        {"triggerBtnClick", &EventScript::triggerBtnClick},
        {"playSound", &EventScript::playSound},
    }};
    for (const auto& [call, op] : kCalls)
        if (name == call) {
            (this->*op)();
            return true;
        }
    eng::Log::Warning(eng::Cat("EventScript.OnAnimationEvent: no operation \"", name, "\" on ", object().name(), "; ignored"));
    return false;
}

void EventScript::PlayParticle() {
    eng::Object* templ = par.get();
    if (!templ) return;
    eng::Object& self = object();
    // parOffset is added along the world axes and does not turn with the object, although the copy
    // takes its rotation.
    scene().Instantiate(*templ, nullptr, self.position() + parOffset, self.rotation());
}

void EventScript::changeAnim() {
    eng::Object* target = animObj ? animObj.get() : &object();
    if (!target) return;
    // With both components on the target, the clip player wins and the animator is left alone.
    if (auto* clips = target->GetComponent<eng::ClipPlayer>()) {
        clips->Play(newAnim);
    } else if (auto* animator = target->GetComponent<eng::Animator>()) {
        animator->Play(newAnim);
    } else {
        eng::Log::Warning(eng::Cat("EventScript.changeAnim: ", target->name(), " has nothing to play \"", newAnim, "\" with"));
    }
}

void EventScript::resetScale() {
    eng::Log::Info(" Changing Scale ");
    // The scale is set to zero, not one, so the listed objects shrink to nothing.
    for (const auto& ref : resetObjects)
        if (eng::Object* o = ref.get()) o->SetLocalScale(eng::Vector3(0.0f));
}

void EventScript::resetAlpha() {
    if (auto* group = object().GetComponent<eng::CanvasGroup>()) group->alpha = 1.0f;
}

void EventScript::triggerBtnClick() {
    // Raises the click event directly, so its handlers run without any pointer input.
    if (auto* button = object().GetComponent<eng::Button>()) button->onClick.Raise();
}

void EventScript::playSound() {
    if (SoundController* sound = soundCont.get()) sound->PizzaHit();
}
