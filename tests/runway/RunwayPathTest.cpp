// The runway level model: waypoint gathering, the passed-a-point rule, opposite directions,
// level activation, and the random placement of obstacles, pickups and the catchable trigger.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "runway/LevelLoader.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "runway/TemplateLibrary.h"

namespace {

using D = SwipeDirection;

// A level built from a LevelFile in a bare scene, shown.
struct LevelRig {
    eng::Scene scene;
    TemplateLibrary* lib = nullptr;
    RunwayPath* path = nullptr;

    // The template library is filled before BuildLevel, which is handed it. The path's object is
    // switched on once BuildLevel has returned, and runwayPoints is filled by then: the first test
    // reads it straight after construction.
    explicit LevelRig(const LevelFile& level) {
        eng::Object& t = scene.CreateObject("Templates");
        lib = t.AddComponent<TemplateLibrary>();
        TemplateLibrary::AddBuiltIns(scene, *lib);
        eng::Object& location = scene.CreateObject("Location");
        path = &BuildLevel(scene, location, level, lib);
        path->object().SetActive(true);
    }

    // Destroyed children stay in the parent's list until the scene steps, so without the filter a
    // layout that was just replaced would be counted together with its successor.
    std::vector<eng::Object*> Live(const eng::Ref<eng::Object>& parent) const {
        std::vector<eng::Object*> out;
        for (auto& c : parent->children())
            if (!c->IsDestroyed()) out.push_back(c.get());
        return out;
    }
};

LevelFile Straight(std::vector<eng::Vector3> obstaclePositions = {}) {
    LevelFile f;
    f.name = "Test";
    f.waypoints = {{0, 0, 0}, {0, 0, 5}, {4, 0, 5}, {4, 0, 10}};
    f.obstaclePositions = std::move(obstaclePositions);
    f.obstacleTemplates = {TemplateLibrary::kBarrier};
    return f;
}

std::vector<eng::Vector3> SixPositions() {
    return {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {2, 0, 5}, {4, 0, 7}};
}

}  // namespace

TEST(RunwayPath, GathersActiveMarkedChildrenInOrder) {
    LevelFile f = Straight();
    LevelRig rig(f);
    ASSERT_EQ(rig.path->runwayPoints.size(), 4u);

    // An inactive child between two waypoints and a child without the marker are skipped.
    eng::Scene scene;
    eng::Object& root = scene.CreateObject("Path");
    // The root stays inactive while the children, the component and runwayParent are set up,
    // because the path gathers its points when it becomes active; the SetActive(true) below
    // triggers that.
    root.SetActive(false);
    eng::Object& runway = scene.CreateObject("Runway", &root);
    for (int i = 0; i < 4; ++i) {
        eng::Object& p = scene.CreateObject("P", &runway);
        p.SetPosition(eng::Vector3(0, 0, static_cast<float>(i)));
        // z equals the index, so the kept points can be recognised: child 1 is inactive and child
        // 3 has no marker, which leaves z 0 and z 2.
        if (i != 3) p.AddComponent<RunwayPoint>();
        if (i == 1) p.SetActive(false);
    }
    auto* path = root.AddComponent<RunwayPath>();
    path->runwayParent = eng::Ref<eng::Object>(&runway);
    root.SetActive(true);
    ASSERT_EQ(path->runwayPoints.size(), 2u);
    EXPECT_EQ(path->runwayPoints[0]->object().position().z, 0.0f);
    EXPECT_EQ(path->runwayPoints[1]->object().position().z, 2.0f);
}

