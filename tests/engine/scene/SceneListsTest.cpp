// The scene steps components from lists it keeps as they are created, enabled, disabled and
// destroyed, and caches world transforms. Both must behave exactly as a walk over every component
// and up every parent would: the same calls in the same order, the same numbers to the bit.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

std::vector<std::string>* g_steps = nullptr;

// Notes its steps; an optional action runs in its first Update.
class Stepper : public Component {
public:
    explicit Stepper(std::string i) : id(std::move(i)) {}
    std::string id;
    std::function<void()> onFirstUpdate;
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (auto f = std::move(onFirstUpdate)) {
            onFirstUpdate = nullptr;
            f();
        }
    }
    void LateUpdate() override { Note("Late"); }
    void Note(const char* what) {
        if (g_steps) g_steps->push_back(id + ":" + what);
    }
};

// Only a late step of its own: still called every frame.
class LateOnly : public Component {
public:
    int late = 0;
    void LateUpdate() override { ++late; }
};

struct ListsFixture : ::testing::Test {
    std::vector<std::string> steps;
    Scene scene;
    ListsFixture() {
        g_steps = &steps;
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
    }
    ~ListsFixture() override { g_steps = nullptr; }
    std::vector<std::string> Frame() {
        steps.clear();
        scene.Step();
        return steps;
    }
};

using Steps = std::vector<std::string>;

}  // namespace

TEST_F(ListsFixture, ChangesDuringAFrameAreSeenWhereAWalkOverEveryComponentWouldSeeThem) {
    Stepper* a = scene.CreateObject("A").AddComponent<Stepper>("a");
    Stepper* b = scene.CreateObject("B").AddComponent<Stepper>("b");
    Object& cObj = scene.CreateObject("C");
    cObj.AddComponent<Stepper>("c");
    Stepper* d = scene.CreateObject("D").AddComponent<Stepper>("d");
    EXPECT_EQ(Frame(), (Steps{"a:Start", "b:Start", "c:Start", "d:Start", "a:Update", "b:Update", "c:Update",
                              "d:Update", "a:Late", "b:Late", "c:Late", "d:Late"}));

    // b disables d (later: skipped at once) and a (earlier: already stepped); a new component
    // made in the frame waits for the next one.
    b->onFirstUpdate = [&] {
        d->SetEnabled(false);
        a->SetEnabled(false);
        scene.CreateObject("E").AddComponent<Stepper>("e");
    };
    EXPECT_EQ(Frame(), (Steps{"a:Update", "b:Update", "c:Update", "b:Late", "c:Late"}));
    EXPECT_EQ(Frame(), (Steps{"e:Start", "b:Update", "c:Update", "e:Update", "b:Late", "c:Late", "e:Late"}));

    // Enabled again: back in creation order, not at the end.
    d->SetEnabled(true);
    a->SetEnabled(true);
    EXPECT_EQ(Frame(), (Steps{"a:Update", "b:Update", "c:Update", "d:Update", "e:Update", "a:Late", "b:Late",
                              "c:Late", "d:Late", "e:Late"}));

    // b destroys c's object at once and re-enables nothing; c is not stepped again.
    b->onFirstUpdate = [&] { scene.DestroyImmediate(&cObj); };
    EXPECT_EQ(Frame(), (Steps{"a:Update", "b:Update", "d:Update", "e:Update", "a:Late", "b:Late", "d:Late",
                              "e:Late"}));

    // A component enabled during Update but never started waits for its Start next frame.
    Stepper* f = scene.CreateObject("F").AddComponent<Stepper>("f");
    f->SetEnabled(false);
    a->onFirstUpdate = [&] { f->SetEnabled(true); };
    EXPECT_EQ(Frame(), (Steps{"a:Update", "b:Update", "d:Update", "e:Update", "a:Late", "b:Late", "d:Late",
                              "e:Late"}));
    EXPECT_EQ(Frame(), (Steps{"f:Start", "a:Update", "b:Update", "d:Update", "e:Update", "f:Update", "a:Late",
                              "b:Late", "d:Late", "e:Late", "f:Late"}));

    // A deactivated parent takes its children's components out; reactivated, they come back.
    Object& parent = scene.CreateObject("P");
    scene.CreateObject("G", &parent).AddComponent<Stepper>("g");
    Frame();
    parent.SetActive(false);
    EXPECT_EQ(Frame(), (Steps{"a:Update", "b:Update", "d:Update", "e:Update", "f:Update", "a:Late", "b:Late",
                              "d:Late", "e:Late", "f:Late"}));
    parent.SetActive(true);
    EXPECT_EQ(Frame().size(), 12u);

    LateOnly* late = scene.CreateObject("L").AddComponent<LateOnly>();
    for (int i = 0; i < 3; ++i) scene.Step();
    EXPECT_EQ(late->late, 3) << "a type without Update keeps its LateUpdate";
}

