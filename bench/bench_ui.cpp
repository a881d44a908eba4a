// UI cost per frame: layout plus draw-list building for a busy screen, a pointer raycast, and
// baking the font atlas once at start-up.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace rd {
namespace {

// The shipped font, found from this file's place in the source tree.
std::string FontPath() {
    // __FILE__ must hold a directory before bench for the cut to work:
    // "/src/rd/bench/bench_ui.cpp" gives "/src/rd/assets/fonts/DejaVuSans.ttf". rfind takes the
    // last "/bench/", so a checkout that itself lies under a folder named bench still resolves.
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/")) + "/assets/fonts/DejaVuSans.ttf";
}

std::shared_ptr<Font> BenchFont() {
    // A function-local static bakes the font on the first call and shares it afterwards, so a
    // benchmark function that runs several times does not pay for the bake again.
    static std::shared_ptr<Font> font = [] {
        std::string error;
        return Font::LoadFile(FontPath(), error);
    }();
    return font;
}

// A store-like screen: 40 images, 20 labels, and a grid of 24 cells with an icon and a price.
struct BusyScreen {
    World world;
    BusyScreen() {
        Screen::Set(1080, 2340);
        Font::SetDefault(BenchFont());
        SceneObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<UiRect>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<ResolutionScaler>()->matchWidthOrHeight = 1;
        // Creates a child object with its UiRect already placed, and returns the object so that
        // the caller can attach the visible component.
        auto add = [&](Transform* parent, const std::string& name, Vec2 pos, Vec2 size) {
            SceneObject* go = world.CreateObject(name, parent);
            auto* rt = go->AddComponent<UiRect>();
            rt->anchoredPosition = pos;
            rt->sizeDelta = size;
            return go;
        };
        // x runs from 0 to 273 in steps of 7, so the 80-wide images overlap heavily.
        for (int i = 0; i < 40; ++i)
            add(canvas->transform(), "Image", {static_cast<float>(i * 7 % 300), 0}, {80, 80})
                ->AddComponent<Image>();
        // Labels are 60 high but only 30 apart, so neighbours overlap by half. The number makes
        // each string different, and the text mixes Latin, Turkish and Cyrillic letters.
        for (int i = 0; i < 20; ++i) {
            auto* t = add(canvas->transform(), "Label", {0, static_cast<float>(i * 30)}, {300, 60})
                          ->AddComponent<Text>();
            t->text = "Level " + std::to_string(i + 1) + " — Ödül kazandın! Награда";
            t->fontSize = 28;
        }
        SceneObject* grid = add(canvas->transform(), "Grid", {0, -300}, {680, 700});
        grid->AddComponent<GridLayout>()->constraint = GridConstraint::FixedColumnCount;
        // With the cells and their prices the screen holds 64 images and 44 texts in all.
        for (int i = 0; i < 24; ++i) {
            SceneObject* cell = add(grid->transform(), "Cell", {}, {100, 100});
            cell->AddComponent<Image>();
            cell->AddComponent<Button>();
            add(cell->transform(), "Price", {}, {100, 30})->AddComponent<Text>()->text = "250";
        }
    }
};

// The screen is built once, outside the timed loop, so each iteration rebuilds the same unchanged
// content. The counters describe the last rebuild.
void BM_UiBuildDrawList(benchmark::State& state) {
    BusyScreen screen;
    UiSystem& ui = screen.world.System<UiSystem>();
    for (auto _ : state) {
        ui.BuildDrawList();
        benchmark::DoNotOptimize(ui.drawList().vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(ui.drawList().vertices.size());
    state.counters["commands"] = static_cast<double>(ui.drawList().commands.size());
}
BENCHMARK(BM_UiBuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    BusyScreen screen;
    UiSystem& ui = screen.world.System<UiSystem>();
    // One build before the loop lays the screen out, so the raycasts meet placed rectangles and
    // the layout cost stays out of the timing.
    ui.BuildDrawList();
    float x = 0;
    for (auto _ : state) {
        // Sweeps the pointer along the middle of the screen (1170 is half of 2340): 13, 26, up to
        // 1092, then back to 0.
        x = x > 1080 ? 0 : x + 13;
        benchmark::DoNotOptimize(ui.Raycast({x, 1170}));
    }
}
BENCHMARK(BM_UiRaycast);

// Calls LoadFile directly, because BenchFont would hand back its cached font and nothing would be
// baked.
void BM_FontBake(benchmark::State& state) {
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(Font::LoadFile(FontPath(), error));
}
BENCHMARK(BM_FontBake)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace rd

BENCHMARK_MAIN();
