/*
 * Turns an outfit into objects on the model. Piece text is parsed strictly into a PieceTemplate,
 * where one bad member rejects the whole piece, and BuildCharacter then makes one child object per
 * mesh, scaled to the rig's height and bound to bones found by name. Each object's SkinnedPiece
 * re-places it from those bones on every late update. Old pieces are only marked for destruction
 * before the new ones are made, so both hang under the root for a while and the bone search has to
 * pass over the marked ones.
 */
#include "wardrobe/CharacterBuilder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "engine/ui/RichText.h"

namespace {

using nlohmann::json;

struct ShapeName {
    const char* name;
    eng::PrimitiveShape shape;
};
// The only shape texts a piece may use, compared exactly, so "box" is refused. The error text in
// ReadMesh lists the same six names and has to change along with this table.
constexpr std::array<ShapeName, 6> kShapes{{
    {"Box", eng::PrimitiveShape::Box},
    {"Sphere", eng::PrimitiveShape::Sphere},
    {"Cylinder", eng::PrimitiveShape::Cylinder},
    {"Capsule", eng::PrimitiveShape::Capsule},
    {"Plane", eng::PrimitiveShape::Plane},
    {"Mesh", eng::PrimitiveShape::Mesh},
}};

// A key missing from this list is refused before ReadMesh looks at its value, so a new member
// needs an entry here as well as code that reads it.
constexpr std::array<const char*, 9> kMeshMembers{"Name",   "Bones",    "Shape",    "MeshName",   "Size",
                                                  "Offset", "Rotation", "Material", "CastShadows"};
constexpr std::array<const char*, 4> kMaterialMembers{"Name", "Color", "Shininess", "Unlit"};

// Linear search. The std::string on the left makes == compare the characters, not the pointers.
template <size_t N>
bool Known(const std::array<const char*, N>& names, const std::string& key) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return key == n; });
}

// Writes each component as soon as it is read, so a failure can leave out half changed: [1, 2,
// "x"] sets the first two and returns false. ReadMesh gives up the whole mesh in that case.
bool ReadVector(const json& value, eng::Vector3& out) {
    if (!value.is_array() || value.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        // The type is tested first because get<double>() throws on a value that is not a number.
        const auto v = value[i].is_number() ? eng::ToFiniteFloat(value[i].get<double>()) : std::nullopt;
        if (!v) return false;
        out[static_cast<int>(i)] = *v;
    }
    return true;
}

// Every member is optional, and one that is absent leaves out's present value alone. The error
// texts do not say which mesh is meant; ReadMesh adds that.
bool ReadMaterial(const json& value, eng::Material& out, std::string& error) {
    if (!value.is_object()) {
        error = "Material must be an object";
        return false;
    }
    for (const auto& [key, member] : value.items()) {
        if (!Known(kMaterialMembers, key)) {
            error = eng::Cat("unknown Material member ", key);
            return false;
        }
    }
    if (auto it = value.find("Name"); it != value.end()) {
        if (!it->is_string()) {
            error = "Material Name must be text";
            return false;
        }
        out.name = it->get<std::string>();
    }
    if (auto it = value.find("Color"); it != value.end()) {
        // A value that is not text and a text that ParseColor does not accept both end up as
        // nullopt and share one error.
        std::optional<eng::Vector4> color = it->is_string() ? eng::ParseColor(it->get<std::string>()) : std::nullopt;
        if (!color) {
            error = "Material Color must be a colour text such as \"#2E86C1\"";
            return false;
        }
        out.color = *color;
    }
    if (auto it = value.find("Shininess"); it != value.end()) {
        const auto v = it->is_number() ? eng::ToFiniteFloat(it->get<double>()) : std::nullopt;
        if (!v) {
            error = "Material Shininess must be a number";
            return false;
        }
        out.shininess = *v;
    }
    if (auto it = value.find("Unlit"); it != value.end()) {
        if (!it->is_boolean()) {
            error = "Material Unlit must be true or false";
            return false;
        }
        out.unlit = it->get<bool>();
    }
    return true;
}

