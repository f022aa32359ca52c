#pragma once
// Work handed to the main loop from other threads (back-end answers, finished workers).
// Post from any thread; Drain runs everything posted so far, in order, on the main thread.

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    void Post(std::function<void()> fn);
    // Runs the callbacks posted before the call; ones posted while draining wait for the next call.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace eng
