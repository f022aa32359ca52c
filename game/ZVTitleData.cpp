/*
 * Turns the title-data JSON text into a tuning record, by parsing it to an object and then reading
 * it member by member into a record that already holds the defaults.
 */
#include "game/ZVTitleData.h"

#include "game/JsonFields.h"

std::optional<ZVTitleData> ZVTitleData::CreateFromJSON(const std::string& json) {
    const auto doc = jsonfields::ParseObject(json, "ZVTitleData");
    // Text that is not an object gives no record at all, whereas an empty object {} gives a record
    // made up of the defaults.
    if (!doc) return std::nullopt;

    ZVTitleData d;
    const jsonfields::Fields f(*doc, "ZVTitleData");
    // The string is the JSON member name and must match it exactly. A new tuning value needs a
    // field with its default in the header and a Read here.
    f.Read("MaxRetries", d.MaxRetries);
    f.Read("StartingCostToContinue", d.StartingCostToContinue);
    f.Read("HoursBetweenBonusRewards", d.HoursBetweenBonusRewards);
    f.Read("ShowAdsAndroid", d.ShowAdsAndroid);
    f.Read("ShowAdsiOS", d.ShowAdsiOS);
    f.Read("WorldTourWinsForBonus", d.WorldTourWinsForBonus);
    f.Read("WorldTourStartingGameSpeed", d.WorldTourStartingGameSpeed);
    f.Read("WorldTourGameSpeedIncrease", d.WorldTourGameSpeedIncrease);
    f.Read("WorldTourGameSpeedMax", d.WorldTourGameSpeedMax);
    f.Read("LinearBonusMultiplier", d.LinearBonusMultiplier);
    f.Read("LinearSuperBonusMultiplier", d.LinearSuperBonusMultiplier);
    f.Read("LinearFirstTimeBonusMultiplier", d.LinearFirstTimeBonusMultiplier);
    f.Read("WorldTourBonusMultiplier", d.WorldTourBonusMultiplier);
    f.Read("BonusPctPerTrendMatch", d.BonusPctPerTrendMatch);
    f.Read("WorldTourFashionTrendChangeRate", d.WorldTourFashionTrendChangeRate);
    f.Read("GestureScoreMin", d.GestureScoreMin);
    f.Read("GestureScoreGreat", d.GestureScoreGreat);
    f.Read("GestureScorePerfect", d.GestureScorePerfect);
    f.Read("ScoreWalk", d.ScoreWalk);
    f.Read("ScoreTurn", d.ScoreTurn);
    f.Read("ScoreTurnPerfect", d.ScoreTurnPerfect);
    f.Read("ScoreTurnGreat", d.ScoreTurnGreat);
    f.Read("ScoreTurnGood", d.ScoreTurnGood);
    f.Read("ScorePose", d.ScorePose);
    f.Read("ScorePosePerfect", d.ScorePosePerfect);
    f.Read("ScorePoseGreat", d.ScorePoseGreat);
    f.Read("ScorePoseGood", d.ScorePoseGood);
    f.Read("ScoreJump", d.ScoreJump);
    f.Read("ScoreHitObstacle", d.ScoreHitObstacle);
    f.Read("ScoreCatch", d.ScoreCatch);
    f.Read("ScoreBadCatch", d.ScoreBadCatch);
    f.Read("ScoreMissedCatch", d.ScoreMissedCatch);
    f.Read("ScoreNoBadCatch", d.ScoreNoBadCatch);
    // The one member without a default list, so users of the record must test it before taking its
    // value.
    f.Read("SuccessText", d.SuccessText);
    return d;
}
