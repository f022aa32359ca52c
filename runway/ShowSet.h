#pragma once
// The set a level's runway is shown in: a raised catwalk along the legs (the floor on a dark
// stage, edge lights along both sides), the show floor around it (which catches a model who
// falls off, in view of the camera), the photographers' pit and the backdrop at the far end,
// the stage lights, and water pools where the level has water. Everything is drawn in a few
// mesh batches under one object "Show" of the level; only the show floor has a collider. The
// stands come from AudienceController::BuildStands, on the same show floor. Two confetti cannons
// (ShowCannons) stand beside the pose spot.
//
//   BuildShowSet(scene, levelObject, waypoints, floorWidth, pools, location.show);

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

// How a location dresses its runways: the colours of the set's parts, the show floor's pattern
// and the backdrop's emblem (named meshes of the front end).
struct ShowLook {
    eng::Vector4 carpet{0.96f, 0.95f, 0.97f, 1.0f};  // the catwalk's top
    eng::Vector4 stage{0.16f, 0.14f, 0.2f, 1.0f};    // its sides
    eng::Vector4 lights{1.0f, 0.85f, 0.45f, 1.0f};   // edge lights and bulbs
    eng::Vector4 floor{0.3f, 0.28f, 0.34f, 1.0f};    // the show floor
    std::string floorMesh = "Tiles";
    eng::Vector4 stands{0.22f, 0.2f, 0.28f, 1.0f};   // the stands' risers
    eng::Vector4 seats{0.75f, 0.1f, 0.2f, 1.0f};
    eng::Vector4 backdrop{0.12f, 0.1f, 0.16f, 1.0f};
    eng::Vector4 trim{1.0f, 0.8f, 0.35f, 1.0f};      // the backdrop's frame and emblem
    std::string emblem = "Star";
};

// A water pool on the runway: the middle of its surface and its extent.
struct WaterPool {
    eng::Vector3 center{0.0f};
    eng::Vector3 size{1.0f};
};

namespace show_set {
// The show floor's top, below the runway's (a model who steps off falls this far).
inline constexpr float kFloorDrop = 1.6f;
// Tag of the parent of the photographers' flash glares (CameraFlashController lights one at each flash).
inline constexpr const char* kFlashTag = "FlashGlare";
}  // namespace show_set

// The two confetti cannons beside the pose spot. Fire plays their "Cannon_Fire" clip after a
// delay; the clip's event "PlayParticle" makes each cannon's EventScript shoot its confetti.
class ShowCannons : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> cannons;

    void Fire(float delaySeconds);

private:
    eng::Routine FireRoutine(float delaySeconds);
};

// Builds the object "Show" under the level object. waypoints are the runway's, in walking order;
// confetti is the cannons' effect template (none: the cannons shoot nothing).
eng::Object& BuildShowSet(eng::Scene& scene, eng::Object& level, const std::vector<eng::Vector3>& waypoints,
                          float floorWidth, const std::vector<WaterPool>& pools, const ShowLook& look,
                          eng::Object* confetti = nullptr);
