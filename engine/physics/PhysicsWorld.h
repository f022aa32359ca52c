#pragma once
// The physics of one scene, a SceneSystem stepped in FramePhase::Physics:
//   Scene scene; PhysicsWorld physics; scene.AddSystem(&physics);
// (keep it alive as long as the scene, or remove it first). Colliders and bodies need no
// wiring: each one enters its scene's physics list when it becomes active and enabled and
// leaves it when it stops being so, and the world steps whatever its scene holds.
//
// One step (one frame): queued moves are applied, the frame time is split into equal
// sub-steps of at most maxSubstep seconds (more when a small body moves fast, so it does
// not pass through thin floors), bodies integrate velocity and gravity (semi-implicit
// Euler) and are pushed out of what they touch along the shortest way, losing the
// velocity into the surface; then contact and trigger callbacks are collected and
// delivered. The same frame times give the same results.

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace eng {

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;  // the collider's object
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float maxSubstep = 1.0f / 120.0f;  // seconds
    int maxSubsteps = 32;              // per frame, whatever the speed of bodies
    float contactOffset = 0.01f;       // solids this close count as touching
    int solverIterations = 4;          // contact passes per sub-step

    void Step(Scene& scene, FramePhase phase) override;
    // One physics step of dt seconds (what Step does with the frame time).
    void Simulate(Scene& scene, float dt);

    // Nearest collider hit by the ray within maxDistance (direction need not be unit).
    // Colliders of bodies that do not detect collisions are never hit.
    static bool Raycast(const Scene& scene, const Vector3& origin, const Vector3& direction, float maxDistance,
                        RaycastHit* hit = nullptr, bool includeTriggers = false);
    // Colliders overlapping the sphere, in the order they became active.
    static std::vector<Collider*> OverlapSphere(const Scene& scene, const Vector3& center, float radius,
                                                bool includeTriggers = false);

    // Colliders on layers a and b (0 to 31) pass through each other and raise no trigger
    // events; by default every pair of layers meets.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool LayersCollide(int a, int b) const;

    // Pairs touching or overlapping after the last step (contacts and triggers).
    size_t touchingPairCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace eng