// Fills a mesh that starts with the defaults of PieceMesh; only Name and Bones are required. On
// false the mesh may be partly filled, and ParsePiece drops it.
bool ReadMesh(const json& value, PieceMesh& mesh, std::string& error) {
    if (!value.is_object()) {
        error = "a mesh must be an object";
        return false;
    }
    for (const auto& [key, member] : value.items()) {
        if (!Known(kMeshMembers, key)) {
            error = eng::Cat("unknown mesh member ", key);
            return false;
        }
    }
    // Name is read before the other members so that every later error can say which mesh it
    // concerns.
    auto name = value.find("Name");
    if (name == value.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = "a mesh needs a Name";
        return false;
    }
    mesh.name = name->get<std::string>();
    const std::string where = " of mesh " + mesh.name;

    auto bones = value.find("Bones");
    if (bones == value.end() || !bones->is_array()) {
        error = "Bones" + where + " must be a list of bone names";
        return false;
    }
    // An empty list passes. Such a mesh has nothing to follow and stays where it was created.
    for (const json& bone : *bones) {
        if (!bone.is_string() || bone.get<std::string>().empty()) {
            error = "Bones" + where + " must be a list of bone names";
            return false;
        }
        mesh.bones.push_back(bone.get<std::string>());
    }

    if (auto it = value.find("Shape"); it != value.end()) {
        // A value that is not text becomes an empty string, which equals no name in the table, so
        // it fails with the same error as a misspelt shape.
        const std::string shape = it->is_string() ? it->get<std::string>() : std::string();
        auto found = std::find_if(kShapes.begin(), kShapes.end(), [&](const ShapeName& s) { return shape == s.name; });
        if (found == kShapes.end()) {
            error = "Shape" + where + " must be Box, Sphere, Cylinder, Capsule, Plane or Mesh";
            return false;
        }
        mesh.shape = found->shape;
    }
    if (auto it = value.find("MeshName"); it != value.end()) {
        if (!it->is_string()) {
            error = "MeshName" + where + " must be text";
            return false;
        }
        mesh.meshName = it->get<std::string>();
    }
    // Pairs each key with the field it fills, so the three vectors share one check and one error
    // text. An absent key keeps the field's default.
    struct VectorMember {
        const char* key;
        eng::Vector3* out;
    };
    for (const VectorMember& v : {VectorMember{"Size", &mesh.size}, VectorMember{"Offset", &mesh.offset},
                                  VectorMember{"Rotation", &mesh.rotation}}) {
        auto it = value.find(v.key);
        if (it != value.end() && !ReadVector(*it, *v.out)) {
            error = eng::Cat(v.key, where, " must be a list of three numbers");
            return false;
        }
    }
    // Only Size has a lower limit, and zero passes. Offset and Rotation may be negative.
    if (mesh.size.x < 0.0f || mesh.size.y < 0.0f || mesh.size.z < 0.0f) {
        error = "Size" + where + " must not be negative";
        return false;
    }
    if (auto it = value.find("Material"); it != value.end()) {
        if (!ReadMaterial(*it, mesh.material, error)) {
            error += where;
            return false;
        }
    }
    if (auto it = value.find("CastShadows"); it != value.end()) {
        if (!it->is_boolean()) {
            error = "CastShadows" + where + " must be true or false";
            return false;
        }
        mesh.castShadows = it->get<bool>();
    }
    return true;
}

// The lambda takes unsigned char because toupper is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string UpperCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Kept apart because BuildCharacter logs them differently; LoadPiece fills the error text only for
// Invalid.
enum class PieceLoad { Loaded, NotFound, Invalid };

