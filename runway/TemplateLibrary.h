#pragma once
// The named templates the game copies at run time: obstacle kinds, the pickup, the catchable
// trigger and the effects. One lives in the scene (on the "Templates" object); level files and
// the title data's obstacle names find templates here. Names from outside are checked like
// resource names, so an odd name is simply not found.

#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

class TemplateLibrary : public eng::Component {
public:
    // Names of the built-in templates.
    static constexpr const char* kPickup = "Pickup";
    static constexpr const char* kCatchableTrigger = "FlowerTrigger";
    static constexpr const char* kBarrier = "ObstacleBarrier";
    static constexpr const char* kCrate = "ObstacleCrate";
    static constexpr const char* kSuitcases = "ObstacleSuitcases";
    static constexpr const char* kHitEffect = "FX_Hit";
    static constexpr const char* kPickupEffect = "FX_Pickup";
    static constexpr const char* kExplosionEffect = "FX_Explosion";
    static constexpr const char* kWaterSplashEffect = "FX_WaterSplash";
    static constexpr const char* kSuccessEffect = "FX_Success";
    static constexpr const char* kFailEffect = "FX_Fail";
    static constexpr const char* kPoseEffect = "FX_Pose";
    static constexpr const char* kConfettiEffect = "FX_Confetti";  // the show's cannons
    static constexpr const char* kCatchEffect = "FX_Catch";
    static constexpr const char* kBadCatchEffect = "FX_BadCatch";
    static constexpr const char* kFlowers = "Flowers";  // the good catchable item
    static constexpr const char* kCactus = "Cactus";    // the bad one
    static constexpr const char* kFeedbackText = "FeedbackText";  // floating text with a label "Text"

    // Registers templ (a scene template) under name; a second template of the same name
    // replaces the first with a warning.
    void Add(const std::string& name, eng::Object& templ);
    // The template, or null after a log line (an invalid name or an unknown one).
    eng::Object* Find(std::string_view name) const;
    bool Has(std::string_view name) const;
    size_t Count() const { return templates_.size(); }

    // The library of a scene (the first active one), or null.
    static TemplateLibrary* For(const eng::Scene& scene);
    // Builds the simple obstacles, the pickup, the catchable trigger and items, the floating
    // feedback text and the effects into lib.
    static void AddBuiltIns(eng::Scene& scene, TemplateLibrary& lib);

private:
    std::map<std::string, eng::Ref<eng::Object>, std::less<>> templates_;
};
