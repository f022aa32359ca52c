// The LOSANGELES, NEWYORK and PARIS locations as shipped: their level files, their records in the
// title data, their look, and every level won by the autoplay bot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bot/AutoPlayer.h"
#include "bot/RunStart.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "game/AllLevelData.h"
#include "game/GameController.h"
#include "game/ZVTitleData.h"
#include "runway/CatchableController.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "runway/TemplateLibrary.h"
#include "tests/runway/RunwayGeometry.h"
#include "wardrobe/WardrobeGUI.h"
#include "tests/support/GameFixture.h"

namespace {

using Loc = GameController::Locations;
using Outcome = PlayerController::ActionOutcome;

// One row per location under test. The enum value doubles as the index into the title data's
// Locations, the scene's locations and the loadLevels flags, while folder names the directory
// under content/levels and also begins the names of the location's gestures.
struct LocationCase {
    Loc loc;
    const char* folder;
    const char* name;  // as the level texts and the title data name it
};
constexpr LocationCase kLocations[] = {
    {Loc::LOSANGELES, "losangeles", "Los Angeles"}, {Loc::NEWYORK, "newyork", "New York"}, {Loc::PARIS, "paris", "Paris"}};
// London too, for what every location has alike (its look).
constexpr LocationCase kEveryLocation[] = {{Loc::LONDON, "london", "London"},
                                           {Loc::LOSANGELES, "losangeles", "Los Angeles"},
                                           {Loc::NEWYORK, "newyork", "New York"},
                                           {Loc::PARIS, "paris", "Paris"}};
// A lower bound, so most tests accept extra levels; the one-city test further down is stricter and
// wants exactly eight files.
constexpr size_t kMinLevels = 7;
// Counted from zero, so the bonus level is the fourth file, 03.json.
constexpr size_t kBonusLevel = 3;

// Does not go through the root set in eng::Resources, so the helpers below read the shipped files
// even while a test has pointed that root elsewhere.
std::filesystem::path ContentDir() { return std::filesystem::path(CATWALK_SOURCE_DIR) / "content"; }

// A file that cannot be opened gives an empty string rather than an error, so a missing file shows
// up in the callers as a failed parse.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every level file of a location, in index order; a file that does not read stops the list.
std::vector<LevelFile> ReadLevels(const char* folder) {
    std::vector<LevelFile> levels;
    for (int i = 0;; ++i) {
        // Pads to two digits: 7 becomes 07.json and 12 stays 12.json. Numbering must have no gaps,
        // since the first missing number ends the list.
        const std::string name = eng::Cat(i < 10 ? "0" : "", i, ".json");
        const auto path = ContentDir() / "levels" / folder / name;
        if (!std::filesystem::exists(path)) break;
        auto level = LevelFile::Parse(ReadFile(path), path.string());
        // A bad file in the middle also hides the good ones after it, which is why callers check
        // the size of the list before they use it.
        if (!level) break;
        levels.push_back(std::move(*level));
    }
    return levels;
}

// The result is empty when the location file is refused, so check it before reading the sky or the
// props.
std::optional<LocationFile> ReadLook(const char* folder) {
    const auto path = ContentDir() / "levels" / folder / "location.json";
    return LocationFile::Parse(ReadFile(path), path.string());
}

std::optional<AllLevelData> ShippedLevelData() {
    return AllLevelData::CreateFromJSON(ReadFile(ContentDir() / "backend" / "title_data" / "LevelData.json"));
}

// The real scene with every location's levels.
GameFixtureOptions EveryLocation() {
    GameFixtureOptions options;
    options.scene = MainSceneConfig();
    return options;
}

// The real scene with the levels of one location only (quicker to build).
GameFixtureOptions OnlyLocation(Loc loc, uint64_t seed) {
    GameFixtureOptions options;
    options.seed = seed;
    // All four flags are cleared first, then the one at the enum's value is set, so exactly one
    // location gets its levels.
    options.scene.loadLevels = {false, false, false, false};
    options.scene.loadLevels[static_cast<size_t>(loc)] = true;
    return options;
}

// The leg p lies on (index of its end point), or 0 when it lies on none.
size_t LegOf(const eng::Vector3& p, const std::vector<eng::Vector3>& points) {
    // Leg i runs from points[i - 1] to points[i], which leaves 0 free to mean "none". With points
    // (0,0,0), (0,0,4), (3,0,4), the point (1,0,4) gives 2, while the corner (0,0,4) touches both
    // legs and gives the lower index, 1.
    for (size_t i = 1; i < points.size(); ++i)
        if (DistanceToLeg(p, points[i - 1], points[i]) < 0.01f) return i;
    return 0;
}

// +1 for a turn to the right (clockwise seen from above), -1 to the left, 0 for none.
int TurnSign(const eng::Vector3& a, const eng::Vector3& b, const eng::Vector3& c) {
    // The y part of the cross product with its sign turned round, so height plays no part. Going
    // from (0,0,0) to (0,0,4) and on to (3,0,4) gives 0 * 0 - 4 * 3 = -12, a right turn. Straight
    // on and straight back both give 0.
    const float cross = (b.x - a.x) * (c.z - b.z) - (b.z - a.z) * (c.x - b.x);
    return cross < 0 ? 1 : cross > 0 ? -1 : 0;
}

}  // namespace

