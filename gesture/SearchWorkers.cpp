#include "gesture/SearchWorkers.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

struct SearchWorkers::Task {
    std::function<void()> fn;
    std::atomic<bool> done{false};
};

namespace {
// How long an idle worker keeps looking for the next job before it sleeps: searches come in
// bursts (the ranges of one search, the attempts of one stroke), and waking a sleeping thread
// takes longer than a small range.
constexpr auto kSpin = std::chrono::microseconds(200);

// Spins for the first moments (a thread woken from sleep starts far later than a range of a
// search lasts), then yields, so a busy machine's other threads keep their share.
inline void Relax(std::chrono::steady_clock::time_point since) {
#if defined(__x86_64__) || defined(__i386__)
    if (std::chrono::steady_clock::now() - since < std::chrono::microseconds(50)) {
        for (int i = 0; i < 32; ++i) __builtin_ia32_pause();
        return;
    }
#endif
    (void)since;
    std::this_thread::yield();
}
}  // namespace

SearchWorkers& SearchWorkers::Shared() {
    static SearchWorkers* shared =
        new SearchWorkers(std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 64));
    return *shared;
}

SearchWorkers::SearchWorkers(size_t maxThreads) : maxThreads_(std::max<size_t>(maxThreads, 1)) {}

SearchWorkers::~SearchWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
}

size_t SearchWorkers::threadCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

SearchWorkers::Job SearchWorkers::Submit(std::function<void()> fn) {
    auto job = std::make_shared<Task>();
    job->fn = std::move(fn);
    bool runHere = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(job);
        waiting_.fetch_add(1, std::memory_order_release);
        if (idle_ < queue_.size() && threads_.size() < maxThreads_) {
            try {
                threads_.emplace_back([this] { Run(); });
            } catch (const std::system_error& e) {
                if (threads_.empty()) {
                    eng::Log::Warning(eng::Cat("Gesture recognition worker could not start (", e.what(),
                                               "); recognising here"));
                    queue_.pop_back();
                    waiting_.fetch_sub(1, std::memory_order_release);
                    runHere = true;
                }
            }
        }
    }
    if (runHere) {
        job->fn();
        job->done.store(true, std::memory_order_release);
        return job;
    }
    queued_.notify_one();
    return job;
}

bool SearchWorkers::Done(const Job& job) { return !job || job->done.load(std::memory_order_acquire); }

void SearchWorkers::RunOne(std::unique_lock<std::mutex>& lock) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    waiting_.fetch_sub(1, std::memory_order_release);
    lock.unlock();
    job->fn();
    job->fn = nullptr;  // what it captured goes now, not with the last handle
    lock.lock();
    job->done.store(true, std::memory_order_release);
    finished_.notify_all();
}

void SearchWorkers::Wait(const Job& job, bool help) {
    if (Done(job)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!job->done.load(std::memory_order_acquire)) {
        if (help && !queue_.empty()) {
            RunOne(lock);
            continue;
        }
        // The job is running elsewhere: most are short, so look for a while before sleeping.
        lock.unlock();
        const auto since = std::chrono::steady_clock::now();
        const auto until = since + kSpin;
        while (!job->done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until &&
               !(help && waiting_.load(std::memory_order_acquire) > 0))
            Relax(since);
        lock.lock();
        if (!job->done.load(std::memory_order_acquire) && !(help && !queue_.empty())) finished_.wait(lock);
    }
}

void SearchWorkers::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            RunOne(lock);
            continue;
        }
        if (stopping_) return;
        // Idle: look again for a while before sleeping.
        ++idle_;
        lock.unlock();
        const auto since = std::chrono::steady_clock::now();
        const auto until = since + kSpin;
        while (waiting_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until)
            Relax(since);
        lock.lock();
        queued_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        --idle_;
    }
}
