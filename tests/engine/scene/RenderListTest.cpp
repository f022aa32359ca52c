// The drawables a scene's RenderList holds: those active and enabled, whatever comes and goes.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

// Compares addresses only and never reads the item, so it may be asked about a component that has
// been destroyed.
template <typename T>
bool Listed(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(RenderList, HoldsWhatIsActiveAndEnabledInItsOwnScene) {
    Scene scene, other;
    Object& a = scene.CreateObject("A");
    auto* mesh = a.AddComponent<MeshRenderer>();
    auto* batch = a.AddComponent<MeshBatch>();
    auto* light = a.AddComponent<Light>();
    // Taken once and read after every change below: the list is kept up to date in place, so the
    // reference must stay good for as long as the scene does.
    const RenderList& list = RenderList::Of(scene);
    EXPECT_TRUE(Listed(list.meshes, mesh));
    EXPECT_TRUE(Listed(list.batches, batch));
    EXPECT_TRUE(Listed(list.lights, light));
    EXPECT_TRUE(RenderList::Of(other).meshes.empty());

    // Each case switches the mesh off and on again, so the next one starts from the same state.
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* name;
        void (*off)(Object&, MeshRenderer&);
        void (*on)(Object&, MeshRenderer&);
    } cases[] = {
        {"disabled", [](Object&, MeshRenderer& m) { m.SetEnabled(false); }, [](Object&, MeshRenderer& m) { m.SetEnabled(true); }},
        {"its object switched off", [](Object& o, MeshRenderer&) { o.SetActive(false); }, [](Object& o, MeshRenderer&) { o.SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.off(a, *mesh);
        EXPECT_FALSE(Listed(list.meshes, mesh));
        c.on(a, *mesh);
        EXPECT_TRUE(Listed(list.meshes, mesh));
        // Joining again must not leave a second entry, or the mesh would be listed twice.
        EXPECT_EQ(std::count(list.meshes.begin(), list.meshes.end(), mesh), 1);
    }
    // Under a parent that is switched off, and back.
    Object& parent = scene.CreateObject("Parent");
    // The child itself stays active throughout; only its parent changes, and that has to reach the
    // list too.
    Object& child = scene.CreateObject("Child", &parent);
    auto* inner = child.AddComponent<MeshRenderer>();
    parent.SetActive(false);
    EXPECT_FALSE(Listed(list.meshes, inner));
    parent.SetActive(true);
    EXPECT_TRUE(Listed(list.meshes, inner));
    // Destroyed: gone, and the others keep their places.
    scene.DestroyImmediate(&a);
    // The mesh is destroyed by now, so its pointer serves only as an address to look for.
    EXPECT_FALSE(Listed(list.meshes, mesh));
    EXPECT_TRUE(Listed(list.meshes, inner));
    EXPECT_TRUE(list.batches.empty());
    EXPECT_TRUE(list.lights.empty());
}

TEST(RenderList, TemplatesStayOutAndTheirCopiesJoin) {
    Scene scene;
    Object& templ = scene.CreateTemplate("Spark");
    templ.AddComponent<MeshRenderer>();
    auto* burst = templ.AddComponent<ParticleBurst>();
    const RenderList& list = RenderList::Of(scene);
    EXPECT_TRUE(list.meshes.empty());
    EXPECT_TRUE(list.bursts.empty());
    // Moves the clock on before the copy is made, so that its start time can be told from zero and
    // from the time the template was made.
    scene.Step();
    scene.Step();
    Object& copy = scene.Instantiate(templ, nullptr);
    ASSERT_EQ(list.meshes.size(), 1u);
    ASSERT_EQ(list.bursts.size(), 1u);
    EXPECT_NE(list.bursts[0], burst);
    EXPECT_EQ(&list.bursts[0]->object(), &copy);
    // A burst starts when it is switched on.
    EXPECT_DOUBLE_EQ(list.bursts[0]->startTime(), scene.time().time);
    scene.Destroy(&copy);
    // Destroy takes effect with the step, unlike DestroyImmediate above.
    scene.Step();
    EXPECT_TRUE(list.meshes.empty());
    EXPECT_TRUE(list.bursts.empty());
}

// Removing a light has to close the gap without reordering. Filling the hole with the last entry
// would give 0, 3, 2 instead of 0, 2, 3.
TEST(RenderList, LightsKeepTheOrderTheyCameIn) {
    Scene scene;
    std::vector<Light*> lights;
    for (int i = 0; i < 4; ++i) lights.push_back(scene.CreateObject("L").AddComponent<Light>());
    lights[1]->SetEnabled(false);
    const RenderList& list = RenderList::Of(scene);
    EXPECT_EQ(list.lights, (std::vector<Light*>{lights[0], lights[2], lights[3]}));
}

// Follows one point through size, turn and place: x = 0.5 doubles to 1, the 90 degree turn takes
// it to z = -1, and adding (1, 2, 3) gives x = 1 and z = 2. Another order of steps would land
// elsewhere. The tolerance is there because the turn is not exact in floats.
TEST(MeshBatch, AddPlacesTurnsAndSizesACopy) {
    MeshBatch batch;
    batch.Add(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 1.0f, 1.0f), Vector4(0.5f), 90.0f);
    ASSERT_EQ(batch.instances.size(), 1u);
    const Matrix4& m = batch.instances[0].transform;
    const Vector3 x = Vector3(m * Vector4(0.5f, 0.0f, 0.0f, 1.0f));  // the copy's +x end, turned to -z
    EXPECT_NEAR(x.x, 1.0f, 1e-5f);
    EXPECT_NEAR(x.z, 2.0f, 1e-5f);
    EXPECT_EQ(batch.instances[0].color, Vector4(0.5f));
}

}  // namespace