// ------------------------------------------------------------------ level files

TEST(LocationContent, EveryLocationHasSevenLevelsWithABonusAtThreeAndRunwaysAlongTheAxes) {
    // Taken from a default-constructed camera, so the clamp checks at the end of this test move
    // along with that default.
    const float follow = RunwayCamera().followDistance;
    for (const LocationCase& c : kLocations) {
        const std::vector<LevelFile> levels = ReadLevels(c.folder);
        ASSERT_GE(levels.size(), kMinLevels) << c.folder;
        for (size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(eng::Cat(c.folder, " level ", static_cast<uint64_t>(i)));
            const LevelFile& l = levels[i];
            // Compares both ways: the level at the bonus index must carry the flag, and every
            // other level must not.
            EXPECT_EQ(l.bonusLevel, i == kBonusLevel);
            EXPECT_EQ(l.locationName, c.name);
            EXPECT_FALSE(l.levelName.empty());
            const auto& pts = l.waypoints;
            // Four points make three legs, the fewest that leave a leg between the first and the
            // last for obstacles to stand on.
            ASSERT_GE(pts.size(), 4u);
            EXPECT_EQ(pts.front(), eng::Vector3(0.0f));
            int right = 0, left = 0;
            for (size_t k = 1; k < pts.size(); ++k) {
                const eng::Vector3 d = pts[k] - pts[k - 1];
                EXPECT_EQ(d.y, 0.0f) << "leg " << k;
                // The inequality of the two tests is an exclusive or. A diagonal leg fails because
                // both parts differ from zero, and a repeated waypoint fails because both are
                // zero.
                EXPECT_TRUE((d.x == 0.0f) != (d.z == 0.0f)) << "leg " << k << " is not along one world axis";
                // The last waypoint has no leg after it, so there is no turn to measure there.
                if (k + 1 < pts.size()) {
                    const int s = TurnSign(pts[k - 1], pts[k], pts[k + 1]);
                    right += s > 0;
                    left += s < 0;
                }
            }
            EXPECT_GT(right, 0) << "turns right nowhere";
            EXPECT_GT(left, 0) << "turns left nowhere";

            // The count runs from min to max - 1, and the trip's catchable takes a position too.
            const int positions = static_cast<int>(l.obstaclePositions.size());
            EXPECT_GE(l.minObstacles, 1);
            EXPECT_LT(l.minObstacles, l.maxObstacles);
            // With 8 positions a max of 8 is still fine: at most 7 obstacles are placed and one
            // position stays free for the catchable.
            EXPECT_GE(positions, l.maxObstacles) << "the max must be 1 less than the positions";
            EXPECT_FALSE(l.obstacleTemplates.empty());
            // Taps are taken only on the legs in between; obstacles stay clear of the turns and
            // of each other, and each has an emitter close by for the catchable it may carry.
            const size_t lastLeg = pts.size() - 1;
            // Shared by the random positions and the built-in obstacles, so both obey the same
            // rule. Legs count from 1, so with four waypoints lastLeg is 3 and only leg 2
            // qualifies.
            auto onMiddleLeg = [&](const eng::Vector3& p, const char* what) {
                const size_t leg = LegOf(p, pts);
                EXPECT_TRUE(leg > 1 && leg < lastLeg) << what << " " << eng::ToString(p);
                // A point off the runway has already failed above; going on would index points
                // with leg - 1, which wraps round for an unsigned 0.
                if (leg == 0) return;
                EXPECT_GE(std::min(eng::Distance(p, pts[leg - 1]), eng::Distance(p, pts[leg])), 1.5f)
                    << what << " " << eng::ToString(p) << " is at a turn";
            };
            for (const auto& p : l.obstaclePositions) {
                onMiddleLeg(p, "obstacle position");
                // Starts huge so that a level without emitters fails the check below instead of
                // passing by default.
                float nearestEmitter = 1e9f;
                for (const auto& e : l.emitters) nearestEmitter = std::min(nearestEmitter, eng::Distance(e, p));
                EXPECT_LT(nearestEmitter, 2.0f) << eng::ToString(p) << " has no emitter";
            }
            // A copy that the built-in obstacles join, so the spacing check below also covers a
            // built-in one standing near a random position.
            std::vector<eng::Vector3> hazards = l.obstaclePositions;
            for (const auto& b : l.builtInObstacles) {
                onMiddleLeg(b.position, "built-in obstacle");
                hazards.push_back(b.position);
            }
            // Starting b after a compares each pair once and never a point with itself, whose
            // distance of 0 would fail.
            for (size_t a = 0; a < hazards.size(); ++a)
                for (size_t b = a + 1; b < hazards.size(); ++b)
                    EXPECT_GE(eng::Distance(hazards[a], hazards[b]), 2.8f)
                        << eng::ToString(hazards[a]) << " and " << eng::ToString(hazards[b]);
            // Together with the check above this leaves a narrow band: the emitter nearest to an
            // obstacle position must be less than 2 from it, yet more than 1 away from the runway.
            for (const auto& e : l.emitters) EXPECT_GT(DistanceToRunway(e, pts), 1.0f) << eng::ToString(e);
            EXPECT_GE(l.pickupPositions.size(), 5u);
            // Any leg will do here, the first and last included, unlike for obstacles.
            for (const auto& p : l.pickupPositions) EXPECT_NE(LegOf(p, pts), 0u) << eng::ToString(p) << " is off the runway";

            // The camera can follow the model over the whole runway, and not past its far end.
            float minX = 1e9f, maxX = -1e9f, maxZ = -1e9f;
            for (const auto& p : pts) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                maxZ = std::max(maxZ, p.z);
            }
            // The side limits must take in the whole width of the runway, so that neither clamp
            // stops the camera short of the model.
            EXPECT_LE(l.camera.clampLeft, minX);
            EXPECT_GE(l.camera.clampRight, maxX);
            // The model starts at z = 0 with the camera followDistance behind it, so the backward
            // limit has to reach at least that far.
            EXPECT_LE(l.camera.clampBackward, -follow);
            // If the far end were at z = 30 and the follow distance 4, the forward limit would
            // have to be at least 26, to keep up with the model, and below 30.
            EXPECT_GE(l.camera.clampForward, maxZ - follow);
            EXPECT_LT(l.camera.clampForward, maxZ);
        }
    }
}

