#pragma once
// The colliders and bodies of each scene that are active and enabled, in the order they
// became so. Components enter and leave it themselves; the world reads it every step.
// Scenes on different threads may register at the same time; one scene's list is only
// touched by its own thread.

#include <vector>

namespace eng {

class Collider;
class Rigidbody;
class Scene;

class PhysicsRegistry {
public:
    static void Add(Collider* c);
    static void Remove(Collider* c);
    static void Add(Rigidbody* b);
    static void Remove(Rigidbody* b);
    // Copies the scene's live lists (nothing registered: both empty).
    static void Snapshot(const Scene* scene, std::vector<Collider*>& colliders, std::vector<Rigidbody*>& bodies);
};

}  // namespace eng
