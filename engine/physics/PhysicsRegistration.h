#pragma once
// Where a collider or body stands in its scene's physics list while it is active and
// enabled. Not copied with templates: a copy registers when it is enabled itself.

#include <cstddef>

namespace eng {

class Scene;

struct PhysicsRegistration {
    PhysicsRegistration() = default;
    PhysicsRegistration(const PhysicsRegistration&) {}
    PhysicsRegistration& operator=(const PhysicsRegistration&) { return *this; }

    const Scene* scene = nullptr;  // null: not registered
    size_t slot = 0;
};

}  // namespace eng
