#pragma once
// Score and followers of the current run: turns each gameplay event into points, adds the
// fashion-trend bonus to positive awards and drives the HUD's counting-up display.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/GameController.h"

class ScoringController : public eng::Component {
public:
    eng::Ref<GameController> gameCont;
    GameController::GameMode gameMode = GameController::GameMode::TRAINING;  // 0 until StartGame
    double curScore = 0;      // never below 0
    double curFollowers = 0;  // never below 0
    double displayScore = 0;
    double displayFollowers = 0;
    double displayCatchupRate = 0;  // units per second
    int32_t scoreWalk = 5;
    int32_t scoreTurn = 10;
    int32_t scoreTurnPerfect = 30;
    int32_t scoreTurnGreat = 20;
    int32_t scoreTurnGood = 10;
    int32_t scorePose = 50;
    int32_t scorePosePerfect = 60;
    int32_t scorePoseGreat = 40;
    int32_t scorePoseGood = 30;
    int32_t scoreJump = 35;
    int32_t scoreHitObstacle = -35;
    int32_t scoreCatch = 50;
    int32_t scoreBadCatch = -35;
    int32_t scoreMissedCatch = -20;
    int32_t scoreNoBadCatch = 35;
    float styleBonusCatchables = 0;
    float styleBonusTurns = 0;
    float styleBonusJumps = 0;
    float styleBonusPoses = 0;
    int32_t numTrendMatches = 0;
    float bonusPctPerTrendMatch = 0.1f;  // 0.1 = 10 %
    float bonusPctFromTends = 0;         // bonusPctPerTrendMatch x numTrendMatches

    // --- Scoring (ScoringController.cpp) ---
    void Update() override;  // display catch-up
    void StartGame(GameController::GameMode mode, double followers);
    void SetNumTrendMatches(int32_t numMatches);
    void AddScore(int32_t amount, int32_t styleBonus);
    void PassedPointNoTurnRequired();
    void CorrectTurn();
    void CorrectTurnPerfect();
    void CorrectTurnGreat();
    void CorrectTurnGood();
    void CorrectPose();
    void PerfectPose();
    void GreatPose();
    void GoodPose();
    void JumpedOverObstacle();
    void HitObstacle();
    void DidCatch();
    void BadCatch();
    void MissedCatch();
    void NoBadCatch();
};
