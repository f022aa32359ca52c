#pragma once
// Turns its object to face the main camera about the vertical axis only, after all movement.

#include "engine/scene/Component.h"

class Billboard : public eng::Component {
public:
    CW_CLONEABLE(Billboard)

    // --- Effect components (Billboard.cpp) ---
    void LateUpdate() override;
};
