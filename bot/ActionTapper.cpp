/*
 * Decides, frame by frame, whether the bot touches the screen to jump or to catch, and counts what
 * comes of it. DoActions hands the input and frame time to Update, which gives up early in states
 * where a tap has no use, then either answers an offered item or measures the gap to the nearest
 * obstacle. Outcomes return through OnActionOutcome into the tally. Tap and Update share a
 * countdown that keeps taps apart, and Reset must clear it and the tally before each run.
 */
#include "bot/ActionTapper.h"

#include "bot/AutoPlayer.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "game/GameController.h"
#include "runway/CatchableController.h"
#include "runway/HitObject.h"
#include "runway/RunwayPath.h"

namespace {

// Gap along the heading from the capsule's front to the box, and whether the box lies across
// the model's line; false when the heading has no axis.
bool GapAlong(SwipeDirection heading, const eng::Vector3& at, float radius, const eng::Bounds& box, float& gap) {
    // Up is +z and Right is +x. Heading Up at z 10 with radius 0.3, a box starting at z 12 gives
    // 12 - 10.3 = 1.7; the gap turns negative once the capsule's front is past the near face.
    switch (heading) {
        case SwipeDirection::Up:
        case SwipeDirection::Down:
            if (at.x + radius < box.min.x || at.x - radius > box.max.x) return false;
            gap = heading == SwipeDirection::Up ? box.min.z - (at.z + radius) : (at.z - radius) - box.max.z;
            return true;
        case SwipeDirection::Right:
        case SwipeDirection::Left:
            if (at.z + radius < box.min.z || at.z - radius > box.max.z) return false;
            gap = heading == SwipeDirection::Right ? box.min.x - (at.x + radius) : (at.x - radius) - box.max.x;
            return true;
        case SwipeDirection::None: break;
    }
    return false;
}

}  // namespace

float BotActionTapper::GapToNextObstacle(const PlayerController& runner) {
    const RunwayPath* path = runner.path.get();
    if (!path) return -1.0f;
    const SwipeDirection heading = runner.GetPreviousSwipeDirectionNeeded();
    const eng::Vector3 at = runner.object().position();
    const float radius = runner.playerColl ? runner.playerColl->radius : 0.3f;
    float best = -1.0f;
    for (const eng::Object* parent : {path->obstaclesParent.get(), path->staticObstaclesParent.get()}) {
        if (!parent) continue;
        for (const auto& child : parent->children()) {
            if (!child->activeInHierarchy()) continue;
            const HitObject* hit = child->GetComponent<HitObject>();
            const eng::Collider* trigger = hit ? hit->obstCol.get() : nullptr;
            if (!hit || !hit->isAlive || !trigger || !trigger->isActiveAndEnabled()) continue;
            float gap = 0.0f;
            // A negative gap means the obstacle has been reached or passed, so it must not hide
            // the next one: gaps of -0.5, 4 and 2.5 give 2.5.
            if (!GapAlong(heading, at, radius, trigger->bounds(), gap) || gap < 0.0f) continue;
            if (best < 0.0f || gap < best) best = gap;
        }
    }
    return best;
}

void BotActionTapper::Update(PlayerController& runner, eng::Input& input, float deltaTime) {
    // With a latency of 2, Tap sets this to 3, so the next three calls only count down and the
    // fourth may tap again. It counts calls, so it stands still while AutoPlayer is busy with a
    // swipe.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    const GameController* gc = runner.gameCont.get();
    if (!gc || !runner.playing || gc->IsTutorialLondon0()) return;
    if (runner.walkingToPose || runner.waitingForPose || runner.doingPoseAnim || runner.didNecessarySwipe ||
        runner.moveStraight)
        return;
    const float latency = static_cast<float>(tapLatencyFrames) * deltaTime;
    // A tap sent now lands after the latency, so it may go out slightly before the runner listens
    // again: at 60 frames a second, with 0.03 s left but not with 0.05 s.
    if (runner.ignoringInput > latency) return;

    // While an item is offered a tap is a catch: flowers at once, a cactus never.
    if (runner.canCatchNow) {
        const CatchableController* items = gc->catchCont.get();
        if (items && items->catchable && !items->badCatchable && !items->doingCatch) Tap(input);
        return;
    }

    const float gap = GapToNextObstacle(runner);
    if (gap < 0.0f || !runner.isGrounded) return;
    const float walk = runner.speed * gc->gameSpeed;
    const float air = walk + runner.jumpHoriz;
    // Take off no earlier than one frame's walk before the trigger, so the model reaches it
    // rising, early enough to be past it before coming down.
    const float takeOffGap = gap - walk * latency;
    // With walk 4, jumpHoriz 1, frames of 0.02 s and the default settings, the latency uses up
    // 0.16 and the right side is 0.08 + 0.1, so the tap goes out once gap is 0.34 or less. There
    // is no lower limit: an obstacle noticed late still gets its jump.
    if (takeOffGap <= walk * deltaTime + air * entryAfterTakeOff) Tap(input);
}

void BotActionTapper::Tap(eng::Input& input) {
    const eng::Vector2 at(input.screenSize().x * 0.5f, input.screenSize().y * 0.4f);
    input.InjectTouch(fingerId, eng::TouchPhase::Began, at);
    input.InjectTouch(fingerId, eng::TouchPhase::Ended, at);
    waitFrames_ = tapLatencyFrames + 1;
}

void BotActionTapper::Count(PlayerController::ActionOutcome outcome) {
    using O = PlayerController::ActionOutcome;
    switch (outcome) {
        case O::JumpCleared: ++tally_.jumpsCleared; break;
        case O::ObstacleHit: ++tally_.obstaclesHit; break;
        case O::PickupTaken: ++tally_.pickups; break;
        case O::GoodCatch: ++tally_.catches; break;
        case O::BadCatch: ++tally_.badCatches; break;
        case O::CactusLeftAlone: ++tally_.cactusesLeft; break;
        case O::MissedCatch: ++tally_.missedCatches; break;
        case O::Fell: ++tally_.falls; break;
    }
}

void BotActionTapper::Reset() {
    waitFrames_ = 0;
    tally_ = ActionTally();
}

// ------------------------------------------------------------------ the bot's action part

void AutoPlayer::DoActions(PlayerController& pc) {
    if (eng::Input* input = eng::Input::For(scene())) actionTapper_.Update(pc, *input, time().deltaTime);
}

void AutoPlayer::OnActionOutcome(PlayerController::ActionOutcome outcome) {
    actionTapper_.Count(outcome);
    // Copied after every outcome, so a run cut off by the time limit still reports its counts.
    result_.actions = actionTapper_.tally();
}

// False until the first grade arrives, so the first turn is still swiped; after that Turn holds
// back its swipes.
bool AutoPlayer::MissesThisTurn() const { return missATurn && !result_.grades.empty(); }
