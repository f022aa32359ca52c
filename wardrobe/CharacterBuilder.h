#pragma once
// Dresses the model: for every worn item loads its model-piece template "PF_" + item id and
// rebuilds under the model root one skinned-mesh object per mesh of the piece, bound to the
// model's own skeleton by bone name. The root's child "Static" survives every rebuild.
//
// The engine has no skinned meshes: a piece mesh is one primitive (a MeshRenderer) that a
// SkinnedPiece keeps on its bones every late step. Piece files are described in
// content/pieces/README.md.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Renderable.h"
#include "wardrobe/ClothingCatalog.h"

namespace eng {
class Object;
}  // namespace eng

// One mesh of a piece template, as the content file gives it. Sizes and offsets are fractions
// of the figure's height, as the rig's own body parts are.
struct PieceMesh {
    std::string name;                 // name of the object made for it
    std::vector<std::string> bones;   // the model bones it is bound to; the first one turns it
    eng::PrimitiveShape shape = eng::PrimitiveShape::Box;
    std::string meshName;             // for PrimitiveShape::Mesh
    eng::Vector3 size{0.1f};
    eng::Vector3 offset{0.0f};        // from the bones' point, in the first bone's axes
    eng::Vector3 rotation{0.0f};      // Euler degrees on top of the first bone's rotation
    eng::Material material;
    bool castShadows = true;
};

struct PieceTemplate {
    std::vector<PieceMesh> meshes;  // in file order; the first mesh of a face carries the skin
};

// Keeps a built piece mesh on the model's bones: at the mean position of the bones it has,
// turned as the first of them. With none of its bones it stays where it is.
class SkinnedPiece : public eng::Component {
public:
    CW_CLONEABLE(SkinnedPiece)

    std::vector<eng::Ref<eng::Object>> bones;  // bone j of the template mesh; none where the model lacks it
    eng::Quaternion bindRotation = eng::kIdentityRotation;

    void LateUpdate() override { Follow(); }
    void Follow();
    void RemapRefs(const eng::CloneMap& map) override;
};

class CharacterBuilder : public eng::Component {
public:
    static constexpr int kPieceLayer = 9;  // rendering layer of every built piece
    static constexpr const char* kStaticChildName = "Static";
    static constexpr const char* kPieceFolder = "pieces";  // content folder of the "PF_" templates

    // Working storage of the last build; nothing reads them afterwards.
    std::vector<eng::Ref<eng::Object>> cpClothItem;
    std::vector<eng::Ref<eng::MeshRenderer>> skClothItem;  // the pieces' mesh components
    std::vector<eng::Ref<eng::Object>> skBone;

    // --- Character builder (CharacterBuilder.cpp) ---
    void BuildCharacter(const WornItems& wearing, bool receivesShadows);
    // Removes every direct child of the model root not named "Static" (at the end of the frame).
    void DestroyDynamicPieces();
    // Depth first, an object before its children; the first whose name equals thisName.
    // Objects already marked for destruction are passed over.
    eng::Object* FindChildByName(const std::string& thisName, eng::Object& thisGObj) const;

    // A piece file's text read into a template; nullopt with the reason in error when it is not
    // a valid piece.
    static std::optional<PieceTemplate> ParsePiece(std::string_view json, std::string& error);
};
