/*
 * Drives coroutines by hand through a RoutineRunner and checks in which pass each one goes on.
 * Start runs a routine up to its first wait, ResumeFrame takes the current time and continues
 * frame and time waits, and ResumeEndOfFrame continues those waiting for the end of the frame. The
 * routines write to a log or a frame number owned by the test, which shows how far they got. Where
 * BeginFrame is called, it comes before Start and the two resume passes of that frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Routine.h"

using namespace eng;

namespace {

// A hand-driven 60 Hz clock; one Step is one whole frame with both resume passes in their order.
struct Clock60 {
    double now = 0.0;
    int frame = 0;
    void Step(RoutineRunner& r) {
        // Counted before the passes, so a routine resumed in this step marks this frame's number.
        ++frame;
        now += 1.0f / 60.0f;  // the float frame time, summed in double like the scene
        r.ResumeFrame(now);
        r.ResumeEndOfFrame();
    }
};

// The coroutine keeps the pointers across its wait, so what they point to must outlive it or the
// routine must be stopped first.
Routine WaitThenMark(double secs, int* frameOut, const Clock60* clock) {
    co_await Wait(secs);
    *frameOut = clock->frame;
}

Routine Steps(std::vector<std::string>* log) {
    log->push_back("start");
    co_await NextFrame();
    log->push_back("next");
    co_await EndOfFrame();
    log->push_back("end");
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child-start");
    co_await NextFrame();
    log->push_back("child-end");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent-start");
    co_await Child(log);
    log->push_back("parent-after-child");
    co_await Child(log);
    log->push_back("parent-end");
}

}  // namespace

// The float nearest 1/60 lies slightly above it, so 90 additions give about 1.50000008 and the
// wait of 1.5 is over on frame 90, not 91.
TEST(Routine, WaitOneAndAHalfSecondsResumesOnFrame90) {
    RoutineRunner runner;
    Clock60 clock;
    int frame = -1;
    runner.Start(WaitThenMark(1.5, &frame, &clock), nullptr, clock.now);
    // The limit of 200 steps ends the loop even if the routine never marks its frame.
    for (int i = 0; i < 200 && frame < 0; ++i) clock.Step(runner);
    EXPECT_EQ(frame, 90);
    EXPECT_EQ(runner.Count(), 0u);
}

TEST(Routine, RunsToFirstWaitAtOnceThenNextFrameThenEndOfFrame) {
    RoutineRunner runner;
    std::vector<std::string> log;
    runner.Start(Steps(&log), nullptr, 0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    runner.ResumeFrame(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next"}));
    runner.ResumeEndOfFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next", "end"}));
}

TEST(Routine, OneStartedDuringAFramesInputOrUpdatesGoesOnNextFrame) {
    // As a scene steps: the frame opens, input and updates start a routine, then the frame's
    // resume pass runs. Skipping a frame means the next one, however soon the pass comes.
    RoutineRunner runner;
    std::vector<std::string> log;
    runner.BeginFrame();
    runner.Start(Steps(&log), nullptr, 0.0);
    // Belongs to the frame that BeginFrame opened before the start, so the routine must stay at
    // its NextFrame wait.
    runner.ResumeFrame(0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    runner.ResumeEndOfFrame();
    runner.BeginFrame();
    runner.ResumeFrame(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next"}));
    runner.ResumeEndOfFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next", "end"}));
}

TEST(Routine, AwaitingAChildResumesParentWhenChildEnds) {
    RoutineRunner runner;
    std::vector<std::string> log;
    runner.Start(Parent(&log), nullptr, 0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start"}));
    runner.ResumeFrame(1);
    // One pass does three things: the first child ends, the parent goes on at once, and the second
    // child runs to its own wait.
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-after-child",
                                             "child-start"}));
    runner.ResumeFrame(2);
    EXPECT_EQ(log.back(), "parent-end");
    EXPECT_EQ(runner.Count(), 0u);
}

TEST(Routine, StopAllOfOwnerDestroysOnlyItsRoutines) {
    RoutineRunner runner;
    int a = -1, b = -1;
    Clock60 clock;
    // The two ints serve as owners through their distinct addresses; their values play no part.
    int ownerA = 0, ownerB = 0;
    runner.Start(WaitThenMark(0.1, &a, &clock), &ownerA, 0);
    runner.Start(WaitThenMark(0.1, &b, &clock), &ownerB, 0);
    runner.StopAll(&ownerA);
    // A wait of 0.1 s takes about 6 frames, so 20 steps are ample for b to finish and for a to
    // show it was stopped.
    for (int i = 0; i < 20; ++i) clock.Step(runner);
    EXPECT_EQ(a, -1);
    EXPECT_GT(b, 0);
}

TEST(Routine, StopByIdMidWay) {
    RoutineRunner runner;
    std::vector<std::string> log;
    RoutineId id = runner.Start(Parent(&log), nullptr, 0.0);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(runner.IsRunning(id));
    runner.Stop(id);
    EXPECT_FALSE(runner.IsRunning(id));
    runner.ResumeFrame(1);
    // The log holds "parent-start" and "child-start". Stopping the parent stops the child it
    // awaits too, or "child-end" would follow.
    EXPECT_EQ(log.size(), 2u);
}
