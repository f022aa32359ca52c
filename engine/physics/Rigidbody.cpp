/*
 * Queues forces, torques and moves on the body for the physics step to consume, and enters or
 * removes the body in the physics registry as it is enabled, disabled or destroyed.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsRegistry.h"
#include "engine/scene/Object.h"

namespace eng {

const char* ToString(ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: return "Force";
        case ForceMode::Acceleration: return "Acceleration";
        case ForceMode::Impulse: return "Impulse";
        case ForceMode::VelocityChange: return "VelocityChange";
    }
    // Reached only when mode holds a value outside the four enumerators.
    return "Force";
}

// Can follow OnDisable or OnDestroy, so Remove has to accept a body that was already removed.
Rigidbody::~Rigidbody() { PhysicsRegistry::Remove(this); }

void Rigidbody::OnEnable() { PhysicsRegistry::Add(this); }
void Rigidbody::OnDisable() { PhysicsRegistry::Remove(this); }
void Rigidbody::OnDestroy() { PhysicsRegistry::Remove(this); }

// Calls add up per mode: Impulse pushes of 2 and 3 along x leave 5 in impulse_. The sums stay
// separate because mass and step time apply differently to each.
void Rigidbody::AddForce(const Vector3& v, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: force_ += v; break;
        case ForceMode::Acceleration: acceleration_ += v; break;
        case ForceMode::Impulse: impulse_ += v; break;
        case ForceMode::VelocityChange: velocityChange_ += v; break;
    }
}

void Rigidbody::AddTorque(const Vector3& v, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += v; break;
        case ForceMode::Acceleration: angularAcceleration_ += v; break;
        case ForceMode::Impulse: angularImpulse_ += v; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += v; break;
    }
}

// Overwrites instead of adding, so the last call before a step wins.
void Rigidbody::MovePosition(const Vector3& worldPosition) { movePosition_ = worldPosition; }
void Rigidbody::MoveRotation(const Quaternion& worldRotation) { moveRotation_ = worldRotation; }

// Without an object this gives the world origin, which callers cannot tell from a real position
// there.
Vector3 Rigidbody::position() const { return gameObject() ? gameObject()->position() : Vector3(0.0f); }
Quaternion Rigidbody::rotation() const { return gameObject() ? gameObject()->rotation() : kIdentityRotation; }

}  // namespace eng