TEST(LocationContent, TheLevelsLoadCleanlyIntoTheScene) {
    // Must exist before anything is loaded, because the last check of this test goes through every
    // line logged during the loading.
    eng::ScopedLogCapture log;
    // The loader is given just a folder name, so the root decides which content it reads.
    eng::Resources::SetRoot(ContentDir());
    eng::Scene scene;
    auto* lib = scene.CreateObject("Templates").AddComponent<TemplateLibrary>();
    // The library is filled before the levels load, as the loader gets it to find the templates
    // that the level files name.
    TemplateLibrary::AddBuiltIns(scene, *lib);
    for (const LocationCase& c : kLocations) {
        eng::Object& location = scene.CreateObject(c.folder);
        const auto levels = LoadLocationLevels(scene, location, c.folder, lib);
        ASSERT_GE(levels.size(), kMinLevels) << c.folder;
        for (size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(eng::Cat(c.folder, " level ", static_cast<uint64_t>(i)));
            RunwayPath* path = levels[i].get();
            ASSERT_TRUE(path);
            EXPECT_EQ(path->bonusLevel, i == kBonusLevel);
            EXPECT_TRUE(path->pickupTemplate);
            EXPECT_TRUE(path->catchableTriggerTemplate);
            EXPECT_TRUE(path->runwayCamera);
            EXPECT_FALSE(path->obstacleTemplates.empty());
            // A list that is not empty can still hold a null reference, so each entry is checked
            // as well.
            for (const auto& t : path->obstacleTemplates) EXPECT_TRUE(t);
        }
        EXPECT_TRUE(location.FindDirectChild("Scenery")) << c.folder;
    }
    // Not a warning: an unknown key, an odd leg, a missing template or file would each give one.
    for (const auto& line : log->Lines()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.text;
}

TEST(LocationContent, SpeedRisesGentlyOverEachLocationAndFromLocationToLocation) {
    // London is where the progression starts.
    std::vector<std::pair<std::string, std::vector<LevelFile>>> all = {{"london", ReadLevels("london")}};
    for (const LocationCase& c : kLocations) all.emplace_back(c.folder, ReadLevels(c.folder));
    // Starting from zero, the comparison for the first location only asks that its speeds are
    // positive.
    float prevFirst = 0.0f, prevLast = 0.0f;
    for (const auto& [folder, levels] : all) {
        SCOPED_TRACE(folder);
        ASSERT_GE(levels.size(), kMinLevels);
        // Bonus levels are left out so that their speed cannot break the chain of steps. The
        // pointers refer into the lists held by all, which must not change while they are in use.
        std::vector<const LevelFile*> ordinary;
        for (const auto& l : levels)
            if (!l.bonusLevel) ordinary.push_back(&l);
        for (size_t i = 1; i < ordinary.size(); ++i) {
            // The step between neighbours may be zero but not negative, and at most 0.15 with a
            // little room for float rounding: 1.0 to 1.15 passes, 1.0 to 1.2 does not. The time
            // for a pose may only stay equal or shrink.
            const float rise = ordinary[i]->gameSpeed - ordinary[i - 1]->gameSpeed;
            EXPECT_GE(rise, 0.0f) << ordinary[i]->levelName;
            EXPECT_LE(rise, 0.15f + 1e-4f) << ordinary[i]->levelName;
            EXPECT_LE(ordinary[i]->poseTime, ordinary[i - 1]->poseTime) << ordinary[i]->levelName;
        }
        for (const auto& l : levels) {
            EXPECT_GT(l.poseTime, 0.0f);
            // The lowest speed that easing back may reach must not lie above the level's normal
            // speed.
            EXPECT_LE(l.gameSpeedEaseBackMin, l.gameSpeed) << l.levelName;
        }
        const float first = ordinary.front()->gameSpeed, last = ordinary.back()->gameSpeed;
        // First is compared with first and last with last, so a location may open slower than the
        // one before it ended. Speeds of 1.0 to 1.6 followed by 1.2 to 1.8 pass.
        EXPECT_GT(first, prevFirst);
        EXPECT_GT(last, prevLast);
        prevFirst = first;
        prevLast = last;
    }
}

// What the game plays online (the records) and offline (the files) is the same level.
TEST(LocationContent, TheTitleDataRecordsMatchTheLevelFiles) {
    // Needed for the gesture lookups below; the level files and the title data are read by path
    // and do not use the root.
    eng::Resources::SetRoot(ContentDir());
    const auto data = ShippedLevelData();
    ASSERT_TRUE(data);
    // Locations is indexed by the enum's value, so the size has to be settled before the loop.
    ASSERT_GE(data->Locations.size(), 4u);
    for (const LocationCase& c : kLocations) {
        SCOPED_TRACE(c.folder);
        const auto& record = data->Locations[static_cast<size_t>(c.loc)];
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Name, c.name);
        std::vector<std::string> gestures;
        // For the folder paris this expects paris_0, paris_1 and paris_2, in that order, since the
        // vectors are compared entry by entry.
        for (int i = 0; i < 3; ++i) gestures.push_back(eng::Cat(c.folder, "_", i));
        EXPECT_EQ(record->Gestures, gestures);
        for (const auto& g : record->Gestures) EXPECT_TRUE(eng::Resources::Exists("gestures", g)) << g;

        const std::vector<LevelFile> levels = ReadLevels(c.folder);
        // Has to stop the test on a mismatch, as the loop uses one index for both lists.
        ASSERT_EQ(record->Levels.size(), levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(record->Levels[i]);
            const LevelData& r = *record->Levels[i];
            const LevelFile& l = levels[i];
            EXPECT_EQ(r.Name, l.levelName);
            EXPECT_EQ(r.Desc, l.levelDescription);
            EXPECT_EQ(r.Quote, l.levelQuote);
            // The floats are compared exactly, so a speed changed in a level file has to be
            // changed to the same value in the title data too.
            EXPECT_EQ(r.Speed, l.gameSpeed);
            EXPECT_EQ(r.SpeedEaseBack, l.gameSpeedEaseBack);
            EXPECT_EQ(r.SpeedEaseBackMin, l.gameSpeedEaseBackMin);
            EXPECT_EQ(r.PoseTime, l.poseTime);
            EXPECT_EQ(r.ObstacleTypes, l.obstacleTemplates);
            EXPECT_EQ(r.MinObstacles, l.minObstacles);
            EXPECT_EQ(r.MaxObstacles, l.maxObstacles);
        }
    }
}

