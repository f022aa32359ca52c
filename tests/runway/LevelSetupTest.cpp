// Level set-up on the real main scene: which location and level become active, the title data's
// level records over the scene's values, the pose patterns, the runway pieces set off by
// waypoints, and the high-heels decision.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "game/AllLevelData.h"
#include "gesture/GesturePattern.h"
#include "runway/HitObject.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/TemplateLibrary.h"
#include "tests/support/GameFixture.h"

namespace {

using Loc = GameController::Locations;

// The scene after its start-up, with three small levels on the otherwise empty LOSANGELES.
class LevelSetupTest : public ::testing::Test {
protected:
    // Runs before each test, on a newly built fixture, so whatever a test changes on these levels
    // is gone by the next one.
    void SetUp() override {
        RunwayLocation& la = Location(Loc::LOSANGELES);
        for (int i = 0; i < 3; ++i) {
            LevelFile f;
            f.name = "LA " + std::to_string(i);
            f.levelName = "Scene LA " + std::to_string(i);
            // Three legs with a right turn at the second point and a left turn at the third.
            f.waypoints = {{0, 0, 0}, {0, 0, 5}, {4, 0, 5}, {4, 0, 10}};
            f.obstaclePositions = {{0, 0, 2}, {4, 0, 7}};
            f.obstacleTemplates = {TemplateLibrary::kBarrier};
            // Just the last level gets built-in pieces, so moving from level 2 to level 1 can show
            // the list being emptied. The fourth value becomes triggerBeforePoint; 0 is a real
            // waypoint, while -1 keeps a piece out of the list.
            if (i == 2) {
                // Set off by waypoints 2 and 0; the middle one only sits there.
                f.builtInObstacles = {{TemplateLibrary::kCrate, {0, 0, 3}, 0.0f, 2, 1},
                                      {TemplateLibrary::kCrate, {2, 0, 5}, 0.0f, -1, 1},
                                      {TemplateLibrary::kBarrier, {4, 0, 8}, 0.0f, 0, 0}};
            }
            // The position in Levels is the level number that SetupLevel takes, so the levels have
            // to be added in loop order.
            la.Levels.emplace_back(&BuildLevel(fx.scene(), la.object(), f, fx.main().templates));
        }
        fx.Step();
    }

    // The enum value doubles as the index into the scene's locations and as the first argument of
    // SetupLevel: LONDON is 0 and LOSANGELES is 1.
    RunwayLocation& Location(Loc loc) { return *fx.main().locations[static_cast<size_t>(loc)]; }
    RunwayPath& Level(Loc loc, int level) { return *Location(loc).Levels[static_cast<size_t>(level)]; }
    PlayerController& pc() { return fx.runner(); }
    GameController& gc() { return fx.gc(); }

    // Puts the given JSON in place as if the title data had arrived. A failed ASSERT here marks
    // the test as failed but returns from this helper alone, so the calling test carries on.
    void SetLevelData(const std::string& json) {
        gc().levelData = AllLevelData::CreateFromJSON(json);
        ASSERT_TRUE(gc().levelData.has_value());
    }

    GameFixture fx;
};

// The scene's own values of a path, as set-up may replace them.
struct PathValues {
    // A copy taken before set-up can be compared with one taken after it, which shows in one check
    // whether anything was replaced.
    std::string locationName, levelName, levelDescription, levelQuote;
    float gameSpeed, gameSpeedEaseBack, gameSpeedEaseBackMin, poseTime;
    int minObstacles, maxObstacles;
    std::vector<eng::Object*> templates;

