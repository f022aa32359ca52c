#pragma once
// Colliders: box, sphere and capsule shapes on an object, solid or trigger volumes.
// A collider moves with the nearest enabled Rigidbody on its object or a parent; without
// one it is static. Shapes follow the object's world position, rotation and scale
// (boxes are oriented boxes).
//
// Events (delivered during the physics step, after all bodies have moved, to every
// active and enabled component of the collider's object and, when different, of its
// body's object):
// - OnTriggerEnter / Stay / Exit(other collider) while a trigger overlaps another
//   collider and at least one of them has a body (kinematic is fine);
// - OnCollisionEnter / Stay / Exit(Collision) while a dynamic body's solid collider
//   touches any other solid collider (static, kinematic or dynamic), within a small
//   contact offset, so a body resting on the floor reports Stay every frame.
// Stay is reported once per frame. Exit is also reported at the next physics step when a
// touching collider is disabled, deactivated or its body stops detecting collisions, and
// at once when a physics callback destroys a touching object; an object destroyed at
// another time is gone before the next step and reports no exit.

#include "engine/core/Math.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/scene/Component.h"

namespace eng {

class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

// World-space axis-aligned box.
struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center{0.0f};      // in the object's local space
    float friction = 0.6f;     // combined with the other collider's by average
    float bounciness = 0.0f;   // 0: no bounce; combined by average

    virtual ColliderShape shape() const = 0;
    // The nearest enabled body on this object or a parent, or null (static).
    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const;  // world bounds of the shape now

    ~Collider() override;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;
    friend class PhysicsRegistry;
    PhysicsRegistration registration_;
};

class BoxCollider : public Collider {
public:
    CW_CLONEABLE(BoxCollider)
    Vector3 size{1.0f};  // full edge lengths, local space
    ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
public:
    CW_CLONEABLE(SphereCollider)
    float radius = 0.5f;  // scaled by the largest axis of the world scale
    ColliderShape shape() const override { return ColliderShape::Sphere; }
};

class CapsuleCollider : public Collider {
public:
    CW_CLONEABLE(CapsuleCollider)
    float radius = 0.5f;
    float height = 2.0f;  // end to end, including the caps
    int direction = 1;    // local axis of the capsule: 0 = x, 1 = y, 2 = z
    ColliderShape shape() const override { return ColliderShape::Capsule; }
};

// One touching pair, seen from the receiving side: "other" is the collider touched.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Object* gameObject = nullptr;    // the other collider's object (its tag tells what was hit)
    Rigidbody* rigidbody = nullptr;  // the other collider's body, or null when static
    Vector3 normal{0.0f, 1.0f, 0.0f};  // unit, pointing from the other collider toward this one
    Vector3 point{0.0f};               // approximate contact point, world space
    // This side's body velocity minus the other's at the step's first touch, before the
    // contact took the approach out of it (so a landing reads its falling speed).
    Vector3 relativeVelocity{0.0f};
};

}  // namespace eng
