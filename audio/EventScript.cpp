#include "audio/EventScript.h"

void EventScript::OnDisable() {
    // Filled with the effect-component work.
}

void EventScript::PlayParticle() {
    // Filled with the effect-component work.
}

void EventScript::changeAnim() {
    // Filled with the effect-component work.
}

void EventScript::resetScale() {
    // Filled with the effect-component work.
}

void EventScript::resetAlpha() {
    // Filled with the effect-component work.
}

void EventScript::triggerBtnClick() {
    // Filled with the effect-component work.
}

void EventScript::playSound() {
    // Filled with the effect-component work.
}
