/*
 * Turns gameplay events into points that move score and followers together, and lets the displayed
 * counters climb after them. The event methods pass their tuned amounts to AddScore, which applies
 * the trend bonus, clamps both totals and sets the catch-up rate; Update then advances the
 * displayed values by frame time. StartGame resets the run but keeps the trend match count.
 */
#include "scoring/ScoringController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "ui/GameGUI.h"

namespace {

// Truncates toward zero; values beyond 32 bits (absurd tuning) saturate instead of overflowing.
int32_t TruncateToInt(float value) {
    // NaN fails both range tests below, and casting it to an integer is undefined behaviour.
    if (std::isnan(value)) return 0;
    constexpr float kTwo31 = 2147483648.0f;
    // The largest int32_t has no exact float form, so the upper test compares with 2^31 using >=;
    // -2^31 itself fits and passes through.
    if (value >= kTwo31) return std::numeric_limits<int32_t>::max();
    if (value < -kTwo31) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// One displayed counter toward its target: gains count up at rate, losses show at once.
bool CatchUp(double target, double& shown, double rate, double dt) {
    bool changed = false;
    if (target > shown) {
        // The min prevents overshoot: at rate 20 and dt 0.1, a shown 9 heading for 10 stops at 10,
        // not 11.
        shown = std::min(target, shown + rate * dt);
        changed = true;
    }
    if (target < shown) {
        shown = target;
        changed = true;
    }
    return changed;
}

void MarkHudDirty(const eng::Ref<GameController>& gameCont) {
    // Without a HUD (menus-only scenes, tests) there is nothing to redraw.
    GameController* gc = gameCont.get();
    if (!gc) return;
    if (GameGUI* hud = gc->gameGUI.get()) hud->dirty = true;
}

}  // namespace

void ScoringController::Update() {
    const double dt = static_cast<double>(time().deltaTime);
    bool changed = CatchUp(curScore, displayScore, displayCatchupRate, dt);
    // CatchUp stands left of the || so that followers still advance when the score has already
    // changed.
    changed = CatchUp(curFollowers, displayFollowers, displayCatchupRate, dt) || changed;
    if (changed) MarkHudDirty(gameCont);
}

void ScoringController::StartGame(GameController::GameMode mode, double followers) {
    curFollowers = followers;
    displayFollowers = followers;
    curScore = 0;
    displayScore = 0;
    displayCatchupRate = 0;
    gameMode = mode;
    bonusPctFromTends = bonusPctPerTrendMatch * static_cast<float>(numTrendMatches);
}

void ScoringController::SetNumTrendMatches(int32_t numMatches) {
    numTrendMatches = numMatches;
    bonusPctFromTends = bonusPctPerTrendMatch * static_cast<float>(numMatches);
}

void ScoringController::AddScore(int32_t amount, int32_t /*styleBonus*/) {
    // The bonus only ever scales gains; in 32-bit float so 0.3 x 5 truncates to 1 like the tuning expects.
    const int32_t extra = amount >= 1 ? TruncateToInt(bonusPctFromTends * static_cast<float>(amount)) : 0;
    // Summed in 64 bits because a saturated bonus plus the amount can exceed 32 bits.
    const double total = static_cast<double>(static_cast<int64_t>(amount) + extra);
    curScore += total;
    curFollowers += total;
    // The totals are clamped separately: a -35 hit at score 10 and followers 100 leaves 0 and 65.
    if (curScore < 0) curScore = 0;
    if (curFollowers < 0) curFollowers = 0;
    // Both counters share this rate, taken from the score gap alone: a gap of 30 gives 60 per
    // second, closing in half a second.
    displayCatchupRate = 2.0 * (curScore - displayScore);
    MarkHudDirty(gameCont);
}

void ScoringController::PassedPointNoTurnRequired() { AddScore(scoreWalk, 0); }
void ScoringController::CorrectTurn() { AddScore(scoreTurn, 0); }
void ScoringController::CorrectTurnPerfect() { AddScore(scoreTurnPerfect, 0); }
void ScoringController::CorrectTurnGreat() { AddScore(scoreTurnGreat, 0); }
void ScoringController::CorrectTurnGood() { AddScore(scoreTurnGood, 0); }
void ScoringController::CorrectPose() { AddScore(scorePose, 0); }
void ScoringController::PerfectPose() { AddScore(scorePosePerfect, 0); }
void ScoringController::GreatPose() { AddScore(scorePoseGreat, 0); }
void ScoringController::GoodPose() { AddScore(scorePoseGood, 0); }
void ScoringController::JumpedOverObstacle() { AddScore(scoreJump, 0); }
void ScoringController::HitObstacle() { AddScore(scoreHitObstacle, 0); }
void ScoringController::DidCatch() { AddScore(scoreCatch, 0); }
void ScoringController::BadCatch() { AddScore(scoreBadCatch, 0); }
void ScoringController::MissedCatch() { AddScore(scoreMissedCatch, 0); }
void ScoringController::NoBadCatch() { AddScore(scoreNoBadCatch, 0); }
