#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink() {
//       co_await Wait(0.5f);                  // game time (slowed by Time::timeScale)
//       co_await Wait(1.0f, Clock::Real);     // real time
//       co_await NextFrame();
//       co_await Until([&] { return ready; });
//       co_await Other();                     // starts Other under the same owner, waits for it
//   }
//   StartRoutine(Blink(), "Blink");          // runs at once up to its first wait
//
// Timing: a wait of s game seconds begun when the clock reads t resumes in the routine phase of
// the first later frame whose clock reads >= t + s; NextFrame resumes next frame; Until checks its
// condition from the next frame on; waiting on another routine resumes in the routine phase after
// it ended (the same frame if it ended before that phase). Awaiters never resume anything inline:
// the scheduler does.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/coro.h"

namespace rd {

class Component;
struct RoutineState;

enum class Clock { Game, Real };

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    struct ChildAwaiter;
    // `co_await Child()` inside a routine: starts the child for the same owner and waits for it.
    ChildAwaiter operator co_await() &&;

private:
    Handle h_;
};

// A weak handle on a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
    // True while the routine has not ended (returned, stopped, thrown or lost its owner).
    bool running() const;
    std::string name() const;
    RoutineState* state() const;
    const std::weak_ptr<RoutineState>& weak() const { return s_; }

    struct Awaiter {
        std::weak_ptr<RoutineState> other;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{s_}; }

private:
    std::weak_ptr<RoutineState> s_;
};

struct Routine::ChildAwaiter {
    Handle child;
    RoutineHandle started;
    bool await_ready();
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
    ~ChildAwaiter();
};

struct WaitSecondsAwaiter {
    float seconds;
    Clock clock;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Seconds of game time by default; `Clock::Real` ignores the time scale.
inline WaitSecondsAwaiter Wait(float seconds, Clock clock = Clock::Game) {
    return {seconds, clock};
}
inline NextFrameAwaiter NextFrame() {
    return {};
}
// The predicate may capture only trivially destructible values (`this`, pointers, numbers):
// g++ 12 destroys the temporaries of a `co_await` operand twice, so a captured Ref, string or
// shared_ptr would be released twice. Read such things through `this` instead.
template <class Predicate>
UntilAwaiter Until(Predicate predicate) {
    static_assert(std::is_trivially_destructible_v<Predicate>,
                  "Until: capture only trivially destructible values (this, pointers, numbers); "
                  "g++ 12 destroys co_await temporaries twice");
    return {std::function<bool()>(std::move(predicate))};
}

enum class WaitKind { None, Seconds, NextFrame, Until, Other };

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::string name;
    WaitKind wait = WaitKind::None;
    Clock clock = Clock::Game;
    double due = 0;
    long long awaitFrame = 0;
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> other;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};

struct RoutineInfo {
    std::string name;
    std::string owner;  // the owner's object name
    std::string waiting;
};

// Runs every routine of one world.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine, std::string name);
    void Stop(RoutineState* state);
    void StopAllOf(Component* owner);
    void StopAll();
    // The routine phase of the frame.
    void RunPhase();
    RoutineState* current() const { return current_; }
    size_t liveCount() const;
    std::vector<RoutineInfo> List() const;

private:
    void Resume(RoutineState& s);
    void Finish(RoutineState& s);
    bool Ready(const RoutineState& s) const;

    std::vector<std::shared_ptr<RoutineState>> list_;
    RoutineState* current_ = nullptr;
    bool endedDuringPhase_ = false;
};

}  // namespace rd
