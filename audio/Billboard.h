#pragma once
// Turns its object to face the main camera about the vertical axis only, after all movement:
// flat effect cards and the cut-outs of the standing crowd. The camera is the active one named
// "Main Camera" (else the first active camera), found once and kept while it stays active.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Camera;
}

class Billboard : public eng::Component {
public:
    CW_CLONEABLE(Billboard)

    // --- Effect components (Billboard.cpp) ---
    void LateUpdate() override;

private:
    eng::Ref<eng::Camera> camera_;
};