// ------------------------------------------------------------------ the look

TEST(LocationContent, EveryLocationHasItsOwnSkyAndPropsClearOfItsRunways) {
    // Each sky that passes joins this list, so a location has to differ from the plain background
    // and from every location before it.
    std::vector<eng::Vector4> skies = {eng::Camera().backgroundColor};  // the plain look's
    for (const LocationCase& c : kEveryLocation) {
        SCOPED_TRACE(c.folder);
        const auto look = ReadLook(c.folder);
        ASSERT_TRUE(look);
        ASSERT_TRUE(look->sky);
        for (const auto& other : skies) EXPECT_NE(*look->sky, other);
        skies.push_back(*look->sky);
        EXPECT_GE(look->props.size(), 5u);
        const std::vector<LevelFile> levels = ReadLevels(c.folder);
        for (const auto& prop : look->props) {
            // Planes and whatever stays below the runway floor lie under it all.
            if (prop.shape == eng::PrimitiveShape::Plane || prop.position.y + prop.size.y < -0.5f) continue;
            // Half the diagonal of the footprint, which covers the prop however it is turned about
            // the vertical. A prop of 3 by 4 has a radius of 2.5, so its centre must be more than
            // 6.5 from every runway of its location.
            const float radius = 0.5f * std::hypot(prop.size.x, prop.size.z);
            for (const auto& l : levels)
                EXPECT_GT(DistanceToRunway(prop.position, l.waypoints) - radius, 4.0f)
                    << prop.name << " stands on " << l.levelName;
        }
    }
}

