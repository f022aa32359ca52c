#include "runway/PlayerController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "game/ClothingCustomData.h"
#include "game/GameController.h"
#include "gesture/GesturePattern.h"
#include "runway/HitObject.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/TemplateLibrary.h"
#include "scoring/AudienceController.h"

namespace {

// A pose pattern from content "gestures/<name>"; none (after an error line) when the level data
// names a pattern the content does not have.
std::shared_ptr<GesturePattern> LoadGesturePattern(const std::string& name) {
    const auto text = eng::Resources::LoadText("gestures", name);
    if (!text) {
        eng::Log::Error(eng::Cat("SetupLevel: no gesture pattern named \"", name, "\"; it is left out"));
        return nullptr;
    }
    return GesturePattern::FromJson(*text, name);
}

// The level record's obstacle kinds, found by name in the scene's template library, in list
// order; names without a template are left out (the library logs them).
std::vector<eng::Ref<eng::Object>> LoadObstacleTemplates(const eng::Scene& scene, const std::vector<std::string>& names) {
    std::vector<eng::Ref<eng::Object>> templates;
    const TemplateLibrary* lib = TemplateLibrary::For(scene);
    if (!lib) {
        eng::Log::Error("SetupLevel: no template library; the level keeps its obstacle templates");
        return templates;
    }
    for (const std::string& name : names)
        if (eng::Object* templ = lib->Find(name)) templates.emplace_back(templ);
    return templates;
}

}  // namespace

void PlayerController::SetupLevel(int32_t location, int32_t level) {
    GameController* gc = gameCont.get();
    if (!gc) {
        eng::Log::Error("SetupLevel: no game controller");
        return;
    }

    // 1-2: only the chosen location, and within it only the chosen level, stay active.
    RunwayPath* left = path.get();
    runwayLocation = eng::Ref<RunwayLocation>();
    for (size_t i = 0; i < gc->locations.size(); ++i) {
        RunwayLocation* loc = gc->locations[i].get();
        if (!loc) continue;
        const bool chosen = static_cast<int32_t>(i) == location;
        loc->object().SetActive(chosen);
        if (chosen) runwayLocation = eng::Ref<RunwayLocation>(loc);
    }
    if (RunwayLocation* loc = runwayLocation.get())
        loc->StartLevel(level);
    else
        eng::Log::Error(eng::Cat("SetupLevel: no runway location ", location));

    // 3: the level's path and crowd are the active ones now.
    path = eng::Ref<RunwayPath>(scene().FindFirstOfType<RunwayPath>());
    audienceCont = eng::Ref<AudienceController>(scene().FindFirstOfType<AudienceController>());
    RunwayPath* p = path.get();
    if (!p) eng::Log::Error(eng::Cat("SetupLevel: location ", location, " has no level ", level));
    // The level left behind keeps its waypoints and crowd, not its obstacles and pickups.
    if (left && left != p) left->ClearLayout();

    // 4: the built-in obstacles that waypoints set off.
    runwayPieceHitObjects.clear();
    if (eng::Object* statics = p ? p->staticObstaclesParent.get() : nullptr) {
        for (const auto& child : statics->children()) {
            HitObject* hit = child ? child->GetComponent<HitObject>() : nullptr;
            if (hit && hit->triggerBeforePoint >= 0) runwayPieceHitObjects.emplace_back(hit);
        }
    }

    // 5-8: the title data's records override the scene where they exist.
    if (!gc->levelData) return;
    const auto& locations = gc->levelData->Locations;
    if (location < 0 || static_cast<size_t>(location) >= locations.size()) return;
    const std::optional<LocationData>& locData = locations[static_cast<size_t>(location)];
    if (!locData) return;

    gesturePatterns.clear();
    for (const std::string& name : locData->Gestures)
        if (auto pattern = LoadGesturePattern(name)) gesturePatterns.push_back(std::move(pattern));

    if (level < 0 || static_cast<size_t>(level) >= locData->Levels.size()) return;
    const std::optional<LevelData>& levData = locData->Levels[static_cast<size_t>(level)];
    if (!levData || !p) return;
    // Without a speed above 0 the model would stand still and the input block never end: such a
    // record counts as absent, so the path keeps its scene values.
    if (!(levData->Speed > 0.0f) || !std::isfinite(levData->Speed)) {
        eng::Log::Warning(eng::Cat("SetupLevel: the level data of ", ToString(static_cast<GameController::Locations>(location)),
                                   " level ", level, " has no usable Speed (", levData->Speed,
                                   "); the level keeps its scene values"));
        return;
    }

    p->locationName = locData->Name;
    p->levelName = levData->Name;
    p->levelDescription = levData->Desc;
    p->levelQuote = levData->Quote;
    p->gameSpeed = levData->Speed;
    p->gameSpeedEaseBack = levData->SpeedEaseBack;
    p->gameSpeedEaseBackMin = levData->SpeedEaseBackMin;
    p->poseTime = levData->PoseTime;
    if (!levData->ObstacleTypes.empty()) {
        auto templates = LoadObstacleTemplates(scene(), levData->ObstacleTypes);
        if (!templates.empty())
            p->obstacleTemplates = std::move(templates);
        else
            eng::Log::Error(eng::Cat("SetupLevel: none of the obstacle types of ", levData->Name,
                                     " has a template; the level keeps its own"));
    }
    p->minObstacles = levData->MinObstacles;
    p->maxObstacles = levData->MaxObstacles;
}

void PlayerController::DoHighHeelsFix(eng::Animator& modelAnimator) {
    const GameController* gc = gameCont.get();
    if (!gc || !gc->catalogContents) {
        eng::Log::Warning("DoHighHeelsFix: catalogContents==null, ABORTING");
        return;
    }
    bool highHeels = false;
    for (const auto& [key, itemId] : gc->playerData.wearing) {
        // An item the catalog does not know contributes nothing.
        const auto item = gc->catalogContents->find(itemId);
        if (item == gc->catalogContents->end()) continue;
        const auto custom = item->second.find("CustomData");
        if (custom == item->second.end() || custom->second.empty()) continue;
        const auto data = ClothingCustomData::CreateFromJSON(custom->second);
        if (data && data->HighHeels > 0.0f) {
            highHeels = true;
            break;
        }
    }
    modelAnimator.SetBool("HighHeels", highHeels);
}
