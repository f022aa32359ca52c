#pragma once
// The threads gesture recognition runs on, started when first needed and then kept: a search
// hands its template ranges to them, an asynchronous recognition its whole search. Creating and
// joining threads for every search cost more than a small search itself.
//
//   SearchWorkers& w = SearchWorkers::Shared();
//   SearchWorkers::Job job = w.Submit([&] { ... });
//   w.Wait(job, /*help=*/true);   // a search thread runs queued jobs while it waits
//
// Any thread may submit and wait. A waiter that helps runs other queued jobs meanwhile, so jobs
// that wait for jobs never stall however few threads there are; the main thread waits without
// helping, so recognition never runs on it while a worker exists. When no thread can be started
// at all, Submit runs the job at once on the caller (with a warning line).

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SearchWorkers {
public:
    struct Task;
    using Job = std::shared_ptr<Task>;

    // The process's workers (never torn down: a recognition may still be running at exit).
    static SearchWorkers& Shared();

    explicit SearchWorkers(size_t maxThreads);
    ~SearchWorkers();
    SearchWorkers(const SearchWorkers&) = delete;
    SearchWorkers& operator=(const SearchWorkers&) = delete;

    Job Submit(std::function<void()> fn);
    static bool Done(const Job& job);
    void Wait(const Job& job, bool help);
    size_t threadCount() const;

private:
    void Run();
    void RunOne(std::unique_lock<std::mutex>& lock);  // pops the front job; lock held around

    const size_t maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;    // a job was queued (or the pool stops)
    std::condition_variable finished_;  // a job finished
    std::deque<Job> queue_;
    std::atomic<size_t> waiting_{0};    // jobs in queue_, read without the lock while spinning
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};
