#pragma once
// A test runway on the otherwise empty PARIS location of the real main scene, for the tests of
// jumps, obstacles, pickups, falls, catchables and the tutorial: each test describes its level,
// gets a fresh fixture, and walks the model with the helpers below. Every outcome the runner
// reports is recorded in order.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/GameController.h"
#include "runway/HitObject.h"
#include "runway/LevelLoader.h"
#include "runway/PlayerController.h"
#include "runway/RunwayLocation.h"
#include "runway/RunwayPath.h"
#include "runway/TemplateLibrary.h"
#include "scoring/ScoringController.h"
#include "tests/support/GameFixture.h"

namespace actiontest {

using Loc = GameController::Locations;
using Outcome = PlayerController::ActionOutcome;

class ActionTest : public ::testing::Test {
protected:
    void TearDown() override { fx_.reset(); }

    // A fresh main scene with the level as PARIS level 0.
    RunwayPath& Build(LevelFile level, GameFixtureOptions options = GameFixtureOptions()) {
        fx_.reset();
        outcomes_.clear();
        fx_.emplace(std::move(options));
        if (level.name.empty()) level.name = "TestRunway";
        RunwayLocation* paris = fx().main().locations[static_cast<size_t>(Loc::PARIS)];
        path_ = &BuildLevel(fx().scene(), paris->object(), level, fx().main().templates);
        paris->Levels.emplace_back(path_);
        pc().onActionOutcome.Subscribe([this](Outcome o) { outcomes_.push_back(o); });
        return *path_;
    }

    GameFixture& fx() { return *fx_; }
    PlayerController& pc() { return fx().runner(); }
    eng::Object& model() { return pc().object(); }
    RunwayPath& path() { return *path_; }
    ScoringController& score() { return *fx().main().scoreCont; }
    int vibrations() { return fx().runtime().services().device->VibrationCount(); }

    void Start() { ASSERT_TRUE(fx().StartRun(Loc::PARIS, 0)); }
    // Past the warm-up leg, input open, standing on the floor.
    void StartAndOpenInput() {
        Start();
        ASSERT_TRUE(fx().StepUntil(
            [&] { return pc().curPoint >= 2 && pc().ignoringInput <= 0.0f && pc().isGrounded; }, 600));
    }
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600) { return fx().StepUntil(pred, maxFrames); }
    bool WalkToZ(float z) { return StepUntil([&] { return model().position().z >= z; }); }
    // Frames stepped until pred holds (checked before each frame); -1 when maxFrames pass first.
    int FramesUntil(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return i;
            fx().Step();
        }
        return pred() ? maxFrames : -1;
    }
    // Every built-in obstacle of the level, in file order.
    HitObject& StaticObstacle(size_t index) {
        return *path().staticObstaclesParent->GetChild(index)->GetComponent<HitObject>();
    }
    int CountOf(Outcome o) const {
        int n = 0;
        for (Outcome x : outcomes_) n += x == o;
        return n;
    }

    std::optional<GameFixture> fx_;
    RunwayPath* path_ = nullptr;
    std::vector<Outcome> outcomes_;
};

// Straight out along +z, a right turn at (0, 0, 4), the pose spot at (5, 0, 9).
inline LevelFile StraightThenRight() {
    LevelFile f;
    f.waypoints = {{0, 0, -6}, {0, 0, -3}, {0, 0, 4}, {5, 0, 4}, {5, 0, 9}};
    f.camera.clampLeft = -20.0f;
    f.camera.clampRight = 20.0f;
    f.camera.clampBackward = -20.0f;
    f.camera.clampForward = 20.0f;
    return f;
}

}  // namespace actiontest
