#pragma once
// Development aid: the bone hierarchy below its object as lines over the picture, when the
// desktop front end's debug overlay is on (F3): a line in `color` from every bone to each of its
// child bones, and at every bone its right, up and forward axes in red, green and blue, `length`
// long. Bones are the objects without a mesh of their own (the body parts and clothes hung on
// them are not). No effect on the game.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Renderable.h"

namespace eng {
class Object;
}

class BoneDebug : public eng::Component, public eng::DebugDrawable {
public:
    CW_CLONEABLE(BoneDebug)

    eng::Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float length = 0.01f;

    // --- Effect components (BoneDebug.cpp) ---
    void DrawDebugOverlay(std::vector<eng::DebugLine>& lines) const override;
};
