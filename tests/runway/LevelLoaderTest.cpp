// Level files: the shipped London levels, and what a faulty file does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "runway/LevelLoader.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "runway/TemplateLibrary.h"

namespace {

// A scene with a template library and an empty location object, enough to load levels without
// starting the game. The two pointers refer to things created through the scene, so use them only
// while the rig lives.
struct LoaderRig {
    eng::Scene scene;
    TemplateLibrary* lib = nullptr;
    eng::Object* location = nullptr;
    LoaderRig() {
        lib = scene.CreateObject("Templates").AddComponent<TemplateLibrary>();
        TemplateLibrary::AddBuiltIns(scene, *lib);
        location = &scene.CreateObject("Location");
    }
};

// A content folder of its own for one test; the shared content folder comes back afterwards.
class ScratchContent {
public:
    // The folder name comes from the argument, so two tests running at once need different names
    // or they would delete each other's files. Clearing it first removes what an interrupted run
    // left behind, since a stray level file would change the number of levels found.
    explicit ScratchContent(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / ("catwalk_levels_" + name)) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "levels" / "test");
        eng::Resources::SetRoot(dir_);
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests get the shared root
    // back. The root moves away before the folder it pointed to is deleted.
    ~ScratchContent() {
        eng::Resources::SetRoot(std::filesystem::path(CATWALK_SOURCE_DIR) / "content");
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the loader reads it.
        std::ofstream(dir_ / "levels" / "test" / file) << text;
    }

private:
    std::filesystem::path dir_;
};

// Two legs, 4 units along z and then 3 along x, with one right turn between them.
const char* kGood = R"({"waypoints": [[0,0,0],[0,0,4],[3,0,4]], "camera": {"clampLeft": -1}})";

// +1 for a turn to the right (clockwise seen from above), -1 to the left, 0 for none.
int TurnSign(const eng::Vector3& a, const eng::Vector3& b, const eng::Vector3& c) {
    // Works on x and z only; height plays no part. For the points of kGood, (0,0), (0,4) and
    // (3,4), this gives 0 * 0 - 4 * 3 = -12, and a negative value means a right turn.
    const float cross = (b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x);
    return cross < 0 ? 1 : cross > 0 ? -1 : 0;
}

}  // namespace

