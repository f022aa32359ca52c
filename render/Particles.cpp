/*
 * Rebuilds a particle burst from nothing for a requested age: no particle is stored between calls,
 * so a frame can be worked out on its own. EvaluateBurst seeds a Dice per particle from the
 * burst's seed, the bits of its origin and the particle's index, then turns the numbers drawn into
 * a lifetime, a direction through InCone, a speed and a size. It appends the results as transforms
 * and colours, while ParticleMeshName and BurstIsAdditive tell the caller which mesh and blending
 * go with them.
 */
#include "render/Particles.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

using eng::ParticleBurst;
using eng::Vector3;
using eng::Vector4;

namespace {

constexpr float kTau = 6.28318530718f;

// Scrambles the bits so that neighbouring inputs give unrelated results. Zero maps to zero, which
// is why Dice adds a constant and EvaluateBurst adds one to the index.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

uint32_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Numbers in [0, 1) for one particle.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = Mix(state_ + 0x9e3779b9U);
        // Keeps the top 24 bits, which a float holds exactly; the largest result is 1 - 2^-24, so
        // rounding can't reach 1.
        return float(state_ >> 8) / float(1u << 24);
    }

private:
    uint32_t state_;
};

// A unit vector within `spread` radians of axis.
Vector3 InCone(const Vector3& axis, float spread, float a, float b) {
    const Vector3 w = eng::Normalized(axis);
    // An axis close to vertical would be nearly parallel to +y and leave the cross product without
    // a usable length, so +x takes over.
    const Vector3 helper = std::abs(w.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 u = eng::Normalized(glm::cross(helper, w));
    const Vector3 v = glm::cross(w, u);
    // Even steps in the cosine, not in the angle, spread directions evenly over the cap. With a
    // spread of 180 degrees, a = 0.5 gives cosT = 0, straight sideways.
    const float cosT = 1.0f - a * (1.0f - std::cos(spread));
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = kTau * b;
    return w * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
}

}  // namespace

const std::string& ParticleMeshName(ParticleBurst::Look look) {
    static const std::string names[] = {"FX_Spark", "FX_Confetti", "FX_Glow", "FX_Droplet", "FX_Spark"};
    const size_t i = static_cast<size_t>(look);
    return names[i < std::size(names) ? i : 0];
}

bool BurstIsAdditive(ParticleBurst::Look look) {
    return look == ParticleBurst::Look::Sparkle || look == ParticleBurst::Look::Glare ||
           look == ParticleBurst::Look::Spark;
}

void EvaluateBurst(const ParticleBurst& burst, float age, const Vector3& origin, const eng::Quaternion& rotation,
                   const eng::Quaternion& facing, std::vector<Particle>& out) {
    // Written as a negation so that a NaN age is rejected too.
    if (!(age >= 0.0f) || burst.lifetime <= 0.0f || age > burst.lifetime || burst.count <= 0) return;
    const int count = std::min(burst.count, 400);
    const Vector3 axis = rotation * (glm::length(burst.direction) > 1e-6f ? burst.direction : Vector3(0, 1, 0));
    const float spread = glm::radians(std::clamp(burst.spreadDegrees, 0.0f, 180.0f));
    // Bursts that share a seed still differ when they stand apart; the pattern holds only while
    // the origin keeps exactly the same bits.
    const uint32_t where = Mix(Bits(origin.x) ^ Mix(Bits(origin.y) ^ Mix(Bits(origin.z))));
    const glm::mat4 face = glm::mat4_cast(facing);
    const size_t colours = burst.colors.size();
    for (int i = 0; i < count; ++i) {
        Dice dice(Mix(burst.seed * 0x2545f491U ^ where ^ Mix(uint32_t(i) + 1u)));
        // The order of these draws is part of the look: swapping or inserting one reshuffles the
        // particles of existing bursts.
        const float a = dice.Next(), b = dice.Next(), c = dice.Next(), d = dice.Next(), e = dice.Next(), f = dice.Next();
        const float life = burst.lifetime * (0.7f + 0.3f * d);
        if (age > life) continue;
        const float u = age / life;
        const Vector3 dir = InCone(axis, spread, a, b);
        const float speed = burst.speed * (0.55f + 0.45f * c);
        // Distance factor under drag, the integral of exp(-drag * t): with drag 2 at age 1 it is
        // 0.43 instead of 1. Almost no drag falls back to the plain age, avoiding a division by
        // zero.
        const float travel = burst.drag > 1e-4f ? (1.0f - std::exp(-burst.drag * age)) / burst.drag : age;
        Vector3 p = origin + dir * speed * travel;
        p.y -= 0.5f * burst.gravity * age * age;
        Vector4 color = colours ? burst.colors[static_cast<size_t>(i) % colours] : Vector4(1.0f);
        float size = burst.size * (0.6f + 0.8f * f);
        glm::mat4 turn(1.0f);
        switch (burst.look) {
            case ParticleBurst::Look::Sparkle:
            case ParticleBurst::Look::Spark: {
                // A twinkle that shrinks away, turning in the picture's plane.
                const float twinkle = 0.75f + 0.25f * std::sin(age * 30.0f + kTau * e);
                size *= std::sqrt(1.0f - u) * twinkle;
                turn = face * glm::rotate(glm::mat4(1.0f), kTau * e + age * 4.0f, Vector3(0, 0, 1));
                color.a *= 1.0f - u * u;
                break;
            }
            case ParticleBurst::Look::Glare: {
                size *= 0.7f + 0.8f * u;
                turn = face;
                color.a *= (1.0f - u) * (1.0f - u);
                break;
            }
            case ParticleBurst::Look::Confetti: {
                // Paper fluttering down: turns about its own axis, drifts sideways.
                const Vector3 spinAxis = eng::Normalized(Vector3(e - 0.5f, 0.4f, f - 0.5f));
                turn = glm::rotate(glm::mat4(1.0f), kTau * a + age * (6.0f + 8.0f * e), spinAxis);
                p.x += 0.08f * std::sin(age * 5.0f + kTau * b);
                color.a *= 1.0f - u * u * u;
                break;
            }
            case ParticleBurst::Look::Droplet: {
                size *= 1.0f - 0.5f * u;
                color.a *= 1.0f - u;
                break;
            }
        }
        if (size <= 0.0f || color.a <= 0.01f) continue;
        Particle part;
        part.transform = glm::translate(glm::mat4(1.0f), p) * turn * glm::scale(glm::mat4(1.0f), Vector3(size));
        part.color = color;
        out.push_back(part);
    }
}

}  // namespace render
