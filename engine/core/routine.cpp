/*
 * Runs coroutines for components by keeping one RoutineState per started routine in the
 * scheduler's list. Start takes over the coroutine frame and resumes it up to its first wait,
 * where the awaiter records in the state what is being waited for. RunPhase later asks Ready about
 * each entry and resumes those whose wait is over. Finish destroys the frame, but the entry stays
 * listed as done until RunPhase sweeps it out. Handles hold weak references, so they simply read
 * as ended after that.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace rd {

namespace {
// Floating-point slack when comparing the clock with a due time, in seconds.
constexpr double kClockSlack = 1e-6;

// Remembers the frame in which the wait began, so that Ready can hold timed, next-frame and
// condition waits back until a later frame.
void MarkAwait(RoutineState* s, WaitKind kind) {
    s->wait = kind;
    s->awaitFrame = Time::frame;
}
}  // namespace

// Returning normally sends the coroutine to its final suspend, so Resume sees it as done and
// finishes it like any other ended routine.
void Routine::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error(Str("Routine '", state ? state->name : std::string("?"), "' of '",
                   state && state->owner ? state->owner->sceneObject()->name : std::string("?"),
                   "' threw and was ended: ", what));
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{release(), {}};
}

// Starts the child at once as a separate list entry under the parent's owner. If it ends before
// its first wait, this returns true and the parent carries on without suspending. Stopping the
// parent later does not stop the child.
bool Routine::ChildAwaiter::await_ready() {
    RoutineScheduler& sched = World::Current().routines();
    RoutineState* parent = sched.current();
    if (!parent || !parent->owner) {
        Log::Error("A routine can only be awaited from inside a running routine");
        if (child) child.destroy();
        child = nullptr;
        return true;
    }
    Routine r(child);
    // The frame now belongs to `r`; clearing the pointer keeps the destructor from destroying it a
    // second time.
    child = nullptr;
    started = sched.Start(parent->owner, std::move(r), parent->name + "/child");
    return !started.running();
}

void Routine::ChildAwaiter::await_suspend(Handle h) noexcept {
    RoutineState* s = h.promise().state;
    MarkAwait(s, WaitKind::Other);
    s->other = started.weak();
}

Routine::ChildAwaiter::~ChildAwaiter() {
    if (child) child.destroy();
}

bool RoutineHandle::running() const {
    auto s = s_.lock();
    return s && !s->done;
}

std::string RoutineHandle::name() const {
    auto s = s_.lock();
    return s ? s->name : std::string();
}

// The returned pointer does not keep the state alive; the scheduler's list does, so use it at once
// and don't store it.
RoutineState* RoutineHandle::state() const {
    auto s = s_.lock();
    return s && !s->done ? s.get() : nullptr;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
    auto s = other.lock();
    return !s || s->done;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    MarkAwait(s, WaitKind::Other);
    s->other = other;
}

void WaitSecondsAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    MarkAwait(s, WaitKind::Seconds);
    s->clock = clock;
    s->due = (clock == Clock::Game ? Time::time : Time::realTime) + seconds;
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) noexcept {
    MarkAwait(h.promise().state, WaitKind::NextFrame);
}

void UntilAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    MarkAwait(s, WaitKind::Until);
    s->predicate = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::string name) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = owner;
    state->name = std::move(name);
    // Must be set before the first resume, because the awaiters reach the state through the
    // promise.
    h.promise().state = state.get();
    list_.push_back(state);
    RoutineHandle handle{state};
    Resume(*state);
    return handle;
}

void RoutineScheduler::Resume(RoutineState& s) {
    // Resumes nest when a routine starts another, so the outer routine is restored as current
    // afterwards.
    RoutineState* prev = current_;
    current_ = &s;
    s.running = true;
    s.wait = WaitKind::None;
    s.handle.resume();
    s.running = false;
    current_ = prev;
    if (s.handle.done() || s.stopRequested) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.done) return;
    // Marked done before the frame is destroyed, so a stop issued by a destructor of the routine's
    // locals returns early.
    s.done = true;
    s.predicate = nullptr;
    Routine::Handle h = s.handle;
    s.handle = nullptr;
    if (h) h.destroy();  // the routine's locals are destroyed here
    endedDuringPhase_ = true;
}

void RoutineScheduler::Stop(RoutineState* s) {
    if (!s || s->done) return;
    if (s->running) {
        // A running coroutine's frame cannot be destroyed under it; Resume finishes it once
        // control comes back.
        s->stopRequested = true;  // ended when it next suspends
        return;
    }
    Finish(*s);
}

void RoutineScheduler::StopAllOf(Component* owner) {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i]->owner == owner) Stop(list_[i].get());
}

void RoutineScheduler::StopAll() {
    for (size_t i = 0; i < list_.size(); ++i) Stop(list_[i].get());
    list_.clear();
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
    if (s.done || s.running) return false;
    switch (s.wait) {
        case WaitKind::None:
            return false;
        case WaitKind::Seconds: {
            // Even a wait of 0 seconds begun in frame 10 resumes in frame 11 at the earliest.
            if (Time::frame <= s.awaitFrame) return false;
            double now = s.clock == Clock::Game ? Time::time : Time::realTime;
            // With a due time of 1.0, a clock at 0.9999995 already counts as reached.
            return now + kClockSlack >= s.due;
        }
        case WaitKind::NextFrame:
            return Time::frame > s.awaitFrame;
        case WaitKind::Until:
            return Time::frame > s.awaitFrame && (!s.predicate || s.predicate());
        case WaitKind::Other: {
            // No frame check here, which lets a waiter resume in the same frame its target ended.
            auto o = s.other.lock();
            return !o || o->done;
        }
    }
    return false;
}

void RoutineScheduler::RunPhase() {
    // First pass over every routine; further passes only while routines ended, so that a routine
    // waiting on one that ended in this phase resumes in this phase too.
    bool firstPass = true;
    int passes = 0;
    do {
        endedDuringPhase_ = false;
        // Indexed because a resumed routine may start others and grow the list; those are visited
        // in this pass too.
        for (size_t i = 0; i < list_.size(); ++i) {
            RoutineState& s = *list_[i];
            if (!firstPass && s.wait != WaitKind::Other) continue;
            if (Ready(s)) Resume(s);
        }
        firstPass = false;
    } while (endedDuringPhase_ && ++passes < 64);
    // Ended entries are removed only after the passes, so indices and references stay valid while
    // routines run.
    list_.erase(std::remove_if(list_.begin(), list_.end(),
                               [](const std::shared_ptr<RoutineState>& s) { return s->done; }),
                list_.end());
}

size_t RoutineScheduler::liveCount() const {
    size_t n = 0;
    for (auto& s : list_) n += !s->done;
    return n;
}

std::vector<RoutineInfo> RoutineScheduler::List() const {
    std::vector<RoutineInfo> out;
    for (auto& s : list_) {
        if (s->done) continue;
        RoutineInfo info;
        info.name = s->name;
        info.owner = s->owner && s->owner->sceneObject() ? s->owner->sceneObject()->name : "";
        switch (s->wait) {
            case WaitKind::None:
                info.waiting = "running";
                break;
            case WaitKind::Seconds:
                info.waiting =
                    Str("until ", s->clock == Clock::Game ? "game" : "real", " time ", s->due);
                break;
            case WaitKind::NextFrame:
                info.waiting = "next frame";
                break;
            case WaitKind::Until:
                info.waiting = "condition";
                break;
            case WaitKind::Other: {
                auto o = s->other.lock();
                info.waiting = "routine " + (o ? o->name : std::string("(ended)"));
                break;
            }
        }
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace rd
