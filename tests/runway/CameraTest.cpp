// The runway camera of the real main scene following a stand-in for the model.

#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/GameController.h"
#include "runway/RunwayCamera.h"
#include "tests/support/GameFixture.h"

namespace {

// Follows a bare object in place of the model, so each case can put the target at an exact spot.
// SetUp fetches both raw pointers anew because they point into the scene that fx_ owns.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx_.emplace();
        fx().Step();
        cam_ = fx().main().mainCamera;
        // The component's own defaults (the scene tunes its own): the cases below are written
        // with them.
        const RunwayCamera defaults;
        // The literals in the tests rest on these: height 3.6 and distance 4 put the camera at (0,
        // 3.6, 6) for a target at z 10.
        cam_->followDistance = defaults.followDistance;
        cam_->cameraHeight = defaults.cameraHeight;
        cam_->zoomSpeed = defaults.zoomSpeed;
        cam_->StopFollowing();
        cam_->poseMode = false;
        cam_->clampLeft = -100.0f;
        cam_->clampRight = 100.0f;
        cam_->clampBackward = -100.0f;
        cam_->clampForward = 100.0f;
        target_ = &fx().scene().CreateObject("Target");
    }

    GameFixture& fx() { return *fx_; }
    eng::Vector3 at() const { return cam_->object().position(); }
    // Steps until the camera stops moving; the largest step it took, and the frames taken.
    std::pair<float, int> Settle(int maxFrames = 600) {
        // Rest means a frame with exactly no movement, so the camera has to land on its goal. That
        // still frame is not counted; -1 means it was moving to the end.
        float largest = 0.0f;
        for (int i = 0; i < maxFrames; ++i) {
            const eng::Vector3 before = at();
            fx().Step();
            const float moved = eng::Distance(before, at());
            if (moved == 0.0f) return {largest, i};
            largest = std::max(largest, moved);
        }
        return {largest, -1};
    }

    std::optional<GameFixture> fx_;
    RunwayCamera* cam_ = nullptr;
    eng::Object* target_ = nullptr;
};

}  // namespace

TEST_F(CameraTest, StartsAtThreeQuartersThenEasesOutAtTheZoomSpeed) {
    target_->SetPosition(eng::Vector3(0.0f, 0.0f, 10.0f));
    // The camera is placed by this call, before any frame: three quarters of the offset is 2.7 up
    // and 3 back, hence z 7.
    cam_->StartFollowing(eng::Ref<eng::Object>(target_));
    EXPECT_TRUE(cam_->following);
    EXPECT_LT(eng::Distance(at(), eng::Vector3(0.0f, 2.7f, 7.0f)), 1e-5f);
    const auto [largest, frames] = Settle();
    // The way to (0, 3.6, 6) is sqrt(0.81 + 1) = 1.345: six full steps make 1.2 and a seventh
    // covers the last 0.145.
    EXPECT_NEAR(largest, 0.2f, 1e-4f);
    EXPECT_EQ(frames, 7);  // 1.345 units at 0.2 a frame
    EXPECT_LT(eng::Distance(at(), eng::Vector3(0.0f, 3.6f, 6.0f)), 1e-5f);
}

TEST_F(CameraTest, TheStepPerFrameGrowsWithTheGameSpeedNotTheFrameTime) {
    fx().gc().gameSpeed = 2.0f;
    target_->SetPosition(eng::Vector3(0.0f, 0.0f, 10.0f));
    cam_->StartFollowing(eng::Ref<eng::Object>(target_));
    fx().Step();
    // 0.2 times the speed of 2, well short of the 1.345 to go, so the step is not cut off by
    // arrival.
    EXPECT_NEAR(eng::Distance(at(), eng::Vector3(0.0f, 2.7f, 7.0f)), 0.4f, 1e-4f);
}

TEST_F(CameraTest, TheBoxHoldsTheCameraExceptInPoseMode) {
    cam_->clampRight = 2.0f;
    target_->SetPosition(eng::Vector3(5.0f, 0.0f, 10.0f));
    cam_->StartFollowing(eng::Ref<eng::Object>(target_));
    EXPECT_FLOAT_EQ(at().x, 2.0f);
    Settle();
    EXPECT_FLOAT_EQ(at().x, 2.0f);
    EXPECT_NEAR(at().z, 6.0f, 1e-5f);
    // Close-up: straight behind the model, outside the box.
    cam_->SetPoseMode(true);
    EXPECT_TRUE(cam_->poseMode);
    Settle();
    const eng::Vector3 closeUp(5.0f, cam_->cameraHeightPose, 10.0f - cam_->followDistancePose);
    EXPECT_LT(eng::Distance(at(), closeUp), 1e-5f);
}

TEST_F(CameraTest, ClampsBoundXAndZAndTheUpperBoundWinsWhenTheyCross) {
    struct Case {
        float left, right, backward, forward;
        eng::Vector3 in, out;
    };
    // The crossed rows fix the order of the bounds: x 0 is raised to 3 by the left one, then cut
    // to 1 by the right.
    const Case cases[] = {
        {-1, 1, -2, 2, {5, 7, -9}, {1, 7, -2}},
        {-1, 1, -2, 2, {-5, -7, 9}, {-1, -7, 2}},
        {-1, 1, -2, 2, {0.5f, 3, 1.5f}, {0.5f, 3, 1.5f}},
        {3, 1, 4, 2, {0, 0, 0}, {1, 0, 2}},   // crossed: the upper bounds
        {3, 1, 4, 2, {9, 0, 9}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        cam_->clampLeft = c.left;
        cam_->clampRight = c.right;
        cam_->clampBackward = c.backward;
        cam_->clampForward = c.forward;
        EXPECT_EQ(cam_->ApplyClamps(c.in), c.out) << eng::ToString(c.in);
    }
}

TEST_F(CameraTest, AfterStopFollowingTheCameraStaysWhereItIs) {
    target_->SetPosition(eng::Vector3(0.0f, 0.0f, 10.0f));
    cam_->StartFollowing(eng::Ref<eng::Object>(target_));
    // Three of the seven frames the ease-out takes, so any movement after the stop would show.
    fx().Step(3);
    cam_->StopFollowing();
    const eng::Vector3 stopped = at();
    target_->SetPosition(eng::Vector3(4.0f, 0.0f, 20.0f));
    fx().Step(30);
    EXPECT_EQ(at(), stopped);
    // Nothing to follow: it stays too.
    cam_->StartFollowing(eng::Ref<eng::Object>());
    fx().Step(5);
    EXPECT_EQ(at(), stopped);
}