TEST_F(ListsFixture, FindAllOfTypeOfAListedKindFollowsActivationInCreationOrder) {
    std::vector<Camera*> cams;
    Object& parent = scene.CreateObject("Rig");
    for (int i = 0; i < 4; ++i) {
        Object& o = scene.CreateObject("Cam" + std::to_string(i), i == 3 ? &parent : nullptr);
        cams.push_back(o.AddComponent<Camera>());
    }
    scene.CreateObject("Mesh").AddComponent<MeshRenderer>();
    using Cams = std::vector<Camera*>;
    EXPECT_EQ(scene.FindAllOfType<Camera>(), cams);

    struct Case {
        const char* what;
        std::function<void()> change;
        Cams expected;
        Cams expectedWithInactive;
    };
    Object& tpl = scene.CreateTemplate("CamTemplate");
    Camera* templateCam = tpl.AddComponent<Camera>();
    const std::vector<Case> cases = {
        {"a disabled camera is left out", [&] { cams[1]->SetEnabled(false); }, {cams[0], cams[2], cams[3]}, cams},
        {"so is one under an inactive parent", [&] { parent.SetActive(false); }, {cams[0], cams[2]}, cams},
        {"enabled again, it is back in its place", [&] { cams[1]->SetEnabled(true); }, {cams[0], cams[1], cams[2]},
         cams},
        {"a template's camera never counts", [&] { templateCam->SetEnabled(true); }, {cams[0], cams[1], cams[2]},
         cams},
        {"the parent active again", [&] { parent.SetActive(true); }, cams, cams},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(scene.FindAllOfType<Camera>(), c.expected);
        EXPECT_EQ(scene.FindAllOfType<Camera>(true), c.expectedWithInactive);
        EXPECT_EQ(scene.FindFirstOfType<Camera>(), c.expected.front());
    }
    scene.Destroy(&cams[0]->object());
    EXPECT_EQ(scene.FindAllOfType<Camera>().size(), 4u) << "until the end of the frame";
    scene.Step();
    EXPECT_EQ(scene.FindAllOfType<Camera>(), (Cams{cams[1], cams[2], cams[3]}));
    EXPECT_EQ(scene.FindAllOfType<MeshRenderer>().size(), 1u);

    // While loading, listed components count as soon as they are active and enabled.
    scene.BeginLoading();
    Camera* loaded = scene.CreateObject("Loaded").AddComponent<Camera>();
    EXPECT_EQ(scene.FindAllOfType<Camera>().back(), loaded);
    scene.FinishLoading();
}

namespace {

// World values the long way, as every read once walked the parents.
Vector3 WalkPoint(const Object& o, Vector3 local) {
    Vector3 p = o.localRotation() * (local * o.localScale()) + o.localPosition();
    return o.parent() ? WalkPoint(*o.parent(), p) : p;
}
Vector3 WalkPosition(const Object& o) { return o.parent() ? WalkPoint(*o.parent(), o.localPosition()) : o.localPosition(); }
Quaternion WalkRotation(const Object& o) {
    return o.parent() ? WalkRotation(*o.parent()) * o.localRotation() : o.localRotation();
}
Vector3 WalkScale(const Object& o) { return o.parent() ? WalkScale(*o.parent()) * o.localScale() : o.localScale(); }

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

TEST_F(ListsFixture, CachedWorldTransformsAreTheWalkedOnesToTheBitAfterEveryKindOfMove) {
    Object& root = scene.CreateObject("Root");
    Object& mid = scene.CreateObject("Mid", &root);
    Object& leaf = scene.CreateObject("Leaf", &mid);
    Object& tip = scene.CreateObject("Tip", &leaf);
    Object& other = scene.CreateObject("Other");
    root.SetLocalPosition({1.25f, -3.5f, 7.1f});
    root.SetLocalRotation(EulerDegrees(10, 33, -4));
    root.SetLocalScale({1.5f, 0.75f, 2.0f});
    mid.SetLocalPosition({0.3f, 0.2f, -0.9f});
    mid.SetLocalRotation(EulerDegrees(-20, 5, 71));
    leaf.SetLocalPosition({2.0f, 0.0f, 0.0f});
    tip.SetLocalPosition({0.0f, 0.0f, 0.0f});
    other.SetLocalRotation(EulerDegrees(0, -45, 0));
    const std::vector<Object*> all = {&root, &mid, &leaf, &tip, &other};

    struct Move {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Move> moves = {
        {"nothing yet", [] {}},
        {"the root moves", [&] { root.SetLocalPosition({-4.0f, 2.5f, 0.125f}); }},
        {"a middle object turns", [&] { mid.Rotate({3, 11, -7}); }},
        {"the root scales", [&] { root.SetLocalScale({0.5f, 3.0f, 1.25f}); }},
        {"a leaf is placed in the world", [&] { leaf.SetPosition({9.0f, -1.0f, 4.0f}); }},
        {"a leaf is turned in the world", [&] { leaf.SetRotation(EulerDegrees(15, 80, 2)); }},
        {"moved under another parent, keeping its place", [&] { leaf.SetParent(&other, true); }},
        {"the new parent moves", [&] { other.SetPositionAndRotation({5, 5, 5}, EulerDegrees(0, 90, 30)); }},
        {"back at the root without keeping its place", [&] { leaf.SetParent(nullptr, false); }},
        {"around a point", [&] { tip.RotateAround({1, 1, 1}, {0, 1, 0}, 37.0f); }},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.apply();
        for (int read = 0; read < 2; ++read) {  // the first read fills the cache, the second uses it
            for (const Object* o : all) {
                SCOPED_TRACE(o->name());
                EXPECT_TRUE(SameBits(o->position(), WalkPosition(*o)));
                EXPECT_TRUE(SameBits(o->rotation(), WalkRotation(*o)));
                EXPECT_TRUE(SameBits(o->lossyScale(), WalkScale(*o)));
                EXPECT_TRUE(SameBits(o->TransformPoint(Vector3(0.0f)), WalkPoint(*o, Vector3(0.0f))));
                EXPECT_TRUE(SameBits(o->TransformPoint({0.5f, -2.0f, 1.0f}), WalkPoint(*o, {0.5f, -2.0f, 1.0f})));
            }
        }
    }
}
