/*
 * Turns colliders into world-space shapes and computes contacts, bounds and ray hits on them.
 * WorldShape reduces a sphere or capsule to a segment with a radius, and a box to a centre, three
 * axes and half extents; Collide then picks one of three pair routines by the box flags. They
 * report a signed depth and a normal, and give up once the gap exceeds the caller's limit. ToFrame
 * and FromFrame move a shape between world space and a body's pose, so it can be carried along
 * without rereading the scene.
 */
#include "engine/physics/PhysicsShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Object.h"

namespace eng::physics {

namespace {

constexpr float kTiny = 1e-6f;

const Vector3 kUnit[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};

float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Dot products undo the box's rotation because its axes are orthonormal; FromBox is the inverse.
// For a point, callers subtract the centre first.
Vector3 ToBox(const Shape& b, const Vector3& v) {
    return Vector3(glm::dot(v, b.axis[0]), glm::dot(v, b.axis[1]), glm::dot(v, b.axis[2]));
}

Vector3 FromBox(const Shape& b, const Vector3& v) { return b.axis[0] * v.x + b.axis[1] * v.y + b.axis[2] * v.z; }

// Any unit vector perpendicular to v (up when v is zero).
Vector3 Perpendicular(const Vector3& v) {
    if (glm::dot(v, v) < kTiny) return Vector3(0, 1, 0);
    Vector3 c = glm::cross(v, std::abs(v.y) < 0.9f * glm::length(v) ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
    return glm::normalize(c);
}

// Closest points of segments p1-q1 and p2-q2.
void ClosestOnSegments(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                       Vector3& c2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // Degenerate segments are handled first, because a sphere is a segment of zero length and a or
    // e would then be a zero divisor.
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Closest point of the two endless lines, clamped to the first segment. Nearly
            // parallel lines make denom vanish; s = 0 then serves as a start, since t is solved
            // from it.
            s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the second point, so s has to be solved again for that end of the
            // segment.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

bool RoundRound(const Shape& a, const Shape& b, float maxSep, Contact& out) {
    Vector3 ca, cb;
    ClosestOnSegments(a.p0, a.p1, b.p0, b.p1, ca, cb);
    const Vector3 diff = ca - cb;
    const float dist = glm::length(diff);
    const float depth = a.radius + b.radius - dist;
    if (depth < -maxSep) return false;
    out.depth = depth;
    // Core segments that meet give no direction, so a perpendicular to a's segment is used; for a
    // sphere that is up.
    out.normal = dist > kTiny ? diff / dist : Perpendicular(a.p1 - a.p0);
    // Midway through the overlap: radii 1 and 1 at distance 1.5 give depth 0.5, so the point lies
    // 0.75 from b's segment. When the shapes are apart, it is on b's surface.
    out.point = cb + out.normal * (b.radius - std::max(depth, 0.0f) * 0.5f);
    return true;
}

// Squared distance from p to the box [-h, h].
float OutsideSq(const Vector3& p, const Vector3& h) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float c = std::clamp(p[i], -h[i], h[i]);
        d += (p[i] - c) * (p[i] - c);
    }
    return d;
}

// Round shape a against box b; the normal pushes a out of b.
bool RoundBox(const Shape& a, const Shape& b, float maxSep, Contact& out) {
    // The search runs in the box's frame, where the box is [-h, h] and the segment is la + ld * t
    // for t from 0 to 1.
    const Vector3 la = ToBox(b, a.p0 - b.center);
    const Vector3 ld = ToBox(b, a.p1 - a.p0);
    const Vector3& h = b.half;

    // The squared distance along the segment is convex and quadratic between the points
    // where the segment crosses a face plane: minimise each piece exactly.
    float ts[8];
    // Two ends plus at most two face crossings on each of three axes fill the eight places of ts.
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ld[i]) < 1e-9f) continue;
        for (float side : {-1.0f, 1.0f}) {
            const float t = (side * h[i] - la[i]) / ld[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most 8 values
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
    float bestT = 0.0f;
    float best = OutsideSq(la, h);
    auto consider = [&](float t) {
        const float d = OutsideSq(la + ld * t, h);
        if (d < best) {
            best = d;
            bestT = t;
        }
    };
    consider(1.0f);
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        if (t1 - t0 < 1e-9f) continue;
        // Between neighbouring crossings each coordinate stays on one side of its faces, so the
        // midpoint decides for the whole piece which axes add distance.
        const Vector3 mid = la + ld * (0.5f * (t0 + t1));
        float num = 0.0f, den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float target;
            if (mid[i] > h[i]) {
                target = h[i];
            } else if (mid[i] < -h[i]) {
                target = -h[i];
            } else {
                continue;
            }
            // Setting the derivative of the squared distance over the outside axes to zero gives t
            // = num / den.
            num += ld[i] * (target - la[i]);
            den += ld[i] * ld[i];
        }
        consider(den > 1e-12f ? std::clamp(num / den, t0, t1) : t0);
    }