TEST(LocationContent, TheSkyIsTheShownLocationsWhicheverCameBefore) {
    // One game serves the whole sequence of locations below; a fresh one for each would not show a
    // sky or scenery left over from the location before.
    GameFixture fx(EveryLocation());
    fx.Step();
    const eng::Camera* cam = fx.gc().mainCamera->object().GetComponent<eng::Camera>();
    ASSERT_TRUE(cam);
    // The expected colour comes straight from the location's file, not from the scene under test.
    // It dereferences the look without a check, so it relies on each file parsing and having a
    // sky.
    auto skyOf = [](Loc loc) {
        for (const LocationCase& c : kEveryLocation)
            if (c.loc == loc) return *ReadLook(c.folder)->sky;
        return eng::Camera().backgroundColor;
    };
    // Each location after one later in the list as well as one before it.
    for (Loc loc : {Loc::PARIS, Loc::NEWYORK, Loc::LONDON, Loc::LOSANGELES, Loc::PARIS, Loc::LONDON}) {
        SCOPED_TRACE(ToString(loc));
        fx.runner().SetupLevel(static_cast<int32_t>(loc), 0);
        EXPECT_EQ(cam->backgroundColor, skyOf(loc));
        for (size_t i = 0; i < GameController::kLocationCount; ++i) {
            const eng::Object* scenery = fx.main().locations[i]->object().FindDirectChild("Scenery");
            ASSERT_TRUE(scenery);
            // Checks all locations each time, so the scenery of the previous one must have been
            // switched off as well as the new one switched on.
            EXPECT_EQ(scenery->activeInHierarchy(), i == static_cast<size_t>(loc));
        }
    }
}

TEST(LocationContent, AFaultyLocationFileIsRefusedWithOneLineAndTheLevelsStillLoad) {
    // The fragment is only the telling part of the message; the prefix naming the file is the same
    // for every case and is checked separately.
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"sky": [0.5, 0.5]})", "sky: must be a colour"},
        {R"({"sky": [0.5, 1.5, 0.5]})", "sky: colour parts are numbers from 0 to 1"},
        {R"({"props": [{"size": [1, 1, 1]}]})", "props[0]: \"position\" is missing"},
        {R"({"props": [{"position": [0, 0, 0], "shape": "Cone"}]})", "props[0]: unknown shape \"Cone\""},
        {R"({"props": [{"position": [0, 0, 0], "shape": "Mesh"}]})", "props[0]: the shape \"Mesh\" needs"},
        {R"({"props": [{"position": [0, 0, 0], "shape": "Box", "mesh": "Cone"}]})", "props[0]: a prop with a \"mesh\""},
        {R"({"props": [{"position": [0, 0, 0]}, {"position": [0, 0, 0], "size": [1, 0, 1]}]})",
         "props[1].size: must be above 0"},
        {R"({"props": [{"position": [0, 0, 0], "color": [1, 1, "red"]}]})", "props[0].color: colour parts"},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one line below cannot include messages from
        // an earlier case.
        eng::ScopedLogCapture log;
        EXPECT_FALSE(LocationFile::Parse(c.json, "levels/x/location.json")) << c.json;
        const auto lines = log->Lines();
        ASSERT_EQ(lines.size(), 1u) << c.json;
        EXPECT_EQ(lines[0].level, eng::LogLevel::Error);
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(lines[0].text.rfind("Location file levels/x/location.json: ", 0), 0u) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.fragment), std::string::npos) << lines[0].text;
    }
    {
        eng::ScopedLogCapture log;
        // Unknown keys do not cause a refusal. The file also shows two values being filled in: a
        // sky of three parts gets an alpha of 1, and a prop with a mesh but no shape becomes a
        // Mesh.
        const auto look = LocationFile::Parse(
            R"({"sky": [0, 0.5, 1], "fog": 1, "props": [{"mesh": "Pyramid", "position": [1, 2, 3], "tint": 0}]})", "f");
        ASSERT_TRUE(look);
        EXPECT_EQ(*look->sky, eng::Vector4(0.0f, 0.5f, 1.0f, 1.0f));
        ASSERT_EQ(look->props.size(), 1u);
        EXPECT_EQ(look->props[0].shape, eng::PrimitiveShape::Mesh);
        EXPECT_EQ(look->props[0].meshName, "Pyramid");
        EXPECT_EQ(log->Lines().size(), 2u);  // a warning for each unknown key
        EXPECT_TRUE(log->ContainsPart("unknown key \"fog\""));
        EXPECT_TRUE(log->ContainsPart("props[0]: unknown key \"tint\""));
    }

    // In a level folder: the levels load, the location keeps the plain look.
    const auto dir = std::filesystem::temp_directory_path() / "catwalk_location_faulty";
    // Clears whatever an interrupted run may have left, so that the folder holds just the two
    // files written here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "levels" / "test");
    // The temporary stream is destroyed at the end of the statement, which closes the file, so its
    // text is on disk before the loader opens it.
    std::ofstream(dir / "levels" / "test" / "00.json") << R"({"waypoints": [[0,0,0],[0,0,4],[3,0,4]], "camera": {}})";
    // Only the sky is wrong, as 2 is above the range. The prop is valid, so finding no scenery
    // children below shows that the file is refused as a whole.
    std::ofstream(dir / "levels" / "test" / "location.json") << R"({"sky": [2, 0, 0], "props": [{"position": [9, 0, 9]}]})";
    eng::Resources::SetRoot(dir);
    {
        eng::ScopedLogCapture log;
        eng::Scene scene;
        eng::Object& location = scene.CreateObject("Location");
        // No template library is passed; the level written above names no templates.
        const auto levels = LoadLocationLevels(scene, location, "test", nullptr);
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_TRUE(levels[0]);
        eng::Object* scenery = location.FindDirectChild("Scenery");
        ASSERT_TRUE(scenery);
        // The Scenery object is there even after a refusal, but without props and with the default
        // sky, so code that looks it up still finds it.
        EXPECT_EQ(scenery->childCount(), 0u);
        EXPECT_EQ(scenery->GetComponent<LocationScenery>()->skyColor, eng::Camera().backgroundColor);
        int errors = 0;
        for (const auto& line : log->Lines()) {
            // The location file lies among the numbered level files, and the loader must not
            // complain about its name as if it were a misnamed level.
            EXPECT_EQ(line.text.find("not named by a level number"), std::string::npos) << line.text;
            if (line.level != eng::LogLevel::Error) continue;
            ++errors;
            EXPECT_NE(line.text.find("levels/test/location.json: sky"), std::string::npos) << line.text;
        }
        EXPECT_EQ(errors, 1);
    }
    // The root outlives this test, so it goes back to the shipped content before the temporary
    // folder is deleted.
    eng::Resources::SetRoot(ContentDir());
    std::filesystem::remove_all(dir);
}

