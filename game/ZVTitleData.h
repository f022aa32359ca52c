#pragma once
// The tuning record of the title-data key "TitleData". Member names are the JSON member names;
// a missing member keeps the default below, unknown members are ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ZVTitleData {
    int32_t MaxRetries = 4;
    int32_t StartingCostToContinue = 4;
    int32_t HoursBetweenBonusRewards = 24;
    bool ShowAdsAndroid = false;
    bool ShowAdsiOS = false;  // not applied in this build
    int32_t WorldTourWinsForBonus = 2;
    float WorldTourStartingGameSpeed = 1.5f;
    float WorldTourGameSpeedIncrease = 0.5f;
    float WorldTourGameSpeedMax = 20.0f;
    int32_t LinearBonusMultiplier = 4;
    int32_t LinearSuperBonusMultiplier = 12;
    int32_t LinearFirstTimeBonusMultiplier = 12;
    int32_t WorldTourBonusMultiplier = 1;
    float BonusPctPerTrendMatch = 0.1f;
    int32_t WorldTourFashionTrendChangeRate = 3;
    int32_t GestureScoreMin = 70;
    int32_t GestureScoreGreat = 80;
    int32_t GestureScorePerfect = 90;
    int32_t ScoreWalk = 5;
    int32_t ScoreTurn = 10;
    int32_t ScoreTurnPerfect = 30;
    int32_t ScoreTurnGreat = 20;
    int32_t ScoreTurnGood = 10;
    int32_t ScorePose = 50;
    int32_t ScorePosePerfect = 60;
    int32_t ScorePoseGreat = 40;
    int32_t ScorePoseGood = 30;
    int32_t ScoreJump = 35;
    int32_t ScoreHitObstacle = -35;
    int32_t ScoreCatch = 50;
    int32_t ScoreBadCatch = -35;
    int32_t ScoreMissedCatch = -20;
    int32_t ScoreNoBadCatch = 35;
    // Absent when the document has no "SuccessText".
    std::optional<std::vector<std::string>> SuccessText;

    // --- JSON (ZVTitleData.cpp) ---
    // A new record read from json; nullopt (after an error line) when json is not a JSON object.
    static std::optional<ZVTitleData> CreateFromJSON(const std::string& json);
};