    const Vector3 q = la + ld * bestT;
    const float dist = std::sqrt(best);
    Vector3 nLocal, pLocal;
    float depth;
    if (dist > 1e-5f) {
        depth = a.radius - dist;
        if (depth < -maxSep) return false;
        const Vector3 qc = glm::clamp(q, -h, h);
        nLocal = (q - qc) / dist;
        pLocal = qc;
    } else {
        // The segment reaches inside the box: shortest way out over the box faces and
        // the planes through the segment and each box edge.
        const Vector3 m = la + ld * 0.5f;
        Vector3 axes[6];
        int na = 0;
        for (int i = 0; i < 3; ++i) axes[na++] = kUnit[i];
        for (int i = 0; i < 3; ++i) {
            const Vector3 c = glm::cross(ld, kUnit[i]);
            const float len = glm::length(c);
            if (len > 1e-4f) axes[na++] = c / len;
        }
        depth = std::numeric_limits<float>::max();
        nLocal = kUnit[1];
        for (int k = 0; k < na; ++k) {
            const Vector3& L = axes[k];
            // Half widths of the box and the segment projected on L. The overlap is their sum plus
            // the radius, less the distance between centres: 1 + 0 + 0.5 - 0.8 = 0.7.
            const float hb = h.x * std::abs(L.x) + h.y * std::abs(L.y) + h.z * std::abs(L.z);
            const float hs = std::abs(glm::dot(ld, L)) * 0.5f;
            const float sd = glm::dot(m, L);
            const float ov = hb + hs + a.radius - std::abs(sd);
            // A later axis must be shallower by more than this margin, so near ties keep the face
            // axes, which are tested first.
            if (ov < depth - 1e-5f) {
                depth = ov;
                nLocal = sd >= 0.0f ? L : -L;
            }
        }
        pLocal = q;
    }
    out.depth = depth;
    out.normal = glm::normalize(FromBox(b, nLocal));
    out.point = b.center + FromBox(b, pLocal);
    return true;
}

