// UI layout and draw list of the busiest screen state: the main menu with the settings popup
// open over it, both from their real layouts inside the screen manager's canvas (nine-slice
// buttons, icons, bold captions with shadows). Target: under 200 µs per rebuild.
//
// The screens are opened as `riderduel --menu` opens them; each iteration lays out every canvas
// and rebuilds the draw list once (what the UI system does at the start of every rendered frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/game_bench.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/font.h"
#include "engine/ui/ui.h"
#include "game/app/menu_director.h"
#include "game/register_game.h"
#include "game/ui/screens.h"

namespace {

using namespace rd;
using namespace riderduel;

// Steps frames until `done` or 20 s of wall time (layouts load on the asset worker thread).
template <class F>
bool StepUntil(World& world, F done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        world.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return done();
}

void MenuWithSettingsPopup(benchmark::State& state) {
    bench::PrepareGameBench();

    auto world = std::make_unique<World>();
    world->scenes().Register("Game", MenuScene());
    world->scenes().LoadScene("Game");
    bool menu = StepUntil(*world, [] {
        return UIManager::Instance && UIManager::Instance->CurrentScreen() &&
               !UIManager::Instance->UIAnimationActive;
    });
    if (menu)
        UIManager::Instance->UIPopupCreatePrefabs(static_cast<int>(UIPrefabNames::UIPopupSettings));
    bool popup = menu && StepUntil(*world, [] {
                     return UIManager::Instance->CurrentPopup() &&
                            !UIManager::Instance->UIPopupAnimationActive;
                 });
    if (!popup) {
        state.SkipWithError("the menu and the settings popup did not open");
        return;
    }
    for (int i = 0; i < 30; ++i) world->Step(1.0f / 60);  // past the intros

    UiSystem& ui = world->System<UiSystem>();
    size_t vertices = 0, commands = 0;
    for (auto _ : state) {
        ui.BuildDrawList();
        vertices = ui.drawList().vertices.size();
        commands = ui.drawList().commands.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["commands"] = static_cast<double>(commands);
    world.reset();
    Prefs::Close();
}
BENCHMARK(MenuWithSettingsPopup)->Unit(benchmark::kMicrosecond);

// The frames of screen transitions, as the game steps them (headless: layout, draw lists,
// routines; no GL upload). One iteration walks menu -> gameplay -> level completed -> menu ->
// settings popup -> closed, at 60 steps a second; the counter is the longest single frame.
void TransitionFrames(benchmark::State& state) {
    bench::PrepareGameBench();
    auto world = std::make_unique<World>();
    world->scenes().Register("Game", MenuScene());
    world->scenes().LoadScene("Game");
    if (!StepUntil(*world,
                   [] { return UIManager::Instance && UIManager::Instance->CurrentScreen(); })) {
        state.SkipWithError("the menu did not open");
        return;
    }
    double worst = 0;
    auto timed = [&](UIPrefabNames id, bool popup) {
        UIManager& ui = *UIManager::Instance;
        popup ? ui.UIPopupCreatePrefabs(static_cast<int>(id))
              : ui.UICreatePrefabs(static_cast<int>(id));
        for (int frame = 0; frame < 60; ++frame) {
            auto t0 = std::chrono::steady_clock::now();
            world->Step(1.0f / 60);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            worst = std::max(worst, ms);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    for (auto _ : state) {
        timed(UIPrefabNames::UIGameplay, false);
        timed(UIPrefabNames::UILevelSuccess, false);
        timed(UIPrefabNames::MainMenu, false);
        timed(UIPrefabNames::UIPopupSettings, true);
        UIManager::Instance->UIPopupDestroyPrefabTransform();
    }
    state.counters["worst_frame_ms"] = worst;
    world.reset();
    Prefs::Close();
}
BENCHMARK(TransitionFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
