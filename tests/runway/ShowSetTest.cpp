// The set a runway is shown in: edge lights that follow the catwalk's outline round its corners,
// a show floor that catches a model who steps off (below the out-of-bounds line, in view), the
// press, the backdrop and water where the level has it; and the table of each pattern's pose.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "runway/PlayerController.h"
#include "runway/PoseStyles.h"
#include "runway/RunwayPath.h"
#include "runway/ShowSet.h"
#include "tests/support/GameFixture.h"

namespace {

using eng::Vector3;
using Loc = GameController::Locations;
using Outcome = PlayerController::ActionOutcome;

// How far a point lies inside a leg's floor (negative: outside it).
float InsideLeg(const Vector3& p, const Vector3& a, const Vector3& b, float w) {
    const Vector3 d = eng::Normalized(Vector3(b.x - a.x, 0.0f, b.z - a.z));
    const Vector3 s(-d.z, 0.0f, d.x);
    const Vector3 q(p.x - a.x, 0.0f, p.z - a.z);
    const float along = glm::dot(q, d), across = std::abs(glm::dot(q, s));
    const float length = glm::length(Vector3(b.x - a.x, 0.0f, b.z - a.z));
    return std::min({along + w * 0.5f, length + w * 0.5f - along, w * 0.5f - across});
}

TEST(ShowSet, EdgeLightsFollowTheOutlineRoundEveryCorner) {
    eng::Scene scene;
    eng::Object& level = scene.CreateObject("Level");
    // Turns both ways, and a straight waypoint in between.
    const std::vector<Vector3> pts = {{0, 0, 0}, {0, 0, 4}, {0, 0, 6}, {-4, 0, 6}, {-4, 0, 12}, {3, 0, 12}, {3, 0, 18}};
    const float w = 1.4f;
    eng::Object& show = BuildShowSet(scene, level, pts, w, {{Vector3(-4.0f, 0.1f, 9.0f), Vector3(1.4f, 0.4f, 1.2f)}}, ShowLook());
    const auto batches = show.GetComponents<eng::MeshBatch>();
    // The strips are the thin lit boxes of the catwalk: check every one along its length.
    int strips = 0;
    for (const eng::MeshBatch* b : batches) {
        if (b->shape != eng::PrimitiveShape::Box || !b->material.unlit) continue;
        for (const eng::BatchInstance& inst : b->instances) {
            const Vector3 centre(inst.transform[3]);
            if (centre.y < -0.2f || centre.y > 0.1f) continue;  // the backdrop's columns
            const Vector3 axis(inst.transform[2]);  // along the strip, its length
            if (glm::length(axis) < 0.2f) continue;  // the strips across the ends
            ++strips;
            for (float t = -0.48f; t <= 0.48f; t += 0.04f) {
                const Vector3 p = centre + axis * t;
                float inside = -1e9f;
                for (size_t i = 1; i < pts.size(); ++i) inside = std::max(inside, InsideLeg(p, pts[i - 1], pts[i], w));
                // On the floor's edge, never across the floor of another leg.
                EXPECT_LT(inside, 0.12f) << eng::ToString(p);
                EXPECT_GT(inside, -0.05f) << eng::ToString(p);
            }
        }
    }
    EXPECT_GE(strips, 2 * 5);
    // The water pool, the photographers, the backdrop's emblem.
    auto has = [&](const char* mesh) {
        return std::any_of(batches.begin(), batches.end(), [&](const eng::MeshBatch* b) { return b->meshName == mesh && !b->instances.empty(); });
    };
    EXPECT_TRUE(has("Water"));
    EXPECT_TRUE(has("Photographer"));
    EXPECT_TRUE(has("PhotographerKneeling"));
    EXPECT_TRUE(has("Star"));
    ASSERT_TRUE(show.FindDirectChild("ShowFloor"));
    EXPECT_TRUE(show.FindDirectChild("ShowFloor")->GetComponent<eng::BoxCollider>());
    eng::Object* flashes = show.FindDirectChild("Flashes");
    ASSERT_TRUE(flashes);
    EXPECT_EQ(flashes->tag(), show_set::kFlashTag);
    EXPECT_EQ(flashes->childCount(), 9u);
}

TEST(ShowSet, AModelWhoStepsOffTheCatwalkLandsOnTheShowFloorAndLosesTheRun) {
    GameFixture fx;
    fx.Step();
    ASSERT_TRUE(fx.StartRun(Loc::LONDON, 1));
    PlayerController& pc = fx.runner();
    ASSERT_TRUE(fx.StepUntil([&] { return pc.isGrounded && pc.object().position().z > 2.0f; }, 600));
    bool fell = false;
    pc.onActionOutcome.Subscribe([&](Outcome o) { fell = fell || o == Outcome::Fell; });
    // Off the side of the first leg.
    pc.object().SetPosition(pc.object().position() + Vector3(1.6f, 0.0f, 0.0f));
    float lowest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        fx.Step();
        lowest = std::min(lowest, pc.object().position().y);
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(pc.reasonForLoss, "FallInGap");
    const float floorTop = -show_set::kFloorDrop;
    EXPECT_GT(lowest, floorTop - 0.05f) << "stopped by the show floor";
    EXPECT_NEAR(pc.object().position().y, floorTop, 0.05f);
}

TEST(PoseStyles, EachPatternsPoseByNameAndFaultsSkippedWithALine) {
    struct Case {
        const char* name;
        const char* json;
        std::map<std::string, int32_t> styles;
        const char* line;  // logged, or empty
    } cases[] = {
        {"two patterns", R"({"patterns": {"a_0": "ArmsUp", "a_1": "Twirl"}})",
         {{"a_0", int32_t(eng::PoseStyle::ArmsUp)}, {"a_1", int32_t(eng::PoseStyle::Twirl)}}, ""},
        {"an unknown pose is left out", R"({"patterns": {"a_0": "Cartwheel", "a_1": "Point"}})",
         {{"a_1", int32_t(eng::PoseStyle::Point)}}, "PoseStyles: mem: \"a_0\" names no pose; it strikes the first style"},
        {"not a name", R"({"patterns": {"a_0": 3}})", {}, "PoseStyles: mem: \"a_0\" names no pose; it strikes the first style"},
        {"no table", R"({"pattern": {}})", {}, "PoseStyles: mem has no \"patterns\" object; every pose is the first style"},
        {"not JSON", "patterns", {}, "PoseStyles: mem has no \"patterns\" object; every pose is the first style"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ScopedLogCapture log;
        EXPECT_EQ(ParsePoseStyles(c.json, "mem"), c.styles);
        if (*c.line) {
            EXPECT_TRUE(log->Contains(c.line)) << log->Lines().size();
        } else {
            EXPECT_TRUE(log->Lines().empty());
        }
    }
}

TEST(PoseStyles, EveryPatternOfTheContentHasItsOwnPose) {
    eng::Resources::SetRoot(std::filesystem::path(CATWALK_SOURCE_DIR) / "content");
    eng::ScopedLogCapture log;
    const auto styles = LoadPoseStyles("ModelPoses");
    EXPECT_TRUE(log->Lines().empty());
    for (const char* city : {"london", "losangeles", "newyork", "paris"})
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(styles.count(eng::Cat(city, "_", i))) << city << " " << i;
    // The patterns the game offers (all but the last of each city) each strike a pose of their own.
    std::set<int32_t> offered;
    for (const char* city : {"london", "losangeles", "newyork", "paris"})
        for (int i = 0; i < 2; ++i) offered.insert(styles.at(eng::Cat(city, "_", i)));
    EXPECT_EQ(offered.size(), 8u);
}

}  // namespace
