// The window loop's frame deadlines: each follows on from the last, so waking up late never
// makes the frame rate slip, and a long stall does not bring a rush of frames after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "app/DesktopRun.h"

namespace {

using Clock = FrameSchedule::Clock;
using std::chrono::microseconds;

TEST(FrameSchedule, TheNextDeadlineFollowsTheLastOne) {
    const Clock::time_point t0{};
    const microseconds period(16667);
    struct Case {
        const char* name;
        microseconds now;  // after the last deadline
        microseconds next;
    } cases[] = {
        {"early: waits for its deadline", microseconds(5000), period},
        {"woke up late: the next is still one period after the last", microseconds(17000), period},
        {"a whole frame late: catches up at once, keeping the beat", microseconds(33000), period},
        {"stalled: starts afresh from now", microseconds(40000), microseconds(40000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FrameSchedule::Next(t0, t0 + c.now, period), t0 + c.next);
    }
}

TEST(FrameSchedule, WakingUpLateEveryFrameKeepsSixtyFramesASecond) {
    const microseconds period(16667), work(5000), lateWake(400);
    Clock::time_point deadline{}, now{};
    const Clock::time_point start = now;
    for (int frame = 0; frame < 600; ++frame) {
        now += work;                              // the frame's game step and drawing
        deadline = FrameSchedule::Next(deadline, now, period);
        now = std::max(now, deadline) + lateWake;  // the sleep ends a little late
    }
    const double seconds = std::chrono::duration<double>(now - start).count();
    EXPECT_NEAR(600.0 / seconds, 60.0, 0.1);
}

}  // namespace