    static PathValues Of(const RunwayPath& p) {
        // The values are matched to the members by position, so this list must follow the order of
        // the declarations above. The templates start empty and are filled in by the loop.
        PathValues v{p.locationName, p.levelName,         p.levelDescription,     p.levelQuote,   p.gameSpeed,
                     p.gameSpeedEaseBack, p.gameSpeedEaseBackMin, p.poseTime, p.minObstacles, p.maxObstacles, {}};
        for (const auto& t : p.obstacleTemplates) v.templates.push_back(t.get());
        return v;
    }
    // Floats must match exactly, without tolerance, and templates match when they are the same
    // objects in the same order.
    bool operator==(const PathValues&) const = default;
};

std::vector<std::string> PatternIds(const PlayerController& pc) {
    std::vector<std::string> ids;
    // An empty entry stays visible as "(none)", so a gap in the list fails the comparison instead
    // of vanishing.
    for (const auto& p : pc.gesturePatterns) ids.push_back(p ? p->id : "(none)");
    return ids;
}

TEST_F(LevelSetupTest, OnlyTheChosenLocationAndLevelAreActive) {
    pc().SetupLevel(1, 2);
    for (size_t i = 0; i < GameController::kLocationCount; ++i)
        EXPECT_EQ(fx.main().locations[i]->object().activeSelf(), i == 1) << i;
    // The other two levels of the chosen location must be off as well, not just the other
    // locations.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Level(Loc::LOSANGELES, i).object().activeSelf(), i == 2) << i;
    EXPECT_EQ(pc().runwayLocation.get(), &Location(Loc::LOSANGELES));
    EXPECT_EQ(pc().path.get(), &Level(Loc::LOSANGELES, 2));
    EXPECT_EQ(Location(Loc::LOSANGELES).curLevel, 2);

    // Changing location has to switch off the one left behind, not only switch on the new one.
    pc().SetupLevel(0, 4);
    EXPECT_FALSE(Location(Loc::LOSANGELES).object().activeSelf());
    EXPECT_TRUE(Location(Loc::LONDON).object().activeSelf());
    EXPECT_EQ(pc().path.get(), &Level(Loc::LONDON, 4));

    // A location without levels leaves no path, and says so.
    pc().SetupLevel(3, 0);
    // The path is cleared instead of still pointing at the London level set up just before, and
    // London itself is switched off too.
    EXPECT_EQ(pc().path.get(), nullptr);
    EXPECT_FALSE(Location(Loc::LONDON).object().activeSelf());
    EXPECT_TRUE(fx.log().Contains("SetupLevel: location 3 has no level 0"));
}

TEST_F(LevelSetupTest, RunwayPiecesSetOffByWaypointsAreCollectedInChildOrder) {
    pc().SetupLevel(1, 2);
    // Three pieces were built and the one with -1 is left out. The order is that of the children,
    // not of the waypoints, so 2 comes before 0. The ASSERT guards the two indexed reads that
    // follow.
    ASSERT_EQ(pc().runwayPieceHitObjects.size(), 2u);
    EXPECT_EQ(pc().runwayPieceHitObjects[0]->triggerBeforePoint, 2);
    EXPECT_EQ(pc().runwayPieceHitObjects[1]->triggerBeforePoint, 0);
    pc().SetupLevel(1, 2);  // a second set-up starts the list afresh
    EXPECT_EQ(pc().runwayPieceHitObjects.size(), 2u);
    // Level 1 has no built-in pieces, so the two collected for level 2 must not linger.
    pc().SetupLevel(1, 1);
    EXPECT_TRUE(pc().runwayPieceHitObjects.empty());
}

TEST_F(LevelSetupTest, LevelDataReplacesTheScenesValues) {
    // Records are matched by position: the null stands for level 0, which makes Soho the record of
    // level 1, the level set up below.
    SetLevelData(R"({"Locations":[{"Name":"Londres","Gestures":["london_2","london_0"],"Levels":[null,
        {"Name":"Soho","Desc":"Jump!","Quote":"\"Q\"","Speed":1.7,"SpeedEaseBack":0.2,"SpeedEaseBackMin":1.1,
         "PoseTime":4.5,"ObstacleTypes":["ObstacleCrate","ObstacleCrate"],"MinObstacles":2,"MaxObstacles":5}]}]})");
    pc().SetupLevel(0, 1);
    const RunwayPath& p = Level(Loc::LONDON, 1);
    eng::Object* crate = fx.main().templates->Find(TemplateLibrary::kCrate);
    // The crate is named twice in the record and is expected twice, so repeated types are kept.
    // The quotation marks around Q belong to the text.
    const PathValues expected{"Londres", "Soho", "Jump!", "\"Q\"", 1.7f, 0.2f, 1.1f, 4.5f, 2, 5, {crate, crate}};
    EXPECT_EQ(PathValues::Of(p), expected);
    EXPECT_EQ(PatternIds(pc()), (std::vector<std::string>{"london_2", "london_0"}));
}

