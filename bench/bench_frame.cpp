// One whole frame of the engine core: 1,000 components with an Update and 1,000 routines
// waiting on game time. Target: under 50 us per frame.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

using namespace rd;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time::delta; }
};

class Waiter : public Component {
public:
    int wakes = 0;
    // Sleeps `period` seconds of game time between wakes, for ever.
    Routine Sleep(float period) {
        for (;;) {
            co_await Wait(period);
            ++wakes;
        }
    }
};

void BM_FrameWithComponentsAndRoutines(benchmark::State& state) {
    Log::SetConsole(false);
    World world;
    const int n = static_cast<int>(state.range(0));
    const float period = state.range(1) ? 0.5f : 1e6f;  // 0.5 s: a share wakes every frame
    for (int i = 0; i < n; ++i) {
        SceneObject* go = world.CreateObject("obj");
        go->AddComponent<Spinner>();
        auto* w = go->AddComponent<Waiter>();
        w->StartRoutine(w->Sleep(period + 0.001f * (i % 30)), "Waiter.Sleep");
    }
    world.Step(1.0f / 60);  // every Start runs outside the measured frames
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetLabel(state.range(1) ? "routines waking every 0.5 s" : "routines only waiting");
    Log::SetConsole(true);
}
BENCHMARK(BM_FrameWithComponentsAndRoutines)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