// ------------------------------------------------------------------ play

TEST(LocationContent, EveryObstaclePositionOffersAnItemOnScreenFromBothSides) {
    GameFixture fx(EveryLocation());
    fx.Step();
    PlayerController& pc = fx.runner();
    for (const LocationCase& c : kLocations) {
        const size_t count = fx.main().locations[static_cast<size_t>(c.loc)]->Levels.size();
        ASSERT_GE(count, kMinLevels) << c.folder;
        for (size_t level = 0; level < count; ++level) {
            ASSERT_TRUE(fx.StartRun(c.loc, static_cast<int32_t>(level))) << c.folder << " " << level;
            pc.playing = false;  // the model is placed by hand below
            RunwayPath& path = *pc.path;
            // Taken from the path in the scene rather than from the level file, so legs and
            // positions are compared as they were loaded.
            const std::vector<eng::Vector3> points = Waypoints(path);
            RunwayCamera& cam = *fx.gc().mainCamera;
            const RunwayCamera& levelCam = *path.runwayCamera;
            // The main camera does the following, while the limits belong to the level's own
            // camera. They are copied over so that the view at each spot is bounded the way this
            // level wants it.
            cam.clampLeft = levelCam.clampLeft;
            cam.clampRight = levelCam.clampRight;
            cam.clampForward = levelCam.clampForward;
            cam.clampBackward = levelCam.clampBackward;
            cam.poseMode = false;
            for (const auto& child : path.obstaclePosParent->children()) {
                const eng::Vector3 at = child->position();
                const size_t leg = LegOf(at, points);
                ASSERT_NE(leg, 0u);
                // A unit vector, so the offset below is in world units whatever the length of the
                // leg. The leg is known not to be 0 here, which makes leg - 1 a valid index.
                const eng::Vector3 along = eng::Normalized(points[leg] - points[leg - 1]);
                // Where the model meets the trigger, on the way out and on the way back.
                for (float side : {-1.0f, 1.0f}) {
                    const std::string where =
                        eng::Cat(c.folder, " ", static_cast<uint64_t>(level), " ", eng::ToString(at), side > 0 ? " out" : " back");
                    // Puts the model 0.9 before the position for side 1 and 0.9 past it for side
                    // -1. On a leg towards +z with the obstacle at z = 10, that is 9.1 on the way
                    // out and 10.9 on the way back.
                    pc.object().SetPosition(at - along * (0.9f * side));
                    cam.StartFollowing(eng::Ref<eng::Object>(&pc.object()));
                    // Gives the camera some frames to settle on the model's new place before an
                    // item is asked for.
                    fx.Step(20);
                    // Has to stop the test when nothing is spawned, since the next line reads the
                    // position of the catchable.
                    ASSERT_TRUE(fx.main().catchCont->SpawnCatchable()) << where;
                    const eng::Vector3 item = fx.main().catchCont->catchable->position();
                    EXPECT_GT(DistanceToRunway(item, points), 1.0f) << where;
                    // Takes the item away so that the next side begins with none on offer.
                    fx.main().catchCont->RemoveCatchable();
                }
            }
        }
    }
}