TEST_F(LevelSetupTest, WhereARecordIsMissingThePathKeepsItsValues) {
    struct Case {
        const char* name;
        std::optional<std::string> json;  // none: no title data yet
        // The gestures belong to the location's record, so they are replaced even when the level's
        // own record is missing or unusable.
        bool patternsReplaced;
        const char* warning = nullptr;  // the line that names the unusable record
    };
    // A usable record, but for level 0. The cases set up level 1, so its name and speed must not
    // turn up there.
    const char* level0 = R"({"Name":"Zero","Speed":3})";
    auto level1 = [&](const char* record) {
        return std::string(R"({"Locations":[{"Name":"L","Gestures":["london_1"],"Levels":[)") + level0 + "," + record + "]}]}";
    };
    // A missing Speed reads as 0, which is why the first two speed cases expect the same warning;
    // a negative speed is printed as given.
    const Case cases[] = {
        {"no title data", std::nullopt, false},
        {"no location records", R"({"Locations":[]})", false},
        {"the location's record is null", R"({"Locations":[null]})", false},
        {"no record for the level", std::string(R"({"Locations":[{"Name":"L","Gestures":["london_1"],"Levels":[)") + level0 + "]}]}",
         true},
        {"the level's record is null",
         std::string(R"({"Locations":[{"Name":"L","Gestures":["london_1"],"Levels":[)") + level0 + ",null]}]}", true},
        // A record whose speed would stand the model still counts as no record.
        {"the level's record has no speed", level1(R"({"Name":"Still","PoseTime":3})"), true,
         "SetupLevel: the level data of LONDON level 1 has no usable Speed (0); the level keeps its scene values"},
        {"the level's speed is 0", level1(R"({"Name":"Still","Speed":0})"), true,
         "SetupLevel: the level data of LONDON level 1 has no usable Speed (0); the level keeps its scene values"},
        {"the level's speed is negative", level1(R"({"Name":"Back","Speed":-1.5})"), true,
         "SetupLevel: the level data of LONDON level 1 has no usable Speed (-1.5); the level keeps its scene values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller keeps its level data between passes, so without this the case that has
        // none would see the data of an earlier one.
        gc().levelData.reset();
        if (c.json) SetLevelData(*c.json);
        const PathValues before = PathValues::Of(Level(Loc::LONDON, 1));
        // A marker pattern that appears in none of the records: if it is still there after set-up,
        // the list was left alone; if london_1 stands in its place, the list was replaced.
        pc().gesturePatterns = {GesturePattern::FromJson(
            R"({"id":"earlier","gesture":{"lines":[{"points":[[0,0],[1,1]]}]}})", "earlier")};
        // Cleared right before the call, so the count of exactly one warning belongs to this
        // set-up and not to earlier cases.
        fx.log().Clear();
        pc().SetupLevel(0, 1);
        EXPECT_EQ(PathValues::Of(Level(Loc::LONDON, 1)), before);
        EXPECT_EQ(PatternIds(pc()), c.patternsReplaced ? std::vector<std::string>{"london_1"} : std::vector<std::string>{"earlier"});
        if (c.warning) {
            EXPECT_EQ(fx.log().Count(c.warning), 1);
        } else {
            EXPECT_FALSE(fx.log().ContainsPart("no usable Speed"));
        }
    }
}

TEST_F(LevelSetupTest, ObstacleTypesReplaceTheTemplatesOnlyWhenTheyNameSome) {
    struct Case {
        const char* name;
        const char* types;
        std::vector<const char*> expected;  // none: the level's own templates
    };
    const Case cases[] = {
        {"empty list", "[]", {}},
        {"known names", R"(["ObstacleCrate"])", {TemplateLibrary::kCrate}},
        {"unknown names are left out", R"(["ObstacleCrate","NoSuchObstacle","../ObstacleBarrier"])", {TemplateLibrary::kCrate}},
        {"only unknown names", R"(["NoSuchObstacle"])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunwayPath& p = Level(Loc::LOSANGELES, 0);
        // Set-up writes to the path, so each pass puts back the barrier and the counts 0 and 1.
        // Otherwise a crate from an earlier case would pass for the level's own template, and the
        // record's 1 and 3 would already be in place.
        p.obstacleTemplates = {eng::Ref<eng::Object>(fx.main().templates->Find(TemplateLibrary::kBarrier))};
        p.minObstacles = 0;
        p.maxObstacles = 1;
        // The leading null holds the place of location 0, so that the LA record lands at index 1.
        SetLevelData(std::string(R"({"Locations":[null,{"Name":"LA","Gestures":[],"Levels":[{"Name":"N","ObstacleTypes":)") +
                     c.types + R"(,"Speed":1,"MinObstacles":1,"MaxObstacles":3}]}]})");
        pc().SetupLevel(1, 0);
        std::vector<eng::Object*> expected;
        for (const char* name : c.expected) expected.push_back(fx.main().templates->Find(name));
        // An empty expectation stands for the level's own template, the barrier set at the top of
        // the pass.
        if (c.expected.empty()) expected = {fx.main().templates->Find(TemplateLibrary::kBarrier)};
        EXPECT_EQ(PathValues::Of(p).templates, expected);
        EXPECT_EQ(p.minObstacles, 1);  // the counts apply either way
        EXPECT_EQ(p.maxObstacles, 3);
    }
    // The log is not cleared between the cases, so this holds if any of them wrote the line.
    EXPECT_TRUE(fx.log().ContainsPart("none of the obstacle types of N has a template"));
}

TEST_F(LevelSetupTest, AGesturePatternWithoutContentIsLeftOutWithAnErrorLine) {
    // The location has no level records at all, yet its gestures still apply. The unknown name in
    // the middle is dropped and the pattern after it moves up.
    SetLevelData(R"({"Locations":[{"Name":"L","Gestures":["london_0","no_such_pattern","london_1"],"Levels":[]}]})");
    pc().SetupLevel(0, 0);
    EXPECT_EQ(PatternIds(pc()), (std::vector<std::string>{"london_0", "london_1"}));
    EXPECT_TRUE(fx.log().ContainsPart("no_such_pattern"));
}

TEST_F(LevelSetupTest, HighHeelsFromAnyWornItemWithAPositiveHighHeelsValue) {
    struct Case {
        const char* name;
        WornItems wearing;
        bool expected;
    };
    const Case cases[] = {
        {"heels among plain items", {{"HD", "CH_HD_Plain"}, {"TP", "CH_TP_Empty"}, {"FT", "CH_FT_Heels"}}, true},
        {"flat shoes only", {{"HD", "CH_HD_Plain"}, {"FT", "CH_FT_Flat"}}, false},
        {"an unknown item", {{"FT", "CH_FT_Unknown"}}, false},
        {"nothing worn", {}, false},
    };
    // Covers an item without CustomData, one whose CustomData is empty, one with a positive value
    // and one with 0. CH_FT_Unknown is deliberately not in here. In the first case the heels come
    // last, so the search has to get past the two items without usable data.
    CatalogContents catalog;
    catalog["CH_HD_Plain"]["DisplayName"] = "Plain";
    catalog["CH_TP_Empty"]["CustomData"] = "";
    catalog["CH_FT_Heels"]["CustomData"] = R"({"HighHeels":0.5})";
    catalog["CH_FT_Flat"]["CustomData"] = R"({"HighHeels":0,"StyleBonusTurns":1})";
    gc().catalogContents.emplace(std::move(catalog));
    eng::Animator& anim = *pc().playerAnimCtrl;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite of the expected answer, so a call that leaves the flag
        // untouched fails in every case.
        anim.SetBool("HighHeels", !c.expected);
        gc().playerData.wearing = c.wearing;
        pc().DoHighHeelsFix(anim);
        EXPECT_EQ(anim.GetBool("HighHeels"), c.expected);
    }

    // Before the catalog arrives the model keeps its shoes.
    gc().catalogContents.reset();
    // With a catalog, wearing nothing would set the flag to false, as the last case shows. Here it
    // has to stay true, which proves that the call stops before writing it.
    anim.SetBool("HighHeels", true);
    gc().playerData.wearing = {};
    pc().DoHighHeelsFix(anim);
    EXPECT_TRUE(anim.GetBool("HighHeels"));
    EXPECT_TRUE(fx.log().Contains("DoHighHeelsFix: catalogContents==null, ABORTING"));
}

}  // namespace
