// The obstacle, pickup and catchable content of the London levels, and the bot's taps on it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bot/ActionTapper.h"
#include "bot/AutoPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderable.h"
#include "runway/CatchableController.h"
#include "runway/RunwayCamera.h"
#include "runway/RunwayPoint.h"
#include "tests/runway/ActionTestLevel.h"
#include "tests/runway/RunwayGeometry.h"

using namespace actiontest;

namespace {

// Levels are numbered from 0, so the loops below cover indices 0 to 6 and every one of them must
// exist under the London location.
constexpr int kLondonLevels = 7;

// Indexes straight into the scene's own lists with no range check, so level must be below
// kLondonLevels. The reference belongs to the fixture's game and is dead once fx_ is replaced or
// reset.
RunwayPath& LondonLevel(GameFixture& fx, int level) {
    return *fx.main().locations[static_cast<size_t>(Loc::LONDON)]->Levels[static_cast<size_t>(level)];
}

// Adds nothing to ActionTest; it only gives these tests their own suite name over the shared fx_,
// Build and StepUntil.
class ActionContentTest : public ActionTest {};

}  // namespace

// Works on copies of the templates, with no level running. All three kinds are placed at the same
// spot, which does no harm because the boxes compared below come from one kind at a time.
TEST_F(ActionContentTest, EveryObstacleKindBreaksIntoSeparatePiecesAndHasItsParts) {
    fx_.emplace();
    for (const char* name : {TemplateLibrary::kBarrier, TemplateLibrary::kCrate, TemplateLibrary::kSuitcases}) {
        eng::Object* templ = fx().main().templates->Find(name);
        ASSERT_NE(templ, nullptr) << name;
        eng::Object& o = fx().scene().Instantiate(*templ, nullptr, eng::Vector3(20.0f, 0.0f, 0.0f), eng::kIdentityRotation);
        EXPECT_EQ(o.tag(), "Obstacle") << name;
        const HitObject* hit = o.GetComponent<HitObject>();
        ASSERT_NE(hit, nullptr) << name;
        ASSERT_TRUE(hit->obstCol && hit->obstCol->isTrigger) << name;
        EXPECT_TRUE(hit->obst && hit->obst->enabled()) << name;
        EXPECT_TRUE(hit->ps_hitObstacle) << name;
        ASSERT_TRUE(hit->bits) << name;
        EXPECT_FALSE(hit->bits->activeSelf()) << name;
        // Low enough to jump (a jump rises about 0.59), with a trigger above any jump.
        EXPECT_LT(hit->obst->size.y, 0.55f) << name;
        EXPECT_GT(hit->obstCol->bounds().max.y, 1.5f) << name;
        // Pieces sit where a reset puts them, with room between them.
        hit->bits->SetActive(true);
        std::vector<eng::Bounds> boxes;
        for (const auto& piece : hit->bits->children()) {
            // Every piece has its origin exactly on the parent's, so the gap tested below has to
            // come from the colliders' own placement and not from the objects' positions.
            EXPECT_EQ(piece->localPosition(), eng::Vector3(0.0f)) << name;
            ASSERT_NE(piece->GetComponent<eng::Rigidbody>(), nullptr) << name;
            boxes.push_back(piece->GetComponent<eng::Collider>()->bounds());
        }
        EXPECT_GE(boxes.size(), 2u) << name;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // Two pieces count as apart when a gap separates them along x or along z. Height
                // is left out, so pieces stacked on each other fail, and so do pieces that merely
                // touch: spans 0 to 0.3 and 0.3 to 0.6 are not apart, because the comparison is
                // strict.
                const bool apart = boxes[i].max.x < boxes[j].min.x || boxes[j].max.x < boxes[i].min.x ||
                                   boxes[i].max.z < boxes[j].min.z || boxes[j].max.z < boxes[i].min.z;
                EXPECT_TRUE(apart) << name << " pieces " << i << " and " << j;
            }
    }
}

TEST_F(ActionContentTest, LondonLevelsHavePickupsAndFromLevelOneObstacles) {
    fx_.emplace();
    for (int level = 0; level < kLondonLevels; ++level) {
        RunwayPath& path = LondonLevel(fx(), level);
        EXPECT_GT(path.pickupPosParent->childCount(), 0u) << level;
        EXPECT_TRUE(path.pickupTemplate) << level;
        EXPECT_GT(path.obstaclePosParent->childCount(), 0u) << level;  // the trip's catchable
        // The first level is not required to have obstacles, but it still needs a position in
        // obstaclePosParent, which is why that check comes before this line.
        if (level == 0) continue;
        EXPECT_GE(path.minObstacles, 1) << level;
        EXPECT_FALSE(path.obstacleTemplates.empty()) << level;
        // One position more than the most obstacles, for the catchable.
        EXPECT_GE(static_cast<int>(path.obstaclePosParent->childCount()), path.maxObstacles) << level;
    }
}

