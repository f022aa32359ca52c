/*
 * Takes the world positions of a path's waypoints and finds how far a point lies from the line
 * through them, ignoring height.
 */
#pragma once
// Plan-view geometry of a built runway, for content checks.

#include <algorithm>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"

inline std::vector<eng::Vector3> Waypoints(const RunwayPath& path) {
    std::vector<eng::Vector3> out;
    for (const auto& p : path.runwayPoints) out.push_back(p->object().position());
    return out;
}

// Horizontal distance from p to the segment a-b.
inline float DistanceToLeg(const eng::Vector3& p, const eng::Vector3& a, const eng::Vector3& b) {
    const eng::Vector2 q(p.x, p.z), s(a.x, a.z), e(b.x, b.z);
    const eng::Vector2 d = e - s;
    // The 1e-6 floor avoids dividing by zero when a and b coincide; t is then 0.
    const float t = std::clamp(glm::dot(q - s, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
    return glm::length(q - (s + d * t));
}

inline float DistanceToRunway(const eng::Vector3& p, const std::vector<eng::Vector3>& points) {
    // With fewer than two points there is no leg and the result stays 1e9.
    float best = 1e9f;
    for (size_t i = 1; i < points.size(); ++i) best = std::min(best, DistanceToLeg(p, points[i - 1], points[i]));
    return best;
}
