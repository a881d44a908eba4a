// The tween phase with many live tweens: the cost per frame of advancing and writing them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace {

using namespace rd;

// Very long tweens so none ends while the benchmark runs.
constexpr float kSeconds = 1e9f;

void BM_FloatTweens(benchmark::State& state) {
    World world;
    Tween& tweens = world.System<Tween>();
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    for (float& v : values)
        tweens.FloatFrom(
            0, [&v](float x) { v = x; }, 1, kSeconds);
    for (auto _ : state) {
        Time::frame++;
        Time::delta = 1.0f / 60;
        tweens.Update();
    }
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloatTweens)->Arg(100)->Arg(1000)->Arg(10000);

void BM_AxisTweensOnTransforms(benchmark::State& state) {
    World world;
    Tween& tweens = world.System<Tween>();
    for (int i = 0; i < state.range(0); ++i) {
        Transform* t = world.CreateObject("Mover")->transform();
        tweens.MoveAxis(t, Axis::X, 10, kSeconds);
    }
    for (auto _ : state) {
        Time::frame++;
        Time::delta = 1.0f / 60;
        tweens.Update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AxisTweensOnTransforms)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
