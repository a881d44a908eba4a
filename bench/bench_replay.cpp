// A whole replay of a duel, headless, with the fixed 1/60 s step: from REPLAY on the result
// screen (riders rebuilt, items loaded, the rig settled) through the charge, the clash in slow
// motion and the burst, to the result screen shown again. Target: at least 20x real time
// (`x_real_time`: game-frame seconds covered per wall second).
//
// The duel is fought once as `riderduel --menu` plays it (the fight button pressed as soon as
// it shows); each iteration replays it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "bench/game_bench.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/font.h"
#include "engine/ui/ui.h"
#include "game/app/menu_director.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "game/ui/duel_replay.h"
#include "game/ui/screens.h"

namespace {

using namespace rd;
using namespace riderduel;

constexpr float kDt = 1.0f / 60;

template <class F>
bool StepUntil(World& world, F done, double wallSeconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) world.Step(kDt);
    return done();
}

template <class T>
T* ScreenOf() {
    UIManager* ui = UIManager::Instance;
    SceneObject* s = ui ? ui->CurrentScreen() : nullptr;
    return s && !ui->UIAnimationActive ? s->GetComponent<T>() : nullptr;
}

void WholeDuelReplay(benchmark::State& state) {
    bench::PrepareGameBench();
    Time::fixedStep = kDt;

    auto world = std::make_unique<World>();
    world->scenes().Register("Game", MenuScene());
    world->scenes().LoadScene("Game");
    bool fought = StepUntil(*world, [] { return ScreenOf<UIMainMenu>() != nullptr; });
    if (fought) ScreenOf<UIMainMenu>()->SetPlayButton();
    fought = fought && StepUntil(*world, [] {
                 UIGamePlay* g = ScreenOf<UIGamePlay>();
                 return g && g->fightButton && g->fightButton->activated();
             });
    if (fought) ScreenOf<UIGamePlay>()->SetFightButton();
    fought = fought && StepUntil(*world, [] {
                 return ScreenOf<UILevelSuccess>() || ScreenOf<UILevelFailed>();
             });
    if (!fought) {
        state.SkipWithError("the duel did not reach a result screen");
        return;
    }
    SceneObject* screen = UIManager::Instance->CurrentScreen();

    long long frames = 0;
    double wall = 0;
    int asFought = 0, replays = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!DuelReplay::Open(*screen)) {
            state.SkipWithError("the replay did not open");
            break;
        }
        const long long f0 = Time::frame;
        if (!StepUntil(*world, [] { return DuelReplay::Instance == nullptr; })) {
            state.SkipWithError("the replay did not end");
            break;
        }
        frames += Time::frame - f0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const GameManager* gm = GameManager::Instance;
        asFought += gm->replayOutcome.stateHash == gm->lastDuel.result.stateHash;
        ++replays;
    }
    state.counters["frames_per_replay"] = replays ? static_cast<double>(frames) / replays : 0;
    state.counters["x_real_time"] = wall > 0 ? frames * kDt / wall : 0;
    state.counters["as_fought"] = replays ? static_cast<double>(asFought) / replays : 0;
    world.reset();
    Time::fixedStep = 0;
    Prefs::Close();
}

BENCHMARK(WholeDuelReplay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
