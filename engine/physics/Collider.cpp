/*
 * Keeps a collider's registry entry in step with its enabled state, and works out on demand which
 * body moves it and what world box it fills.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/PhysicsShapes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace eng {

// Harmless after OnDisable or OnDestroy: removing an unregistered collider does nothing.
Collider::~Collider() { PhysicsRegistry::Remove(this); }

void Collider::OnEnable() { PhysicsRegistry::Add(this); }
void Collider::OnDisable() { PhysicsRegistry::Remove(this); }
void Collider::OnDestroy() { PhysicsRegistry::Remove(this); }

Rigidbody* Collider::attachedRigidbody() const {
    // The walk starts at the collider's own object; a disabled body is passed over for an enabled
    // one higher up.
    for (const Object* o = gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Rigidbody*>(c.get()); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

Bounds Collider::bounds() const {
    if (!gameObject()) return {};
    return physics::ShapeBounds(physics::WorldShape(*this));
}

}  // namespace eng