bool BoxBox(const Shape& a, const Shape& b, float maxSep, Contact& out) {
    // Separating axis test over the face axes of both boxes and up to nine edge cross products.
    // One axis with a gap wider than maxSep rejects the pair; otherwise the axis with the lowest
    // score gives depth and normal.
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axis[i], b.axis[j]);
            // The small addition overestimates projected extents slightly, so rounding on parallel
            // axes does not show a gap that is not there.
            AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    const Vector3 tW = b.center - a.center;
    float best = std::numeric_limits<float>::max();
    float bestDepth = 0.0f;
    Vector3 bestAxis(0, 1, 0);
    float bestSide = 1.0f;
    // Edge axes win only when clearly shallower: face contacts rest more calmly.
    auto consider = [&](float ov, const Vector3& L, float s, bool edge) -> bool {
        if (ov < -maxSep) return false;
        // An edge overlap of 0.100 scores 0.1051, so it loses to a face overlap of 0.105 although
        // it is shallower; bestDepth still keeps the true value.
        const float score = edge ? ov * 1.05f + 1e-4f : ov;
        if (score < best) {
            best = score;
            bestDepth = ov;
            bestAxis = L;
            bestSide = s;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * AbsR[i][0] + b.half[1] * AbsR[i][1] + b.half[2] * AbsR[i][2];
        const float s = glm::dot(tW, a.axis[i]);
        if (!consider(a.half[i] + rb - std::abs(s), a.axis[i], s, false)) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * AbsR[0][j] + a.half[1] * AbsR[1][j] + a.half[2] * AbsR[2][j];
        const float s = glm::dot(tW, b.axis[j]);
        if (!consider(ra + b.half[j] - std::abs(s), b.axis[j], s, false)) return false;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vector3 L = glm::cross(a.axis[i], b.axis[j]);
            const float len = glm::length(L);
            if (len < 1e-4f) continue;  // parallel edges: covered by the face axes
            L /= len;
            float ra = 0.0f, rb = 0.0f;
            for (int k = 0; k < 3; ++k) {
                ra += a.half[k] * std::abs(glm::dot(a.axis[k], L));
                rb += b.half[k] * std::abs(glm::dot(b.axis[k], L));
            }
            const float s = glm::dot(tW, L);
            if (!consider(ra + rb - std::abs(s), L, s, true)) return false;
        }
    // s > 0: b lies along +L from a, so a is pushed along -L.
    const Vector3 n = bestSide > 0.0f ? -bestAxis : bestAxis;
    // Distance from a's centre to its furthest extent toward b; the contact point is set back from
    // there by half the overlap.
    float reach = 0.0f;
    for (int k = 0; k < 3; ++k) reach += a.half[k] * std::abs(glm::dot(a.axis[k], n));
    out.depth = bestDepth;
    out.normal = n;
    out.point = a.center - n * (reach - std::max(bestDepth, 0.0f) * 0.5f);
    return true;
}

bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
    const Vector3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc > 0.0f && b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // The smaller root is where the ray enters, given a unit d. It is negative when the origin is
    // inside the sphere, which counts as a miss.
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

}  // namespace

Shape WorldShape(const Collider& c) {
    const Object& o = c.object();
    const Vector3 s = glm::abs(o.lossyScale());
    const Quaternion q = o.rotation();
    const Vector3 ctr = o.TransformPoint(c.center);
    Shape out;
    switch (c.shape()) {
        case ColliderShape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            out.box = true;
            out.center = ctr;
            for (int i = 0; i < 3; ++i) out.axis[i] = q * kUnit[i];
            out.half = glm::abs(b.size) * s * 0.5f;
            out.bound = glm::length(out.half);
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sp = static_cast<const SphereCollider&>(c);
            out.p0 = out.p1 = out.center = ctr;
            out.radius = std::abs(sp.radius) * MaxComponent(s);
            out.bound = out.radius;
            break;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int k = std::clamp(cap.direction, 0, 2);
            const Vector3 axisW = q * kUnit[k];
            const float len = std::abs(cap.height) * s[k];
            // Length follows the scale of the capsule's own axis, the radius the larger scale of
            // the other two.
            const float r = std::abs(cap.radius) * std::max(s[(k + 1) % 3], s[(k + 2) % 3]);
            // The caps are part of the height: height 2 and radius 0.5 leave a half segment of
            // 0.5. A capsule shorter than its caps becomes a sphere.
            const float hs = std::max(0.0f, len * 0.5f - r);
            out.center = ctr;
            out.p0 = ctr - axisW * hs;
            out.p1 = ctr + axisW * hs;
            out.radius = r;
            out.bound = hs + r;
            break;
        }
    }
    return out;
}

Shape ToFrame(const Shape& w, const Vector3& p, const Quaternion& q) {
    const Quaternion qi = glm::conjugate(q);
    Shape l = w;
    l.center = qi * (w.center - p);
    for (int i = 0; i < 3; ++i) l.axis[i] = qi * w.axis[i];
    l.p0 = qi * (w.p0 - p);
    l.p1 = qi * (w.p1 - p);
    return l;
}

Shape FromFrame(const Shape& l, const Vector3& p, const Quaternion& q) {
    Shape w = l;
    w.center = p + q * l.center;
    for (int i = 0; i < 3; ++i) w.axis[i] = q * l.axis[i];
    w.p0 = p + q * l.p0;
    w.p1 = p + q * l.p1;
    return w;
}

