#pragma once
// World-space shapes and the geometry between them: contacts, ray hits, bounds.
// Spheres are capsules whose segment has no length, so every pair is one of
// round-round, round-box or box-box.

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace eng::physics {

struct Shape {
    bool box = false;
    // box
    Vector3 center{0.0f};
    Vector3 axis[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    Vector3 half{0.5f};
    // sphere / capsule: segment p0-p1 swept by radius
    Vector3 p0{0.0f}, p1{0.0f};
    float radius = 0.0f;
    // Radius of a sphere about center holding the whole shape (for quick rejection).
    float bound = 0.0f;
};

// The collider's shape where its object stands now.
Shape WorldShape(const Collider& c);
// Shape expressed in, or brought back from, the frame of a pose (position p, rotation q).
Shape ToFrame(const Shape& world, const Vector3& p, const Quaternion& q);
Shape FromFrame(const Shape& local, const Vector3& p, const Quaternion& q);
Bounds ShapeBounds(const Shape& s);
float SmallestHalfExtent(const Shape& s);

struct Contact {
    float depth = 0.0f;     // > 0: overlapping by that much; < 0: apart by that much
    Vector3 normal{0, 1, 0};  // unit, pushes a out of b
    Vector3 point{0.0f};
};
// True when a and b overlap or are at most maxSeparation apart (then out is filled).
bool Collide(const Shape& a, const Shape& b, float maxSeparation, Contact& out);

// Ray from origin along unit dir; colliders containing the origin are not hit.
bool RayCast(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
             Vector3& normal);

}  // namespace eng::physics
