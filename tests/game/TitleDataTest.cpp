/*
 * Checks how the documents served as title data become settings of the running game.
 * OnGotTitleData takes texts by key, reads them into records and passes the values on to the game,
 * scoring, trend, runner and feedback controllers; the records' own CreateFromJSON is also tested
 * directly. Two rules run through the tests: a text that is not a readable JSON object gives no
 * record and leaves the earlier values in place, while a single wrong member keeps its default and
 * the rest is read. The captured log is part of what is checked, and the last test reads the
 * documents in the source tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/AllLevelData.h"
#include "game/ClothingCustomData.h"
#include "game/GameController.h"
#include "game/ZVTitleData.h"
#include "online/PlayFabWrappers.h"
#include "runway/PlayerController.h"
#include "scoring/FashionTrendController.h"
#include "scoring/FeedbackController.h"
#include "scoring/ScoringController.h"
#include "ui/MainMenuGUI.h"
#include "wardrobe/ClothingCatalog.h"

namespace {

// The controllers title data reaches, on an inactive holder so none of them starts up.
struct TitleRig {
    eng::Scene scene;
    eng::Device device;
    GameServices services;
    // Plain pointers to components on the scene's objects, for the tests to look at; they are good
    // as long as the rig's scene.
    GameController* gc = nullptr;
    ScoringController* scoring = nullptr;
    FashionTrendController* trends = nullptr;
    PlayerController* runner = nullptr;
    FeedbackController* feedback = nullptr;
    PlayFabWrappers* playfab = nullptr;
    eng::Label* versionLabel = nullptr;

    TitleRig() {
        // Both the version label and the comparison with the latest version work from this number.
        device.SetApplicationVersion("1.4");
        services.device = &device;
        eng::Object& holder = scene.CreateObject("Controllers");
        // Switched off before the first component is added, so none of them is ever added to an
        // active object.
        holder.SetActive(false);
        gc = holder.AddComponent<GameController>();
        scoring = holder.AddComponent<ScoringController>();
        trends = holder.AddComponent<FashionTrendController>();
        runner = holder.AddComponent<PlayerController>();
        feedback = holder.AddComponent<FeedbackController>();
        playfab = holder.AddComponent<PlayFabWrappers>();
        auto* menu = holder.AddComponent<MainMenuGUI>();
        versionLabel = scene.CreateObject("VersionText", &holder).AddComponent<eng::Label>();
        menu->versionText = eng::Ref<eng::Label>(versionLabel);
        gc->services = &services;
        gc->scoreCont = eng::Ref<ScoringController>(scoring);
        gc->ftCont = eng::Ref<FashionTrendController>(trends);
        gc->playerCont = eng::Ref<PlayerController>(runner);
        gc->playfab = eng::Ref<PlayFabWrappers>(playfab);
        gc->mainMenu = eng::Ref<MainMenuGUI>(menu);
        // The feedback controller hangs on the runner and not on the game controller, so without
        // this link the success texts would not reach it.
        runner->fbCont = eng::Ref<FeedbackController>(feedback);
    }
};

// A file that cannot be opened gives an empty text and no error, so the callers have to check what
// they get.
std::string ReadContent(const std::string& name) {
    std::ifstream in(std::filesystem::path(CATWALK_SOURCE_DIR) / "content/backend/title_data" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TitleData, AOneMemberDocumentGivesTheRecordDefaultsElsewhere) {
    TitleRig rig;
    // With one member given, the other values checked here come from the record. Its defaults are
    // written over the controllers' own, not skipped.
    rig.gc->OnGotTitleData({{"TitleData", R"({"MaxRetries": 2})"}});
    const GameController& gc = *rig.gc;
    ASSERT_TRUE(gc.titleData.has_value());
    EXPECT_EQ(gc.maxRetries, 2);
    // The three places where the record's defaults differ from the controller's.
    EXPECT_EQ(gc.worldTourGameSpeedMax, 20.0f);
    EXPECT_EQ(gc.worldTourBonusMultiplier, 1);
    EXPECT_EQ(gc.worldTourGameSpeedIncrease, 0.5f);
    EXPECT_EQ(gc.startingCostToContinue, 4);
    EXPECT_FALSE(gc.showAds);  // the controller starts with ads on; the record says no
    EXPECT_EQ(rig.scoring->bonusPctPerTrendMatch, 0.1f);
    EXPECT_EQ(rig.runner->gestureScorePerfect, 90);
    EXPECT_EQ(gc.costToContinue, 1);  // the running price is left to the next run start
}

TEST(TitleData, EveryValueReachesItsController) {
    TitleRig rig;
    // An old entry, so that replacing the list can be told from adding to it.
    rig.feedback->successText = {"old"};
    // The fifteen scores all differ, so two swapped members would show. SomethingNew is not known
    // to the record and must not get in the way of the others.
    rig.gc->OnGotTitleData({{"TitleData", R"({
        "MaxRetries": 1, "StartingCostToContinue": 8, "HoursBetweenBonusRewards": 12,
        "ShowAdsAndroid": true, "WorldTourWinsForBonus": 3, "WorldTourStartingGameSpeed": 1.25,
        "WorldTourGameSpeedIncrease": 0.25, "WorldTourGameSpeedMax": 3.5, "LinearBonusMultiplier": 5,
        "LinearSuperBonusMultiplier": 13, "LinearFirstTimeBonusMultiplier": 14, "WorldTourBonusMultiplier": 6,
        "BonusPctPerTrendMatch": 0.2, "WorldTourFashionTrendChangeRate": 4, "GestureScoreMin": 60,
        "GestureScoreGreat": 75, "GestureScorePerfect": 95, "ScoreWalk": 1, "ScoreTurn": 2,
        "ScoreTurnPerfect": 3, "ScoreTurnGreat": 4, "ScoreTurnGood": 5, "ScorePose": 6,
        "ScorePosePerfect": 7, "ScorePoseGreat": 8, "ScorePoseGood": 9, "ScoreJump": 10,
        "ScoreHitObstacle": -11, "ScoreCatch": 12, "ScoreBadCatch": -13, "ScoreMissedCatch": -14,
        "ScoreNoBadCatch": 15, "SuccessText": ["WOW", "YES"], "SomethingNew": {"x": 1}})"}});
    const GameController& gc = *rig.gc;
    EXPECT_EQ(gc.maxRetries, 1);
    EXPECT_EQ(gc.startingCostToContinue, 8);
    EXPECT_EQ(gc.hoursBetweenBonusRewards, 12);
    EXPECT_TRUE(gc.showAds);
    EXPECT_EQ(gc.worldTourWinsForBonus, 3);
    EXPECT_EQ(gc.worldTourStartingGameSpeed, 1.25f);
    EXPECT_EQ(gc.worldTourGameSpeedIncrease, 0.25f);
    EXPECT_EQ(gc.worldTourGameSpeedMax, 3.5f);
    EXPECT_EQ(gc.linearBonusMultiplier, 5);
    EXPECT_EQ(gc.linearSuperBonusMultiplier, 13);
    EXPECT_EQ(gc.linearFirstTimeBonusMultiplier, 14);
    EXPECT_EQ(gc.worldTourBonusMultiplier, 6);
    // 0.2 has no exact binary form; the check holds because the value is rounded to a float just
    // as the literal is.
    EXPECT_EQ(rig.scoring->bonusPctPerTrendMatch, 0.2f);
    EXPECT_EQ(rig.trends->wtChangeRate, 4);
    EXPECT_EQ(rig.runner->gestureScoreMin, 60);
    EXPECT_EQ(rig.runner->gestureScoreGreat, 75);
    EXPECT_EQ(rig.runner->gestureScorePerfect, 95);
    const ScoringController& s = *rig.scoring;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. One comparison of whole lists covers every score.
    EXPECT_EQ((std::vector<int32_t>{s.scoreWalk, s.scoreTurn, s.scoreTurnPerfect, s.scoreTurnGreat, s.scoreTurnGood,
                                    s.scorePose, s.scorePosePerfect, s.scorePoseGreat, s.scorePoseGood, s.scoreJump,
                                    s.scoreHitObstacle, s.scoreCatch, s.scoreBadCatch, s.scoreMissedCatch,
                                    s.scoreNoBadCatch}),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -11, 12, -13, -14, 15}));
    EXPECT_EQ(rig.feedback->successText, (std::vector<std::string>{"WOW", "YES"}));

    // A later document without SuccessText leaves the feedback its list.
    rig.gc->OnGotTitleData({{"TitleData", R"({"ShowAdsAndroid": false, "ShowAdsiOS": true})"}});
    // The two switches disagree on purpose: the one for Android decides here.
    EXPECT_FALSE(gc.showAds);
    // The record holds this list as an optional, so a missing list can be told from a given one; a
    // missing number just becomes its default.
    EXPECT_EQ(rig.feedback->successText, (std::vector<std::string>{"WOW", "YES"}));
}

TEST(TitleData, ABrokenDocumentIsReportedWithItsKeyAndTheOthersStillApply) {
    TitleRig rig;
    // A good document first, so that there is level data for the broken one to leave in place.
    rig.gc->OnGotTitleData({{"LevelData", R"({"Locations": [{"Name": "London"}]})"}});
    ASSERT_TRUE(rig.gc->levelData.has_value());

    eng::ScopedLogCapture log;
    // Two of the four texts are bad, the level data cut off in the middle and a word where a
    // number belongs. The two good ones must still take effect.
    rig.gc->OnGotTitleData({
        {"LevelData", R"({"Locations": [ )"},
        {"LinkGoogleCoinsReward", "lots"},
        {"LinkFacebookCoinsReward", "25"},
        {"TitleData", R"({"MaxRetries": 3})"},
    });
    EXPECT_TRUE(log->Contains("OnGotTitleData: LevelData could not be read; the previous level data stays"));
    EXPECT_TRUE(log->Contains("OnGotTitleData: LinkGoogleCoinsReward is not a whole number; keeping 10"));
    // 10 is the reward the controller had before, and it stays because the text is refused.
    EXPECT_EQ(rig.gc->linkGoogleCoinsReward, 10);
    EXPECT_EQ(rig.gc->linkFacebookCoinsReward, 25);
    EXPECT_EQ(rig.gc->maxRetries, 3);
    ASSERT_TRUE(rig.gc->levelData.has_value());
    ASSERT_EQ(rig.gc->levelData->Locations.size(), 1u);
    EXPECT_EQ(rig.gc->levelData->Locations[0]->Name, "London");

    // Whatever the map's order, level data is handled before tuning.
    const auto lines = log->Texts();
    // Each document is logged with its key and text as it is handled, so the positions of these
    // lines in the log give the order.
    const auto level = std::find(lines.begin(), lines.end(), "LevelData: {\"Locations\": [ ");
    const auto tuning = std::find(lines.begin(), lines.end(), "TitleData: {\"MaxRetries\": 3}");
    ASSERT_NE(level, lines.end());
    ASSERT_NE(tuning, lines.end());
    EXPECT_LT(level - lines.begin(), tuning - lines.begin());
}

// A number beyond a double stops the JSON parser; the document is then unreadable like any
// broken one, and the previous values stay (it used to end the program at every start).
TEST(TitleData, ANumberBeyondADoubleLeavesThePreviousValues) {
    TitleRig rig;
    // The values that the broken documents below must leave alone.
    rig.gc->OnGotTitleData({{"TitleData", R"({"MaxRetries": 2})"},
                            {"LevelData", R"({"Locations": [{"Name": "London"}]})"}});
    struct Case {
        const char* key;
        const char* value;
        const char* line;
    };
    for (const Case& c : {
             // The largest double is about 1.8e308, so 1e400 cannot be read. The whole document is
             // lost with it: the good ScoreWalk of 7 is not applied either.
             Case{"TitleData", R"({"MaxRetries": 1e400, "ScoreWalk": 7})",
                  "OnGotTitleData: TitleData could not be read; the previous tuning stays"},
             Case{"TitleData", R"({"WorldTourGameSpeedMax": -1e400})",
                  "OnGotTitleData: TitleData could not be read; the previous tuning stays"},
             Case{"LevelData", R"({"Locations": [{"Levels": [{"Speed": 1e400}]}]})",
                  "OnGotTitleData: LevelData could not be read; the previous level data stays"},
             Case{"PredefinedFashionTrends", R"({"Trends": [{"DayOfYear": 1e400}]})",
                  "OnGotTitleData: PredefinedFashionTrends could not be read; the previous trends stay"},
         }) {
        SCOPED_TRACE(c.value);
        eng::ScopedLogCapture log;
        // All cases go to the same rig, so the checks after the loop catch damage done by any of
        // them.
        rig.gc->OnGotTitleData({{c.key, c.value}});
        EXPECT_TRUE(log->Contains(c.line));
        EXPECT_TRUE(log->ContainsPart("not readable JSON (a number is beyond the range of a double)"));
    }
    EXPECT_EQ(rig.gc->maxRetries, 2);
    // Still the value from the first document, which did not name ScoreWalk and so gave the
    // record's default.
    EXPECT_EQ(rig.scoring->scoreWalk, 5);
    ASSERT_TRUE(rig.gc->levelData.has_value());
    EXPECT_EQ(rig.gc->levelData->Locations[0]->Name, "London");
}

TEST(JsonRecords, NumbersBeyondTheirTypeKeepTheDefault) {
    {
        eng::ScopedLogCapture log;
        // Beyond a double the parser itself stops, so there is no record at all and one line in
        // the log.
        EXPECT_FALSE(ClothingCustomData::CreateFromJSON(R"({"StyleBonusTurns": 1e400})").has_value());
        EXPECT_EQ(log->Texts(), std::vector<std::string>{
                                    "ClothingCustomData: not readable JSON (a number is beyond the range of a double)"});
    }
    // Beyond a float but inside a double: that member alone keeps its default.
    eng::ScopedLogCapture log;
    // A float ends at about 3.4e38. -1e39 lies just past that and 1e300 far past it, yet both fit
    // a double, so the document is still read.
    const auto c = ClothingCustomData::CreateFromJSON(R"({"StyleBonusTurns": 1e300, "JumpModifier": -1e39, "HighHeels": 1})");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->StyleBonusTurns, 0.0f);
    EXPECT_EQ(c->JumpModifier, 0.0f);
    // This member stands after the two bad ones and is read all the same.
    EXPECT_EQ(c->HighHeels, 1.0f);
    EXPECT_TRUE(log->Contains("ClothingCustomData: StyleBonusTurns is not a finite number; keeping the default"));
    EXPECT_TRUE(log->Contains("ClothingCustomData: JumpModifier is not a finite number; keeping the default"));
}

TEST(TitleData, TheVersionLabelAndTheLatestVersionCheck) {
    TitleRig rig;
    rig.playfab->curTitleDataVersion = "7";
    rig.gc->OnGotTitleData({{"VersionSuffix", "b"}});
    // Put together from the application's version 1.4, the suffix b and the title data's version
    // 7.
    EXPECT_EQ(rig.versionLabel->text, "Beta v1.4 b7");

    struct Case {
        const char* latest;
        const char* line;
    };
    // The versions are compared as numbers: 1.40 equals 1.4 and is no update, though a comparison
    // part by part would take 40 for more than 4. An older latest version also counts as running
    // the latest, and a word cannot be compared.
    for (const Case& c : {Case{"1.5", "CheckLatestVersion: MyVersion=1.4 LatestVersion=1.5"},
                          Case{"1.4", "CheckLatestVersion: Running latest 1.4"},
                          Case{"1.40", "CheckLatestVersion: Running latest 1.40"},
                          Case{"1.3", "CheckLatestVersion: Running latest 1.3"},
                          Case{"soon", "CheckLatestVersion: cannot compare \"1.4\" with \"soon\""}}) {
        eng::ScopedLogCapture log;
        rig.gc->OnGotTitleData({{"LatestAndroidVersion", c.latest}});
        // The whole log is compared, so a second line beside the expected one would fail too.
        EXPECT_EQ(log->Texts(), std::vector<std::string>{c.line}) << c.latest;
    }
}

TEST(LevelDataReader, TwoLocationsWithGapsAndUnknownMembers) {
    const auto data = AllLevelData::CreateFromJSON(R"({
        "Version": 3,
        "Locations": [
            {"Name": "London", "Gestures": ["london_0", "london_1"],
             "Levels": [{"Name": "One", "Desc": "d", "Quote": "q", "Speed": 1.5, "SpeedEaseBack": 0.1,
                         "SpeedEaseBackMin": 1, "PoseTime": 6, "ObstacleTypes": ["Box"],
                         "MinObstacles": 1, "MaxObstacles": 3, "Extra": true},
                        null,
                        {"Name": "Three"}]},
            {"Name": "Los Angeles"}
        ]})");
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(data->Locations.size(), 2u);
    const LocationData& london = *data->Locations[0];
    EXPECT_EQ(london.Gestures, (std::vector<std::string>{"london_0", "london_1"}));
    // The null in the middle counts as an entry.
    ASSERT_EQ(london.Levels.size(), 3u);
    const LevelData& one = *london.Levels[0];
    EXPECT_EQ(one.Name, "One");
    EXPECT_EQ(one.Speed, 1.5f);
    // Written as the whole number 1 in the document; a float member takes it.
    EXPECT_EQ(one.SpeedEaseBackMin, 1.0f);
    EXPECT_EQ(one.ObstacleTypes, (std::vector<std::string>{"Box"}));
    EXPECT_EQ(one.MaxObstacles, 3);
    // The null keeps its place as an empty slot, so the level after it stays at index 2. Code that
    // walks the levels has to check each slot before using it.
    EXPECT_FALSE(london.Levels[1].has_value());
    // Numbers that are not given are 0 in a level, and lists are empty.
    EXPECT_EQ(london.Levels[2]->Speed, 0.0f);
    EXPECT_TRUE(london.Levels[2]->ObstacleTypes.empty());
    EXPECT_EQ(data->Locations[1]->Name, "Los Angeles");
    EXPECT_TRUE(data->Locations[1]->Levels.empty());
}

TEST(JsonRecords, AWrongValueKeepsItsDefaultAndTheRestIsRead) {
    eng::ScopedLogCapture log;
    const auto t = ZVTitleData::CreateFromJSON(
        R"({"MaxRetries": "two", "ScoreWalk": 2.0, "ScoreTurn": 2.5, "ScorePose": 3000000000,
            "ShowAdsAndroid": 1, "SuccessText": ["ok", 3], "GestureScoreMin": 65, "WorldTourGameSpeedMax": null})");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->MaxRetries, 4);
    // 2.0 is a whole number and is taken as 2, while the 2.5 of ScoreTurn is not and leaves the
    // default of 10.
    EXPECT_EQ(t->ScoreWalk, 2);
    EXPECT_EQ(t->ScoreTurn, 10);
    // 3000000000 is more than 2147483647, the most a 32-bit integer holds, so the default stays.
    EXPECT_EQ(t->ScorePose, 50);
    // The number 1 does not stand for true here, unlike in the preference store, where flags are
    // integers.
    EXPECT_FALSE(t->ShowAdsAndroid);
    // One entry that is not a string spoils the whole list; "ok" is not kept by itself.
    EXPECT_FALSE(t->SuccessText.has_value());
    EXPECT_EQ(t->GestureScoreMin, 65);
    EXPECT_EQ(t->WorldTourGameSpeedMax, 20.0f);
    EXPECT_TRUE(log->Contains("ZVTitleData: MaxRetries is not a 32-bit integer; keeping the default"));
    EXPECT_TRUE(log->Contains("ZVTitleData: SuccessText is not a list of strings; keeping the default"));
    // Five members are reported: MaxRetries, ScoreTurn, ScorePose, ShowAdsAndroid and SuccessText.
    // The null for WorldTourGameSpeedMax gives the default without a line.
    EXPECT_EQ(log->Lines().size(), 5u);

    // Cleared so that the exact comparison below sees the second document's lines alone.
    log->Clear();
    const auto levels = AllLevelData::CreateFromJSON(R"({"Locations": [7, {"Levels": [{"Speed": "fast"}]}]})");
    ASSERT_TRUE(levels.has_value());
    // The 7 leaves an empty slot, so the location after it is still number 1, as the path in its
    // message says.
    EXPECT_FALSE(levels->Locations[0].has_value());
    EXPECT_EQ(levels->Locations[1]->Levels[0]->Speed, 0.0f);
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "AllLevelData.Locations[0]: not an object; entry left out",
                                "AllLevelData.Locations[1].Levels[0]: Speed is not a finite number; keeping the default",
                            }));
}

TEST(JsonRecords, TextThatIsNotAnObjectGivesNoRecord) {
    // Among these are valid JSON values that are not objects and an object cut off before its
    // closing brace; the readers treat them alike.
    for (const char* text : {"", "[]", "42", "\"x\"", "{\"MaxRetries\": 2", "null"}) {
        eng::ScopedLogCapture log;
        EXPECT_FALSE(ZVTitleData::CreateFromJSON(text).has_value()) << text;
        EXPECT_FALSE(AllLevelData::CreateFromJSON(text).has_value()) << text;
        EXPECT_FALSE(ClothingCustomData::CreateFromJSON(text).has_value()) << text;
        // Three readers get the text and each reports it once, as an error.
        EXPECT_EQ(log->Lines().size(), 3u) << text;
        for (const auto& line : log->Lines()) EXPECT_EQ(line.level, eng::LogLevel::Error) << line.text;
    }
}

TEST(JsonRecords, ClothingCustomData) {
    const auto c = ClothingCustomData::CreateFromJSON(
        R"({"StyleBonusTurns": 0.25, "JumpModifier": 1, "HighHeels": 1, "FashionTrendKeywords": "red, floral",
            "LocationCompletedRequirement": "2"})");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->StyleBonusTurns, 0.25f);
    // Not in the document, so it has its default.
    EXPECT_EQ(c->StyleBonusPoses, 0.0f);
    EXPECT_EQ(c->JumpModifier, 1.0f);
    EXPECT_EQ(c->HighHeels, 1.0f);
    // The comma and the blank after it each part the text, so "red, floral" gives three entries,
    // with one between the two words. Code that matches keywords has to expect that.
    EXPECT_EQ(ClothingCatalog::SplitKeywords(c->FashionTrendKeywords), (std::vector<std::string>{"red", "", "floral"}));
    // An object without members is a good record made of defaults, unlike a text that is no
    // object.
    EXPECT_TRUE(ClothingCustomData::CreateFromJSON("{}").has_value());
}

// The documents the local back-end serves.
TEST(TitleDataContent, TheServedDocumentsReadCleanly) {
    // Started before the first document is read, so the complaints of both readers are caught.
    eng::ScopedLogCapture log;
    const auto tuning = ZVTitleData::CreateFromJSON(ReadContent("TitleData.json"));
    ASSERT_TRUE(tuning.has_value());
    ASSERT_TRUE(tuning->SuccessText.has_value());
    EXPECT_FALSE(tuning->SuccessText->empty());

    const auto levels = AllLevelData::CreateFromJSON(ReadContent("LevelData.json"));
    ASSERT_TRUE(levels.has_value());
    ASSERT_GE(levels->Locations.size(), 1u);
    const LocationData& london = *levels->Locations[0];
    EXPECT_EQ(london.Name, "London");
    // The number of levels is fixed here, so adding or removing one in the served document means
    // changing this line too.
    ASSERT_EQ(london.Levels.size(), 8u);
    EXPECT_FALSE(london.Gestures.empty());
    for (size_t i = 0; i < london.Levels.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(london.Levels[i].has_value());
        const LevelData& l = *london.Levels[i];
        EXPECT_FALSE(l.Name.empty());
        EXPECT_GT(l.Speed, 0.0f);
        EXPECT_GT(l.PoseTime, 0.0f);
        // The two may be equal, which gives a fixed number of obstacles.
        EXPECT_LE(l.MinObstacles, l.MaxObstacles);
        EXPECT_GE(l.SpeedEaseBackMin, 0.0f);
    }
    // A reader logs whatever it skips or replaces, so any line here means that a served document
    // holds something the game would not take as written.
    for (const auto& line : log->Lines()) ADD_FAILURE() << line.text;

    // With exceptions turned off, a text that cannot be parsed gives a discarded value. That is
    // not an object, so the next check fails instead of the parser throwing.
    const auto trends = nlohmann::json::parse(ReadContent("PredefinedFashionTrends.json"), nullptr, false);
    ASSERT_TRUE(trends.is_object());
    EXPECT_TRUE(trends["Trends"].is_array());
    // These are plain texts and not JSON. A missing file reads as empty, so the check also finds a
    // file that is not there.
    for (const char* key : {"LinkGoogleCoinsReward.txt", "LinkFacebookCoinsReward.txt", "LatestAndroidVersion.txt",
                            "VersionSuffix.txt", "TitleDataVersion.txt"})
        EXPECT_FALSE(ReadContent(key).empty()) << key;
}

}  // namespace