// For each obstacle position the model is put just short of it and then just past it, the camera
// is given time to settle, and a catchable is spawned. Where the item lands is then measured
// against the whole runway.
TEST_F(ActionContentTest, EveryLondonObstaclePositionOffersAnItemOnScreenFromBothSides) {
    fx_.emplace();
    fx().Step();
    for (int level = 0; level < kLondonLevels; ++level) {
        ASSERT_TRUE(fx().StartRun(Loc::LONDON, level));
        pc().playing = false;  // the model is placed by hand below
        RunwayPath& path = *pc().path;
        const std::vector<eng::Vector3> points = Waypoints(path);
        RunwayCamera& cam = *fx().gc().mainCamera;
        // The followed camera takes over this level's limits, so the view tested is held within
        // the same bounds as the level's own camera.
        const RunwayCamera& level_cam = *path.runwayCamera;
        cam.clampLeft = level_cam.clampLeft;
        cam.clampRight = level_cam.clampRight;
        cam.clampForward = level_cam.clampForward;
        cam.clampBackward = level_cam.clampBackward;
        cam.poseMode = false;
        for (const auto& child : path.obstaclePosParent->children()) {
            const eng::Vector3 at = child->position();
            // Along its leg, both ways, where the model meets the trigger.
            for (float side : {-1.0f, 1.0f}) {
                // leg is the index of the end point of the nearest stretch, so leg 1 runs from
                // points[0] to points[1]. A tie keeps the earlier stretch, and the path must have
                // at least two points.
                size_t leg = 1;
                for (size_t i = 1; i < points.size(); ++i)
                    if (DistanceToLeg(at, points[i - 1], points[i]) < DistanceToLeg(at, points[leg - 1], points[leg]))
                        leg = i;
                const eng::Vector3 along = eng::Normalized(points[leg] - points[leg - 1]);
                // With a leg running along +z and a position at z = 10, side 1 puts the model at
                // 9.1, before the obstacle, and side -1 puts it at 10.9, beyond it.
                model().SetPosition(at - along * (0.9f * side));
                cam.StartFollowing(eng::Ref<eng::Object>(&model()));
                fx().Step(20);
                const std::string where = eng::ToString(at) + (side > 0 ? " out" : " back");
                ASSERT_TRUE(fx().main().catchCont->SpawnCatchable()) << "London " << level << " " << where;
                const eng::Vector3 item = fx().main().catchCont->catchable->position();
                EXPECT_GT(DistanceToRunway(item, points), 1.0f) << "London " << level << " " << where;
                // Taken away before the next placement, so that each spawn is judged without an
                // item left from the previous one.
                fx().main().catchCont->RemoveCatchable();
            }
        }
    }
}

namespace {

// A long straight runway with an obstacle of one kind every four units, as close as the London
// levels put two obstacles.
LevelFile ObstacleStraight(const char* kind, float gameSpeed) {
    LevelFile f = StraightThenRight();
    f.gameSpeed = gameSpeed;
    // Replaces the borrowed level's bends with one line along z. The obstacles then stand at z =
    // 2, 6, 10, 14, 18 and 22, well inside the stretch that ends at 46.
    f.waypoints = {{0, 0, -6}, {0, 0, -3}, {0, 0, 40}, {0, 0, 46}};
    for (int i = 0; i < 6; ++i)
        f.builtInObstacles.push_back({kind, {0.0f, 0.0f, 2.0f + 4.0f * static_cast<float>(i)}, 0.0f, -1, 0});
    return f;
}

}  // namespace

