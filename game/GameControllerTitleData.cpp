/*
 * Applies the tuning values the back end delivers as a map of text entries. OnGotTitleData handles
 * each known key separately: simple numbers go straight into members, while the JSON entries are
 * parsed first and replace the current data only if that succeeds. The TitleData entry then goes
 * through ApplyTitleData, which spreads its values over this controller and the scoring, trend,
 * runner and feedback objects. Missing keys leave things as they are.
 */
#include "game/GameController.h"

#include <optional>
#include <string>

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Device.h"
#include "engine/ui/Graphic.h"
#include "online/PlayFabWrappers.h"
#include "runway/PlayerController.h"
#include "scoring/FashionTrendController.h"
#include "scoring/FeedbackController.h"
#include "scoring/PredefinedFashionTrendData.h"
#include "scoring/ScoringController.h"
#include "ui/MainMenuGUI.h"

namespace {

// Null means the key is absent, which differs from a present but empty text. The pointer leads
// into the map, so it must not outlive the map or that entry.
const std::string* Find(const TitleDataMap& data, const char* key) {
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
}

// A whole-number title value; a text that does not read keeps the current value.
void ReadIntValue(const TitleDataMap& data, const char* key, int32_t& out) {
    const std::string* text = Find(data, key);
    // An absent key is normal and passes without a log line; only a text that is present but
    // unreadable gets the warning. With out at 100, "250" sets it to 250, while "abc" leaves 100.
    if (!text) return;
    if (auto v = eng::Culture::ParseInt(*text)) {
        out = *v;
    } else {
        eng::Log::Warning(eng::Cat("OnGotTitleData: ", key, " is not a whole number; keeping ", out));
    }
}

}  // namespace

void GameController::OnGotTitleData(const TitleDataMap& data) {
    // Each key on its own: one that does not read never keeps the others from being applied.
    ReadIntValue(data, "LinkGoogleCoinsReward", linkGoogleCoinsReward);
    ReadIntValue(data, "LinkFacebookCoinsReward", linkFacebookCoinsReward);

    if (const std::string* suffix = Find(data, "VersionSuffix")) {
        // Without a device or back-end wrapper the matching part is just empty, and the label is
        // still written.
        const std::string appVersion = (services && services->device) ? services->device->ApplicationVersion() : "";
        const std::string titleVersion = playfab ? playfab->curTitleDataVersion : "";
        eng::Label* label = mainMenu ? mainMenu->versionText.get() : nullptr;
        if (label) {
            // The data version follows the suffix with no space between. App version 1.2, suffix
            // "test" and data version 7 give "Beta v1.2 test7".
            label->text = "Beta v" + appVersion + " " + *suffix + titleVersion;
        } else {
            eng::Log::Warning("OnGotTitleData: no main menu version label for VersionSuffix");
        }
    }

    if (const std::string* latest = Find(data, "LatestAndroidVersion")) CheckLatestVersion(*latest);

    if (const std::string* text = Find(data, "LevelData")) {
        eng::Log::Info("LevelData: " + *text);
        // Parsed into a separate value first, so a text that fails halfway cannot leave levelData
        // partly overwritten.
        if (auto parsed = AllLevelData::CreateFromJSON(*text)) {
            levelData = std::move(*parsed);
        } else {
            eng::Log::Error("OnGotTitleData: LevelData could not be read; the previous level data stays");
        }
    }

    if (const std::string* text = Find(data, "TitleData")) {
        eng::Log::Info("TitleData: " + *text);
        if (auto parsed = ZVTitleData::CreateFromJSON(*text)) {
            // Stored before ApplyTitleData runs, since that method takes no argument and reads
            // this member.
            titleData = std::move(*parsed);
            ApplyTitleData();
        } else {
            eng::Log::Error("OnGotTitleData: TitleData could not be read; the previous tuning stays");
        }
    }

    if (const std::string* text = Find(data, "PredefinedFashionTrends")) {
        eng::Log::Info("PredefinedFashionTrends: " + *text);
        if (auto parsed = PredefinedFashionTrendData::CreateFromJSON(*text)) {
            if (FashionTrendController* trends = ftCont.get()) {
                // Unlike the level data and the tuning, the parsed trends are not kept here: with
                // no trend controller present they are dropped after the warning.
                trends->SetCustomTrends(*parsed);
            } else {
                eng::Log::Warning("OnGotTitleData: no fashion-trend controller for PredefinedFashionTrends");
            }
        } else {
            eng::Log::Error("OnGotTitleData: PredefinedFashionTrends could not be read; the previous trends stay");
        }
    }
}

