#pragma once
// A camera's backdrop while some object is active (SceneRenderer draws it).

#include <string>

#include "engine/core/Math.h"

namespace render {

// A backdrop for a camera while some object is active (a city while its location is on show):
// a sky graded from the horizon up, far ground below the horizon, and the light to go with it.
struct SkyRule {
    std::string whenActive;  // the rule holds while an object of this name is active
    std::string camera;      // for cameras on objects of this name; empty: every camera that clears colour
    eng::Vector3 zenith{0.3f, 0.4f, 0.6f};
    eng::Vector3 horizon{0.8f};
    eng::Vector3 ground{0.15f};
    eng::Vector3 sunTint{1.0f};  // multiplies the directional light's colour (its intensity still counts)
    float ambient = 0.42f;       // sky light strength
    float hazeStart = 0.0f;      // distance where far things start to fade into the horizon's colour
    float hazeEnd = 0.0f;        // where they have faded most of the way (not above hazeStart: no haze)
};

}  // namespace render