// The template of an item's piece. The name check of Resources keeps an item id from the server
// inside the pieces folder: any other name is simply not found.
PieceLoad LoadPiece(const std::string& resourceName, PieceTemplate& out, std::string& error) {
    if (!eng::Resources::Exists(CharacterBuilder::kPieceFolder, resourceName)) return PieceLoad::NotFound;
    std::optional<std::string> text = eng::Resources::LoadText(CharacterBuilder::kPieceFolder, resourceName);
    if (!text) return PieceLoad::NotFound;
    std::optional<PieceTemplate> piece = CharacterBuilder::ParsePiece(*text, error);
    if (!piece) return PieceLoad::Invalid;
    // Assigned only after a full parse, so the caller's template is untouched by NotFound and
    // Invalid.
    out = std::move(*piece);
    return PieceLoad::Loaded;
}

}  // namespace

// ------------------------------------------------------------------ SkinnedPiece

void SkinnedPiece::Follow() {
    // Sums the positions of the bones that still exist and places the object at their mean: two
    // bones at heights 1.0 and 1.4 put it at 1.2.
    eng::Vector3 sum(0.0f);
    int found = 0;
    eng::Object* first = nullptr;
    for (const auto& ref : bones) {
        eng::Object* bone = ref.get();
        // Missing bones are left out of found too, so the mean is taken over the live ones and not
        // over the length of the list.
        if (!bone) continue;
        // The rotation comes from the first bone that exists, which is a later entry when bones[0]
        // is missing.
        if (!first) first = bone;
        sum += bone->position();
        ++found;
    }
    // Also keeps the division below from running with found at zero.
    if (!first) return;
    // The bind rotation stands on the right, so it is applied in the bone's own axes before the
    // bone's rotation.
    object().SetPositionAndRotation(sum / static_cast<float>(found), first->rotation() * bindRotation);
}

// Passes each bone reference through the clone map, so that a copied piece can follow the copied
// skeleton and not the one it was copied from.
void SkinnedPiece::RemapRefs(const eng::CloneMap& map) {
    for (auto& bone : bones) map.Remap(bone);
}

// ------------------------------------------------------------------ CharacterBuilder

std::optional<PieceTemplate> CharacterBuilder::ParsePiece(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // catches.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the piece must be an object";
        return std::nullopt;
    }
    for (const auto& [key, member] : doc.items()) {
        if (key != "Meshes") {
            error = eng::Cat("unknown member ", key);
            return std::nullopt;
        }
    }
    auto meshes = doc.find("Meshes");
    // The test for an empty list matters beyond this function: BuildCharacter takes meshes.front()
    // of a loaded face without looking.
    if (meshes == doc.end() || !meshes->is_array() || meshes->empty()) {
        error = "Meshes must be a list of at least one mesh";
        return std::nullopt;
    }
    PieceTemplate piece;
    for (const json& m : *meshes) {
        // A new mesh each time round, so members left out of one entry fall back to the defaults
        // and not to the entry before.
        PieceMesh mesh;
        if (!ReadMesh(m, mesh, error)) return std::nullopt;
        piece.meshes.push_back(std::move(mesh));
    }
    return piece;
}