TEST(RunwayPath, PassedRunwayPointComparesTheHeadingAxisOnly) {
    LevelFile f;
    f.waypoints = {{0, 0, 0}, {2, 0, 3}, {5, 0, 3}};
    LevelRig rig(f);
    const int wp = 1;  // at (2, 0, 3)
    struct Case {
        D dir;
        eng::Vector3 start, end;
        bool passed;
    };
    // Up and Down are judged on z, Left and Right on x. A point is passed when the start is not
    // yet beyond it and the end is on it or beyond, along the heading. In the first case z goes
    // from 2 to 3 and reaches the waypoint's 3, so it passes although x runs from 9 to -9. None
    // has no axis and passes nothing.
    const Case cases[] = {
        {D::Up, {9, 0, 2}, {-9, 5, 3}, true},      // ends exactly on it: passed
        {D::Up, {0, 0, 2}, {0, 0, 2.9999f}, false},  // just short
        {D::Up, {0, 0, 3}, {0, 0, 3}, true},       // standing on it
        {D::Up, {0, 0, 3.1f}, {0, 0, 4}, false},   // already beyond at the start
        {D::Down, {0, 0, 4}, {0, 0, 3}, true},
        {D::Down, {0, 0, 4}, {0, 0, 3.0001f}, false},
        {D::Left, {3, 0, 0}, {2, 0, 0}, true},
        {D::Left, {3, 0, 0}, {2.01f, 0, 0}, false},
        {D::Right, {1, 0, 9}, {2, 0, -9}, true},
        {D::Right, {1, 0, 3}, {1.99f, 0, 3}, false},
        {D::None, {0, 0, 0}, {5, 0, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.path->PassedRunwayPoint(c.start, c.end, c.dir, wp), c.passed)
            << ToString(c.dir) << " " << eng::ToString(c.start) << " -> " << eng::ToString(c.end);
}

TEST(RunwayPath, OppositeDirections) {
    const D all[] = {D::Up, D::Down, D::Left, D::Right, D::None};
    // Both orders of a pair are listed because the loops try all 25 ordered combinations. None,
    // and a direction with itself, are absent and so must come out as not opposite.
    std::set<std::pair<D, D>> opposite = {{D::Left, D::Right}, {D::Right, D::Left}, {D::Up, D::Down}, {D::Down, D::Up}};
    for (D a : all)
        for (D b : all) EXPECT_EQ(RunwayPath::AreSwipeDirectionsOpposite(a, b), opposite.count({a, b}) == 1);
}

TEST(RunwayLocation, ActivatesExactlyTheStartedLevel) {
    eng::Scene scene;
    eng::Object& locObj = scene.CreateObject("Loc");
    auto* loc = locObj.AddComponent<RunwayLocation>();
    for (int i = 0; i < 3; ++i) {
        eng::Object& o = scene.CreateObject("Level", &locObj);
        loc->Levels.emplace_back(o.AddComponent<RunwayPath>());
    }
    auto shown = [&] {
        std::vector<bool> v;
        for (auto& l : loc->Levels) v.push_back(l->object().activeSelf());
        return v;
    };
    loc->StartLevel(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    // ActivateLevel changes which level is shown without changing curLevel: the StartLevel(-1)
    // that follows goes back to 2, not 0.
    loc->ActivateLevel(0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    loc->StartLevel(-1);  // the level started last
    EXPECT_EQ(loc->curLevel, 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    // Index 7 is past the three levels, so none matches and the one shown before is hidden as
    // well.
    loc->ActivateLevel(7);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
}

TEST(RunwayPath, ObstacleCountsAvoidTheCatchableAndNeverShareAPosition) {
    LevelRig rig(Straight(SixPositions()));
    rig.path->minObstacles = 2;
    // The upper bound is exclusive: 2 and 4 give two or three obstacles, never four.
    rig.path->maxObstacles = 4;
    std::set<size_t> counts;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        eng::Random::SeedShared(seed);
        // SetupObstacles leaves the positions' parent inactive, so it is shown again before the
        // catchable picks from it. The catchable has to go first, since SetupObstacles avoids the
        // position recorded in catchableUsedObsPos.
        rig.path->obstaclePosParent->SetActive(true);
        rig.path->SetupCatchables(false);
        const int taken = rig.path->catchableUsedObsPos;
        ASSERT_GE(taken, 0);
        ASSERT_LT(taken, 6);
        const eng::Vector3 catchPos = rig.path->obstaclePosParent->GetChild(static_cast<size_t>(taken))->position();
        // With -1 for both arguments the count is drawn from minObstacles and maxObstacles.
        rig.path->SetupObstacles(-1, -1);
        auto obstacles = rig.Live(rig.path->obstaclesParent);
        counts.insert(obstacles.size());
        ASSERT_TRUE(obstacles.size() == 2 || obstacles.size() == 3) << obstacles.size();
        std::set<std::tuple<float, float, float>> used;
        for (eng::Object* o : obstacles) {
            const eng::Vector3 p = o->position();
            EXPECT_NE(p, catchPos);
            EXPECT_TRUE(used.insert({p.x, p.y, p.z}).second) << "two obstacles on one position";
            EXPECT_EQ(o->tag(), "Obstacle");
        }
        EXPECT_FALSE(rig.path->obstaclePosParent->activeSelf());
        rig.scene.Step();  // destroys the previous layout
    }
    EXPECT_EQ(counts, (std::set<size_t>{2, 3}));
}

TEST(RunwayPath, RunningOutOfPositionsLeavesTheLastObstacleUnplaced) {
    eng::ScopedLogCapture log;
    LevelRig rig(Straight({{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}));
    // The draw gives 4 or 5, but there are just three positions. Three obstacles are placed; the
    // fourth is created, finds nothing left and logs the line, and no fifth follows, so the total
    // is 4 for either draw.
    rig.path->minObstacles = 4;
    rig.path->maxObstacles = 6;
    rig.path->SetupObstacles(-1, -1);
    auto obstacles = rig.Live(rig.path->obstaclesParent);
    ASSERT_EQ(obstacles.size(), 4u);
    EXPECT_EQ(log->Count("Ran out of Obstacle positions, make sure the max is 1 less than the amount of obstacle "
                         "positions if there may be a catchable using one of them"),
              1);
    int unplaced = 0;
    // The three positions have z from 1 to 3, so a local position of zero marks the obstacle that
    // was never moved.
    for (eng::Object* o : obstacles)
        if (o->localPosition() == eng::Vector3(0.0f)) ++unplaced;
    EXPECT_EQ(unplaced, 1);
}

TEST(RunwayPath, SecondSetupMakesAFreshLayoutThoughThePositionsWereHidden) {
    LevelRig rig(Straight(SixPositions()));
    rig.path->minObstacles = 3;
    rig.path->maxObstacles = 4;
    rig.path->SetupObstacles(-1, -1);
    auto first = rig.Live(rig.path->obstaclesParent);
    // The first call has hidden the positions' parent; the second must still find the positions
    // under it. No Step runs in between, so the first layout's pointers can still be asked whether
    // they are destroyed.
    rig.path->SetupObstacles(-1, -1);
    auto second = rig.Live(rig.path->obstaclesParent);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    for (eng::Object* o : first) EXPECT_TRUE(o->IsDestroyed());
}

TEST(RunwayPath, CatchableTriggerTagsFollowTheTrip) {
    eng::ScopedLogCapture log;
    LevelRig rig(Straight(SixPositions()));
    eng::Random::SeedShared(3);
    rig.path->SetupCatchables(false);
    auto out = rig.Live(rig.path->catchableTriggersParent);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->tag(), "FlowerTrigger");
    EXPECT_TRUE(log->Contains(eng::Cat("numObstaclePos=6 choice=", rig.path->catchableUsedObsPos)));
    EXPECT_EQ(out[0]->position(),
              rig.path->obstaclePosParent->GetChild(static_cast<size_t>(rig.path->catchableUsedObsPos))->position());

    // The flag selects the reverse tag, and the call replaces the earlier trigger instead of
    // adding a second one.
    rig.path->SetupCatchables(true);
    auto back = rig.Live(rig.path->catchableTriggersParent);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->tag(), "FlowerTriggerReverse");
    EXPECT_TRUE(out[0]->IsDestroyed());
}

TEST(RunwayPath, PickupsOnEveryActivePosition) {
    LevelFile f = Straight();
    f.pickupPositions = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    LevelRig rig(f);
    // Switching off the middle position must drop the pickup at z 2 and keep the order of the
    // others.
    rig.path->pickupPosParent->GetChild(1)->SetActive(false);
    rig.path->SetupPickups();
    auto pickups = rig.Live(rig.path->pickupParent);
    ASSERT_EQ(pickups.size(), 2u);
    EXPECT_EQ(pickups[0]->position(), eng::Vector3(0, 0, 1));
    EXPECT_EQ(pickups[1]->position(), eng::Vector3(0, 0, 3));
    EXPECT_EQ(pickups[0]->tag(), "Pickup");
    EXPECT_FALSE(rig.path->pickupPosParent->activeSelf());
    // A count of 2 and not 4 also requires the second call to destroy the first pickups.
    rig.path->SetupPickups();  // the next trip reads the positions again
    EXPECT_EQ(rig.Live(rig.path->pickupParent).size(), 2u);
}

TEST(RunwayPath, MissingParentsMakePlacementsNoOps) {
    LevelRig rig(Straight(SixPositions()));
    // A value other than -1 is stored first, so the check can see that SetupCatchables clears it
    // even when it has no parent to place under.
    rig.path->catchableUsedObsPos = 4;
    rig.path->catchableTriggersParent = nullptr;
    rig.path->SetupCatchables(false);
    EXPECT_EQ(rig.path->catchableUsedObsPos, -1);  // still cleared

    eng::Ref<eng::Object> obstacles = rig.path->obstaclesParent;
    rig.path->minObstacles = 2;
    rig.path->maxObstacles = 3;
    rig.path->SetupObstacles(-1, -1);
    ASSERT_EQ(rig.Live(obstacles).size(), 2u);
    // Without the positions' parent the call must give up before it clears the old layout, so the
    // two obstacles stay.
    rig.path->obstaclePosParent = nullptr;
    rig.path->SetupObstacles(-1, -1);
    EXPECT_EQ(rig.Live(obstacles).size(), 2u);  // nothing destroyed

    rig.path->pickupPosParent = nullptr;
    rig.path->SetupPickups();
    EXPECT_TRUE(rig.Live(rig.path->pickupParent).empty());
}
