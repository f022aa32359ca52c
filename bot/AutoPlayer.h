#pragma once
// The autoplay bot: plays a level by itself. It starts the level the way the level-info start
// button does, swipes the needed direction shortly before each turn point, lets the pose
// succeed once the model waits at the pose spot, and reports each level as one result (and one
// summary line). This first version acts on the runner directly; it takes no touches.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/GameController.h"

class GameRuntime;
class PlayerController;
struct MainScene;

struct AutoPlayResult {
    GameController::Locations location = GameController::Locations::LONDON;
    int32_t level = 0;
    bool started = false;   // the level could be started at all
    bool finished = false;  // the run ended (won or lost) before the time limit
    bool won = false;
    std::string reasonForLoss;        // the runner's, when lost
    std::vector<std::string> grades;  // every graded turn, in order
    double seconds = 0.0;             // simulated time from the start to the end
    int64_t frames = 0;
};

// Starts a run of a level the way the level-info curtain's start button does: level set-up,
// then the level start; where either is not there yet, the runner is prepared and started
// directly (location and level activated, the level's speed, GameStart). False after a log line
// when no run started.
bool StartLevelRun(GameController& gc, PlayerController& runner, GameController::Locations location, int32_t level);

// "autoplay: LONDON level 0 WIN turns=PERFECT,GREAT time=41.53s frames=2492"
std::string SummaryLine(const AutoPlayResult& result);

class AutoPlayer : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    eng::Ref<PlayerController> runner;
    float swipeLead = 0.095f;  // swipe once the model is this close to the turn point (PERFECT)
    float poseDelay = 0.5f;   // seconds at the pose spot before the pose succeeds

    // Sets the level up and starts its run; false (after a log line) when it cannot start.
    bool StartLevel(GameController::Locations location, int32_t level);
    bool playing() const { return active_; }
    const AutoPlayResult& current() const { return result_; }

    eng::Event<const AutoPlayResult&> onLevelFinished;

    void Update() override;
    void OnDestroy() override;

private:
    void Finish(bool won);
    void Unsubscribe();

    bool active_ = false;
    double startTime_ = 0.0;
    int64_t startFrame_ = 0;
    float poseWait_ = 0.0f;
    AutoPlayResult result_;
    uint64_t endToken_ = 0;    // on the runner's onRunEnded
    uint64_t gradeToken_ = 0;  // on the runner's onTurnGraded
};

// Plays one level with a bot on the scene (added on first use) and steps the runtime until the
// run ends or maxSeconds of simulated time have passed.
AutoPlayResult PlayLevelWithBot(GameRuntime& rt, const MainScene& scene, GameController::Locations location,
                                int32_t level, double maxSeconds = 300.0);