Bounds ShapeBounds(const Shape& s) {
    Bounds b;
    if (s.box) {
        // Each world axis sums the projections of the box axes: a unit cube turned 45 degrees
        // about y has 0.5 * 0.707 twice, so about 0.707 in x and z.
        const Vector3 ext = glm::abs(s.axis[0]) * s.half.x + glm::abs(s.axis[1]) * s.half.y +
                            glm::abs(s.axis[2]) * s.half.z;
        b.min = s.center - ext;
        b.max = s.center + ext;
    } else {
        b.min = glm::min(s.p0, s.p1) - Vector3(s.radius);
        b.max = glm::max(s.p0, s.p1) + Vector3(s.radius);
    }
    return b;
}

float SmallestHalfExtent(const Shape& s) {
    if (s.box) return std::min(s.half.x, std::min(s.half.y, s.half.z));
    return s.radius;
}

bool Collide(const Shape& a, const Shape& b, float maxSeparation, Contact& out) {
    if (a.box && b.box) return BoxBox(a, b, maxSeparation, out);
    if (!a.box && !b.box) return RoundRound(a, b, maxSeparation, out);
    if (!a.box) return RoundBox(a, b, maxSeparation, out);
    // RoundBox wants the round shape first, so the arguments are swapped and the normal is turned
    // back to push a out of b.
    if (!RoundBox(b, a, maxSeparation, out)) return false;
    out.normal = -out.normal;
    return true;
}

bool RayCast(const Shape& s, const Vector3& o, const Vector3& d, float maxDistance, float& distance,
             Vector3& normal) {
    if (s.box) {
        const Vector3 lo = ToBox(s, o - s.center);
        const Vector3 ld = ToBox(s, d);
        const Vector3& h = s.half;
        if (std::abs(lo.x) <= h.x && std::abs(lo.y) <= h.y && std::abs(lo.z) <= h.z) return false;
        // Slab test: the ray is in the box while it is between both faces on all three axes, so
        // the latest entry must come before the earliest exit. The axis of the latest entry
        // supplies the normal.
        float tmin = -std::numeric_limits<float>::max(), tmax = maxDistance;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(ld[i]) < 1e-9f) {
                if (std::abs(lo[i]) > h[i]) return false;
                continue;
            }
            float t1 = (-h[i] - lo[i]) / ld[i];
            float t2 = (h[i] - lo[i]) / ld[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        if (axis < 0 || tmin < 0.0f) return false;
        distance = tmin;
        normal = s.axis[axis] * (ld[axis] > 0.0f ? -1.0f : 1.0f);
        return true;
    }
    Vector3 c1, c2;
    ClosestOnSegments(o, o, s.p0, s.p1, c1, c2);
    if (glm::length(o - c2) <= s.radius) return false;
    float best = std::numeric_limits<float>::max();
    Vector3 bestN(0.0f);
    float t;
    // A capsule's surface is two end spheres and the side of a cylinder; the nearest entry among
    // the three wins. For a sphere both ends coincide and the cylinder is skipped.
    for (const Vector3& c : {s.p0, s.p1}) {
        if (RaySphere(o, d, c, s.radius, t) && t < best) {
            best = t;
            bestN = glm::normalize(o + d * t - c);
        }
    }
    const Vector3 axisV = s.p1 - s.p0;
    const float len = glm::length(axisV);
    if (len > kTiny) {
        const Vector3 u = axisV / len;
        const Vector3 w = o - s.p0;
        // Removing the parts along the segment leaves a circle test in the plane across it.
        const Vector3 dp = d - u * glm::dot(d, u);
        const Vector3 wp = w - u * glm::dot(w, u);
        const float a = glm::dot(dp, dp);
        if (a > 1e-9f) {
            const float b = 2.0f * glm::dot(dp, wp);
            const float c = glm::dot(wp, wp) - s.radius * s.radius;
            const float disc = b * b - 4.0f * a * c;
            if (disc >= 0.0f) {
                t = (-b - std::sqrt(disc)) / (2.0f * a);
                const float y = glm::dot(w + d * t, u);
                // y is the position along the segment; outside 0 to len the ray meets the endless
                // cylinder where the capsule has no side.
                if (t >= 0.0f && y >= 0.0f && y <= len && t < best) {
                    best = t;
                    bestN = glm::normalize(wp + dp * t);
                }
            }
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    normal = bestN;
    return true;
}

}  // namespace eng::physics