// Twelve runs, three kinds at four speeds. Each expects exactly six clean jumps, so the outcome
// counts have to start from zero after every Build.
TEST_F(ActionContentTest, TheBotJumpsEveryObstacleKindCleanlyAtEverySpeed) {
    for (const char* kind : {TemplateLibrary::kBarrier, TemplateLibrary::kCrate, TemplateLibrary::kSuitcases}) {
        for (float speed : {1.0f, 1.2f, 1.45f, 1.7f}) {
            Build(ObstacleStraight(kind, speed));
            fx().Step();
            auto* bot = fx().scene().CreateObject("Bot").AddComponent<AutoPlayer>();
            bot->gameCont = eng::Ref<GameController>(&fx().gc());
            bot->runner = eng::Ref<PlayerController>(&pc());
            ASSERT_TRUE(bot->StartLevel(Loc::PARIS, 0));
            // Confirms that the run just started uses the level built above; otherwise the results
            // would say nothing about this speed.
            ASSERT_FLOAT_EQ(fx().gc().gameSpeed, speed);
            // The last obstacle is at z = 22, so by 25 all six have been met. The limit of 2400
            // steps ends the wait if the model stops short, for instance after a fall.
            ASSERT_TRUE(StepUntil([&] { return model().position().z > 25.0f; }, 2400)) << kind << " " << speed;
            EXPECT_EQ(CountOf(Outcome::JumpCleared), 6) << kind << " at " << speed;
            EXPECT_EQ(CountOf(Outcome::ObstacleHit), 0) << kind << " at " << speed;
            EXPECT_FALSE(fx().log().ContainsPart("NO JUMP")) << kind << " at " << speed;
        }
    }
}

TEST_F(ActionContentTest, TheBotThatMissesATurnLosesTheRunForTheMissedTurn) {
    fx_.emplace();
    fx().Step();
    auto* bot = fx().scene().CreateObject("Bot").AddComponent<AutoPlayer>();
    bot->gameCont = eng::Ref<GameController>(&fx().gc());
    bot->runner = eng::Ref<PlayerController>(&pc());
    // Set before StartLevel so that it holds for the whole run.
    bot->missATurn = true;
    ASSERT_TRUE(bot->StartLevel(Loc::LONDON, 1));
    // Waits for the bot to stop playing by itself, for at most 3600 steps; the result is read only
    // after that.
    ASSERT_TRUE(StepUntil([&] { return !bot->playing(); }, 60 * 60));
    const AutoPlayResult& r = bot->current();
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.reasonForLoss, "MissedTurn");
    EXPECT_EQ(r.grades.size(), 1u);
    EXPECT_EQ(r.actions.falls, 1);
    EXPECT_NE(SummaryLine(r).find("LOSS (MissedTurn)"), std::string::npos) << SummaryLine(r);
}

TEST_F(ActionContentTest, TheBotWinsEveryLondonLevelClearingItsObstacles) {
    // While a cactus is offered a tap would catch it, so the bot takes an obstacle met then (or
    // just as the offer ends, too late to jump); every other obstacle is cleared.
    for (uint64_t seed : {1u, 2u, 3u}) {
        for (int level = 0; level < kLondonLevels; ++level) {
            // A fresh game per level: a win can leave the bonus offer on screen, which belongs
            // to the level-end flow and would take the bot's taps.
            GameFixtureOptions options;
            options.seed = seed;
            fx_.emplace(options);
            double cactusGoneAt = -1.0;
            int unexcusedHits = 0;
            // Subscribed on the fresh game before the bot starts, so no outcome is missed. The
            // handler holds references to this pass's local counters.
            pc().onActionOutcome.Subscribe([&](Outcome o) {
                const double now = fx().runtime().timeSeconds();
                if (o == Outcome::CactusLeftAlone) cactusGoneAt = now;
                if (o != Outcome::ObstacleHit) return;
                const bool cactusOffered = pc().canCatchNow && fx().main().catchCont->badCatchable;
                // A hit is excused while a bad catchable can still be caught, or less than 0.3
                // seconds after one was left alone. If that happened at 12.0, a hit at 12.2 is
                // forgiven and one at 12.4 is counted.
                if (!cactusOffered && !(cactusGoneAt >= 0.0 && now - cactusGoneAt < 0.3)) ++unexcusedHits;
            });
            const AutoPlayResult r = PlayLevelWithBot(fx().runtime(), fx().main(), Loc::LONDON, level, 240.0);
            EXPECT_TRUE(r.won) << SummaryLine(r);
            EXPECT_EQ(unexcusedHits, 0) << SummaryLine(r);
            EXPECT_EQ(r.actions.badCatches, 0) << SummaryLine(r);
            EXPECT_GT(r.actions.pickups, 0) << SummaryLine(r);
            // Level 0 is not held to having obstacles, so a win there may come without a single
            // jump.
            if (level > 0) {
                EXPECT_GT(r.actions.jumpsCleared, 0) << SummaryLine(r);
            }
            fx_.reset();  // before the counters it reports to go out of scope
        }
    }
}
