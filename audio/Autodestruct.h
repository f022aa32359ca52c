#pragma once
// Removes its own object destructTime seconds after creation (effect copies carry it).

#include "engine/scene/Component.h"

class Autodestruct : public eng::Component {
public:
    CW_CLONEABLE(Autodestruct)

    float destructTime = 0.0f;  // seconds; set in the scene

    // --- Effect components (Autodestruct.cpp) ---
    void Awake() override;  // removes the object destructTime seconds later

private:
    eng::Routine DestructRoutine();
};