TEST(LocationContent, TheBotWinsEveryLevelWithTheTitleDataApplied) {
    const auto data = ShippedLevelData();
    ASSERT_TRUE(data);
    uint64_t seed = 0;
    for (const LocationCase& c : kLocations) {
        for (size_t level = 0; level < ReadLevels(c.folder).size(); ++level) {
            // A fresh game for every level, as the player meets it, each with its own layout
            // of obstacles and catchables.
            GameFixture fx(OnlyLocation(c.loc, ++seed));
            fx.Step();
            // Set before the bot starts the level, so that the run is set up from the title data;
            // the check of the level's name below depends on it.
            fx.gc().levelData = data;
            PlayerController& pc = fx.runner();
            // While a cactus is offered a tap would catch it, so the bot takes an obstacle met
            // then (or just as the offer ends, too late to jump); every other one is cleared.
            double cactusGoneAt = -1.0;
            int unexcusedHits = 0;
            // The handler captures local variables by reference, which is fine because they live
            // as long as this pass of the loop, and so does the game.
            pc.onActionOutcome.Subscribe([&](Outcome o) {
                const double now = fx.runtime().timeSeconds();
                if (o == Outcome::CactusLeftAlone) cactusGoneAt = now;
                if (o != Outcome::ObstacleHit) return;
                const bool cactusOffered = pc.canCatchNow && fx.main().catchCont->badCatchable;
                // If a cactus was left alone at 12.0 seconds, a hit at 12.2 is excused and one at
                // 12.5 counts. The test for at least 0 keeps the starting value of -1 from
                // excusing hits in the first moments.
                if (!cactusOffered && !(cactusGoneAt >= 0.0 && now - cactusGoneAt < 0.3)) ++unexcusedHits;
            });
            std::string playedName;  // the run's level, as the title data set it up
            pc.onTurnGraded.Subscribe([&](const PlayerController::TurnGrade&) {
                // Only the first graded turn sets the name, so a later change of the path cannot
                // replace it.
                if (playedName.empty()) playedName = pc.path->levelName;
            });
            const AutoPlayResult r = PlayLevelWithBot(fx.runtime(), fx.main(), c.loc, static_cast<int32_t>(level), 240.0);
            // The seed goes into every message, so a failed run can be repeated with the same
            // layout.
            const std::string line = eng::Cat("seed ", seed, ": ", SummaryLine(r));
            EXPECT_TRUE(r.won) << line;
            EXPECT_EQ(playedName, data->Locations[static_cast<size_t>(c.loc)]->Levels[level]->Name) << line;
            EXPECT_GE(r.grades.size(), 4u) << line;
            EXPECT_EQ(unexcusedHits, 0) << line;
            EXPECT_EQ(r.actions.badCatches, 0) << line;
            // A win alone does not prove that the level offered anything, so the run must also
            // have taken a pickup and cleared a jump.
            EXPECT_GT(r.actions.pickups, 0) << line;
            EXPECT_GT(r.actions.jumpsCleared, 0) << line;
            // The location's own poses.
            ASSERT_FALSE(r.poses.empty()) << line;
            // Looks for the folder name and an underscore at the very start of the pose's name.
            // The assertion before it guarantees that there is a first pose.
            EXPECT_EQ(r.poses.front().rfind(eng::Cat(c.folder, "_"), 0), 0u) << line;
        }
    }
}

// ------------------------------------------------------------------ the World Tour stages

