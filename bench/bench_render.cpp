// Renderer figures: one 720x1280 frame with ~20k triangles in all, 180 shards with trails and a
// full-screen UI, drawn by the OpenGL ES backend into an offscreen SDL window (Mesa llvmpipe on
// machines without a GPU). LP_NUM_THREADS defaults to 2 here, the figure we hold ourselves to.
//
//   LP_NUM_THREADS=2 build/release/bench_render
//
// BM_GatherFrame is the CPU side alone (walking the world into a RenderFrame); BM_DrawFrame is
// gather + draw + swap, reported as frames per second ("fps") with the draw calls of the frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui.h"
#include "platform/native/gl_driver_pin.h"
#include "platform/native/sdl_window.h"
#include "platform/shared/gl_renderer.h"

namespace rd {
namespace {

constexpr int kShards = 180;

MeshRenderer* Add(World& world, PrimitiveKind kind, Vec3 size, Vec3 position, Color color,
                  bool isStatic) {
    return AddPrimitive(world, isStatic ? "prop" : "part", kind, size, position, color, isStatic);
}

struct BenchScene {
    World world;
    RenderSystem& render = world.System<RenderSystem>();
    std::vector<Transform*> shards;
    std::vector<Transform*> parts;
    UiDrawList ui;
    std::shared_ptr<TextureData> atlas = std::make_shared<TextureData>();

