#pragma once
// Development aid: draws the bone hierarchy below its object in the editor's debug overlay.
// No effect in the running game.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class BoneDebug : public eng::Component {
public:
    CW_CLONEABLE(BoneDebug)

    eng::Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float length = 0.01f;

    // --- Effect components (BoneDebug.cpp) ---
    void DrawDebugOverlay();
};
