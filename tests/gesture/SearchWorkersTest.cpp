// The kept gesture threads: jobs run on them, nested waits finish with any number of threads,
// and searches reuse the threads instead of starting new ones.

#include "gesture/SearchWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "gesture/Recognizer.h"
#include "tests/gesture/GestureShapes.h"

namespace {

TEST(SearchWorkers, JobsRunOnWorkersAndNestedWaitsFinishWithOneThread) {
    for (size_t threads : {1u, 3u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        SearchWorkers pool(threads);
        std::atomic<int> ran{0};
        std::thread::id outerThread;
        // Each outer job waits for inner jobs of its own, as a search inside an asynchronous
        // recognition does; with one thread the waiter runs them itself.
        std::vector<SearchWorkers::Job> outer;
        for (int i = 0; i < 4; ++i) {
            outer.push_back(pool.Submit([&] {
                outerThread = std::this_thread::get_id();
                std::vector<SearchWorkers::Job> inner;
                for (int k = 0; k < 5; ++k) inner.push_back(pool.Submit([&] { ++ran; }));
                for (const auto& job : inner) pool.Wait(job, true);
                ++ran;
            }));
        }
        for (const auto& job : outer) pool.Wait(job, false);
        EXPECT_EQ(ran.load(), 4 * 6);
        for (const auto& job : outer) EXPECT_TRUE(SearchWorkers::Done(job));
        EXPECT_NE(outerThread, std::this_thread::get_id()) << "a waiter that does not help runs nothing";
        EXPECT_LE(pool.threadCount(), threads);
    }
}

TEST(SearchWorkers, SearchesOnSeveralThreadsReuseTheKeptThreads) {
    using namespace shapes;
    Recognizer r;
    r.numberOfThreads = 4;
    for (int i = 0; i < 8; ++i)
        r.patterns.push_back(Pattern("Line" + std::to_string(i),
                                     Data({Line(Segment({0, 0}, {1, 0.1f * static_cast<float>(i)}, 8))}), true, true));
    const GestureData drawn = Data({Line(Segment({10, 10}, {200, 40}, 30))});
    const auto first = r.Recognize(drawn, true);
    const size_t kept = SearchWorkers::Shared().threadCount();
    std::set<std::string> ids;
    for (int i = 0; i < 200; ++i) {
        const auto again = r.Recognize(drawn, true);
        ASSERT_TRUE(again->gesture);
        ids.insert(again->gesture->id);
        EXPECT_EQ(again->score.score(), first->score.score());
    }
    EXPECT_EQ(ids, std::set<std::string>{first->gesture->id}) << "the same answer every time";
    // Three more threads per search would be 600; the kept ones are at most one per core.
    const size_t cores = std::max(2u, std::thread::hardware_concurrency());
    EXPECT_LE(SearchWorkers::Shared().threadCount(), std::min<size_t>(cores, 64)) << "no thread started per search";
    EXPECT_GE(kept, 1u);
}

}  // namespace
