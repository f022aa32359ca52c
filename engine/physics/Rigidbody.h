#pragma once
// A rigid body on an object: the physics world moves the object (and its colliders,
// on itself and its children) by velocity, gravity and forces, and keeps it out of
// other colliders. A kinematic body only goes where MovePosition / MoveRotation put it
// (or where its transform is set) and pushes dynamic bodies out of its way.
//
// The object's transform is the body's pose: setting the object's position between
// steps teleports the body. Forces, impulses and moves are applied at the next physics
// step and then cleared.

#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/scene/Component.h"

namespace eng {

enum class ForceMode {
    Force,           // mass-scaled, applied over the next step (N)
    Acceleration,    // applied over the next step, ignores mass
    Impulse,         // mass-scaled, applied at once (N*s)
    VelocityChange,  // applied at once, ignores mass
};

const char* ToString(ForceMode mode);

class Rigidbody : public Component {
public:
    CW_CLONEABLE(Rigidbody)

    float mass = 1.0f;          // kept above zero
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;  // contacts and angularVelocity never turn the body
    // Off: the body's colliders take part in nothing (no contacts, no triggers), so a
    // dynamic body falls through everything. Touching pairs report their exit.
    bool detectCollisions = true;

    // World units per second. On a kinematic body the world sets it after each step to
    // the movement of that step (zero when it stood still); writing it has no effect.
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};  // radians per second about world axes

    // Queued for the next physics step.
    void AddForce(const Vector3& v, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& v, ForceMode mode = ForceMode::Force);  // unit inertia
    // Kinematic: goes there at the next step. Dynamic: is placed there at the next step,
    // then integrates its velocity and gravity and is resolved against contacts.
    void MovePosition(const Vector3& worldPosition);
    void MoveRotation(const Quaternion& worldRotation);

    Vector3 position() const;     // the object's world position
    Quaternion rotation() const;  // the object's world rotation
    bool isDynamic() const { return !isKinematic; }

    ~Rigidbody() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsRegistry;

    // Pending work, taken by the next step.
    Vector3 force_{0.0f};
    Vector3 acceleration_{0.0f};
    Vector3 impulse_{0.0f};
    Vector3 velocityChange_{0.0f};
    Vector3 torque_{0.0f};
    Vector3 angularAcceleration_{0.0f};
    Vector3 angularImpulse_{0.0f};
    Vector3 angularVelocityChange_{0.0f};
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;

    PhysicsRegistration registration_;
};

}  // namespace eng
