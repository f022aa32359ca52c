/*
 * Collects callbacks under a mutex and runs them in batches on whichever thread calls Drain.
 */
#include "engine/core/MainThreadQueue.h"

namespace eng {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    // Run unlocked, so a callback may call Post without deadlocking.
    for (auto& fn : batch) fn();
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace eng
