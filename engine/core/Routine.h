#pragma once
// Deferred routines as C++20 coroutines.
//
//   eng::Routine EndInSeconds(float s) {
//       co_await eng::Wait(s);
//       ...
//   }
//   StartRoutine(EndInSeconds(2));   // from a Component
//
// A routine runs synchronously up to its first co_await. Wait(s) resumes on the first
// frame whose scene time has advanced by at least s; NextFrame() on the next frame's
// routine step; EndOfFrame() at the end of the current frame. A routine may co_await
// another Routine and resumes when that one ends. Routines are owned by a
// RoutineRunner and stop (are destroyed mid-way) when stopped by their owner.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class RoutineRunner;

class Routine {
public:
    enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitUntil = 0.0;
        std::coroutine_handle<promise_type> child;  // awaited routine (owned by the awaiting expression)

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // co_await on a child routine: it starts at once and the parent resumes when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{h_}; }

private:
    void Reset();
    Handle h_;
};

struct WaitSecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        h.promise().wait = Routine::WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        h.promise().wait = Routine::WaitKind::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

inline WaitSecondsAwaiter Wait(double seconds) { return WaitSecondsAwaiter{seconds}; }
inline NextFrameAwaiter NextFrame() { return {}; }
inline EndOfFrameAwaiter EndOfFrame() { return {}; }

// Identifies one started routine; 0 is none.
using RoutineId = uint64_t;

// Runs the routines of one scene. Owners are opaque keys (the component that started them).
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Starts r for owner at scene time now; runs it up to its first wait. Returns 0 when it
    // finished at once.
    RoutineId Start(Routine r, const void* owner, double now);
    void Stop(RoutineId id);
    void StopAll(const void* owner);
    void StopEverything();
    bool IsRunning(RoutineId id) const;
    size_t Count() const;

    // Frame steps. BeginFrame opens a frame (a ResumeFrame without one opens its own);
    // ResumeFrame resumes routines whose time came and those waiting for the next frame since an
    // earlier one, so a routine started or waiting from this frame's input or updates goes on
    // next frame, never in the frame it asked to skip.
    void BeginFrame() {
        ++frame_;
        frameBegun_ = true;
    }
    void ResumeFrame(double now);
    void ResumeEndOfFrame();

    // Used by the awaiters.
    double Now() const { return now_; }

private:
    struct Entry {
        RoutineId id;
        const void* owner;
        Routine::Handle root;
        bool stopped = false;
        uint64_t waitedInFrame = 0;  // the frame of its last suspension
    };
    // Resumes e's leaf; unwinds finished children. Returns true when the whole routine ended.
    bool Advance(Entry& e);
    static void DestroyChain(Routine::Handle root);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 0;
    uint64_t frame_ = 0;
    bool frameBegun_ = false;
    double now_ = 0.0;
    int depth_ = 0;  // >0 while resuming, so removals are deferred
};

}  // namespace eng
