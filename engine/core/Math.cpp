/*
 * Builds, converts and blends rotations, and offers small vector and scalar helpers. EulerDegrees
 * and ToEulerDegrees must keep the same axis order, or angles no longer survive a round trip.
 * Near-zero lengths are caught before dividing, so those inputs give a fixed result instead of
 * NaN.
 */
#include "engine/core/Math.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return kIdentityRotation;
    Vector3 f = forward / len;
    Vector3 u = up;
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) {
        // forward parallel to up: pick any perpendicular up
        u = std::abs(f.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    }
    // The operand order sets handedness: up (0, 1, 0) and forward (0, 0, 1) give right (1, 0, 0),
    // hence the identity.
    Vector3 r = glm::normalize(glm::cross(u, f));
    Vector3 nu = glm::cross(f, r);
    glm::mat3 m(r, nu, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion EulerDegrees(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(glm::radians(x), Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(glm::radians(y), Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(glm::radians(z), Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    // Inverse of EulerDegrees (y * x * z order).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push sx just past 1, where asin returns NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at ±90 degrees, y and z turn about the same axis, so y takes the whole turn: (90,
        // 30, 10) comes back as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto deg = [](float r) {
        float d = glm::degrees(r);
        if (d < 0) d += 360.0f;
        // -30 becomes 330, but a tiny negative plus 360 rounds to exactly 360 and must wrap to 0.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return Vector3(deg(x), deg(y), deg(z));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping the sign takes the shorter arc.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len < 1e-9f) return target;
    return current + d / len * maxDistance;
}

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    if (len < 1e-5f) return Vector3(0.0f);
    return v / len;
}

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

std::string ToString(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

std::string ToString(const Vector2& v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}

}  // namespace eng
