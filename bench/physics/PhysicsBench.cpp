// One frame of a runway-sized scene: 1,000 objects with components, of which 100 are
// trigger volumes, 40 floor pieces, 300 crowd members, a walking model and 60 broken
// pieces, the rest plain scenery with a per-frame component.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

constexpr float kRunwayLength = 200.0f;

// Walks the model along the runway and brings it back to the start at the far end.
class Walk : public Component {
public:
    void Update() override {
        auto* rb = object().GetComponent<Rigidbody>();
        Vector3 p = object().position();
        if (p.z > kRunwayLength - 2.0f) {
            object().SetPosition(Vector3(0, 1, 1));
            rb->velocity = Vector3(0.0f);
            return;
        }
        rb->MovePosition(p + Vector3(0, 0, 4.0f * time().deltaTime));
    }
};

// Scenery that does a little work every frame.
class Sway : public Component {
public:
    float phase = 0.0f;
    void Update() override { phase += time().deltaTime; }
};

// Counts what the model meets, as the runner would.
class Listener : public Component {
public:
    int triggers = 0, contacts = 0;
    void OnTriggerEnter(Collider&) override { ++triggers; }
    void OnCollisionStay(const Collision&) override { ++contacts; }
};

struct Level {
    Scene scene;
    PhysicsWorld physics;
    int objects = 0;

    Level() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        scene.AddSystem(&physics);
        const float piece = kRunwayLength / 40.0f;
        for (int i = 0; i < 40; ++i) {
            Object& o = Make("Runway" + std::to_string(i), Vector3(0, -0.5f, piece * (static_cast<float>(i) + 0.5f)));
            o.AddComponent<BoxCollider>()->size = Vector3(2, 1, piece);
        }
        const char* tags[] = {"Obstacle", "Pickup", "Water", "FlowerTrigger", "ObstacleTrigger"};
        for (int i = 0; i < 99; ++i) {
            Object& o = Make("Volume" + std::to_string(i), Vector3(0, 0.5f, 2.0f * static_cast<float>(i) + 1.5f));
            o.SetTag(tags[i % 5]);
            auto* box = o.AddComponent<BoxCollider>();
            box->size = Vector3(1.5f, 1, 0.5f);
            box->isTrigger = true;
        }
        Object& out = Make("OutOfBounds", Vector3(0, -10, kRunwayLength * 0.5f));
        out.SetTag("OutOfBounds");
        auto* outBox = out.AddComponent<BoxCollider>();
        outBox->size = Vector3(400, 2, 600);
        outBox->isTrigger = true;
        for (int i = 0; i < 300; ++i) {
            const float side = i % 2 ? 3.0f : -3.0f;
            Object& o = Make("Fan" + std::to_string(i), Vector3(side, 0.9f, 0.66f * static_cast<float>(i / 2)));
            o.SetTag("Audience");
            auto* cap = o.AddComponent<CapsuleCollider>();
            cap->radius = 0.3f;
            cap->height = 1.8f;
        }
        Object& model = Make("Model", Vector3(0, 1, 1));
        auto* rb = model.AddComponent<Rigidbody>();
        rb->freezeRotation = true;
        auto* cap = model.AddComponent<CapsuleCollider>();
        cap->radius = 0.3f;
        cap->height = 1.8f;
        model.AddComponent<Walk>();
        model.AddComponent<Listener>();
        for (int i = 0; i < 60; ++i) {  // six broken obstacles of ten pieces
            Object& o = Make("Bit" + std::to_string(i), Vector3(0.3f * static_cast<float>(i % 5) - 0.6f,
                                                                0.5f + 0.3f * static_cast<float>((i / 5) % 2),
                                                                20.0f + 25.0f * static_cast<float>(i / 10)));
            o.AddComponent<BoxCollider>()->size = Vector3(0.2f, 0.1f, 0.15f);
            auto* b = o.AddComponent<Rigidbody>();
            b->mass = 0.2f;
            b->velocity = Vector3(0, 2, 6);
        }
        while (objects < 1000) {
            Object& o = Make("Prop" + std::to_string(objects), Vector3(8, 0, static_cast<float>(objects % 200)));
            o.AddComponent<Sway>();
        }
    }

    Object& Make(const std::string& name, const Vector3& at) {
        ++objects;
        Object& o = scene.CreateObject(name);
        o.SetPosition(at);
        return o;
    }
};

// The whole frame: per-frame steps, physics with its callbacks, end of frame.
void BM_SceneFrame(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 60; ++i) level.scene.Step();  // pieces land, the model walks
    for (auto _ : state) level.scene.Step();
    state.counters["objects"] = level.objects;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// The physics step alone.
void BM_PhysicsStep(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 60; ++i) level.scene.Step();
    for (auto _ : state) level.physics.Simulate(level.scene, 1.0f / 60.0f);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
