/*
 * Steps a scene at a fixed 1/60 s and checks how a ClipPlayer moves through its clips: when they
 * end, which events they raise and which curve values they leave behind. The fixture parses one
 * JSON set, adds the clips to a player and records each end and event as name@frame, so a test can
 * assert both what was raised and in which step. The last two tests need no scene and call the
 * clip parser and the curve evaluation directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// The lengths are whole numbers of 1/60 s steps, which lets the tests name exact frames: 0.5 s is
// 30 steps, 1 s is 60 and 10 s is 600.
constexpr const char* kClips = R"({"clips": [
  {"name": "Hoopla", "length": 0.5,
   "curves": [{"property": "scale", "keys": [[0, 1], [0.25, 1.5], [0.5, 1]]}],
   "events": [{"time": 0.25, "name": "Peak"}]},
  {"name": "UI_TimerRadial", "length": 10,
   "curves": [{"property": "fill", "keys": [[0, 1], [10, 0]]}]},
  {"name": "Spin", "length": 1, "wrapMode": "loop", "events": [{"time": 0, "name": "Top"}]},
  {"name": "Hold", "length": 0.5, "wrapMode": "clampForever"}
]})";

// The length is passed on unchecked, so a test can hand AddClip a clip that it has to refuse.
AnimationClip MakeClip(std::string name, float length, WrapMode wrap = WrapMode::Once) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = wrap;
    return c;
}

struct ClipFixture : ::testing::Test {
    Scene scene;
    AnimationSystem system;
    ClipPlayer* player = nullptr;
    std::vector<std::string> ended;
    std::vector<std::string> events;
    // Counts completed steps since the start of the test, not since the last Play.
    int frame = 0;

    ClipFixture() {
        scene.time().fixedDeltaTime = 1.0f / 60.0f;
        scene.AddSystem(&system);
        player = scene.CreateObject("Text").AddComponent<ClipPlayer>();
        auto clips = ParseAnimationClips(kClips, "Test");
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // parse is reported here and the check below skips the loop.
        EXPECT_TRUE(clips.has_value());
        if (clips)
            for (auto& c : *clips) player->AddClip(c);
        // The counter goes up only after Step returns, so a callback raised inside the 30th step
        // still sees 29. Adding one gives the step's own number, "@30".
        player->onClipEnd += [this](std::string n) { ended.push_back(n + "@" + std::to_string(frame + 1)); };
        player->onAnimationEvent += [this](std::string n) { events.push_back(n + "@" + std::to_string(frame + 1)); };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i, ++frame) scene.Step();
    }
};

}  // namespace

TEST_F(ClipFixture, OnceClipEndsExactlyOnceAndRewinds) {
    ASSERT_TRUE(player->Play("Hoopla"));
    // 29 steps are 0.483 s of the 0.5 s clip, one step short of the end.
    Frames(29);
    EXPECT_TRUE(player->IsPlaying("Hoopla"));
    EXPECT_NEAR(player->GetNormalizedTime("Hoopla"), 29.0f / 30.0f, 1e-5f);
    Frames(1);
    EXPECT_FALSE(player->IsPlaying("Hoopla"));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->GetTime("Hoopla"), 0.0f);
    // A further second of steps would bring out a second end or a repeated event.
    Frames(60);
    EXPECT_EQ(ended, (std::vector<std::string>{"Hoopla@30"}));
    // The event at 0.25 s falls on step 15.
    EXPECT_EQ(events, (std::vector<std::string>{"Peak@15"}));
    EXPECT_FLOAT_EQ(player->Sample("scale"), 1.0f) << "values hold the end";
}

TEST_F(ClipFixture, PlayRestartsAndStopsTheOthers) {
    player->Play("Spin");
    Frames(10);
    player->Play("Hoopla");
    // Starting one clip stops and rewinds the other. That is not reported as an end, as the empty
    // list further down shows.
    EXPECT_FALSE(player->IsPlaying("Spin"));
    EXPECT_FLOAT_EQ(player->GetTime("Spin"), 0.0f);
    Frames(20);
    player->Play("Hoopla");  // restarts from the beginning
    EXPECT_FLOAT_EQ(player->GetTime("Hoopla"), 0.0f);
    // Frame 59 by now: 10 + 20 + 29. Had the second Play not restarted the clip, it would have
    // ended at frame 40.
    Frames(29);
    EXPECT_TRUE(ended.empty());
    Frames(1);
    EXPECT_EQ(ended, (std::vector<std::string>{"Hoopla@60"}));
    EXPECT_EQ(player->playingClip(), "");
}

TEST_F(ClipFixture, ClipSpeedStretchesTheCountdownAndIsKept) {
    // A countdown authored as 10 s played in 4 s.
    player->SetSpeed("UI_TimerRadial", 10.0f / 4.0f);
    player->Play("UI_TimerRadial");
    // 120 steps are 2 s, which at speed 2.5 is 5 s of clip time, so the fill is halfway from 1 to
    // 0. The end at 10 s of clip time falls on step 240.
    Frames(120);
    EXPECT_NEAR(player->Sample("fill"), 0.5f, 1e-4f);
    Frames(119);
    EXPECT_TRUE(ended.empty());
    Frames(1);
    EXPECT_EQ(ended, (std::vector<std::string>{"UI_TimerRadial@240"}));
    EXPECT_FLOAT_EQ(player->GetSpeed("UI_TimerRadial"), 2.5f);
    // Player speed multiplies; 0 freezes.
    player->speed = 0.0f;
    // The clip's own speed is still 2.5 here, and 2.5 times 0 leaves the time where Play put it.
    player->Play("UI_TimerRadial");
    Frames(100);
    EXPECT_FLOAT_EQ(player->GetTime("UI_TimerRadial"), 0.0f);
}

TEST_F(ClipFixture, JumpToEnd) {
    // Stopped: takes the end values, no event.
    player->JumpToEnd("UI_TimerRadial");
    // Read before any step has run, so the jump itself has to set the curve values.
    EXPECT_FLOAT_EQ(player->Sample("fill"), 0.0f);
    Frames(2);
    EXPECT_TRUE(ended.empty());
    // Playing: ends on the next step, once.
    player->Play("UI_TimerRadial");
    // Two steps ran while stopped and three while playing, so the end lands on frame 6. The four
    // steps after it would show a repeat.
    Frames(3);
    player->JumpToEnd("UI_TimerRadial");
    Frames(5);
    EXPECT_EQ(ended, (std::vector<std::string>{"UI_TimerRadial@6"}));
}

TEST_F(ClipFixture, LoopAndClampForever) {
    player->Play("Spin");
    // 150 steps are two and a half loops. An event at time 0 is raised in the first step and again
    // in each step that wraps, 60 and 120. The normalized time is the fraction of the current
    // loop, 0.5 and not 2.5.
    Frames(150);
    EXPECT_TRUE(player->IsPlaying("Spin"));
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"Top@1", "Top@60", "Top@120"}));
    EXPECT_NEAR(player->GetNormalizedTime("Spin"), 0.5f, 1e-5f);

    player->Play("Hold");
    // Hold starts at frame 150 and reaches its 0.5 s at frame 180. A clampForever clip reports
    // that end once but goes on counting as playing, with its time held at the end.
    Frames(60);
    EXPECT_TRUE(player->IsPlaying("Hold"));
    EXPECT_FLOAT_EQ(player->GetNormalizedTime("Hold"), 1.0f);
    EXPECT_EQ(ended, (std::vector<std::string>{"Hold@180"}));
}

TEST_F(ClipFixture, PlayAutomaticallyStartsOverWhenShownAgain) {
    player->defaultClip = "UI_TimerRadial";
    player->playAutomatically = true;
    // The object was already active when the flag was set, so it is switched off and on to go
    // through activation.
    player->gameObject()->SetActive(false);
    player->gameObject()->SetActive(true);
    EXPECT_TRUE(player->IsPlaying("UI_TimerRadial"));
    Frames(60);
    player->gameObject()->SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    player->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(player->GetTime("UI_TimerRadial"), 0.0f);
    // One second of play had brought the fill down to 0.9. Reading 1 without a step shows that
    // activation applies the start values at once.
    EXPECT_FLOAT_EQ(player->Sample("fill"), 1.0f);
}

TEST_F(ClipFixture, CopiesKeepClipsButNotListeners) {
    Object& tpl = scene.CreateTemplate("Flower");
    auto* p = tpl.AddComponent<ClipPlayer>();
    p->AddClip(MakeClip("Catchable_Loop", 1.0f, WrapMode::Loop));
    p->playAutomatically = true;
    int calls = 0;
    p->onClipEnd += [&](std::string) { ++calls; };
    Object& copy = scene.Instantiate(tpl);
    ClipPlayer* c = copy.GetComponent<ClipPlayer>();
    ASSERT_NE(c, nullptr);
    // No defaultClip was named on the template, yet its one clip starts on the copy.
    EXPECT_TRUE(c->IsPlaying("Catchable_Loop"));
    EXPECT_EQ(c->onClipEnd.Count(), 0u);
}

TEST_F(ClipFixture, MistakesAreLogged) {
    ScopedLogCapture log;
    EXPECT_FALSE(player->Play("Nope"));
    EXPECT_FALSE(player->AddClip(MakeClip("Zero", 0.0f)));
    // Comparing the whole list also fixes the order and rules out extra messages.
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "ClipPlayer on 'Text': Play: no clip \"Nope\"",
                                "ClipPlayer on 'Text': clip \"Zero\" needs a name and a length above 0",
                            }));
}

TEST(ClipParsing, ErrorsNameTheClip) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each text breaks one rule, and the message is only the part of the log line that names the
    // problem.
    const Case cases[] = {
        {R"({"clips": [{"name": "A"}]})", "clips[0]: \"length\" is missing"},
        {R"({"clips": [{"name": "A", "length": 1, "wrapMode": "bounce"}]})", "\"wrapMode\" must be"},
        {R"({"clips": [{"name": "A", "length": 1, "events": [{"time": 2, "name": "E"}]}]})",
         "clips[0].events[0]: \"time\" must be between 0 and 1 (seconds)"},
        {R"({"clips": [{"name": "A", "length": 1, "curves": [{"property": "x", "keys": [[1, 0], [0, 1]]}]}]})",
         "keys must be in time order"},
        {R"({"clips": [{"name": "A", "length": 1}, {"name": "A", "length": 2}]})", "defined twice"},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        EXPECT_FALSE(ParseAnimationClips(c.json, "Set").has_value()) << c.json;
        // A bad set must give exactly one line, and the list is indexed right after this, so the
        // test stops here if the count is wrong.
        ASSERT_EQ(log->Lines().size(), 1u) << c.json;
        const std::string line = log->Texts()[0];
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(line.rfind("Clip set 'Set': ", 0), 0u) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
    }
}

TEST(AnimationCurveTest, LinearBetweenKeysFlatOutside) {
    // Two keys share t = 1, which makes a jump from 10 to 20. At 1.5 the value is halfway from 20
    // to 0, so 10; starting from the earlier key would give 5.
    AnimationCurve c{"a", {{0.0f, 0.0f}, {1.0f, 10.0f}, {1.0f, 20.0f}, {2.0f, 0.0f}}};
    EXPECT_FLOAT_EQ(c.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 10.0f);  // a step at t = 1 takes the later key
    EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 0.0f);
}
