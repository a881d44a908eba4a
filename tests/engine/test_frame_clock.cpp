// The frame's real delta: the wall time between frames whatever the frame cost, clamped after a
// stall; and a runner fed by it keeps real time with a renderer that takes its time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/time.h"
#include "engine/run/frame_clock.h"
#include "engine/run/runner.h"

using namespace rd;

TEST(FrameClock, DeltaIsTheWallTimeSinceThePreviousFrameClampedAfterAStall) {
    struct Case {
        const char* what;
        double advance;  // seconds the clock moves between two frames
        double delta;    // what the frame is given
    };
    const Case cases[] = {
        {"a cheap frame", 0.002, 0.002}, {"a frame at 60 Hz", 1.0 / 60, 1.0 / 60},
        {"a slow renderer", 0.07, 0.07}, {"exactly the limit", 0.1, 0.1},
        {"a stall", 2.5, 0.1},           {"a clock that steps back", -0.5, 0},
    };
    double now = 100;
    FrameClock clock([&now] { return now; }, 0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now += c.advance;
        EXPECT_NEAR(clock.Next(), c.delta, 1e-12);
    }
    now += 30;  // away, e.g. minimised
    clock.Restart();
    now += 0.01;
    EXPECT_NEAR(clock.Next(), 0.01, 1e-12) << "the time away is not a frame";
}

// A render step that sleeps stands for a renderer slower than the game code: the game's real
// time must still follow the wall clock frame by frame.
TEST(FrameClock, ARunnerFedByItKeepsWallTimeUnderASlowRenderer) {
    RunOptions options;
    options.headless = true;
    Runner runner(options, GameEntry{});
    runner.world().AddHook(Phase::Render, "test.slow-renderer",
                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(4)); });
    double first = -1, latest = 0;
    FrameClock clock(
        [&] {
            using namespace std::chrono;
            latest = duration<double>(steady_clock::now().time_since_epoch()).count();
            if (first < 0) first = latest;
            return latest;
        },
        0.1);
    constexpr int kFrames = 30;
    for (int i = 0; i < kFrames; ++i) runner.Frame(clock.Next());
    // Every frame but the last has been paid for by the next one's delta.
    EXPECT_NEAR(Time::realTime, latest - first, 1e-4);
    EXPECT_GE(Time::realTime, (kFrames - 1) * 0.004) << "the renderer's sleep is counted";
    Time::Reset();
}
