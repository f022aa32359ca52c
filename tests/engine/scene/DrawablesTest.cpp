// What the front end draws, as the scene holds it.

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

// The scene lists every kind the front end draws, active and enabled; copies of templates join.
TEST(Drawables, TemplatesStayOutAndTheirCopiesJoin) {
    Scene scene;
    Object& templ = scene.CreateTemplate("Spark");
    templ.AddComponent<MeshRenderer>();
    templ.AddComponent<MeshBatch>();
    auto* burst = templ.AddComponent<ParticleBurst>();
    EXPECT_TRUE(scene.FindAllOfType<MeshRenderer>().empty());
    EXPECT_TRUE(scene.FindAllOfType<ParticleBurst>().empty());
    scene.Step();
    scene.Step();
    Object& copy = scene.Instantiate(templ, nullptr);
    ASSERT_EQ(scene.FindAllOfType<MeshRenderer>().size(), 1u);
    ASSERT_EQ(scene.FindAllOfType<MeshBatch>().size(), 1u);
    const std::vector<ParticleBurst*> bursts = scene.FindAllOfType<ParticleBurst>();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NE(bursts[0], burst);
    EXPECT_EQ(&bursts[0]->object(), &copy);
    // A burst starts when it is switched on.
    EXPECT_DOUBLE_EQ(bursts[0]->startTime(), scene.time().time);
    scene.Destroy(&copy);
    scene.Step();
    EXPECT_TRUE(scene.FindAllOfType<MeshRenderer>().empty());
    EXPECT_TRUE(scene.FindAllOfType<ParticleBurst>().empty());
}

// The first directional light is the sun: lights keep the order they came in.
TEST(Drawables, LightsKeepTheOrderTheyCameIn) {
    Scene scene;
    std::vector<Light*> lights;
    for (int i = 0; i < 4; ++i) lights.push_back(scene.CreateObject("L").AddComponent<Light>());
    lights[1]->SetEnabled(false);
    EXPECT_EQ(scene.FindAllOfType<Light>(), (std::vector<Light*>{lights[0], lights[2], lights[3]}));
    lights[1]->SetEnabled(true);
    EXPECT_EQ(scene.FindAllOfType<Light>(), lights);
}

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