// Goes through the outfit twice. WornItems sorts the face key behind the other four known keys, so
// the face's material has to be fetched in a pass of its own before any skin part is built.
void CharacterBuilder::BuildCharacter(const WornItems& wearing, bool receivesShadows) {
    eng::Log::Info("BuildCharacter");
    // The old pieces are still children of the root during the build below; FindChildByName skips
    // them because they are marked as destroyed.
    DestroyDynamicPieces();
    cpClothItem.clear();
    skClothItem.clear();
    skBone.clear();

    // The face's first mesh colours every skin part of the outfit.
    std::optional<eng::Material> skinMaterial;
    // A face that fails to load is passed over silently here, since the second pass loads it again
    // and logs the reason. If several face items are worn, the last one that loads sets the
    // colour.
    for (const auto& [tag, itemId] : wearing) {
        if (!ClothingCatalog::IsFaceItem(itemId)) continue;
        PieceTemplate face;
        std::string error;
        if (LoadPiece(ClothingCatalog::PieceResourceName(itemId), face, error) == PieceLoad::Loaded)
            skinMaterial = face.meshes.front().material;
    }

    // Pieces are authored for a figure of height 1; the rig says how tall this one is.
    const eng::ProceduralRig* rig = object().GetComponentInChildren<eng::ProceduralRig>(true);
    // Scales both size and offset below: a size of 0.1 on a figure of height 1.8 becomes 0.18.
    // Without a rig the default style's height is used.
    const float height = rig ? rig->height : eng::RigStyle().height;

    eng::Object& root = object();
    for (const auto& [tag, itemId] : wearing) {
        const std::string resourceName = ClothingCatalog::PieceResourceName(itemId);
        PieceTemplate piece;
        std::string error;
        // The continue statements go on to the next worn item, while break only leaves the switch.
        // One missing or broken piece therefore does not stop the rest of the outfit.
        switch (LoadPiece(resourceName, piece, error)) {
            case PieceLoad::NotFound:
                eng::Log::Error(eng::Cat("BuildCharacter: ", tag, " piece ", resourceName, " NOT FOUND!"));
                continue;
            case PieceLoad::Invalid:
                eng::Log::Error(eng::Cat("BuildCharacter: ", tag, " piece ", resourceName, " is broken (", error,
                                         "); not worn"));
                continue;
            case PieceLoad::Loaded:
                break;
        }
        for (const PieceMesh& mesh : piece.meshes) {
            eng::Object& obj = scene().CreateObject(mesh.name, &root);
            obj.SetLayer(kPieceLayer);

            auto* renderer = obj.AddComponent<eng::MeshRenderer>();
            renderer->shape = mesh.shape;
            renderer->meshName = mesh.meshName;
            renderer->size = mesh.size * height;
            renderer->offset = mesh.offset * height;
            // The test ignores case and accepts the word anywhere in the name: "Arm_Skin" becomes
            // "ARM_SKIN" and matches.
            const bool isSkin = UpperCase(mesh.name).find("SKIN") != std::string::npos;
            // Without a loaded face, skin parts keep the material from their own file.
            renderer->material = skinMaterial && isSkin ? *skinMaterial : mesh.material;
            renderer->castShadows = mesh.castShadows;
            renderer->receiveShadows = receivesShadows;
            renderer->renderingLayer = kPieceLayer;

            auto* skinned = obj.AddComponent<SkinnedPiece>();
            skinned->bindRotation = eng::EulerDegrees(mesh.rotation.x, mesh.rotation.y, mesh.rotation.z);
            // Emptied for every mesh, so after the build it holds the bones of the last mesh only.
            skBone.clear();
            for (const std::string& boneName : mesh.bones) {
                // A bone the model lacks is still added as an empty reference, which keeps the
                // list in step with the template's; Follow skips it.
                eng::Ref<eng::Object> bone(FindChildByName(boneName, root));
                skinned->bones.push_back(bone);
                skBone.push_back(bone);
            }
            skinned->Follow();  // in place before its first late step

            cpClothItem.emplace_back(&obj);
            skClothItem.emplace_back(renderer);
        }
    }
}

void CharacterBuilder::DestroyDynamicPieces() {
    // A copy: the list is walked while objects are marked.
    const std::vector<std::shared_ptr<eng::Object>> children = object().children();
    // The copied shared_ptrs also keep each child alive until the loop is done.
    for (const auto& child : children)
        if (child->name() != kStaticChildName) scene().Destroy(child.get());
}

eng::Object* CharacterBuilder::FindChildByName(const std::string& thisName, eng::Object& thisGObj) const {
    // Returning here leaves out the marked object's whole subtree, so a new piece cannot bind to
    // something inside an old one.
    if (thisGObj.IsDestroyed()) return nullptr;
    if (thisGObj.name() == thisName) return &thisGObj;
    for (const auto& child : thisGObj.children())
        if (eng::Object* found = FindChildByName(thisName, *child)) return found;
    return nullptr;
}
