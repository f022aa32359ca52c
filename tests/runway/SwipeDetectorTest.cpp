/*
 * Scripted touches go through eng::Input into a SwipeDetector, and the tests compare the SwipeData
 * it raises with what the script should give. SwipeFixture owns the scene, the input and one
 * detector; Play steps the scene frame by frame while the fixture's listener collects the results
 * in heard. OnSwipe is static and so shared by detectors, listeners and tests, which is why
 * subscriptions have to be removed again. SwipeLogger and SwipeDrawer are tested as further
 * listeners. The last test leaves the fixture aside and calls the runner's key check directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/GameController.h"
#include "runway/PlayerController.h"
#include "runway/RunwayPath.h"
#include "runway/RunwayPoint.h"
#include "runway/SwipeDetector.h"
#include "runway/SwipeDrawer.h"
#include "runway/SwipeLogger.h"

using eng::TouchPhase;
using eng::Vector2;

// Failure messages name directions.
static void PrintTo(SwipeDirection d, std::ostream* os) { *os << ToString(d); }

namespace {

// One injected touch event; the events of one frame share its number.
struct TouchStep {
    int frame;
    int finger;
    TouchPhase phase;
    Vector2 position;
};

// StartPosition is where the finger is now and EndPosition the reference it was measured from, so
// the text reads finger first, then reference.
std::string Describe(const SwipeData& d) {
    return eng::Cat(d.Direction, " ", eng::ToString(d.StartPosition), " <- ", eng::ToString(d.EndPosition));
}

struct SwipeFixture : ::testing::Test {
    eng::Scene scene;
    eng::Input input{scene};
    SwipeDetector* detector = nullptr;
    std::vector<SwipeData> heard;
    eng::Event<SwipeData>::Token token = 0;

    SwipeFixture() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        detector = scene.CreateObject("SwipeDetector").AddComponent<SwipeDetector>();
        token = SwipeDetector::OnSwipe.Subscribe([this](SwipeData d) { heard.push_back(d); });
    }
    // The listener captures this. Left subscribed, it would write into a destroyed fixture when a
    // later test raises the event.
    ~SwipeFixture() override { SwipeDetector::OnSwipe.Unsubscribe(token); }

    // Injects each frame's events and steps that frame; then cancels whatever is still down,
    // which the detector ignores, so the next script starts with no touches.
    void Play(const std::vector<TouchStep>& steps) {
        // The last step's frame is taken as the highest, so a script must list its steps in frame
        // order.
        const int last = steps.empty() ? 0 : steps.back().frame;
        // One frame runs past the last event: a script ending at 2 steps frames 0 to 3. Gaps in
        // the numbers are frames without new events.
        for (int frame = 0; frame <= last + 1; ++frame) {
            for (const TouchStep& s : steps)
                if (s.frame == frame) input.InjectTouch(s.finger, s.phase, s.position);
            scene.Step();
        }
        input.ReleaseAll();
        scene.Step();
        scene.Step();
    }

    std::vector<SwipeDirection> Directions() const {
        std::vector<SwipeDirection> out;
        for (const SwipeData& d : heard) out.push_back(d.Direction);
        return out;
    }
};

TEST_F(SwipeFixture, TouchesBecomeSwipesAndTaps) {
    using D = SwipeDirection;
    struct Case {
        const char* name;
        bool onlyAfterRelease;
        std::vector<TouchStep> steps;
        std::vector<D> expected;
    };
    // A movement becomes a swipe above 20 pixels on one axis; the larger axis names the direction,
    // a tie goes to the horizontal, and larger y is up. In the 50 pixel drag, y 100 to 125 is 25
    // and sends Up, the reference moves to 125, and 125 to 150 sends the second. In the second
    // finger script the reference jumps to (500, 500), so the first finger at (100, 115) measures
    // 400 left and 385 down, which gives Left.
    const std::vector<Case> cases = {
        {"20 pixels then lift is a tap", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {120, 100}}, {2, 1, TouchPhase::Ended, {120, 100}}},
         {D::None}},
        {"21 pixels is a swipe while the finger is down; the lift sends nothing", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {121, 100}}, {2, 1, TouchPhase::Ended, {121, 100}}},
         {D::Right}},
        {"21 pixels down seen only at the lift", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Ended, {100, 79}}},
         {D::Down}},
        {"30 right and 30 up ties to the horizontal axis", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {130, 130}}, {2, 1, TouchPhase::Ended, {130, 130}}},
         {D::Right}},
        {"30 left and 30 down ties to Left", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {70, 70}}, {2, 1, TouchPhase::Ended, {70, 70}}},
         {D::Left}},
        {"one slightly more vertical movement is Up", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {130, 131}}},
         {D::Up}},
        {"a 50 pixel drag sends two Ups, the lift nothing", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {100, 125}}, {2, 1, TouchPhase::Moved, {100, 150}},
          {3, 1, TouchPhase::Ended, {100, 150}}},
         {D::Up, D::Up}},
        {"with release-only the same drag sends one Up at the lift", true,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {100, 125}}, {2, 1, TouchPhase::Moved, {100, 150}},
          {3, 1, TouchPhase::Ended, {100, 150}}},
         {D::Up}},
        {"with release-only a short drag is still a tap", true,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {110, 100}}, {2, 1, TouchPhase::Ended, {115, 100}}},
         {D::None}},
        {"a long press that never moves far is a tap", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {5, 1, TouchPhase::Moved, {110, 110}}, {30, 1, TouchPhase::Ended, {105, 95}}},
         {D::None}},
        {"a drag that comes back ends as a tap", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {115, 100}}, {2, 1, TouchPhase::Moved, {100, 100}},
          {3, 1, TouchPhase::Ended, {100, 100}}},
         {D::None}},
        {"a new touch clears the sent swipe of the last one", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {100, 130}}, {2, 1, TouchPhase::Ended, {100, 130}},
          {4, 1, TouchPhase::Began, {300, 300}}, {5, 1, TouchPhase::Ended, {300, 300}}},
         {D::Up, D::None}},
        {"a second finger down resets the reference of the first", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 2, TouchPhase::Began, {500, 500}}, {2, 1, TouchPhase::Moved, {100, 115}}},
         {D::Left}},
        {"a cancelled touch does nothing", false,
         {{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Canceled, {100, 200}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // With release-only the moves send nothing and leave the reference at the start, so the
        // lift measures the full 50 pixels and sends one Up.
        detector->detectSwipeOnlyAfterRelease = c.onlyAfterRelease;
        // A script may end without a lift, as the 30 by 31 one does, so the flag is cleared by
        // hand to start each case alike.
        detector->sentSwipe = false;
        Play(c.steps);
        EXPECT_EQ(Directions(), c.expected);
    }
}

TEST_F(SwipeFixture, EachRecordHoldsTheFingerAndTheReferenceItWasMeasuredFrom) {
    // The first swipe moves the reference to (100, 125), so the next is 4 across and 25 up from
    // there, not 50 from the start. The lift at (104, 150) adds no record because this touch has
    // already sent a swipe. Finger 2 moves 5 by 1, which is under the threshold and is recorded as
    // None.
    Play({{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {100, 125}}, {2, 1, TouchPhase::Moved, {104, 150}},
          {3, 1, TouchPhase::Ended, {104, 150}}, {5, 2, TouchPhase::Began, {40, 40}}, {6, 2, TouchPhase::Ended, {45, 41}}});
    std::vector<std::string> got;
    for (const SwipeData& d : heard) got.push_back(Describe(d));
    EXPECT_EQ(got, (std::vector<std::string>{
                       "Up (100.00, 125.00) <- (100.00, 100.00)",
                       "Up (104.00, 150.00) <- (100.00, 125.00)",
                       "None (45.00, 41.00) <- (40.00, 40.00)",
                   }));
    // After a tap the reference follows the finger.
    EXPECT_EQ(detector->fingerUpPosition, Vector2(45, 41));
}

TEST_F(SwipeFixture, EveryDetectorRaisesTheOneEventForEveryListenerInOrder) {
    // The second detector reads the same touches and raises the same static event, so one tap is
    // heard twice.
    auto* second = scene.CreateObject("SecondDetector").AddComponent<SwipeDetector>();
    std::vector<std::string> order;
    auto a = SwipeDetector::OnSwipe.Subscribe([&](SwipeData) { order.push_back("a"); });
    auto b = SwipeDetector::OnSwipe.Subscribe([&](SwipeData) { order.push_back("b"); });
    Play({{0, 1, TouchPhase::Began, {10, 10}}, {1, 1, TouchPhase::Ended, {10, 10}}});
    SwipeDetector::OnSwipe.Unsubscribe(a);
    SwipeDetector::OnSwipe.Unsubscribe(b);
    // Both detectors see the tap; each raise reaches the fixture, then a, then b.
    EXPECT_EQ(heard.size(), 2u);
    // This order means one raise reaches both listeners before the other detector raises its own;
    // a, a, b, b would mean the raises were interleaved.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_TRUE(second->fingerUpPosition == Vector2(10, 10));
}

TEST_F(SwipeFixture, TheLoggerNamesTheDirectionAndStopsWhenDisabled) {
    eng::ScopedLogCapture log;
    auto* logger = scene.CreateObject("SwipeLogger").AddComponent<SwipeLogger>();
    Play({{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {70, 100}}});
    logger->SetEnabled(false);
    Play({{0, 1, TouchPhase::Began, {100, 100}}, {1, 1, TouchPhase::Moved, {130, 100}}});
    EXPECT_EQ(log->Count("Swipe in Direction: Left"), 1);
    EXPECT_EQ(log->Count("Swipe in Direction: Right"), 0);
    // Two records show that the second swipe was raised, so the missing Right line comes from the
    // logger being disabled and not from the script.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SwipeFixture, TheDrawerLaysTheLineZOffsetInFrontOfTheCamera) {
    input.SetScreenSize(1080, 1920);
    auto* camera = scene.CreateObject("MainCamera").AddComponent<eng::Camera>();
    eng::Object& bar = scene.CreateObject("SwipeLine");
    auto* drawer = scene.CreateObject("SwipeDrawer").AddComponent<SwipeDrawer>();
    drawer->mainCamera = eng::Ref<eng::Camera>(camera);
    drawer->line = eng::Ref<eng::Object>(&bar);
    drawer->zOffset = 10;
    // Up from the middle of the screen: the reference is the centre, on the camera's axis.
    Play({{0, 1, TouchPhase::Began, {540, 960}}, {1, 1, TouchPhase::Moved, {540, 1160}}});
    ASSERT_EQ(heard.size(), 1u);
    // lineEnd comes from the reference and lineStart from the finger 200 pixels higher. The camera
    // was left unmoved, so the middle of the screen at zOffset 10 is the point (0, 0, 10); the
    // finger's point shares that depth and lies above it.
    EXPECT_NEAR(glm::length(drawer->lineEnd - eng::Vector3(0, 0, 10)), 0.0f, 1e-4f);
    EXPECT_NEAR(drawer->lineStart.z, 10.0f, 1e-4f);
    EXPECT_NEAR(drawer->lineStart.x, 0.0f, 1e-4f);
    EXPECT_GT(drawer->lineStart.y, 0.5f);
    EXPECT_NEAR(glm::length(bar.position() - (drawer->lineStart + drawer->lineEnd) * 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(bar.localScale().z, glm::length(drawer->lineStart - drawer->lineEnd), 1e-4f);
    drawer->SetEnabled(false);
    EXPECT_EQ(SwipeDetector::OnSwipe.Count(), 1u);  // only the fixture's listener is left
}

// The keys go to the runner's own turn and action steps; a turn pressed together with space is
// tried first.
TEST(PlayerKeyboard, LeftAndSpaceInOneFrameTurnFirstThenAct) {
    eng::Scene scene;
    eng::Input input{scene};
    scene.time().fixedDeltaTime = 1.0f / 60.0f;

    auto* gc = scene.CreateObject("GameController").AddComponent<GameController>();
    gc->SetEnabled(false);
    eng::Object& runwayParent = scene.CreateObject("Runway");
    auto* path = scene.CreateObject("Path").AddComponent<RunwayPath>();
    path->runwayParent = eng::Ref<eng::Object>(&runwayParent);
    const std::vector<eng::Vector3> points{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    for (size_t i = 0; i < points.size(); ++i) {
        eng::Object& p = scene.CreateObject(eng::Cat("Point", static_cast<uint32_t>(i)), &runwayParent);
        p.SetPosition(points[i]);
        path->runwayPoints.emplace_back(p.AddComponent<RunwayPoint>());
    }

    eng::Object& model = scene.CreateObject("Player");
    model.SetPosition({0, 0, 5});
    auto* runner = model.AddComponent<PlayerController>();
    runner->SetEnabled(false);  // its own per-frame step stays out: the test calls the key check
    runner->gameCont = eng::Ref<GameController>(gc);
    runner->path = eng::Ref<RunwayPath>(path);
    // Point 1 is the end of the first leg at z 10; standing at z 5 and facing +z, the runner is
    // halfway to it.
    runner->curPoint = 1;
    runner->direction = 1;
    runner->currentFacing = {0, 0, 1};
    runner->playing = true;
    runner->didNecessarySwipe = false;

    input.InjectKey(eng::Key::LeftArrow, true);
    input.InjectKey(eng::Key::Space, true);
    // The step turns the injected presses into this frame's key state. The log capture starts
    // after it, so it holds what CheckKeyboard writes and nothing from the step.
    scene.Step();
    eng::ScopedLogCapture log;
    runner->CheckKeyboard();

    const auto lines = log->Texts();
    const auto turn = std::find(lines.begin(), lines.end(), "OnSwipe: Left");
    const auto action = std::find(lines.begin(), lines.end(), "OnAction");
    ASSERT_NE(turn, lines.end()) << "the Left arrow did not reach the runner's turn step";
    ASSERT_NE(action, lines.end()) << "the space key did not reach the runner's action step";
    EXPECT_LT(turn - lines.begin(), action - lines.begin());

    // Keys are read on the frame they go down only.
    scene.Step();
    // The keys were never released, so on this second frame they are held, not newly pressed. The
    // log is cleared so that the first call's OnAction is not counted.
    log->Clear();
    runner->CheckKeyboard();
    EXPECT_EQ(log->Count("OnAction"), 0);
}

}  // namespace