void GameController::OnGotTitleDataError(const std::string& /*error*/) {
    // The previous tuning stays; the wrapper has already logged the report.
}

// Assigns values and never adds to them, so applying the same data twice gives the same result.
// Before any tuning has been read it returns and the current values stand.
void GameController::ApplyTitleData() {
    if (!titleData) return;
    const ZVTitleData& t = *titleData;
    maxRetries = t.MaxRetries;
    startingCostToContinue = t.StartingCostToContinue;  // costToContinue follows at the next run start
    hoursBetweenBonusRewards = t.HoursBetweenBonusRewards;
    showAds = t.ShowAdsAndroid;  // this build is Android's; ShowAdsiOS is not read
    worldTourWinsForBonus = t.WorldTourWinsForBonus;
    worldTourStartingGameSpeed = t.WorldTourStartingGameSpeed;
    worldTourGameSpeedIncrease = t.WorldTourGameSpeedIncrease;
    worldTourGameSpeedMax = t.WorldTourGameSpeedMax;
    linearBonusMultiplier = t.LinearBonusMultiplier;
    linearSuperBonusMultiplier = t.LinearSuperBonusMultiplier;
    linearFirstTimeBonusMultiplier = t.LinearFirstTimeBonusMultiplier;
    worldTourBonusMultiplier = t.WorldTourBonusMultiplier;

    // This controller, the trend controller and the runner may each be missing. Their part is then
    // skipped without a log line, and they get these values only if this method runs again once
    // they exist.
    ScoringController* scoring = scoreCont.get();
    if (scoring) scoring->bonusPctPerTrendMatch = t.BonusPctPerTrendMatch;
    if (FashionTrendController* trends = ftCont.get()) trends->wtChangeRate = t.WorldTourFashionTrendChangeRate;

    PlayerController* runner = playerCont.get();
    // The three gesture thresholds live on the runner, apart from the points for each result,
    // which go to the scoring controller below.
    if (runner) {
        runner->gestureScoreMin = t.GestureScoreMin;
        runner->gestureScoreGreat = t.GestureScoreGreat;
        runner->gestureScorePerfect = t.GestureScorePerfect;
    }

    if (scoring) {
        scoring->scoreWalk = t.ScoreWalk;
        scoring->scoreTurn = t.ScoreTurn;
        scoring->scoreTurnPerfect = t.ScoreTurnPerfect;
        scoring->scoreTurnGreat = t.ScoreTurnGreat;
        scoring->scoreTurnGood = t.ScoreTurnGood;
        scoring->scorePose = t.ScorePose;
        scoring->scorePosePerfect = t.ScorePosePerfect;
        scoring->scorePoseGreat = t.ScorePoseGreat;
        scoring->scorePoseGood = t.ScorePoseGood;
        scoring->scoreJump = t.ScoreJump;
        scoring->scoreHitObstacle = t.ScoreHitObstacle;
        scoring->scoreCatch = t.ScoreCatch;
        scoring->scoreBadCatch = t.ScoreBadCatch;
        scoring->scoreMissedCatch = t.ScoreMissedCatch;
        scoring->scoreNoBadCatch = t.ScoreNoBadCatch;
    }

    // Without SuccessText the feedback keeps the list it has: it always needs one.
    if (t.SuccessText && runner) {
        // The feedback controller is reached through the runner, so without a runner the new texts
        // are not applied either.
        if (FeedbackController* feedback = runner->fbCont.get()) feedback->successText = *t.SuccessText;
    }
}

// Only writes to the log: no popup is shown and play is not held up, whatever the outcome.
void GameController::CheckLatestVersion(const std::string& latestVersion) {
    const std::string myVersion = (services && services->device) ? services->device->ApplicationVersion() : "";
    const auto latest = eng::Culture::ParseDouble(latestVersion);
    const auto mine = eng::Culture::ParseDouble(myVersion);
    // Both texts must read as numbers before they can be compared; otherwise the check ends with a
    // warning that shows the two.
    if (!latest || !mine) {
        eng::Log::Warning("CheckLatestVersion: cannot compare \"" + myVersion + "\" with \"" + latestVersion + "\"");
        return;
    }
    // Compared as decimal numbers, not as text. App 1.4 against latest 1.5 logs both versions; an
    // app equal to or ahead of the latest takes the other branch.
    if (*latest > *mine) {
        eng::Log::Info("CheckLatestVersion: MyVersion=" + myVersion + " LatestVersion=" + latestVersion);
    } else {
        eng::Log::Info("CheckLatestVersion: Running latest " + latestVersion);
    }
}
