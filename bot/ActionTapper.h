#pragma once
// The bot's taps during a run, through the real input path (a finger down and up at the
// screen's centre): a jump just before each live obstacle ahead, timed so the model reaches the
// obstacle's trigger while still rising (which the runner lets through); flowers caught as soon
// as they are offered; a cactus left alone. It also keeps the tally of what the runner reports.

#include "runway/PlayerController.h"

namespace eng {
class Input;
}  // namespace eng

// What the runway came to in one run, from the runner's reports.
struct ActionTally {
    int jumpsCleared = 0;
    int obstaclesHit = 0;
    int pickups = 0;
    int catches = 0;        // flowers caught
    int badCatches = 0;     // cactuses caught
    int cactusesLeft = 0;   // cactuses let go
    int missedCatches = 0;  // flowers let go
    int falls = 0;
};

class BotActionTapper {
public:
    int fingerId = 1;
    // A tap injected now reaches the runner this many frames later (began, then ended).
    int tapLatencyFrames = 2;
    // Seconds into the jump at which the model should reach the obstacle's trigger.
    float entryAfterTakeOff = 0.02f;

    // Called once per frame of a watched run; injects at most one tap.
    void Update(PlayerController& runner, eng::Input& input, float deltaTime);
    void Count(PlayerController::ActionOutcome outcome);
    void Reset();
    const ActionTally& tally() const { return tally_; }

private:
    // Distance the model still walks before its capsule touches the trigger of the nearest live
    // obstacle ahead on its line; negative when there is none.
    static float GapToNextObstacle(const PlayerController& runner);
    void Tap(eng::Input& input);

    int waitFrames_ = 0;  // until the last tap has reached the runner
    ActionTally tally_;
};
