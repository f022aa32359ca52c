/*
 * Drives nested coroutines by resuming the innermost one. Start and the two Resume passes pick
 * entries and call Advance, which resumes the leaf of the child chain and then climbs through
 * finished children. The awaiters record in the promise what the leaf waits for, and the passes
 * read it back to decide which entries are due. Stopping only sets a flag; Compact later drops the
 * flagged entries and destroys their frames.
 */
#include "engine/core/Routine.h"

#include <algorithm>

namespace eng {

namespace {
// The runner whose routine is executing on this thread. Advance saves and restores it, so a
// routine started from inside another, even on a different runner, leaves it right.
thread_local RoutineRunner* g_current = nullptr;
// Absorbs rounding in frame times: a wait until 2.0 is already due at 1.9999995.
constexpr double kTimeEpsilon = 1e-6;

Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}
}  // namespace

void Routine::Reset() {
    if (h_) h_.destroy();
    h_ = {};
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = child;
    child.promise().wait = WaitKind::None;
    return child;  // the child runs now, up to its first wait
}

void WaitSecondsAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    h.promise().wait = Routine::WaitKind::Seconds;
    // The deadline is absolute: a wait of 2 seconds made at time 3.5 stores 5.5.
    h.promise().waitUntil = (g_current ? g_current->Now() : 0.0) + seconds;
}

// Entries hold bare coroutine handles, which free nothing by themselves, so suspended frames have
// to be destroyed explicitly.
RoutineRunner::~RoutineRunner() { StopEverything(); }

bool RoutineRunner::Advance(Entry& e) {
    RoutineRunner* prev = g_current;
    g_current = this;
    ++depth_;
    Routine::Handle leaf = Leaf(e.root);
    leaf.promise().wait = Routine::WaitKind::None;
    leaf.resume();
    // Unwind children that ended; their parents continue in the same step.
    while (!e.stopped) {
        leaf = Leaf(e.root);
        if (!leaf.done()) break;
        if (leaf == e.root) break;
        // Find the parent of the finished leaf.
        Routine::Handle parent = e.root;
        while (parent.promise().child != leaf) parent = parent.promise().child;
        // Unlinked before the resume, which may free the child's frame; Leaf would otherwise
        // follow a dead handle.
        parent.promise().child = {};
        parent.promise().wait = Routine::WaitKind::None;
        parent.resume();  // ends the co_await; its temporary destroys the finished child
    }
    --depth_;
    g_current = prev;
    // A routine that suspends in frame 5 stores 5, so its NextFrame wait becomes due once frame_
    // is 6.
    e.waitedInFrame = frame_;
    return e.stopped || e.root.done();
}

RoutineId RoutineRunner::Start(Routine r, const void* owner, double now) {
    if (!r.Valid()) return 0;
    now_ = std::max(now_, now);
    auto e = std::make_unique<Entry>();
    e->id = ++nextId_;
    e->owner = owner;
    e->root = r.Release();
    // Stays valid if the routine starts others and entries_ grows, because the vector moves only
    // the unique_ptr, not the Entry.
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    if (Advance(*raw)) {
        raw->stopped = true;
        Compact();
        return 0;
    }
    return raw->id;
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e->id == id) e->stopped = true;
    Compact();
}

void RoutineRunner::StopAll(const void* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    Compact();
}

void RoutineRunner::StopEverything() {
    for (auto& e : entries_) e->stopped = true;
    Compact();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == id && !e->stopped; });
}

size_t RoutineRunner::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineRunner::Compact() {
    if (depth_ > 0) return;  // a routine is running; clean up after it
    // Destroying a frame may run destructors that stop other routines: collect first.
    std::vector<Routine::Handle> dead;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
        if (!e->stopped) return false;
        dead.push_back(e->root);
        return true;
    });
    entries_.erase(it, entries_.end());
    for (auto h : dead) h.destroy();
}

void RoutineRunner::ResumeFrame(double now) {
    now_ = std::max(now_, now);
    if (!frameBegun_) ++frame_;
    frameBegun_ = false;
    // Routines started during this pass wait for the next frame.
    const size_t n = entries_.size();
    std::vector<Entry*> batch;
    batch.reserve(n);
    for (size_t i = 0; i < n; ++i) batch.push_back(entries_[i].get());
    // The pointers hold for the whole pass: Compact does nothing while a routine runs, and the
    // pass itself calls it only at the end.
    for (Entry* e : batch) {
        if (e->stopped) continue;
        auto& p = Leaf(e->root).promise();
        bool due = (p.wait == Routine::WaitKind::NextFrame && e->waitedInFrame < frame_) ||
                   (p.wait == Routine::WaitKind::Seconds && now_ + kTimeEpsilon >= p.waitUntil);
        if (due && Advance(*e)) e->stopped = true;
    }
    Compact();
}

void RoutineRunner::ResumeEndOfFrame() {
    const size_t n = entries_.size();
    std::vector<Entry*> batch;
    batch.reserve(n);
    for (size_t i = 0; i < n; ++i) batch.push_back(entries_[i].get());
    // Each entry gets one turn, so a routine that waits for EndOfFrame again goes on at the next
    // call.
    for (Entry* e : batch) {
        if (e->stopped) continue;
        if (Leaf(e->root).promise().wait == Routine::WaitKind::EndOfFrame && Advance(*e)) e->stopped = true;
    }
    Compact();
}

}  // namespace eng
