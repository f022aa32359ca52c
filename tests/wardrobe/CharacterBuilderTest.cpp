/*
 * Builds characters from piece files and checks the objects, renderers, bones and log lines that
 * result, then checks the add-on parts a model picks at creation. Apart from the default-outfit
 * test, which uses the shipped content, the build tests write their own files into a
 * ContentFolder, call BuildCharacter on a ModelWorld and read the root's children. A scene Step
 * follows where the result depends on the end of the frame: old pieces go and pieces move to their
 * bones then. AddonWorld makes templates, and its tests look at each copy right after Instantiate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WardrobeTestWorld.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Random.h"
#include "engine/scene/Renderable.h"
#include "wardrobe/ModelAddons.h"

namespace {

namespace fs = std::filesystem;
using wardrobetest::ContentFolder;
using wardrobetest::MeshSpec;
using wardrobetest::PieceJson;

// The model as the game builds it: a root with the builder, "Static" holding the rig.
struct ModelWorld {
    eng::Scene scene;
    eng::Object* root = nullptr;
    eng::Object* staticPart = nullptr;
    CharacterBuilder* builder = nullptr;

    // The builder is attached while the root has no children, so it cannot depend on the rig at
    // that moment. Static becomes the first child, and the tests count on it staying there.
    ModelWorld() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        root = &scene.CreateObject("Character");
        builder = root->AddComponent<CharacterBuilder>();
        staticPart = &scene.CreateObject("Static", root);
        eng::BuildHumanoidRig(scene, *staticPart);
    }
    // Names come in child order, so comparing the list checks the order of the pieces as well as
    // their presence.
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (const auto& child : root->children()) names.push_back(child->name());
        return names;
    }
    eng::Object* Child(const std::string& name) const { return root->FindDirectChild(name); }
    eng::MeshRenderer* Mesh(const std::string& name) const {
        eng::Object* o = Child(name);
        return o ? o->GetComponent<eng::MeshRenderer>() : nullptr;
    }
};

TEST(CharacterBuilder, DefaultOutfitGivesOneChildPerPieceMeshAndKeepsStatic) {
    // The game's own pieces: this also proves they all load and bind.
    const fs::path content = fs::path(CATWALK_SOURCE_DIR) / "content";
    const fs::path previous = eng::Resources::Root();
    eng::Resources::SetRoot(content);
    ModelWorld m;
    const size_t staticChildren = m.staticPart->childCount();

    // Static was created first and leads the list; then come the pieces in outfit order, and
    // within a piece its meshes in file order.
    std::vector<std::string> expected{"Static"};
    for (const auto& [key, id] : wardrobetest::DefaultOutfit()) {
        std::string error;
        const auto piece = CharacterBuilder::ParsePiece(
            wardrobetest::ReadFile(content / "pieces" / (ClothingCatalog::PieceResourceName(id) + ".json")), error);
        ASSERT_TRUE(piece) << id << ": " << error;
        for (const PieceMesh& mesh : piece->meshes) expected.push_back(mesh.name);
    }

    eng::ScopedLogCapture log;
    m.builder->BuildCharacter(wardrobetest::DefaultOutfit(), true);
    m.scene.Step();
    EXPECT_EQ(m.ChildNames(), expected);
    EXPECT_EQ(m.root->GetChild(0), m.staticPart);
    EXPECT_EQ(m.staticPart->childCount(), staticChildren);
    // One entry per piece mesh; the 1 taken off is Static, which is among the expected names but
    // is not clothing.
    EXPECT_EQ(m.builder->skClothItem.size(), expected.size() - 1);
    EXPECT_TRUE(log->Contains("BuildCharacter"));
    for (const auto& line : log->Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;

    for (size_t i = 1; i < m.root->childCount(); ++i) {
        const eng::Object& piece = *m.root->GetChild(i);
        SCOPED_TRACE(piece.name());
        EXPECT_EQ(piece.layer(), CharacterBuilder::kPieceLayer);
        const auto* renderer = piece.GetComponent<eng::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->renderingLayer, 9);
        EXPECT_TRUE(renderer->receiveShadows);
        const auto* skinned = piece.GetComponent<SkinnedPiece>();
        ASSERT_NE(skinned, nullptr);
        ASSERT_FALSE(skinned->bones.empty());
        // A bone handle is empty when its name was not found, so it is tested before it is used.
        for (const auto& bone : skinned->bones) {
            ASSERT_TRUE(bone);
            EXPECT_TRUE(bone->IsChildOf(m.staticPart)) << bone->name();
        }
    }
    eng::Resources::SetRoot(previous);
}

// Size and Offset in a piece file are fractions of the figure's height: a Size of 0.3 on a figure
// 2 units tall gives a renderer size of 0.6.
TEST(CharacterBuilder, PiecesFollowTheirBonesScaledToTheFigure) {
    ContentFolder content;
    content.Write("pieces/PF_CH_FT_Boot.json",
                  R"({"Meshes": [{"Name": "Boot_L", "Bones": ["Foot.L"], "Size": [0.1, 0.2, 0.3], "Offset": [0, -0.02, 0]},
                                  {"Name": "Belt", "Bones": ["UpperLeg.L", "UpperLeg.R"], "Rotation": [0, 90, 0]}]})");
    ModelWorld m;
    m.builder->BuildCharacter({{"FT", "CH_FT_Boot"}}, false);
    m.scene.Step();

    const float height = eng::RigStyle().height;
    const eng::MeshRenderer* boot = m.Mesh("Boot_L");
    ASSERT_NE(boot, nullptr);
    EXPECT_FALSE(boot->receiveShadows);
    EXPECT_NEAR(boot->size.z, 0.3f * height, 1e-5f);
    EXPECT_NEAR(boot->offset.y, -0.02f * height, 1e-5f);

    // Swing the foot: the boot goes with it on the next late step.
    eng::Object* foot = m.staticPart->FindDescendant("Foot.L");
    ASSERT_NE(foot, nullptr);
    // The boot object is moved away while the foot stays put. It can only be back after the Step
    // if its position is written again then, not just once at build time.
    m.Child("Boot_L")->SetPosition(eng::Vector3(9.0f));
    m.scene.Step();
    // The object sits on the bone itself although the boot has an Offset, because the offset is
    // kept on the renderer.
    EXPECT_NEAR(eng::Distance(m.Child("Boot_L")->position(), foot->position()), 0.0f, 1e-4f);

    // A mesh on two bones sits between them, turned as the first.
    const eng::Vector3 between = (m.staticPart->FindDescendant("UpperLeg.L")->position() +
                                  m.staticPart->FindDescendant("UpperLeg.R")->position()) * 0.5f;
    EXPECT_NEAR(eng::Distance(m.Child("Belt")->position(), between), 0.0f, 1e-4f);
}

TEST(CharacterBuilder, BuildingAgainLeavesOnlyTheNewPiecesOnceTheFrameEnds) {
    ContentFolder content;
    content.Write("pieces/PF_CH_HD_A.json", PieceJson({{"HairA", "Head"}, {"HairA_Fringe", "Head"}}));
    content.Write("pieces/PF_CH_HD_B.json", PieceJson({{"HatB", "Head"}}));
    content.Write("pieces/PF_CH_TP_C.json", PieceJson({{"ShirtC", "Chest"}}));
    ModelWorld m;
    m.builder->BuildCharacter({{"HD", "CH_HD_A"}, {"TP", "CH_TP_C"}}, true);
    m.scene.Step();
    // Until the frame ends the root holds Static, the three pieces of the first outfit and HatB: 1
    // + 3 + 1 = 5. Code that walks the children right after a rebuild still meets the old pieces.
    m.builder->BuildCharacter({{"HD", "CH_HD_B"}}, true);
    // Removal waits for the end of the frame.
    EXPECT_EQ(m.root->childCount(), 5u);
    m.scene.Step();
    EXPECT_EQ(m.ChildNames(), (std::vector<std::string>{"Static", "HatB"}));

    // An empty outfit is a valid request: it takes everything off, clears the builder's own list
    // and leaves the rig in place.
    m.builder->BuildCharacter({}, true);
    m.scene.Step();
    EXPECT_EQ(m.ChildNames(), (std::vector<std::string>{"Static"}));
    EXPECT_TRUE(m.builder->cpClothItem.empty());
}

// Arms_Skin and neck_sKiN both count as skin, so letter case in the name does not matter. They
// take the colour of Face_Main, not that of Face_Lips, while the shirt keeps its own blue.
TEST(CharacterBuilder, SkinPartsTakeTheFacesSkinMaterial) {
    ContentFolder content;
    content.Write("pieces/PF_CH_FC_Dark.json", PieceJson({{"Face_Main", "Head", "#5A3825"}, {"Face_Lips", "Head", "#AA0000"}}));
    content.Write("pieces/PF_CH_TP_Shirt.json",
                  PieceJson({{"Arms_Skin", "UpperArm.L", "#FFFFFF"}, {"Shirt", "Chest", "#0000FF"}, {"neck_sKiN", "Neck", "#FFFFFF"}}));
    const eng::Vector4 faceSkin = *eng::ParseColor("#5A3825");
    const eng::Vector4 white(1.0f), blue = *eng::ParseColor("#0000FF");

    struct Case {
        const char* name;
        WornItems wearing;
        eng::Vector4 arms, shirt, neck;
    };
    // In the first case the shirt is listed before the face, so the result must not depend on the
    // face coming first. A face that cannot be loaded acts like no face: the skin parts keep the
    // white from their own file.
    const std::vector<Case> cases = {
        {"with the face", {{"TP", "CH_TP_Shirt"}, {"FC", "CH_FC_Dark"}}, faceSkin, blue, faceSkin},
        {"no face", {{"TP", "CH_TP_Shirt"}}, white, blue, white},
        {"a face that does not load", {{"TP", "CH_TP_Shirt"}, {"FC", "CH_FC_Missing"}}, white, blue, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelWorld m;
        eng::ScopedLogCapture log;
        m.builder->BuildCharacter(c.wearing, true);
        ASSERT_NE(m.Mesh("Arms_Skin"), nullptr);
        EXPECT_EQ(m.Mesh("Arms_Skin")->material.color, c.arms);
        EXPECT_EQ(m.Mesh("Shirt")->material.color, c.shirt);
        EXPECT_EQ(m.Mesh("Shirt")->material.name, "Shirt");
        EXPECT_EQ(m.Mesh("neck_sKiN")->material.color, c.neck);
    }
}

TEST(CharacterBuilder, MissingOrBrokenPiecesAreLoggedAndTheRestIsBuilt) {
    ContentFolder content;
    content.Write("pieces/PF_CH_HD_Ok.json", PieceJson({{"HairOk", "Head"}}));
    content.Write("pieces/PF_CH_FT_Ok.json", PieceJson({{"ShoeOk", "Foot.L"}, {"TailOk", "Tail"}}));
    // A single unknown member, here Colour, rejects the whole piece: Skirt never appears, and the
    // log names the member.
    content.Write("pieces/PF_CH_BT_Broken.json", R"({"Meshes": [{"Name": "Skirt", "Bones": ["Hips"], "Colour": "red"}]})");
    // This file exists, but one folder above pieces. The id with ../ turns into the resource name
    // PF_../PF_CH_TP_Outside, which must be reported as not found.
    content.Write("PF_CH_TP_Outside.json", PieceJson({{"Outside", "Chest"}}));
    ModelWorld m;
    eng::ScopedLogCapture log;
    // No Step follows, because new pieces are children as soon as the call returns. FT comes after
    // two failing pieces and is still built.
    m.builder->BuildCharacter({{"HD", "CH_HD_Ok"}, {"TP", "../PF_CH_TP_Outside"}, {"BT", "CH_BT_Broken"},
                               {"FT", "CH_FT_Ok"}, {"FC", "CH_FC_Gone"}},
                              true);
    EXPECT_EQ(m.ChildNames(), (std::vector<std::string>{"Static", "HairOk", "ShoeOk", "TailOk"}));
    // The whole log is compared, so it also shows that the unknown bone Tail gives no message.
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "BuildCharacter",
                                "BuildCharacter: TP piece PF_../PF_CH_TP_Outside NOT FOUND!",
                                "BuildCharacter: BT piece PF_CH_BT_Broken is broken (unknown mesh member Colour); not worn",
                                "BuildCharacter: FC piece PF_CH_FC_Gone NOT FOUND!",
                            }));
    // A bone the model lacks leaves that bone empty; the piece is still made.
    const auto* tail = m.Child("TailOk")->GetComponent<SkinnedPiece>();
    // The entry stays in the list as an empty handle, so users of the list must test each one.
    ASSERT_EQ(tail->bones.size(), 1u);
    EXPECT_FALSE(tail->bones[0]);
}

TEST(CharacterBuilder, FindChildByNameSearchesDepthFirst) {
    ModelWorld m;
    eng::Object& a = m.scene.CreateObject("A", m.root);
    // This X lies under A and B, three levels below the root, while the next one is a direct
    // child. Depth first goes down through A and meets the deep one; breadth first would return
    // the direct child.
    eng::Object& deep = m.scene.CreateObject("X", &m.scene.CreateObject("B", &a));
    m.scene.CreateObject("X", m.root);
    EXPECT_EQ(m.builder->FindChildByName("X", *m.root), &deep);
    // The object the search starts from is itself a candidate. Names must match in letter case
    // too, and a miss gives null.
    EXPECT_EQ(m.builder->FindChildByName("Character", *m.root), m.root);
    EXPECT_EQ(m.builder->FindChildByName("x", *m.root), nullptr);
    EXPECT_EQ(m.builder->FindChildByName("Head", *m.root)->parent()->name(), "Neck");
}

TEST(CharacterBuilder, ParsePieceNamesTheFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each row has one fault. The full text is compared because BuildCharacter puts it in brackets
    // in its "is broken" log line.
    const std::vector<Case> cases = {
        {"[1]", "the piece must be an object"},
        {"{", "not valid JSON"},
        {R"({"Meshes": []})", "Meshes must be a list of at least one mesh"},
        {R"({"Meshes": [{"Bones": []}]})", "a mesh needs a Name"},
        {R"({"Meshes": [{"Name": "A"}]})", "Bones of mesh A must be a list of bone names"},
        {R"({"Meshes": [{"Name": "A", "Bones": [], "Shape": "Cone"}]})",
         "Shape of mesh A must be Box, Sphere, Cylinder, Capsule, Plane or Mesh"},
        {R"({"Meshes": [{"Name": "A", "Bones": [], "Size": [1, -1, 1]}]})", "Size of mesh A must not be negative"},
        {R"({"Meshes": [{"Name": "A", "Bones": [], "Offset": [1, 2]}]})", "Offset of mesh A must be a list of three numbers"},
        {R"({"Meshes": [{"Name": "A", "Bones": [], "Material": {"Color": "#12"}}]})",
         "Material Color must be a colour text such as \"#2E86C1\" of mesh A"},
        {R"({"Meshes": [{"Name": "A", "Bones": []}], "Extra": 1})", "unknown member Extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(CharacterBuilder::ParsePiece(c.text, error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    const auto piece = CharacterBuilder::ParsePiece(
        R"({"Meshes": [{"Name": "A", "Bones": ["Head"], "Shape": "Mesh", "MeshName": "Bow", "CastShadows": false,
                        "Material": {"Name": "Silk", "Color": "red", "Shininess": 0.5, "Unlit": true}}]})",
        error);
    ASSERT_TRUE(piece) << error;
    const PieceMesh& mesh = piece->meshes.at(0);
    EXPECT_EQ(mesh.shape, eng::PrimitiveShape::Mesh);
    EXPECT_EQ(mesh.meshName, "Bow");
    EXPECT_FALSE(mesh.castShadows);
    EXPECT_EQ(mesh.material.name, "Silk");
    EXPECT_EQ(mesh.material.color, *eng::ParseColor("red"));
    EXPECT_TRUE(mesh.material.unlit);
}

// --- ModelAddons

struct AddonWorld {
    eng::Scene scene;
    std::vector<eng::Object*> parts;
    AddonWorld() {
        // Each template's material carries the template's own name, so a test can tell whether a
        // part kept its material or was given another.
        for (const char* name : {"PartA", "PartB", "PartC"}) {
            eng::Object& t = scene.CreateTemplate(name);
            t.AddComponent<eng::MeshRenderer>()->material.name = name;
            parts.push_back(&t);
        }
    }
    // The fields are set on a template, so a copy already has its part list and copyMat when
    // Instantiate creates it and the choice is made.
    eng::Object& Holder(bool copyMat) {
        eng::Object& holder = scene.CreateTemplate("Holder");
        holder.AddComponent<eng::MeshRenderer>()->material.name = "HolderPaint";
        auto* addons = holder.AddComponent<ModelAddons>();
        addons->copyMat = copyMat;
        for (eng::Object* p : parts) addons->part.emplace_back(p);
        return holder;
    }
};

TEST(ModelAddons, AttachesOneChosenPartAtCreation) {
    AddonWorld w;
    eng::Object& holder = w.Holder(false);
    // A fixed seed makes the 30 draws repeatable. With three equally likely parts, the chance that
    // a given one never comes up is (2/3)^30, about 5 in a million.
    eng::Random::Shared().Seed(7);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 30; ++i) {
        eng::Object& copy = w.scene.Instantiate(holder, nullptr, eng::Vector3(1.0f, 2.0f, 3.0f), eng::kIdentityRotation);
        ASSERT_EQ(copy.childCount(), 1u);
        const eng::Object& part = *copy.GetChild(0);
        EXPECT_EQ(part.position(), eng::Vector3(1.0f, 2.0f, 3.0f));
        const auto* addons = copy.GetComponent<ModelAddons>();
        ASSERT_TRUE(addons->randPart);
        // randPart is compared by address with the templates, so it refers to the chosen template
        // and not to the attached copy.
        for (int k = 0; k < 3; ++k)
            if (addons->randPart.get() == w.parts[static_cast<size_t>(k)]) {
                ++seen[static_cast<size_t>(k)];
                EXPECT_EQ(part.name(), w.parts[static_cast<size_t>(k)]->name());
            }
        EXPECT_EQ(part.GetComponent<eng::MeshRenderer>()->material.name, part.name());
    }
    for (int count : seen) EXPECT_GT(count, 0);  // every part can come up
}

TEST(ModelAddons, CopyMatGivesThePartThisObjectsMaterial) {
    AddonWorld w;
    eng::Object& copy = w.scene.Instantiate(w.Holder(true), nullptr);
    ASSERT_EQ(copy.childCount(), 1u);
    EXPECT_EQ(copy.GetChild(0)->GetComponent<eng::MeshRenderer>()->material.name, "HolderPaint");
    // With copyMat true, randMat holds the same material that the part was given.
    EXPECT_EQ(copy.GetComponent<ModelAddons>()->randMat.name, "HolderPaint");
}

TEST(ModelAddons, NoPartsAttachesNothing) {
    eng::Scene scene;
    eng::ScopedLogCapture log;
    eng::Object& o = scene.CreateObject("Lonely");
    o.AddComponent<ModelAddons>();
    EXPECT_EQ(o.childCount(), 0u);
    EXPECT_TRUE(log->Contains("ModelAddons on Lonely: no parts to choose from; nothing attached"));
}

}  // namespace
