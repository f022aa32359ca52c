/*
 * Steps a Scene frame by frame and compares the result with literal expectations: callback order,
 * activation, world transforms, lookups, template copies, weak handles and waiting routines. Probe
 * components append "id:callback" to the vector behind g_calls, which belongs to the running
 * test's fixture, so a test reads one flat list and clears it between phases. Every step is fixed
 * at 1/60 s, which lets waiting times be checked as exact frame numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

std::vector<std::string>* g_calls = nullptr;

class Probe : public Component {
public:
    CW_CLONEABLE(Probe)
    explicit Probe(std::string i = "") : id(std::move(i)) {}
    std::string id;
    Ref<Object> target;  // remapped on copy when inside the copied tree
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Without this, the target of a copy would not follow to the copied child, which the
    // Instantiate test checks.
    void RemapRefs(const CloneMap& m) override { m.Remap(target); }
    // Reads id when called, so a test that sets id after AddComponent only sees it in callbacks
    // that run later.
    void Note(const char* what) {
        if (g_calls) g_calls->push_back(id + ":" + what);
    }
};

class Waiter : public Component {
public:
    // -1 stands for "not resumed", as a resumed routine stores a frame count here.
    int resumedFrame = -1;
    Routine WaitAndMark() {
        co_await Wait(1.5);
        resumedFrame = static_cast<int>(time().frameCount);
    }
};

struct SceneFixture : ::testing::Test {
    std::vector<std::string> calls;
    Scene scene;
    SceneFixture() {
        g_calls = &calls;
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
    }
    // The body runs before the members go, and scene goes before calls, so callbacks during the
    // scene's teardown find a null g_calls and note nothing.
    ~SceneFixture() override { g_calls = nullptr; }
};

}  // namespace

TEST_F(SceneFixture, LifecycleOrderWhileRunning) {
    Object& o = scene.CreateObject("A");
    o.AddComponent<Probe>("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    // Awake and OnEnable came from AddComponent itself; Start waits for the first step and comes
    // right before the first Update.
    scene.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
    calls.clear();
    o.SetActive(false);
    scene.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:OnDisable"}));
    calls.clear();
    // Reactivating gives OnEnable but neither Awake nor Start a second time. Destroy leaves the
    // handle valid, and the step that completes the destruction gives no further Update.
    o.SetActive(true);
    scene.Destroy(&o);
    EXPECT_FALSE(Ref<Object>(&o).IsNone());
    scene.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(SceneFixture, LoadingDefersAwakeUntilFinishAndKeepsCreationOrder) {
    scene.BeginLoading();
    auto* p1 = scene.CreateObject("one").AddComponent<Probe>();
    // Setting the id this late works only because loading holds back Awake; otherwise the first
    // note would carry the empty id.
    p1->id = "1";
    Object& two = scene.CreateObject("two");
    auto* p2 = two.AddComponent<Probe>();
    p2->id = "2";
    two.SetActive(false);
    auto* p3 = scene.CreateObject("three").AddComponent<Probe>();
    p3->id = "3";
    EXPECT_TRUE(calls.empty());
    scene.FinishLoading();
    // Every Awake precedes the first OnEnable, so components can rely on each other being awake.
    // The inactive "2" gets neither until it is activated, then both at once.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:Awake", "3:Awake", "1:OnEnable", "3:OnEnable"}));
    calls.clear();
    two.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"2:Awake", "2:OnEnable"}));
}

TEST_F(SceneFixture, ActiveInHierarchyFollowsParents) {
    Object& parent = scene.CreateObject("P");
    Object& child = scene.CreateObject("C", &parent);
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
}

TEST_F(SceneFixture, WorldTransformsComposeThroughParents) {
    Object& parent = scene.CreateObject("P");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(EulerDegrees(0, 90, 0));  // +z now points to +x
    Object& child = scene.CreateObject("C", &parent);
    child.SetLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) turned 90 degrees about y becomes (1, 0, 0); adding the parent's
    // (10, 0, 0) gives (11, 0, 0).
    Vector3 w = child.position();
    EXPECT_NEAR(w.x, 11.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    // SetPosition takes world values, so it has to undo the parent's move and turn for the same
    // numbers to be read back.
    child.SetPosition({10, 5, -2});
    EXPECT_NEAR(child.position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(child.position().z, -2.0f, 1e-5f);
    Vector3 f = child.forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
}

TEST_F(SceneFixture, FindIsDepthFirstObjectBeforeChildrenAndActiveOnly) {
    Object& a = scene.CreateObject("A");
    Object& target1 = scene.CreateObject("X", &a);
    scene.CreateObject("X", &target1);
    Object& b = scene.CreateObject("B");
    scene.CreateObject("X", &b);
    EXPECT_EQ(scene.Find("X"), &target1);
    target1.SetActive(false);
    // Deactivating target1 also hides the X below it, so the search goes on to the one under B.
    EXPECT_EQ(scene.Find("X"), b.GetChild(0));
    EXPECT_EQ(scene.FindIncludingInactive("X"), &target1);
    b.GetChild(0)->SetTag("Obstacle");
    EXPECT_EQ(scene.FindAllWithTag("Obstacle").size(), 1u);
}

TEST_F(SceneFixture, InstantiateCopiesDeepWithComponentsAndRemapsInnerRefs) {
    Object& tmpl = scene.CreateTemplate("Obstacle");
    tmpl.SetTag("Obstacle");
    Object& piece = scene.CreateTemplateChild("Piece", tmpl);
    auto* probe = tmpl.AddComponent<Probe>();
    probe->id = "copy";
    probe->target = Ref<Object>(&piece);
    EXPECT_TRUE(calls.empty());  // templates never run
    EXPECT_EQ(scene.Find("Obstacle"), nullptr);

    Object& parent = scene.CreateObject("Parent");
    Object& copy = scene.Instantiate(tmpl, &parent, {1, 2, 3}, EulerDegrees(0, 45, 0));
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_EQ(copy.tag(), "Obstacle");
    EXPECT_NEAR(copy.position().z, 3.0f, 1e-5f);
    auto* cp = copy.GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, probe);
    EXPECT_EQ(cp->target.get(), copy.GetChild(0));
    // The id is already copied when Awake runs, or the note would lack "copy".
    EXPECT_EQ(calls, (std::vector<std::string>{"copy:Awake", "copy:OnEnable"}));
}

TEST_F(SceneFixture, WeakHandlesReadAsNoneAfterEndOfFrameDestruction) {
    Object& o = scene.CreateObject("Gone");
    Object& child = scene.CreateObject("Child", &o);
    auto* p = child.AddComponent<Probe>();
    Ref<Object> ro(&o), rc(&child);
    Ref<Probe> rp(p);
    scene.Destroy(&o);
    EXPECT_TRUE(ro && rc && rp);  // still there until the end of the frame
    scene.Step();
    EXPECT_TRUE(ro.IsNone());
    EXPECT_TRUE(rc.IsNone());
    EXPECT_TRUE(rp.IsNone());
    EXPECT_EQ(scene.roots().size(), 0u);
}

TEST_F(SceneFixture, RoutineStopsWithItsObjectAndResumesOnRightFrame) {
    Object& o = scene.CreateObject("W");
    auto* w = o.AddComponent<Waiter>();
    scene.Step();  // frame 1
    w->StartRoutine(w->WaitAndMark());
    for (int i = 0; i < 100; ++i) scene.Step();
    // 1.5 s at 1/60 s a step is 90 frames; started after frame 1, the routine resumes in frame 91.
    EXPECT_EQ(w->resumedFrame, 91);  // 90 frames after frame 1

    w->resumedFrame = -1;
    w->StartRoutine(w->WaitAndMark());
    o.SetActive(false);  // deactivating the object stops its routines
    o.SetActive(true);
    // 100 steps are more than the 90 the wait needs, so a routine that survived the deactivation
    // would have set resumedFrame.
    for (int i = 0; i < 100; ++i) scene.Step();
    EXPECT_EQ(w->resumedFrame, -1);
}

TEST_F(SceneFixture, StartRoutineOnInactiveObjectIsRefusedWithError) {
    ScopedLogCapture cap;
    Object& o = scene.CreateObject("Off");
    auto* w = o.AddComponent<Waiter>();
    o.SetActive(false);
    // 0 is the id of no routine, returned when the start is refused.
    EXPECT_EQ(w->StartRoutine(w->WaitAndMark()), 0u);
    EXPECT_TRUE(cap->ContainsPart("is inactive"));
}

TEST_F(SceneFixture, FindFirstOfTypeSkipsInactive) {
    Object& a = scene.CreateObject("a");
    auto* pa = a.AddComponent<Probe>();
    Object& b = scene.CreateObject("b");
    auto* pb = b.AddComponent<Probe>();
    EXPECT_EQ(scene.FindFirstOfType<Probe>(), pa);
    a.SetActive(false);
    EXPECT_EQ(scene.FindFirstOfType<Probe>(), pb);
}
