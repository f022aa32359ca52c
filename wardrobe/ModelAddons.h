#pragma once
// Attaches one randomly chosen extra part to its object when the object is created.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Renderable.h"

namespace eng {
class Object;
}  // namespace eng

class ModelAddons : public eng::Component {
public:
    CW_CLONEABLE(ModelAddons)

    std::vector<eng::Ref<eng::Object>> part;  // part templates; set in the scene
    eng::Ref<eng::Object> randPart;           // the part chosen
    eng::Material randMat;                    // the material copied
    eng::Material defaultMat;                 // no operation uses it
    bool copyMat = false;                     // give the chosen part this object's material

    // --- Character builder (ModelAddons.cpp) ---
    void Awake() override;  // AttachParts
    void AttachParts();
};
