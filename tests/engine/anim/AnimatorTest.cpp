/*
 * Checks an animation state machine by stepping a scene at a fixed 1/60 s and comparing the exact
 * frames on which states, transitions, triggers and events change. Each fixture test gets a new
 * scene whose Animator runs the kModel controller; it sets parameters or calls Play, steps, and
 * then queries the layers. The expected frames follow from the lengths, exit times and durations
 * in kModel, so changing a number there moves them. The tests at the end feed JSON to
 * AnimatorController::FromJson and compare the controller and the logged lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// A runner-like model: walks, jumps, poses at the end, falls from anywhere.
constexpr const char* kModel = R"({
  "name": "Model",
  "parameters": [
    {"name": "Idle", "type": "bool", "default": true},
    {"name": "Jump", "type": "bool"},
    {"name": "Pose", "type": "trigger"},
    {"name": "Fall", "type": "trigger"},
    {"name": "WalkSpeed", "type": "float", "default": 1},
    {"name": "Look", "type": "int"}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "length": 1, "loop": true,
        "transitions": [{"to": "Move", "conditions": [{"parameter": "Idle", "mode": "false"}], "duration": 0.25}]},
       {"name": "Move", "length": 1, "loop": true, "speedParameter": "WalkSpeed", "tag": "Walking",
        "events": [{"time": 0.5, "name": "Step"}],
        "transitions": [
          {"to": "Pose", "conditions": [{"parameter": "Pose"}], "duration": 0.2},
          {"to": "Jump", "conditions": [{"parameter": "Jump"}], "duration": 0.1}]},
       {"name": "Pose", "length": 2,
        "transitions": [{"to": "Move", "exitTime": 0.9, "duration": 0.25}]},
       {"name": "Jump", "length": 0.5,
        "transitions": [{"to": "Move", "exitTime": 0.75, "duration": 0.1}]},
       {"name": "Fall", "length": 1},
       {"name": "Wave", "length": 1, "loop": true,
        "transitions": [{"to": "Idle", "exitTime": 0.5, "conditions": [{"parameter": "Look", "mode": "greater", "threshold": 2}]}]}
     ],
     "anyStateTransitions": [
       {"to": "Fall", "conditions": [{"parameter": "Fall"}], "canTransitionToSelf": false}
     ]},
    {"name": "BigHead", "states": [{"name": "Head"}, {"name": "Idle"}]}
  ]
})";

// The frame counter and the scene advance together through Frames. Stepping the scene directly
// would make the numbers returned by FrameWhen wrong.
struct AnimatorFixture : ::testing::Test {
    Scene scene;
    AnimationSystem system;
    Animator* anim = nullptr;
    // Steps made since the fixture was built. Nothing resets it, so later expectations in a test
    // are sums over its earlier phases.
    int frame = 0;

    // Sets the step that all frame counts rest on: 60 frames are one second. EXPECT is used
    // because gtest's ASSERT macros cannot be used in a constructor.
    AnimatorFixture() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        scene.AddSystem(&system);
        auto controller = AnimatorController::FromJson(kModel, "Model");
        EXPECT_NE(controller, nullptr);
        anim = scene.CreateObject("Model").AddComponent<Animator>(controller);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i, ++frame) scene.Step();
    }
    // Steps until pred holds; returns the frame number (1-based) or -1 after limit frames.
    int FrameWhen(const std::function<bool()>& pred, int limit = 1000) {
        // Steps before it asks, so a condition that already holds is reported one frame later. The
        // limit counts the steps of this call, while the result counts from the start of the test.
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (pred()) return frame;
        }
        return -1;
    }
    // Looks at the base layer. IsName takes the short name as well as the full path, such as
    // "Base.Idle".
    bool Current(const char* s) { return anim->GetCurrentAnimatorStateInfo(0).IsName(s); }
    // False when no transition runs, because the next state then has an empty name.
    bool Next(const char* s) { return anim->GetNextAnimatorStateInfo(0).IsName(s); }
};

}  // namespace

TEST_F(AnimatorFixture, StartsInDefaultStatesWithDefaultValues) {
    EXPECT_TRUE(Current("Idle"));
    EXPECT_TRUE(Current("Base.Idle"));
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "");
    EXPECT_TRUE(anim->GetBool("Idle"));
    EXPECT_FLOAT_EQ(anim->GetFloat("WalkSpeed"), 1.0f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(1).IsName("Head"));  // first state when none named
}

// Exit time 0.9 of a 2 s state and a 0.25 s transition, at 1/60 s per frame.
struct SpeedCase {
    float speed;
    // First frame on which the transition is running. The exit time is reached after 0.9 * 2 s
    // divided by the speed.
    int startFrame;
    // First frame on which it is over. The speed shortens the blend as well, and a part of a frame
    // counts as a whole one: 54 + 7.5 gives 62.
    int endFrame;
};
// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time beside the one of AnimatorFixture.
class ExitTimeBySpeed : public AnimatorFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ExitTimeBySpeed, TransitionStartsAndEndsOnExactFrames) {
    const SpeedCase c = GetParam();
    anim->SetSpeed(c.speed);
    ASSERT_TRUE(anim->Play("Pose", 0, 0.0f));
    int start = FrameWhen([&] { return anim->IsInTransition(0); });
    EXPECT_EQ(start, c.startFrame);
    EXPECT_TRUE(Current("Pose"));
    EXPECT_TRUE(Next("Move"));
    int end = FrameWhen([&] { return !anim->IsInTransition(0); });
    EXPECT_EQ(end, c.endFrame);
    EXPECT_TRUE(Current("Move"));
}

INSTANTIATE_TEST_SUITE_P(Speeds, ExitTimeBySpeed,
                         ::testing::Values(SpeedCase{1.0f, 108, 123},  // 1.8 s, then 15 frames
                                           SpeedCase{2.0f, 54, 62}));  // 0.9 s, then 7.5 frames -> 8

TEST_F(AnimatorFixture, SpeedZeroFreezesTimeAndExitTimes) {
    anim->SetSpeed(0.0f);
    // Starts at 0.5 so that a frozen time can be told from one that was reset to 0.
    anim->Play("Pose", 0, 0.5f);
    Frames(300);
    EXPECT_TRUE(Current("Pose"));
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Conditions still start a transition, which then does not progress.
    anim->Play("Move", 0, 0.0f);
    // Move leaves for Pose on this trigger without an exit time, so the transition can start
    // although time stands still.
    anim->SetTrigger("Pose");
    Frames(100);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_FLOAT_EQ(anim->GetTransitionProgress(0), 0.0f);
    ScopedLogCapture log;
    // A negative speed is replaced by 0 and logged, so time does not run backwards.
    anim->SetSpeed(-1.0f);
    EXPECT_EQ(anim->speed(), 0.0f);
    EXPECT_TRUE(log->Contains("Animator on 'Model': speed -1 is not allowed, using 0"));
}

TEST_F(AnimatorFixture, PoseReturnsToMoveAfterItsClip) {
    anim->SetBool("Idle", false);
    // The transition starts on frame 1 and lasts 15 frames.
    EXPECT_EQ(FrameWhen([&] { return Current("Move") && !anim->IsInTransition(0); }), 16);
    // Set after frame 16, so the blend to Pose starts on frame 17 and ends on 29. By then Pose has
    // run 0.2 s of its 2 s, which is 0.1. The way to 0.9 takes another 1.6 s, or 96 frames, and
    // ends on frame 125.
    anim->SetTrigger("Pose");
    // The runner's check: current "Pose", next "Move".
    int back = FrameWhen([&] { return anim->IsInTransition(0) && Current("Pose") && Next("Move"); });
    // 12 frames of Move->Pose (Pose already runs), then Pose from 0.1 to 0.9 = 96 frames.
    EXPECT_EQ(back, 16 + 1 + 12 + 96);
    EXPECT_EQ(FrameWhen([&] { return !anim->IsInTransition(0); }), back + 15);
    EXPECT_TRUE(Current("Move"));
    // The state being entered runs during the blend already: 15 frames are 0.25 s of a clip of 1
    // s.
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);
}

TEST_F(AnimatorFixture, TriggerStaysSetUntilATransitionUsesIt) {
    anim->SetTrigger("Pose");  // Idle has no transition on Pose
    Frames(10);
    EXPECT_TRUE(anim->GetBool("Pose"));
    EXPECT_TRUE(Current("Idle"));
    // The trigger set ten frames earlier is still waiting, and the first step in a state that has
    // a transition on it uses it up.
    anim->Play("Move", 0, 0.0f);
    Frames(1);
    EXPECT_TRUE(Next("Pose"));
    EXPECT_FALSE(anim->GetBool("Pose")) << "consumed by the transition";
    // Reset before use: nothing happens.
    anim->Play("Move", 0, 0.0f);
    anim->SetTrigger("Pose");
    anim->ResetTrigger("Pose");
    Frames(5);
    EXPECT_TRUE(Current("Move"));
    EXPECT_FALSE(anim->IsInTransition(0));
    // SetBool on a trigger sets it too (the game turns "Pose" off that way).
    anim->SetBool("Pose", true);
    EXPECT_TRUE(anim->GetBool("Pose"));
    // Clearing through SetBool takes back an unused trigger just as ResetTrigger does.
    anim->SetBool("Pose", false);
    EXPECT_FALSE(anim->GetBool("Pose"));
}

TEST_F(AnimatorFixture, AnyStateTransitionInterruptsNothingButLeavesFromAnywhere) {
    anim->Play("Jump", 0, 0.0f);
    anim->SetTrigger("Fall");
    Frames(1);
    EXPECT_TRUE(Current("Fall")) << "duration 0 completes in the same step";
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_FALSE(anim->GetBool("Fall"));
    // Not to itself: the trigger waits, the state keeps running.
    Frames(29);
    anim->SetTrigger("Fall");
    Frames(1);
    EXPECT_TRUE(Current("Fall"));
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_TRUE(anim->GetBool("Fall"));
    // A transition in progress is not interrupted, even by Any State.
    anim->ResetTrigger("Fall");
    anim->Play("Move", 0, 0.0f);
    anim->SetBool("Jump", true);
    Frames(1);
    ASSERT_TRUE(Next("Jump"));
    // Set while the blend from Move to Jump is running. The trigger is not lost: it waits through
    // the blend and takes effect in the step that completes it.
    anim->SetTrigger("Fall");
    Frames(5);
    EXPECT_TRUE(Next("Jump"));
    Frames(1);  // 0.1 s = 6 frames after the start: Jump is current, then Fall at once
    EXPECT_TRUE(Current("Fall"));
}

TEST_F(AnimatorFixture, PlayAtNormalisedTime) {
    // Jump to the end of a non-looping state: its exit transition starts on the next step.
    anim->Play("Pose", 0, 1.0f);
    EXPECT_TRUE(Current("Pose"));
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    Frames(1);
    EXPECT_TRUE(Next("Move"));
    // Play cancels a transition; the default time keeps a current state's time.
    anim->Play("Pose");
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    // Idle was not the current state, so without a given time it starts at 0.
    anim->Play("Idle");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // Layer -1 finds the first layer with the state; the full path picks one.
    EXPECT_TRUE(anim->Play("Head"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(1).IsName("Head"));
    // Both layers have a state called Idle, and the short name would find the one on Base first.
    // The path reaches the second layer.
    EXPECT_TRUE(anim->Play("BigHead.Idle", -1, 0.0f));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(1).IsName("Idle"));
    ScopedLogCapture log;
    // An unknown state returns false and is logged with the layer that was searched.
    EXPECT_FALSE(anim->Play("Dance", 0));
    EXPECT_TRUE(log->Contains("Animator on 'Model': Play: state \"Dance\" not found on layer 0"));
}

TEST_F(AnimatorFixture, LayersAndQueries) {
    EXPECT_EQ(anim->layerCount(), 2);
    EXPECT_EQ(anim->GetLayerIndex("BigHead"), 1);
    EXPECT_EQ(anim->GetLayerName(1), "BigHead");
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1.0f);
    // Layers after the first start without weight until a test or the game raises it.
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0.0f);
    anim->SetLayerWeight(1, 1.0f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1.0f);
    // Weights above 1 are cut to 1.
    anim->SetLayerWeight(1, 3.0f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1.0f);
    // Layers run independently.
    anim->SetBool("Idle", false);
    // One frame starts the blend from Idle to Move on the base layer. The states of BigHead have
    // no transitions, so that layer stays still.
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_FALSE(anim->IsInTransition(1));
    AnimatorStateInfo info = anim->GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsTag("Walking"));
    EXPECT_TRUE(info.loop);
    EXPECT_FLOAT_EQ(info.length, 1.0f);

    ScopedLogCapture log;
    // The model has layers 0 and 1. An index outside them, negative ones included, gives a log
    // line and an empty answer.
    EXPECT_FALSE(anim->IsInTransition(2));
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(-1).name, "");
    EXPECT_TRUE(log->Contains("Animator on 'Model': IsInTransition: layer 2 does not exist"));
    EXPECT_TRUE(log->Contains("Animator on 'Model': GetCurrentAnimatorStateInfo: layer -1 does not exist"));
}

// 30 frames are 0.5 s, which the parameter doubles to one full cycle. The time of a looping state
// counts cycles and does not fall back to 0, so the expected value is 1.
TEST_F(AnimatorFixture, StateSpeedParameterScalesTime) {
    anim->Play("Move", 0, 0.0f);
    anim->SetFloat("WalkSpeed", 2.0f);
    Frames(30);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).speedMultiplier, 2.0f);
}

// In a looping state the exit time is a point passed once in each cycle, not a threshold. A plain
// comparison with 0.5 would leave on frame 43, while the crossing at 1.5 comes on frame 90.
TEST_F(AnimatorFixture, LoopingExitTimeWaitsForTheNextCycle) {
    anim->Play("Wave", 0, 0.0f);
    Frames(42);  // 0.7: past the exit time of this cycle
    anim->SetInteger("Look", 3);
    // Reached again at 1.5, i.e. 48 frames later; duration 0 lands in Idle at once.
    EXPECT_EQ(FrameWhen([&] { return Current("Idle"); }), 90);
}

TEST_F(AnimatorFixture, StateEventsFireOncePerCycle) {
    std::vector<int> frames;
    anim->onAnimationEvent += [&](std::string name) {
        EXPECT_EQ(name, "Step");
        // The event fires inside the step, before Frames has counted it, so the number of the
        // running frame is one more.
        frames.push_back(frame + 1);
    };
    anim->Play("Move", 0, 0.0f);
    Frames(180);
    // The event sits at 0.5 of a cycle of 60 frames, and 180 frames make three cycles.
    EXPECT_EQ(frames, (std::vector<int>{30, 90, 150}));
}

// Idle has no transition to Jump and the Jump parameter is false, yet the fade starts at once,
// even before a step. Its 0.1 s last 6 frames.
TEST_F(AnimatorFixture, CrossFadeIgnoresConditions) {
    anim->CrossFadeInFixedTime("Jump", 0.1f, 0);
    EXPECT_TRUE(Next("Jump"));
    EXPECT_EQ(FrameWhen([&] { return !anim->IsInTransition(0); }), 6);
    EXPECT_TRUE(Current("Jump"));
}

// By default, switching the object off and on returns states, parameters and layer weights to
// their defaults. With keepStateOnDisable the animator continues where it stopped.
TEST_F(AnimatorFixture, DeactivationResetsUnlessKept) {
    anim->SetBool("Idle", false);
    Frames(30);
    anim->SetLayerWeight(1, 1.0f);
    anim->gameObject()->SetActive(false);
    anim->gameObject()->SetActive(true);
    EXPECT_TRUE(Current("Idle"));
    EXPECT_TRUE(anim->GetBool("Idle"));
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0.0f);

    anim->keepStateOnDisable = true;
    anim->SetBool("Idle", false);
    // One frame starts the blend and 15 complete it, which leaves Move at 0.25. The value must be
    // the same after the inactive frames; had those 10 counted, it would be about 0.42.
    Frames(16);
    anim->gameObject()->SetActive(false);
    Frames(10);  // inactive: not stepped
    anim->gameObject()->SetActive(true);
    EXPECT_TRUE(Current("Move"));
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);
}

// A copy takes over the controller and the speed but not the running state: the template stands in
// the middle of Move, and the copy begins in Idle.
TEST_F(AnimatorFixture, TemplateCopiesStartFresh) {
    Object& tpl = scene.CreateTemplate("Prop");
    Animator* a = tpl.AddComponent<Animator>(anim->controller());
    a->SetSpeed(2.0f);
    a->Play("Move", 0, 0.5f);
    Object& copy = scene.Instantiate(tpl);
    Animator* c = copy.GetComponent<Animator>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->controller(), anim->controller());
    EXPECT_EQ(c->speed(), 2.0f);
    EXPECT_TRUE(c->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorFixture, ParameterMistakesAreLogged) {
    ScopedLogCapture log;
    anim->SetBool("Missing", true);
    // Each access must match the declared type. There is no conversion: WalkSpeed holds 1, yet
    // GetInteger answers 0.
    anim->SetFloat("Idle", 1.0f);
    EXPECT_EQ(anim->GetInteger("WalkSpeed"), 0);
    // Compares the whole list, so an additional line would fail the test as much as a missing one.
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "Animator on 'Model': SetBool: parameter \"Missing\" does not exist",
                                "Animator on 'Model': SetFloat: parameter \"Idle\" is a bool",
                                "Animator on 'Model': GetInteger: parameter \"WalkSpeed\" is a float",
                            }));
}

TEST(AnimatorNoController, AnswersEmptyAndLogs) {
    Scene scene;
    Animator* a = scene.CreateObject("Empty").AddComponent<Animator>();
    ScopedLogCapture log;
    // Stepping without a controller must pass without a crash. The queries then give empty
    // answers, and each logs that there is no controller.
    a->Update(0.1f);
    EXPECT_FALSE(a->Play("Idle"));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "");
    EXPECT_TRUE(log->Contains("Animator on 'Empty': Play: no controller"));
    EXPECT_TRUE(log->Contains("Animator on 'Empty': GetCurrentAnimatorStateInfo: no controller"));
}

// --- loading ---

struct BadController {
    const char* json;
    const char* message;  // part of the error line
};

class ControllerErrors : public ::testing::TestWithParam<BadController> {};

// A broken controller gives null and exactly one error line, even when the text has several
// faults. The "color" case also has empty layers, but the parameter is what gets reported.
TEST_P(ControllerErrors, LogOneLineAndGiveNoController) {
    ScopedLogCapture log;
    EXPECT_EQ(AnimatorController::FromJson(GetParam().json, "Bad"), nullptr);
    auto lines = log->Lines();
    // ASSERT stops here on another count, because the checks below read the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    // rfind with position 0 matches only at the start, so this tests the prefix that names the
    // controller.
    EXPECT_EQ(lines[0].text.rfind("Animator controller 'Bad': ", 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find(GetParam().message), std::string::npos) << lines[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerErrors,
    ::testing::Values(
        BadController{R"({"layers": [)", "not valid JSON"},
        BadController{R"([])", "must be an object"},
        BadController{R"({"layers": []})", "\"layers\" must not be empty"},
        BadController{R"({"layers": [{"name": "B", "states": [{"name": "A", "length": 0}]}]})",
                      "layers[0].states[0]: \"length\" must be a number above 0"},
        BadController{R"({"layers": [{"name": "B", "states": [{"name": "A"}, {"name": "A"}]}]})",
                      "state \"A\" is defined twice"},
        BadController{R"({"layers": [{"name": "B", "states": [{"name": "Any State"}]}]})", "reserved"},
        BadController{R"({"layers": [{"name": "B", "states": [{"name": "A", "transitions": [{"to": "Z", "exitTime": 1}]}]}]})",
                      "layers[0].states[0].transitions[0]: \"to\" names no state of the layer: \"Z\""},
        BadController{R"({"parameters": [{"name": "F", "type": "float"}],
                          "layers": [{"name": "B", "states": [{"name": "A", "transitions": [
                            {"to": "A", "conditions": [{"parameter": "F", "mode": "true"}]}]}]}]})",
                      "mode \"true\" does not apply to float parameter \"F\""},
        BadController{R"({"parameters": [{"name": "I", "type": "int"}],
                          "layers": [{"name": "B", "states": [{"name": "A", "transitions": [
                            {"to": "A", "conditions": [{"parameter": "I", "mode": "greater"}]}]}]}]})",
                      "\"threshold\" is missing"},
        BadController{R"({"parameters": [{"name": "P", "type": "color"}], "layers": []})", "\"type\" must be"},
        BadController{R"({"layers": [{"name": "B", "defaultState": "Q", "states": [{"name": "A"}]}]})",
                      "\"defaultState\" names no state: \"Q\""},
        BadController{R"({"layers": [{"name": "B", "states": [{"name": "A", "speedParameter": "S"}]}]})",
                      "must name a float parameter"}));

TEST(ControllerLoading, WarnsAboutUnknownKeysAndUselessTransitions) {
    ScopedLogCapture log;
    // Neither mistake is fatal. The misspelled key is skipped, so the length stays at 1 instead of
    // 2, and the transition that could never fire is dropped from the state.
    auto c = AnimatorController::FromJson(R"({"layers": [{"name": "B", "states": [
        {"name": "A", "lenght": 2, "transitions": [{"to": "A"}]}]}]})",
                                          "Typos");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->layers()[0].states[0].transitions.empty());
    EXPECT_FLOAT_EQ(c->layers()[0].states[0].length, 1.0f) << "a state without a clip counts as 1 s";
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "Animator controller 'Typos': layers[0].states[0]: unknown key \"lenght\" ignored",
                                "Animator controller 'Typos': layers[0].states[0].transitions[0]: a transition "
                                "needs conditions or an exit time; ignored",
                            }));
}

TEST(ControllerLoading, ExampleContentLoadsClean) {
    // The source directory is joined in front at compile time, so the test does not depend on the
    // folder it is started from.
    std::FILE* f = std::fopen(CATWALK_SOURCE_DIR "/content/animators/Example.json", "rb");
    ASSERT_NE(f, nullptr);
    std::string text;
    char buf[4096];
    // fread returns 0 at the end of the file. Appending n bytes instead of the whole buffer keeps
    // a short last block right.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    ScopedLogCapture log;
    auto c = AnimatorController::FromJson(text, "Example");
    ASSERT_NE(c, nullptr);
    // Warnings count too: an unknown key in the example would still give a controller, but it
    // would fail here.
    EXPECT_TRUE(log->Texts().empty());
    EXPECT_GE(c->layers().size(), 1u);
}
