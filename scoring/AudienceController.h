#pragma once
// Fills the stands with randomly chosen and coloured spectators and puts them, and the other
// "Restorable" objects, back in place when a level starts.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Renderable.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

class AudienceController : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> crowd;  // spectator templates; set in the scene
    std::vector<eng::Material> crowdMat;       // set in the scene
    std::vector<eng::Ref<eng::Object>> crowdPos;      // "AudiencePoint" seats
    std::vector<eng::Ref<eng::Object>> crowdObjects;  // "Audience" spectators
    std::vector<eng::Ref<eng::Object>> restorableObjects;  // "Restorable" objects
    eng::Ref<eng::Object> crowdP;      // the spectator last created
    eng::Ref<eng::Object> randCrowd;   // the template last chosen
    eng::Material randMat;             // the material last chosen
    eng::Material defaultMat;          // no operation uses it
    std::vector<eng::Ref<eng::Object>> nList;  // filled by the tag search

    // --- Feedback and crowd effects (AudienceController.cpp) ---
    void Awake() override;  // seats the crowd
    void RestoreAudience();
    // Adds this object's descendants tagged tag to nList, depth first.
    void FindObjectwithTag(const std::string& tag);

    // --- Scene content: stands of spectators along a runway ---
    struct CrowdLook {
        std::vector<eng::Ref<eng::Object>> crowd;  // spectator templates (tag "Audience")
        std::vector<eng::Material> crowdMat;
    };
    // How the stands look: where they stand and their colours.
    struct StandLook {
        float floorY = -1.6f;  // the show floor the stands are built on
        eng::Vector4 risers{0.22f, 0.2f, 0.28f, 1.0f};
        eng::Vector4 seats{0.75f, 0.1f, 0.2f, 1.0f};
    };
    // Seated spectator templates and their clothes' colours, shared by every level's stands.
    static CrowdLook BuildCrowdLook(eng::Scene& scene);
    // An "Audience" object under parent: tiered rows of chairs beside every leg of the waypoint
    // chain, facing it and clear of every leg, each chair with its seat ("AudiencePoint") where a
    // spectator sits, and a standing crowd behind the last row.
    static AudienceController& BuildStands(eng::Scene& scene, eng::Object& parent,
                                           const std::vector<eng::Vector3>& waypoints, const CrowdLook& look,
                                           const StandLook& stand);

private:
    void Collect(eng::Object& under, const std::string& tag);
};
