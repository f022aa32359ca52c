#pragma once
// Dresses the model: for every worn item loads its model-piece template "PF_" + item id and
// rebuilds under the model root one skinned-mesh object per mesh of the piece, bound to the
// model's own skeleton by bone name. The root's child "Static" survives every rebuild.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "wardrobe/ClothingCatalog.h"

namespace eng {
class MeshRenderer;
class Object;
}  // namespace eng

class CharacterBuilder : public eng::Component {
public:
    // Working storage of the last build; nothing reads them afterwards.
    std::vector<eng::Ref<eng::Object>> cpClothItem;
    std::vector<eng::Ref<eng::MeshRenderer>> skClothItem;  // the pieces' mesh components
    std::vector<eng::Ref<eng::Object>> skBone;

    // --- Character builder (CharacterBuilder.cpp) ---
    void BuildCharacter(const WornItems& wearing, bool receivesShadows);
    // Removes every direct child of the model root not named "Static" (at the end of the frame).
    void DestroyDynamicPieces();
    // Depth first, an object before its children; the first whose name equals thisName.
    eng::Object* FindChildByName(const std::string& thisName, eng::Object& thisGObj) const;
};
