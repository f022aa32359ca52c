#pragma once
// The four cities' looks: the colours of their skies (the runway's backdrop and the light
// on it) and the pictures the level-info curtain shows, painted as sprites:
//   "BG_Location_<City>"  the city's skyline at its time of day (London, LosAngeles,
//                         NewYork, Paris; letter case and underscores in the city do not
//                         matter);
//   "BG_<City>_<NN>"      a level's stage curtain: light velvet folds, tinted by the image
//                         that shows it, with the city's motif woven in.
// Other "BG_" names are unknown sprites.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "render/SkyRule.h"

namespace render {

class SpriteRegistry;

enum class City { London, LosAngeles, NewYork, Paris };

struct CityLook {
    eng::Vector3 zenith;   // sky overhead
    eng::Vector3 horizon;  // sky at the horizon
    eng::Vector3 ground;   // far ground below the horizon
    eng::Vector3 sunTint;  // multiplies the directional light's colour
    float ambient = 0.42f; // sky light strength
};

const CityLook& LookOf(City city);
// "London", "los_angeles", "NEWYORK" ...; nullopt for anything else.
std::optional<City> CityNamed(std::string_view name);

void PaintCityBackdrop(City city, int width, int height, uint8_t* rgba);
void PaintCurtain(City city, int level, int width, int height, uint8_t* rgba);

void RegisterBackdropSprites(SpriteRegistry& registry);

// The runway camera's sky in each city: the game names its location objects "LONDON",
// "LOSANGELES", "NEWYORK" and "PARIS" (only the one being played is active) and its runway
// camera "Main Camera".
std::vector<SkyRule> CitySkies();

}  // namespace render