// The last entry of every location's list is played only in the World Tour, so the one-city run
// goes on to the finale before it: 0, 1, 2, (the bonus at 3 is skipped), 4, 5 and 6.
TEST(LocationContent, TheOneCityRunPlaysTheFinaleAndTheEighthLevelOnlyInTheWorldTour) {
    GameFixture fx(EveryLocation());
    fx.Step();
    GameController& gc = fx.gc();
    gc.playerData.lastLocationCompleted = 3;  // everything open
    for (const LocationCase& c : kEveryLocation) {
        SCOPED_TRACE(c.folder);
        const std::vector<LevelFile> files = ReadLevels(c.folder);
        // Stops the test unless there are exactly eight, which also makes index 7 valid below.
        ASSERT_EQ(files.size(), 8u);
        EXPECT_FALSE(files[7].bonusLevel);
        EXPECT_NE(files[7].levelDescription.find("World Tour"), std::string::npos) << files[7].levelDescription;
        gc.LevelSelectPlayOneCityMode(c.loc);
        // New trends send the player to the wardrobe first; leaving it shows the curtain.
        AnswerPopups(fx.runtime(), fx.main());
        if (fx.main().wardrobe->object().activeInHierarchy()) {
            ASSERT_TRUE(PassWardrobe(fx.runtime(), fx.main()));
        }
        std::vector<int32_t> played;
        // Goes on while the game shows the next level of the same location. The limit of 12 is
        // more than the eight levels, so a run that never ended would still leave the loop and
        // fail the comparison below.
        for (int i = 0; i < 12 && gc.gameState == GameState::LevelInfo && gc.curLocation == c.loc; ++i) {
            // Noted before the level is won, because winning moves curLevel on.
            played.push_back(gc.curLevel);
            gc.StartGame();
            gc.WinGame();
            fx.Step();
            if (gc.gameState != GameState::LevelInfo) break;
            // A bonus offered at the end would come next; the location is done by then.
            if (gc.doingCompletedBonusLevel) break;
        }
        EXPECT_EQ(played, (std::vector<int32_t>{0, 1, 2, 4, 5, 6})) << "played " << played.size() << " levels";
        // The World Tour draws the eighth level with the others.
        const RunwayPath* eighth = fx.main().locations[static_cast<size_t>(c.loc)]->Levels[7].get();
        ASSERT_TRUE(eighth);
        // Searches by address, so it has to be the very path object that the scene holds and not
        // just one of the same name.
        EXPECT_NE(std::find_if(gc.worldTourLevelList.begin(), gc.worldTourLevelList.end(),
                               [&](const eng::Ref<RunwayPath>& p) { return p.get() == eighth; }),
                  gc.worldTourLevelList.end());
        // The same game is used for the next location, which should start from the menu and not
        // from wherever this run stopped.
        gc.gameState = GameState::Menu;
    }
}

// The World Tour draws every level but the bonus ones, the eighth included, at any speed from its
// starting speed up to its top speed.
TEST(LocationContent, TheBotWinsEveryWorldTourLevelAtEveryWorldTourSpeed) {
    const auto data = ShippedLevelData();
    ASSERT_TRUE(data);
    const auto tuning = ZVTitleData::CreateFromJSON(ReadFile(ContentDir() / "backend" / "title_data" / "TitleData.json"));
    ASSERT_TRUE(tuning);
    // The loop below adds this step until it passes the top speed, so a step of zero would never
    // end it.
    ASSERT_GT(tuning->WorldTourGameSpeedIncrease, 0.0f);
    std::vector<float> speeds;
    // The small margin keeps the top speed in the list when repeated float additions land just
    // above it. From 1.0 in steps of 0.1 to 1.3 this gives four speeds.
    for (float v = tuning->WorldTourStartingGameSpeed; v <= tuning->WorldTourGameSpeedMax + 1e-4f;
         v += tuning->WorldTourGameSpeedIncrease)
        speeds.push_back(v);
    ASSERT_GE(speeds.size(), 2u);
    // Starts well above the seeds of the previous bot test, which uses one for each of its levels,
    // so the layouts here are drawn from other seeds.
    uint64_t seed = 100;
    for (const LocationCase& c : kEveryLocation) {
        const std::vector<LevelFile> files = ReadLevels(c.folder);
        for (size_t level = 0; level < files.size(); ++level) {
            if (files[level].bonusLevel) continue;
            for (float speed : speeds) {
                GameFixture fx(OnlyLocation(c.loc, ++seed));
                fx.Step();
                fx.gc().levelData = data;
                // Set after the title data and before the run, since the records carry a speed of
                // their own and the override has to win over it.
                fx.gc().SetGameSpeedOverride(speed);
                const AutoPlayResult r = PlayLevelWithBot(fx.runtime(), fx.main(), c.loc, static_cast<int32_t>(level), 240.0);
                const std::string line =
                    eng::Cat(c.folder, " level ", level, " at speed ", speed, ", seed ", seed, ": ", SummaryLine(r));
                EXPECT_TRUE(r.won) << line;
                EXPECT_EQ(r.actions.badCatches, 0) << line;
                // Read after the run, this shows that the bot really played at the speed asked
                // for; without it a win at the level's own speed would pass unnoticed.
                EXPECT_FLOAT_EQ(fx.gc().gameSpeed, speed) << line;
            }
        }
    }
}
