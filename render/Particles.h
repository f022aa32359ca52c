#pragma once
// The particles of a burst at some age, worked out from the burst's settings alone: every
// particle's path is a function of its index, the burst's seed and where the burst is, so the
// same burst looks the same in every frame that shows it (and in every screenshot of a replay).

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Renderable.h"

namespace render {

struct Particle {
    eng::Matrix4 transform{1.0f};  // unit mesh to world
    eng::Vector4 color{1.0f};      // alpha fades it out
};

// The named mesh a look is drawn with ("FX_Spark", "FX_Confetti", "FX_Glow", "FX_Droplet").
const std::string& ParticleMeshName(eng::ParticleBurst::Look look);
// Glows and sparks add light; confetti and droplets cover what is behind.
bool BurstIsAdditive(eng::ParticleBurst::Look look);

// Appends the particles alive at age seconds (none before 0 or after the lifetime). Flat looks
// turn to face `facing` (the camera's rotation).
void EvaluateBurst(const eng::ParticleBurst& burst, float age, const eng::Vector3& origin, const eng::Quaternion& rotation,
                   const eng::Quaternion& facing, std::vector<Particle>& out);

}  // namespace render