TEST(LevelLoader, LondonHasSevenPlayableLevelsWithABonusAtIndexThree) {
    eng::ScopedLogCapture log;
    eng::Resources::SetRoot(std::filesystem::path(CATWALK_SOURCE_DIR) / "content");
    LoaderRig rig;
    auto levels = LoadLocationLevels(rig.scene, *rig.location, "london", rig.lib);
    ASSERT_GE(levels.size(), 7u);
    // Looks at the log before the levels, so a refused file shows its own message besides the
    // empty entry it leaves in the list.
    for (const auto& line : log->Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    for (size_t i = 0; i < levels.size(); ++i) {
        RunwayPath* path = levels[i].get();
        ASSERT_TRUE(path) << "level " << i;
        EXPECT_EQ(path->bonusLevel, i == 3) << "level " << i;
        EXPECT_FALSE(path->object().activeSelf());
        // Levels arrive switched off. Each is switched on for its own checks and off again at the
        // end of the pass.
        path->object().SetActive(true);
        const auto& pts = path->runwayPoints;
        ASSERT_GE(pts.size(), 3u);
        int right = 0, left = 0;
        // A corner needs a neighbour on both sides, so the first and last points are left out:
        // with 4 points, k is 1 and 2.
        for (size_t k = 1; k + 1 < pts.size(); ++k) {
            const int s = TurnSign(pts[k - 1]->object().position(), pts[k]->object().position(),
                                   pts[k + 1]->object().position());
            right += s > 0;
            left += s < 0;
        }
        EXPECT_GT(right, 0) << "level " << i << " turns right nowhere";
        EXPECT_GT(left, 0) << "level " << i << " turns left nowhere";
        EXPECT_FALSE(path->levelName.empty());
        EXPECT_GT(path->gameSpeed, 0.0f);
        EXPECT_TRUE(path->runwayCamera);
        EXPECT_LT(path->runwayCamera->clampLeft, path->runwayCamera->clampRight);
        // Asks for at least as many positions as the level may place obstacles: a maximum of 3
        // needs more than 2. The max with 0 keeps a maximum of 0 from turning into a huge unsigned
        // number.
        EXPECT_GT(path->obstaclePosParent->childCount(), static_cast<size_t>(std::max(0, path->maxObstacles - 1)));
        EXPECT_TRUE(path->pickupTemplate);
        EXPECT_TRUE(path->catchableTriggerTemplate);
        EXPECT_FALSE(path->obstacleTemplates.empty());
        path->object().SetActive(false);
    }
}

TEST(LevelLoader, TheFloorCoversEveryLegAndTheVolumesSitBelowAndBeside) {
    LoaderRig rig;
    auto level = LevelFile::Parse(kGood, "inline");
    ASSERT_TRUE(level);
    RunwayPath& path = BuildLevel(rig.scene, *rig.location, *level, rig.lib);
    eng::Object* floor = path.object().FindDirectChild("Floor");
    ASSERT_TRUE(floor);
    // Three waypoints make two legs, with one floor piece for each.
    EXPECT_EQ(floor->childCount(), 2u);
    eng::Object* oob = path.object().FindDirectChild("OutOfBounds");
    ASSERT_TRUE(oob);
    EXPECT_EQ(oob->childCount(), 5u);
    for (auto& v : oob->children()) EXPECT_EQ(v->tag(), "OutOfBounds");
    EXPECT_LT(oob->FindDirectChild("Below")->position().y, -1.0f);
}

TEST(LevelLoader, AFaultyFileIsRefusedWithOneLineAndTheOthersKeepTheirIndex) {
    ScratchContent content("faulty");
    content.Write("00.json", kGood);
    // This is valid JSON, but the second waypoint has a string where a number belongs, so the
    // refusal has to come from checking the values.
    content.Write("01.json", R"({"waypoints": [[0,0,0],[0,0,"x"],[3,0,4]], "camera": {}})");
    content.Write("02.json", kGood);
    content.Write("notes.json", "{}");
    eng::ScopedLogCapture log;
    LoaderRig rig;
    auto levels = LoadLocationLevels(rig.scene, *rig.location, "test", rig.lib);
    // The refused file keeps an empty entry at index 1, which leaves 02.json at index 2. The file
    // without a number gets no entry.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_TRUE(levels[0]);
    EXPECT_FALSE(levels[1]);
    EXPECT_TRUE(levels[2]);
    int errors = 0;
    for (const auto& line : log->Lines())
        if (line.level == eng::LogLevel::Error) {
            ++errors;
            EXPECT_NE(line.text.find("levels/test/01.json"), std::string::npos) << line.text;
        }
    // With a single error in total, the line about notes.json must have been logged at a lower
    // level.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log->ContainsPart("'notes.json' is not named by a level number"));
}

TEST(LevelLoader, ParseErrorsNameThePlace) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{not json", "not a JSON object"},
        {R"({"camera": {}})", "\"waypoints\" is missing"},
        {R"({"waypoints": [[0,0,0],[0,0,1]], "camera": {}})", "at least 3 waypoints"},
        {R"({"waypoints": [[0,0,0],[0,0,0],[1,0,0]], "camera": {}})", "waypoints[1]: repeats the point before it"},
        {R"({"waypoints": [[0,0,0],[0,0,1],[1,0,1]]})", "\"camera\" is missing"},
        {R"({"waypoints": [[0,0,0],[0,0,1],[1,0,1]], "camera": {}, "tuning": {"minObstacles": 1.5}})",
         "tuning: \"minObstacles\" must be a whole number"},
        {R"({"waypoints": [[0,0,0],[0,0,1],[1,0,1]], "camera": {}, "tuning": {"gameSpeed": 0}})", "\"gameSpeed\" must be above 0"},
        {R"({"waypoints": [[0,0,0],[0,0,1],[1,0,1]], "camera": {}, "builtInObstacles": [{"position": [0,0,1]}]})",
         "builtInObstacles[0]: \"template\" is missing"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one line below covers this parse alone.
        eng::ScopedLogCapture log;
        EXPECT_FALSE(LevelFile::Parse(c.json, "case.json")) << c.json;
        ASSERT_EQ(log->Lines().size(), 1u) << c.json;
        EXPECT_NE(log->Lines()[0].text.find(c.fragment), std::string::npos) << log->Lines()[0].text;
        // rfind from position 0 can match only at the very start, so this checks that the line
        // begins with the file's name.
        EXPECT_EQ(log->Lines()[0].text.rfind("Level file case.json: ", 0), 0u) << log->Lines()[0].text;
    }
}

TEST(LevelLoader, UnknownKeysAndTemplatesAreReportedButDoNotStopTheLevel) {
    eng::ScopedLogCapture log;
    LoaderRig rig;
    auto level = LevelFile::Parse(
        R"({"waypoints": [[0,0,0],[0,0,4],[3,0,4]], "camera": {}, "wayponts": 1, "obstacleTemplates": ["Nope", "../x"]})",
        "extra.json");
    ASSERT_TRUE(level);
    EXPECT_TRUE(log->ContainsPart("unknown key \"wayponts\" ignored"));
    RunwayPath& path = BuildLevel(rig.scene, *rig.location, *level, rig.lib);
    // Both names are dropped instead of leaving empty entries: the first is well formed but has no
    // template, the second is refused as a name.
    EXPECT_TRUE(path.obstacleTemplates.empty());
    EXPECT_TRUE(log->Contains("TemplateLibrary: no template named 'Nope'"));
    EXPECT_TRUE(log->Contains("TemplateLibrary: '../x' is not a valid template name"));
}
