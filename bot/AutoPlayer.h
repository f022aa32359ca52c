#pragma once
// The autoplay bot: plays a level by itself. It starts the level the way the level-info start
// button does, swipes the needed direction shortly before each turn point, draws the offered
// pose pattern on the pose screen with touches once the model waits at the pose spot
// (PoseDrawer.h), and reports each level as one result (and one summary line).

#include <cstdint>
#include <string>
#include <vector>

#include "bot/ActionTapper.h"
#include "bot/TurnSwiper.h"
#include "bot/PoseDrawer.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/GameController.h"
#include "runway/PlayerController.h"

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
    std::vector<std::string> poses;   // every accepted pose: pattern id and percent ("london_0 93%")
    ActionTally actions;              // jumps, pickups and catchables, as the runner reported them
    double seconds = 0.0;             // simulated time from the start to the end
    int64_t frames = 0;
};

// Starts a run of a level the way the level-info curtain's start button does: level set-up,
// then the level start; where either is not there yet, the runner is prepared and started
// directly (location and level activated, the level's speed, GameStart). False after a log line
// when no run started.
bool StartLevelRun(GameController& gc, PlayerController& runner, GameController::Locations location, int32_t level);

// "autoplay: LONDON level 1 WIN turns=PERFECT,GREAT pose=london_0 93% jumps=2 hits=0 pickups=7 catches=1
//  time=41.53s frames=2492" (one line)
std::string SummaryLine(const AutoPlayResult& result);

class AutoPlayer : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    eng::Ref<PlayerController> runner;
    float swipeLead = 0.095f;  // swipe once the model is this close to the turn point (PERFECT)
    float poseDelay = 0.5f;   // seconds at the pose spot before the bot starts drawing
    // Mistakes on purpose: after the first graded turn of a run the bot swipes no more, so the
    // model misses the next turn and falls.
    bool missATurn = false;

    // Sets the level up and starts its run; false (after a log line) when it cannot start.
    bool StartLevel(GameController::Locations location, int32_t level);
    // Plays the run the game has just started itself (the curtain's start button was tapped);
    // false (after a log line) when no run is going.
    bool WatchStartedRun(GameController::Locations location, int32_t level);
    bool playing() const { return active_; }
    const AutoPlayResult& current() const { return result_; }

    eng::Event<const AutoPlayResult&> onLevelFinished;

    void Update() override;
    void OnDestroy() override;

private:
    void Finish(bool won);
    void Unsubscribe();
    // The turn part: swipes for the turn at hand, timed for its point.
    void Turn(PlayerController& pc);
    // The pose part (PoseDrawer.cpp): draws the offered pattern while the model waits for it,
    // and notes each accepted pose.
    void DrawPose(PlayerController& pc);
    void OnPoseGraded(const PlayerController::PoseGrade& grade);
    // The action part (ActionTapper.cpp): taps for jumps and catches, the tally of outcomes,
    // and whether the turn at hand is one to miss on purpose.
    void DoActions(PlayerController& pc);
    void OnActionOutcome(PlayerController::ActionOutcome outcome);
    bool MissesThisTurn() const;
    // A popup that opens during the run (the "Offline" one of the start-up) is answered as a
    // player does: a tap on its OK (or NO) button, with a finger of its own so the thumb's swipe
    // goes on. True while a popup holds the screen.
    bool AnswerPopup();
    // Subscribes to the runner and resets the result; false when there is no runner.
    bool BeginWatching(GameController::Locations location, int32_t level);

    bool active_ = false;
    bool popupFingerDown_ = false;
    eng::Vector2 popupTapAt_{0.0f};
    double startTime_ = 0.0;
    int64_t startFrame_ = 0;
    BotPoseDrawer poseDrawer_;
    BotActionTapper actionTapper_;
    BotTurnSwiper turnSwiper_;
    AutoPlayResult result_;
    uint64_t endToken_ = 0;    // on the runner's onRunEnded
    uint64_t gradeToken_ = 0;  // on the runner's onTurnGraded
    uint64_t poseToken_ = 0;   // on the runner's onPoseGraded
    uint64_t outcomeToken_ = 0;  // on the runner's onActionOutcome
};

// Plays one level with a bot on the scene (added on first use) and steps the runtime until the
// run ends or maxSeconds of simulated time have passed.
AutoPlayResult PlayLevelWithBot(GameRuntime& rt, const MainScene& scene, GameController::Locations location,
                                int32_t level, double maxSeconds = 300.0);
