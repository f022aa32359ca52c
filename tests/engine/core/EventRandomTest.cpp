/*
 * Exercises small engine services one by one: event dispatch, seeded random numbers, captured log
 * output, text joining and a queue of posted work. Order is the common thread, as listeners, log
 * lines and queued calls must come out in the order they went in. Random numbers are seeded, so a
 * run can be repeated.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"

using namespace eng;

TEST(Event, CallsListenersInSubscribeOrderAndNothingWithoutListeners) {
    Event<int> ev;
    ev.Raise(1);  // no listener: nothing happens
    std::vector<int> calls;
    // The result encodes both listener and argument: raising 3 must give 31, then 32.
    ev += [&](int v) { calls.push_back(v * 10 + 1); };
    ev += [&](int v) { calls.push_back(v * 10 + 2); };
    ev.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{31, 32}));
}

TEST(Event, SubscribingWhileRaisingTakesEffectNextTime) {
    Event<> ev;
    int late = 0;
    // The outer listener subscribes another one on each raise. The second raise runs the one added
    // by the first, so late is 1 and not 2.
    ev += [&] { ev += [&] { ++late; }; };
    ev.Raise();
    EXPECT_EQ(late, 0);
    ev.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Random, IntRangeRules) {
    Random r(42);
    // The upper bound is exclusive, and an empty or reversed range returns the lower bound.
    EXPECT_EQ(r.Int(5, 5), 5);
    EXPECT_EQ(r.Int(5, 2), 5);
    std::map<int, int> seen;
    for (int i = 0; i < 6000; ++i) {
        int v = r.Int(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (auto& [k, n] : seen) EXPECT_NEAR(n, 1000, 150) << k;
}

TEST(Random, RealStaysInsideBothEndsAndSameSeedSameSequence) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        float x = a.Real(10.0f, 30.0f);
        EXPECT_GE(x, 10.0f);
        EXPECT_LE(x, 30.0f);
        EXPECT_EQ(x, b.Real(10.0f, 30.0f));
    }
    EXPECT_EQ(a.Real(2.0f, 2.0f), 2.0f);
}

TEST(Log, CaptureSeesExactLinesAndLevels) {
    ScopedLogCapture cap;
    Log::Info("NO ACTION: Not playing");
    Log::Warning(Cat("MOVE VECTOR NORMALIZED IS ", 0, ",", 0));
    Log::Error("x");
    EXPECT_TRUE(cap->Contains("NO ACTION: Not playing"));
    EXPECT_TRUE(cap->Contains("MOVE VECTOR NORMALIZED IS 0,0"));
    auto lines = cap->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
}

TEST(Text, CatUsesGameConventions) {
    EXPECT_EQ(Cat("a", 1, " ", true, " ", false, " ", int64_t(-5)), "a1 True False -5");
    EXPECT_EQ(Cat(0.5f, " ", 250.0), "0.5 250");
}

TEST(MainThreadQueue, DrainsInOrderFromOtherThreads) {
    MainThreadQueue q;
    std::vector<int> got;
    std::thread t([&] {
        // Post only stores the call. Drain runs it on the test thread after the join, so got needs
        // no lock.
        for (int i = 0; i < 100; ++i) q.Post([&got, i] { got.push_back(i); });
    });
    t.join();
    EXPECT_EQ(q.Drain(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i], i);
}
