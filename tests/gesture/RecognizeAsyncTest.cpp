// The asynchronous recognition as a routine of a component in a running scene.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/scene/Scene.h"
#include "gesture/Recognizer.h"
#include "tests/gesture/GestureShapes.h"

using namespace shapes;

namespace {

// Has no behaviour of its own. It exists so that a routine has an owner that can stop it or be
// destroyed with its object.
class PoseScreen : public eng::Component {};

struct AsyncFixture : ::testing::Test {
    eng::Scene scene;
    PoseScreen* owner = nullptr;
    // The sweep of 345 degrees leaves a gap of 15, which the closed flag bridges.
    std::shared_ptr<GesturePattern> circle =
        Pattern("Circle", Data({Line(Arc({0.5f, 0.5f}, 0.5f, 0, 345, 24), true)}), true, false);
    // Drawn around (300, 300) and begun at 40 degrees, so it matches the unit-sized circle only
    // with the scale normalised and the start point free.
    GestureData drawing = Data({Line(Arc({300, 300}, 80, 40, 360, 60))});

    // A count rather than a flag, so that a second call would show as well. These fields have no
    // lock: the callback is expected on the thread that steps the scene.
    int calls = 0;
    std::thread::id callThread;
    int64_t callFrame = -1;
    std::shared_ptr<RecognitionResult> result;

    AsyncFixture() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        owner = scene.CreateObject("PoseScreen").AddComponent<PoseScreen>();
    }

    // The callback holds a pointer to this fixture, so it may run only while the fixture lives.
    Recognizer::Callback Record() {
        return [this](const std::shared_ptr<RecognitionResult>& r) {
            ++calls;
            callThread = std::this_thread::get_id();
            callFrame = scene.time().frameCount;
            result = r;
        };
    }

    // Steps frames (with a little real time for the worker) until the callback ran.
    void StepUntilCalled() {
        // Gives up after 5000 frames, at least five seconds of sleeping, so a lost callback fails
        // the caller's check on calls instead of hanging the test.
        for (int i = 0; i < 5000 && calls == 0; ++i) {
            scene.Step();
            if (calls == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace

TEST_F(AsyncFixture, CallsBackOnceOnTheMainThreadInALaterFrame) {
    Recognizer rec;
    rec.patterns = {circle};
    const int64_t startFrame = scene.time().frameCount;
    ASSERT_NE(owner->StartRoutine(rec.RecognizeAsync(drawing, Record(), true)), 0u);
    // Starting the routine must not deliver the result at once, even if the search is quick.
    EXPECT_EQ(calls, 0);
    StepUntilCalled();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(callThread, std::this_thread::get_id());
    EXPECT_GT(callFrame, startFrame);
    EXPECT_EQ(result->gesture, circle);
    EXPECT_GE(result->recognitionTime, 0.0f);
    // The same search made directly has to give equal distances, with no tolerance.
    auto direct = rec.Recognize(drawing, true);
    EXPECT_EQ(result->score.positionDistance, direct->score.positionDistance);
    EXPECT_EQ(result->score.angleDistance, direct->score.angleDistance);
    // Further frames would expose a routine that delivers its result again.
    for (int i = 0; i < 5; ++i) scene.Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(AsyncFixture, WorksOnASnapshotAndMayOutliveTheRecognizer) {
    auto rec = std::make_unique<Recognizer>();
    rec->patterns = {circle};
    GestureData local = drawing;
    owner->StartRoutine(rec->RecognizeAsync(local, Record(), true));
    // Both the recognizer and the drawing are gone before the first frame is stepped, so the
    // routine can finish only from what it took over when it was created.
    rec.reset();
    local.lines.clear();
    StepUntilCalled();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(result->gesture, circle);
}

TEST_F(AsyncFixture, AStoppedRoutineNeverCallsBack) {
    Recognizer rec;
    // Enough closed templates that the worker is still busy when the routine is stopped; the
    // stop then waits for it.
    for (int i = 0; i < 12; ++i)
        rec.patterns.push_back(Pattern("C", Data({Line(Arc({0.5f, 0.5f}, 0.5f, 30.0f * static_cast<float>(i), 340, 40), true)}),
                                       true, false));
    eng::RoutineId id = owner->StartRoutine(rec.RecognizeAsync(drawing, Record(), true));
    // Stopped before any frame was stepped, so no result can have been delivered yet.
    owner->StopRoutine(id);
    for (int i = 0; i < 10; ++i) scene.Step();
    EXPECT_EQ(calls, 0);

    // Destroying the owner stops it too.
    owner->StartRoutine(rec.RecognizeAsync(drawing, Record(), true));
    // The owner pointer is dead from here on, so only the scene is used afterwards.
    scene.DestroyImmediate(owner->gameObject());
    for (int i = 0; i < 10; ++i) scene.Step();
    EXPECT_EQ(calls, 0);
}
