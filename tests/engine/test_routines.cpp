/*
 * Checks how coroutine routines owned by a component start, wait, await each other and end. Most
 * tests build a fresh World, start routines on a Host, step the world by 0.1 s and compare the
 * Host's log, whose entries often carry the frame number they were written in. Time is static, yet
 * expected frame numbers count from that test's own first step. LiveCounter shows whether ending a
 * routine early really destroyed the locals it was holding.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace rd;

namespace {

// Counts live instances: a routine's locals are destroyed when the routine ends.
struct LiveCounter {
    static inline int live = 0;
    LiveCounter() { ++live; }
    ~LiveCounter() { --live; }
};

class Host : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;
    // Lets a test run code from inside the Update phase without a component class of its own.
    std::function<void()> onUpdate;

    // The mark is taken by value because the routine outlives the call; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine WaitThenMark(float s, Clock clock, std::string mark) {
        co_await Wait(s, clock);
        log.push_back(mark + "@" + std::to_string(Time::frame));
    }
    Routine Steps() {
        log.push_back("a");
        co_await NextFrame();
        log.push_back("b@" + std::to_string(Time::frame));
        co_await Until([this] { return flag; });
        log.push_back("c@" + std::to_string(Time::frame));
    }
    // The wait is far longer than any test steps, so the routine ends only by being stopped. The
    // local then lives in the suspended coroutine, and the live count drops only when that is
    // destroyed.
    Routine HoldLocal() {
        LiveCounter held;
        co_await Wait(100);
        log.push_back("never");
    }
    Routine Child() {
        log.push_back("child-start");
        co_await Wait(0.2f);
        log.push_back("child-end@" + std::to_string(Time::frame));
    }
    Routine Parent() {
        co_await Child();
        log.push_back("parent-after@" + std::to_string(Time::frame));
    }
    // Suspends once before throwing, so the exception rises while the world resumes routines and
    // not inside StartRoutine.
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

constexpr float kDt = 0.1f;

Host* MakeHost(World& w) {
    return w.CreateObject("host")->AddComponent<Host>();
}

}  // namespace

TEST(Routines, StartRunsAtOnceToTheFirstWait) {
    World w;
    Host* h = MakeHost(w);
    h->StartRoutine(h->Steps(), "steps");
    EXPECT_EQ(h->log, (std::vector<std::string>{"a"}));
    w.Step(kDt);
    EXPECT_EQ(h->log.back(), "b@1");
    // Frames 2 and 3 pass with the flag unset, so the condition first holds in frame 4.
    w.Step(kDt);
    w.Step(kDt);
    EXPECT_EQ(h->log.size(), 2u);  // still waiting on the condition
    h->flag = true;
    w.Step(kDt);
    EXPECT_EQ(h->log.back(), "c@4");
}

// The expected frame is the wait divided by what the clock gains per step: 0.3 s at half scale
// gains 0.05 s a frame, so 6 frames. At scale 0 the game clock stands still, while the real clock
// still takes 3.
TEST(Routines, GameTimeWaitsFollowTheTimeScale) {
    struct Case {
        float timeScale;
        Clock clock;
        float seconds;
        int frameExpected;  // with 0.1 s real frames; -1: never within 30 frames
    } cases[] = {
        {1.0f, Clock::Game, 0.3f, 3}, {0.5f, Clock::Game, 0.3f, 6}, {0.0f, Clock::Game, 0.3f, -1},
        {0.0f, Clock::Real, 0.3f, 3}, {1.0f, Clock::Game, 0.0f, 1},  // Wait(0) resumes next frame
    };
    for (const auto& c : cases) {
        World w;
        Host* h = MakeHost(w);
        Time::timeScale = c.timeScale;
        h->StartRoutine(h->WaitThenMark(c.seconds, c.clock, "done"));
        // Stops at the first mark; the limit of 30 frames also ends the case that must never
        // resume.
        for (int i = 0; i < 30 && h->log.empty(); ++i) w.Step(kDt);
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " s " << c.seconds);
        if (c.frameExpected < 0)
            EXPECT_TRUE(h->log.empty());
        else
            EXPECT_EQ(h->log,
                      (std::vector<std::string>{"done@" + std::to_string(c.frameExpected)}));
    }
}

TEST(Routines, StartedFromUpdateRunsItsFirstSegmentInsideTheCall) {
    World w;
    Host* h = MakeHost(w);
    bool started = false;
    h->onUpdate = [&] {
        // Update runs every frame, so the guard keeps a second step from starting another routine.
        if (started) return;
        started = true;
        h->StartRoutine(h->Steps());
        h->log.push_back("after-start");
    };
    w.Step(kDt);
    EXPECT_EQ(h->log, (std::vector<std::string>{"a", "after-start"}));
    w.Step(kDt);
    EXPECT_EQ(h->log.back(), "b@2");  // NextFrame from frame 1 resumes in frame 2, not 1
}

TEST(Routines, AwaitingAChildResumesInThePhaseItEnds) {
    World w;
    Host* h = MakeHost(w);
    // Starting the parent also runs the child up to its first wait, all before any step.
    h->StartRoutine(h->Parent(), "parent");
    EXPECT_EQ(h->log, (std::vector<std::string>{"child-start"}));
    // The child's 0.2 s end in frame 2 and the parent continues in that same frame. The third step
    // shows that nothing further is logged.
    for (int i = 0; i < 3; ++i) w.Step(kDt);
    EXPECT_EQ(h->log, (std::vector<std::string>{"child-start", "child-end@2", "parent-after@2"}));
}

TEST(Routines, AwaitingAHandleOfAnotherRoutine) {
    World w;
    Host* h = MakeHost(w);
    RoutineHandle other = h->StartRoutine(h->WaitThenMark(0.2f, Clock::Game, "other"));
    // A second owner writing to the same log makes the order across two components visible: the
    // awaited routine marks first, then the waiter, both in frame 2.
    struct Waiter : Component {
        std::vector<std::string>* log;
        Routine Run(RoutineHandle o) {
            co_await o;
            log->push_back("waiter@" + std::to_string(Time::frame));
        }
    };
    auto* waiter = w.CreateObject("w")->AddComponent<Waiter>();
    waiter->log = &h->log;
    waiter->StartRoutine(waiter->Run(other));
    for (int i = 0; i < 3; ++i) w.Step(kDt);
    EXPECT_EQ(h->log, (std::vector<std::string>{"other@2", "waiter@2"}));
    EXPECT_FALSE(other.running());
}

TEST(Routines, StopOneOrAllEndsThemWithTheirLocals) {
    World w;
    Host* h = MakeHost(w);
    RoutineHandle a = h->StartRoutine(h->HoldLocal(), "a");
    h->StartRoutine(h->HoldLocal(), "b");
    EXPECT_EQ(LiveCounter::live, 2);
    // Stopping takes effect inside the call: no step is needed before the local is gone and the
    // handle reports the end.
    h->StopRoutine(a);
    EXPECT_EQ(LiveCounter::live, 1);
    EXPECT_FALSE(a.running());
    h->StopAllRoutines();
    EXPECT_EQ(LiveCounter::live, 0);
    EXPECT_EQ(w.routines().liveCount(), 0u);
}

TEST(Routines, OwnerDestroyedMidWaitEndsThem) {
    World w;
    Host* h = MakeHost(w);
    RoutineHandle r = h->StartRoutine(h->HoldLocal(), "held");
    w.Step(kDt);
    // Destruction is deferred, so the routine still counts as running here and ends, with its
    // local, during the next step.
    w.Destroy(h->sceneObject());
    EXPECT_TRUE(r.running());  // until the end of the frame
    w.Step(kDt);
    EXPECT_FALSE(r.running());
    EXPECT_EQ(LiveCounter::live, 0);
}

TEST(Routines, DeactivatingTheObjectStopsThemAndInactiveObjectsRefuse) {
    World w;
    Host* h = MakeHost(w);
    RoutineHandle r = h->StartRoutine(h->HoldLocal(), "held");
    // Unlike destruction, deactivation ends the routines at once, without a step.
    h->sceneObject()->SetActivated(false);
    EXPECT_FALSE(r.running());
    Log::Capture log;
    RoutineHandle refused = h->StartRoutine(h->HoldLocal(), "refused");
    EXPECT_FALSE(refused.running());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
    // Covers both routines: the stopped one released its local, and the refused one left none
    // behind.
    EXPECT_EQ(LiveCounter::live, 0);
}

TEST(Routines, AThrowingRoutineIsLoggedAndEndedWhileTheFrameGoesOn) {
    World w;
    Host* h = MakeHost(w);
    Log::Capture log;
    RoutineHandle bad = h->StartRoutine(h->Throws(), "bad");
    // Due in the same frame as the throw, so its mark proves that the exception did not cut the
    // frame short.
    h->StartRoutine(h->WaitThenMark(0.1f, Clock::Game, "good"), "good");
    w.Step(kDt);
    EXPECT_FALSE(bad.running());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine 'bad'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(h->log, (std::vector<std::string>{"good@1"}));
}

TEST(Routines, LiveRoutinesAreListedWithNamesOwnersAndWaits) {
    World w;
    Host* h = MakeHost(w);
    h->StartRoutine(h->HoldLocal(), "Host.Hold");
    h->StartRoutine(h->Steps(), "Host.Steps");
    auto list = w.routines().List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Host.Hold");
    EXPECT_EQ(list[0].owner, "host");
    // Only part of the wait text is checked, so its exact wording may change.
    EXPECT_NE(list[0].waiting.find("game time"), std::string::npos);
    EXPECT_EQ(list[1].waiting, "next frame");
}
