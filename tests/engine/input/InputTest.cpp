/*
 * Injects touch, key and mouse events into an Input and checks what a scene shows of them frame by
 * frame. Injected events are queued, and each scene step takes from the queue what one frame may
 * show, so a quick press and release is spread over two frames instead of being lost. Input
 * attaches itself to its scene, and Input::For finds it there, which is how the probe components
 * read it in their Update. Events are injected before the step that should show them, and results
 * are read after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// What a component sees of the touches in its Update, one line per touch.
class TouchProbe : public Component {
public:
    std::vector<std::string> seen;
    void Update() override {
        Input* in = Input::For(scene());
        for (int i = 0; i < in->touchCount(); ++i) {
            const Touch& t = in->GetTouch(i);
            seen.push_back(Cat(time().frameCount, " f", t.fingerId, " ", ToString(t.phase), " ", ToString(t.position),
                               " d", ToString(t.deltaPosition)));
        }
    }
};

// Writes a line on every frame, also when nothing changes, so a press or release reported one
// frame too long shows up in the comparison.
class KeyProbe : public Component {
public:
    std::vector<std::string> seen;
    void Update() override {
        Input* in = Input::For(scene());
        seen.push_back(Cat(time().frameCount, " down=", in->GetKeyDown(Key::Space), " held=", in->GetKey(Key::Space),
                           " up=", in->GetKeyUp(Key::Space)));
    }
};

struct InputFixture : ::testing::Test {
    Scene scene;
    // Built from the scene, so it must be declared after it. It is then also destroyed first,
    // while the scene it is attached to still exists.
    Input input{scene};
    TouchProbe* probe = nullptr;
    InputFixture() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        probe = scene.CreateObject("probe").AddComponent<TouchProbe>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Step();
    }
};

}  // namespace

TEST_F(InputFixture, TouchesReachUpdateWithThePhaseOfEachFrame) {
    // Began shows on frame 1. With no event on frame 2 the finger is still listed, as Stationary
    // with a zero delta.
    input.InjectTouch(3, TouchPhase::Began, {10, 10});
    Steps(2);
    // Both moves are shown as one on frame 3, with the delta of the whole way: from (10, 10) to
    // (20, 12) is (10, 2).
    input.InjectTouch(3, TouchPhase::Moved, {15, 10});
    input.InjectTouch(3, TouchPhase::Moved, {20, 12});  // merges with the move before
    Steps(2);
    input.InjectTouch(3, TouchPhase::Moved, {20, 12});  // no movement: stays Stationary
    Steps(1);
    // The end carries its own movement, from x 20 to 25, so the delta is 5. On the second of these
    // steps the finger is gone and the probe writes nothing for frame 7.
    input.InjectTouch(3, TouchPhase::Ended, {25, 12});
    Steps(2);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{
                               "1 f3 Began (10.00, 10.00) d(0.00, 0.00)",
                               "2 f3 Stationary (10.00, 10.00) d(0.00, 0.00)",
                               "3 f3 Moved (20.00, 12.00) d(10.00, 2.00)",
                               "4 f3 Stationary (20.00, 12.00) d(0.00, 0.00)",
                               "5 f3 Stationary (20.00, 12.00) d(0.00, 0.00)",
                               "6 f3 Ended (25.00, 12.00) d(5.00, 0.00)",
                           }));
    EXPECT_EQ(input.touchCount(), 0);
}

// One finger shows one phase per frame, so a batch of two taps needs four frames. Without this
// spreading, a component would miss the start or the end of a fast tap.
TEST_F(InputFixture, EventsOfOneFingerInOneBatchAreSpreadOverFrames) {
    struct Case {
        const char* name;
        std::vector<TouchPhase> phases;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"tap", {TouchPhase::Began, TouchPhase::Ended}, {"Began", "Ended"}},
        {"move then end", {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}, {"Began", "Moved", "Ended"}},
        {"two taps", {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended},
         {"Began", "Ended", "Began", "Ended"}},
        {"cancel", {TouchPhase::Began, TouchPhase::Canceled}, {"Began", "Canceled"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own scene and input, so no finger state carries over from the case
        // before.
        Scene s;
        Input in(s);
        float x = 0;
        // Each event lies 5 further right than the last: a tap begins at x 5 and ends at 10. A
        // move to the same place would show as Stationary instead of Moved.
        for (TouchPhase p : c.phases) in.InjectTouch(1, p, {x += 5, 0});
        std::vector<std::string> got;
        // Six frames are more than the longest case's four, so a surplus phase would be collected
        // and fail the comparison.
        for (int frame = 0; frame < 6; ++frame) {
            s.Step();
            for (const Touch& t : in.touches()) got.push_back(ToString(t.phase));
        }
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(in.pendingCount(), 0u) << c.name;
    }
}

TEST_F(InputFixture, FingersAreIndependentAndListedInOrderOfTouchDown) {
    input.InjectTouch(7, TouchPhase::Began, {1, 1});
    input.InjectTouch(2, TouchPhase::Began, {2, 2});
    input.InjectTouch(7, TouchPhase::Ended, {1, 1});  // waits a frame; finger 2 is not held up
    Steps(1);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    input.InjectTouch(2, TouchPhase::Moved, {4, 2});
    Steps(1);
    // Index 0 is still finger 7: an ended touch keeps its place in the list for the frame that
    // shows its end.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
    Steps(1);
    // With finger 7 removed, finger 2 moves from index 1 to 0. An index is good for one frame; a
    // finger is followed by its fingerId.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputFixture, EventsForAFingerThatIsNotDownAreDroppedWithAWarning) {
    ScopedLogCapture log;
    input.InjectTouch(4, TouchPhase::Moved, {1, 1});
    input.InjectTouch(5, TouchPhase::Ended, {1, 1});
    Steps(1);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.pendingCount(), 0u);
    // One warning per dropped event, in the order of injection. A finger must have begun before it
    // can move or end.
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"Input: ignored Moved of finger 4: it is not down",
                                                      "Input: ignored Ended of finger 5: it is not down"}));
    const Touch& none = input.GetTouch(0);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    EXPECT_TRUE(log->Contains("Input: no touch at index 0 (touchCount 0)"));
}

TEST_F(InputFixture, KeysAreDownForExactlyOneFrame) {
    // Added before the first step, so its lines start at frame 1.
    auto* keys = scene.CreateObject("keys").AddComponent<KeyProbe>();
    input.InjectKey(Key::Space, true);
    Steps(2);
    input.InjectKey(Key::Space, true);  // auto-repeat while held: no second press
    Steps(1);
    input.InjectKey(Key::Space, false);
    Steps(2);
    // Both events wait for the next frame. Frame 6 shows the press and frame 7 the release, so the
    // key reads as held for one frame.
    input.InjectKey(Key::Space, true);  // pressed and released between two frames
    input.InjectKey(Key::Space, false);
    Steps(3);
    EXPECT_EQ(keys->seen, (std::vector<std::string>{
                              "1 down=True held=True up=False",
                              "2 down=False held=True up=False",
                              "3 down=False held=True up=False",
                              "4 down=False held=False up=True",
                              "5 down=False held=False up=False",
                              "6 down=True held=True up=False",
                              "7 down=False held=False up=True",
                              "8 down=False held=False up=False",
                          }));
}

// Events wait behind earlier ones of the same key, not behind those of other keys. LeftArrow's
// release is put off to frame 2, while Space goes down on frame 1 beside LeftArrow.
TEST_F(InputFixture, KeysDoNotHoldEachOtherUp) {
    input.InjectKey(Key::LeftArrow, true);
    input.InjectKey(Key::Space, true);
    input.InjectKey(Key::LeftArrow, false);
    Steps(1);
    EXPECT_TRUE(input.GetKeyDown(Key::LeftArrow));
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_FALSE(input.GetKeyDown(Key::RightArrow));
    Steps(1);
    EXPECT_TRUE(input.GetKeyUp(Key::LeftArrow));
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKey(static_cast<Key>(9999)));  // out of range reads as not pressed
}

TEST_F(InputFixture, RecordedEventsReplayToTheSameTouches) {
    std::vector<std::pair<int64_t, InputEvent>> recorded;
    // Called with each injected event and the number of the frame that will be stepped next, not
    // of the last one stepped. The first event comes before any step and is recorded with frame 1.
    input.onInjected += [&](const InputEvent& e, int64_t frame) { recorded.emplace_back(frame, e); };
    std::vector<std::string> original, replayed;
    auto snapshot = [](const Input& in, std::vector<std::string>& out) {
        for (const Touch& t : in.touches()) out.push_back(Cat(ToString(t.phase), ToString(t.position)));
        // Written for each frame even without touches, so the two lists also agree on which frame
        // each touch was seen.
        out.push_back(Cat("space=", in.GetKeyDown(Key::Space)));
    };
    input.InjectTouch(0, TouchPhase::Began, {5, 5});
    scene.Step();
    snapshot(input, original);
    input.InjectTouch(0, TouchPhase::Moved, {30, 5});
    // Shown on frame 3 behind the move, but recorded with frame 2, when it was injected. The
    // replay relies on the second input spreading the events in the same way.
    input.InjectTouch(0, TouchPhase::Ended, {30, 5});
    input.InjectKey(Key::Space, true);
    for (int i = 0; i < 3; ++i) {
        scene.Step();
        snapshot(input, original);
    }
    // Began, Moved, Ended and the key press: the raw events are recorded, not the phases that come
    // out of them.
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].first, 1);
    EXPECT_EQ(recorded[1].first, 2);
    EXPECT_EQ(recorded[3].second.key, Key::Space);

    Scene other;
    Input again(other);
    // Walks the recording once from front to back, which works because events are recorded in
    // rising order of frame.
    size_t next = 0;
    // Four frames, as in the original run: one step after the touch began and three after the
    // rest.
    for (int64_t frame = 1; frame <= 4; ++frame) {
        while (next < recorded.size() && recorded[next].first == frame) again.Inject(recorded[next++].second);
        other.Step();
        snapshot(again, replayed);
    }
    EXPECT_EQ(replayed, original);
}

TEST_F(InputFixture, MouseActsAsFingerZero) {
    input.InjectMouseMove({3, 4});  // no button: only the position
    Steps(1);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.mousePresent());
    EXPECT_EQ(input.mousePosition(), Vector2(3, 4));
    // Press, move and release in one batch are spread over three frames like those of a finger.
    // The fourth frame of the loop below must add nothing.
    input.InjectMouseButton(true, {10, 10});
    input.InjectMouseMove({20, 10});
    input.InjectMouseButton(false, {25, 10});
    std::vector<std::string> phases;
    for (int i = 0; i < 4; ++i) {
        scene.Step();
        for (const Touch& t : input.touches()) phases.push_back(Cat(t.fingerId, ToString(t.phase)));
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"0Began", "0Moved", "0Ended"}));
    // The position is that of the last mouse event, the release.
    EXPECT_EQ(input.mousePosition(), Vector2(25, 10));
}

TEST_F(InputFixture, ReleaseAllCancelsTouchesAndReleasesKeys) {
    input.InjectTouch(1, TouchPhase::Began, {1, 1});
    input.InjectKey(Key::A, true);
    Steps(1);
    input.InjectTouch(2, TouchPhase::Began, {2, 2});  // still queued: cancelled as well
    input.ReleaseAll();
    // Three frames leave time for the queued start of finger 2 and its cancelling to pass through
    // before the end state is checked.
    Steps(3);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.GetKey(Key::A));
    EXPECT_EQ(input.pendingCount(), 0u);
}

TEST_F(InputFixture, ScreenSizeAndProjection) {
    ScopedLogCapture log;
    EXPECT_EQ(Input::For(scene), &input);
    // The size before anyone sets one.
    EXPECT_EQ(input.screenSize(), Vector2(1080, 1920));
    // A zero side is refused with a log line.
    input.SetScreenSize(0, 100);
    EXPECT_TRUE(log->Contains("Input: refused screen size 0x100"));
    input.SetScreenSize(800, 600);
    Object& camObj = scene.CreateObject("camera");
    Camera* cam = camObj.AddComponent<Camera>();
    // The point lies straight ahead of a camera at the origin, so it lands in the middle of the
    // 800 by 600 screen, at (400, 300). The z that comes back is the distance in front of the
    // camera, 10.
    Vector3 p = input.WorldToScreenPoint(*cam, {0, 0, 10});
    EXPECT_NEAR(p.x, 400.0f, 1e-3f);
    EXPECT_NEAR(p.y, 300.0f, 1e-3f);
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
    // Up in the world is up on the screen.
    EXPECT_GT(input.WorldToScreenPoint(*cam, {0, 1, 10}).y, 300.0f);
}

TEST(InputRegistry, DetachedInputIsNotFoundAndSteppingTwiceInAFrameChangesNothing) {
    Scene scene;
    {
        // The inner block ends this input's life before the scene's, which is what the checks
        // after it need.
        Input in(scene);
        in.InjectKey(Key::Return, true);
        scene.Step();
        // A second call with the same frame number must change nothing. If it moved on, the press
        // would already read as held and GetKeyDown would be false.
        in.ProcessFrame(scene.time().frameCount);  // again in the same frame
        EXPECT_TRUE(in.GetKeyDown(Key::Return));
    }
    EXPECT_EQ(Input::For(scene), nullptr);
    scene.Step();  // the input was removed from the scene's systems
}

TEST(KeyNames, RoundTrip) {
    // Starts at 1, so the key with value 0 is left out of the round trip.
    for (int i = 1; i < kKeyCount; ++i) {
        Key k = static_cast<Key>(i);
        auto back = KeyFromName(ToString(k));
        // Must stop the test here, as the next line reads the optional.
        ASSERT_TRUE(back.has_value()) << ToString(k);
        EXPECT_EQ(*back, k);
    }
    EXPECT_STREQ(ToString(Key::LeftArrow), "LeftArrow");
    EXPECT_STREQ(ToString(Key::Alpha7), "Alpha7");
    // Names are matched with their case.
    EXPECT_FALSE(KeyFromName("leftarrow").has_value());
}