    explicit BenchScene(bool toolkitUi = false) {
        Add(world, PrimitiveKind::Box, {30, 0.2f, 80}, {0, -0.1f, 20}, {0.45f, 0.65f, 0.35f}, true);
        for (int i = 0; i < 60; ++i)  // fence posts and track props
            Add(world, PrimitiveKind::Cylinder, {0.3f, 1.2f, 0.3f},
                {i % 2 ? -4.0f : 4.0f, 0.6f, i * 1.2f}, {0.6f, 0.45f, 0.3f}, true);
        // Two riders on horses: 72 low-poly round parts, moving every frame.
        for (int i = 0; i < 72; ++i) {
            float side = i % 2 ? -1.0f : 1.0f;
            Vec3 p{side * 1.2f + (i % 5) * 0.1f, 0.4f + (i % 9) * 0.25f,
                   4 + side * 2 + (i % 7) * 0.2f};
            MeshRenderer* r = Add(world, i % 2 ? PrimitiveKind::Capsule : PrimitiveKind::Sphere,
                                  {0.3f, 0.5f, 0.3f}, p, {0.8f, 0.7f, 0.6f}, false);
            r->segments = 12;
            r->rings = 6;
            parts.push_back(r->transform());
        }
        for (int i = 0; i < kShards; ++i) {
            float a = i * 0.7f;
            MeshRenderer* r = Add(world, PrimitiveKind::Box, {0.08f, 0.08f, 0.08f},
                                  {std::cos(a), 1.5f, 4 + std::sin(a)},
                                  i < 90 ? Color{1, 0.3f, 0.3f} : Color{0.3f, 0.5f, 1}, false);
            auto* trail = r->sceneObject()->AddComponent<TrailRenderer>();
            trail->time = 0.25f;
            shards.push_back(r->transform());
        }
        SceneObject* sun = world.CreateObject("sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();
        SceneObject* eye = world.CreateObject("eye");
        eye->transform()->SetPosition({0, 3, -4});
        eye->transform()->LookAt({0, 1, 5});
        Transform* eyeTransform = eye->transform();
        render.SetViewProvider([eyeTransform](float aspect, RenderView& v) {
            v = ViewFromTransform(*eyeTransform, 60, 0.3f, 300, aspect);
            return true;
        });
        if (toolkitUi) {
            BuildToolkitUi();
        } else {
            BuildUi();
            render.SetUiSource([this] { return &ui; });
        }
    }

    // The same screen made of the UI toolkit's own parts, as the game makes it: a stretched
    // translucent panel, six opaque buttons and 20 lines of 30 characters of real text (glyph
    // quads as the text path lays them out, from the baked font atlas).
    void BuildToolkitUi() {
        static std::shared_ptr<Font> font = [] {
            std::error_code ec;
            auto dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
            std::string error;
            auto f = Font::LoadFile((dir / "assets/fonts/DejaVuSans.ttf").string(), error);
            if (!f) std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            return f;
        }();
        Font::SetDefault(font);
        SceneObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<UiRect>();
        canvas->AddComponent<Canvas>();
        auto place = [&](const char* name, Vec2 at, Vec2 size) {
            SceneObject* go = world.CreateObject(name, canvas->transform());
            auto* rt = go->AddComponent<UiRect>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
            rt->anchoredPosition = at;
            rt->sizeDelta = size;
            return go;
        };
        place("Panel", {0, 0}, {720, 1280})->AddComponent<Image>()->color = {0, 0, 0, 0.25f};
        for (int b = 0; b < 6; ++b)
            place("Button", {160, 40.0f + b * 105}, {400, 90})->AddComponent<Image>()->color = {
                0.2f, 0.6f, 1, 1};
        const char* lines[] = {"The quick brown fox jumps over", "Pack my box with five dozen j",
                               "Sphinx of black quartz, judge"};
        for (int l = 0; l < 20; ++l) {
            auto* text = place("Line", {20, 700.0f + l * 28}, {680, 28})->AddComponent<Text>();
            text->text = lines[l % 3];
            text->fontSize = 24;
        }
    }

    void Quad(Rect r, Color c, TextureHandle texture) {
        uint32_t base = static_cast<uint32_t>(ui.vertices.size());
        ui.vertices.push_back({{r.x, r.y}, {0, 1}, c});
        ui.vertices.push_back({{r.x + r.width, r.y}, {1, 1}, c});
        ui.vertices.push_back({{r.x + r.width, r.y + r.height}, {1, 0}, c});
        ui.vertices.push_back({{r.x, r.y + r.height}, {0, 0}, c});
        ui.indices.insert(ui.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        if (ui.commands.empty() || ui.commands.back().texture != texture) {
            UiDrawCommand cmd;
            cmd.texture = texture;
            cmd.firstIndex = static_cast<uint32_t>(ui.indices.size() - 6);
            ui.commands.push_back(cmd);
        }
        ui.commands.back().indexCount += 6;
    }

    // A full-screen translucent panel, opaque buttons and 600 glyph quads (20 lines of 30) from a
    // 512x512 atlas.
    void BuildUi() {
        atlas->width = atlas->height = 512;
        atlas->rgba.assign(512 * 512 * 4, 255);
        for (size_t i = 3; i < atlas->rgba.size(); i += 8) atlas->rgba[i] = 0;  // glyph edges
        Quad({0, 0, 720, 1280}, {0, 0, 0, 0.25f}, nullptr);
        for (int b = 0; b < 6; ++b)
            Quad({160, 40.0f + b * 105, 400, 90}, {0.2f, 0.6f, 1, 1}, nullptr);
        for (int g = 0; g < 600; ++g)
            Quad({20.0f + (g % 30) * 22, 700.0f + (g / 30) * 28, 18, 24}, Color::white(), atlas);
    }

    void Animate(double t) {
        Time::time = t;
        for (size_t i = 0; i < shards.size(); ++i) {
            float a = static_cast<float>(i) * 0.7f + static_cast<float>(t) * 2;
            float r = 1 + static_cast<float>(std::fmod(t, 2.0)) * 2;
            shards[i]->SetPosition(
                {std::cos(a) * r, 1.5f + std::sin(a * 1.3f), 4 + std::sin(a) * r});
        }
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i]->Translate({0, 0, static_cast<float>(std::sin(t + i)) * 0.01f});
    }
};

struct Gl {
    NativeWindow window;
    GlRenderer renderer;
    std::string error;
    bool ok = false;
    Gl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        KeepGlDriverLoaded();
        ok = window.Open({720, 1280, "bench", false}, error) && renderer.Init(error);
        if (!ok) return;
        int w = 0, h = 0;
        window.DrawableSize(w, h);
        Screen::Set(w, h);
    }
};

Gl& SharedGl() {
    static Gl gl;
    return gl;
}

void BM_GatherFrame(benchmark::State& state) {
    Screen::Set(720, 1280);
    BenchScene scene;
    double t = 0;
    for (auto _ : state) {
        scene.Animate(t += 1.0 / 60);
        benchmark::DoNotOptimize(scene.render.Collect());
    }
}
BENCHMARK(BM_GatherFrame)->Unit(benchmark::kMillisecond);

void BM_DrawFrame(benchmark::State& state) {
    Gl& gl = SharedGl();
    if (!gl.ok) {
        state.SkipWithError(("no GL context: " + gl.error).c_str());
        return;
    }
    RenderQuality quality;
    quality.frameScale = static_cast<float>(state.range(0)) / 100;
    SetRenderQuality(quality);
    const bool toolkitUi = state.range(1) != 0;
    BenchScene scene(toolkitUi);
    UiSystem& ui = scene.world.System<UiSystem>();
    double t = 0;
    RenderStats stats;
    for (int warm = 0; warm < 10; ++warm) scene.Animate(t += 1.0 / 60), scene.render.Collect();
    for (auto _ : state) {
        scene.Animate(t += 1.0 / 60);
        if (toolkitUi) ui.BuildDrawList();
        stats = {};
        gl.renderer.Render(scene.render.Collect(), stats);
        gl.window.Swap();
        // An offscreen swap presents nothing, and llvmpipe drops binned work that a later clear
        // overwrites: finishing makes every frame really rasterised.
        gl::Finish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["instances"] = stats.instances;
    // Full-screen covers of the UI drawn as a tint of the scene instead of a blended pass.
    state.counters["folded_covers"] = scene.render.frame().uiTint.skippedIndices / 6;
    SetRenderQuality({});
}
// Arguments: the whole-frame scale in percent (the quality lever); the UI made by the toolkit
// (1) or as the hand-made list of cell-sized glyph boxes the earlier figures were taken with (0).
BENCHMARK(BM_DrawFrame)
    ->ArgNames({"frame_scale_pct", "toolkit_ui"})
    ->Args({100, 1})
    ->Args({75, 1})
    ->Args({50, 1})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace rd

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "2", 0);  // unless the caller chose another count
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
