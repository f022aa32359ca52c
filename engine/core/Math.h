#pragma once
// Vector and rotation types of the engine (GLM), with the few helpers the game needs.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace eng {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline const Quaternion kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation that looks along forward (+z is forward, +y up); identity for a zero vector.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game order).
Quaternion EulerDegrees(float x, float y, float z);
Vector3 ToEulerDegrees(const Quaternion& q);
// Spherical interpolation with t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Moves current toward target by at most maxDistance.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
// Normalised vector, or zero for a (near) zero vector.
Vector3 Normalized(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float Clamp(float v, float lo, float hi);
float Clamp01(float v);

// "(x, y, z)" with two decimals.
std::string ToString(const Vector3& v);
std::string ToString(const Vector2& v);

}  // namespace eng
