#pragma once
// The item offered once per trip: flowers to catch or a cactus to leave alone. Chooses where it
// is shown and whether it is good or bad, runs the catch window and flies a caught item to the
// model. The item is a copy of flowersTemplate or cactusTemplate (a trigger tagged "Catchable"
// and a clip player with "Catchable_Loop"), child of this object.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Object;
}  // namespace eng

class GameController;

class CatchableController : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> emitters;  // every "FeedbackEmitter", found at each spawn
    eng::Ref<GameController> gameCont;
    eng::Ref<eng::Object> ps_Catch;     // effect template
    eng::Ref<eng::Object> ps_BadCatch;  // effect template
    float maxDeltaX = 0.5f;  // fraction of the screen width from the centre
    float maxDeltaY = 0.5f;  // fraction of the screen height from the centre
    float movingSpeed = 2.0f;  // world units per frame at game speed 1
    eng::Ref<eng::Object> flowersTemplate;
    eng::Ref<eng::Object> cactusTemplate;
    int32_t chanceForBad = 50;
    eng::Ref<eng::Object> catchable;  // the item shown, or none
    bool catchableSpawned = false;
    bool badCatchable = false;
    bool doingCatch = false;
    float baseTimeToCatch = 2.0f;  // seconds at game speed 1
    float elapsedTime = 0.0f;

    // --- Catchables (CatchableController.cpp) ---
    void Update() override;
    bool SpawnCatchable();
    bool DoCatch();
    void DidCatch();
    void OnTimeElapsed();
    void RemoveCatchable();
};
