#pragma once
// Switches an object off after a wait (the game-over screen), or its own object at once.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Object;
}  // namespace eng

class Deactivate : public eng::Component {
public:
    CW_CLONEABLE(Deactivate)

    eng::Ref<eng::Object> targetObject;
    float waitTime = 0.0f;  // seconds

    // --- Effect components (Deactivate.cpp) ---
    void DeactivateObject();
    void DeactivateRoot();

private:
    eng::Routine DeactivateRoutine();
};
