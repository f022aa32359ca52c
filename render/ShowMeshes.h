#pragma once
// The named meshes of the runway show, built from primitives on the CPU: props and obstacles
// ("Barrier", "Crate", "Suitcases", "Bouquet", "Coin"), the audience and the press
// ("SpectatorSeatedA".."D", "Photographer", "PhotographerKneeling", "CrowdCutout"), the set
// ("Chair", "Spotlight", "StreetLamp", "Water", "Tiles", "Lawn", "Tree", "Hill", the backdrops'
// emblems "Crown", "Heart", "Apple") and the four
// cities' landmarks ("BigBen", "LondonEye", "TowerBridge", "Shard", "HollywoodSign",
// "PalmTree", "Observatory", "EmpireState", "Chrysler", "Liberty", "Skyscraper",
// "SkyscraperLit", "Eiffel", "ArcDeTriomphe", "LouvrePyramid", "Haussmann").
//
// Each fits the unit box (-0.5 .. 0.5 on every axis, stretched to it), so a renderer's size
// gives it its real proportions; figures face +z and stand on y = -0.5. Parts whose vertex
// colour has alpha 1 take the material colour (a spectator's clothes, a crate's wood), the rest
// keep their own.

#include <string>
#include <string_view>
#include <vector>

#include "render/MeshShapes.h"

namespace render {

// Far: a copy for drawing small on the screen, its round parts with fewer sides and its windows
// fewer and bigger (the same outline and colours; no thinner than the near one).
enum class MeshDetail { Near, Far };

// False for a name that is not one of these.
bool MakeShowMesh(std::string_view name, MeshData& out, MeshDetail detail = MeshDetail::Near);
const std::vector<std::string>& ShowMeshNames();

}  // namespace render
