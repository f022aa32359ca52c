#pragma once
// Small actions that animation events and buttons of the scene call on effect objects,
// menu panels and props.

#include <string>
#include <vector>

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

    eng::Ref<eng::Object> par;  // effect template
    eng::Vector3 parOffset{0.0f};
    std::string newAnim;  // animation name
    std::vector<eng::Ref<eng::Object>> resetObjects;
    eng::Ref<SoundController> soundCont;
    eng::Ref<eng::Object> animObj;  // or none: the own object
    bool resetAlphaObj = false;

    // --- Effect components (EventScript.cpp) ---
    void OnDisable() override;  // resetAlpha when resetAlphaObj
    void PlayParticle();
    void changeAnim();
    void resetScale();
    void resetAlpha();
    void triggerBtnClick();
    void playSound();
};
