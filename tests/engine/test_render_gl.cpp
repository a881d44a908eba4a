// The OpenGL ES renderer drawing into an offscreen SDL window (EGL, no display needed): a small
// lit scene against a reference image, shards in one instanced call, and the UI pass. Skipped
// with a message where no GL context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "platform/native/gl_driver_pin.h"
#include "platform/native/sdl_window.h"
#include "platform/shared/debug_text.h"
#include "platform/shared/gl_renderer.h"
#include "platform/shared/png_file.h"

namespace rd {
namespace {

constexpr int kWidth = 180, kHeight = 320;
// RD_SOURCE_DIR is a string macro supplied by the build, so the fixture is found whatever the
// working directory.
const std::string kReference = std::string(RD_SOURCE_DIR) + "/tests/fixtures/render/scene.png";

struct Pixel {
    int r, g, b;
};

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video system starts, so it must be set before the
        // window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        KeepGlDriverLoaded();
        std::string error;
        // A skip in SetUp leaves the test body unrun, but TearDown still runs and so must cope
        // with a half-finished setup.
        if (!window_.Open({kWidth, kHeight, "test", false}, error))
            GTEST_SKIP() << "no GL context: " << error;
        if (!gl_.Init(error)) GTEST_SKIP() << "no usable OpenGL ES 3: " << error;
        int w = 0, h = 0;
        window_.DrawableSize(w, h);
        // The size comes from the drawable rather than from the constants, because later reads
        // index the pixel buffer with Screen's values.
        Screen::Set(w, h);
        render_.SetBackend(&gl_);
    }
    void TearDown() override {
        // The render system holds a plain pointer to gl_, so it is cleared while both objects are
        // still alive.
        render_.SetBackend(nullptr);
        // Screen is static and outlives the fixture; one test requests half the resolution, which
        // must not carry over to the next.
        Screen::SetResolution(0, 0, false);
    }

    MeshRenderer* Add(PrimitiveKind kind, Vec3 size, Vec3 position, Color color, bool isStatic) {
        return AddPrimitive(world_, "shape", kind, size, position, color, isStatic);
    }
    void BuildScene() {
        Add(PrimitiveKind::Box, {20, 0.2f, 40}, {0, -0.1f, 10}, {0.45f, 0.65f, 0.35f}, true);
        Add(PrimitiveKind::Box, {1, 1, 1}, {-1.2f, 0.5f, 3}, {0.9f, 0.3f, 0.3f}, true);
        Add(PrimitiveKind::Cylinder, {0.8f, 1.2f, 0.8f}, {1.2f, 0.6f, 3}, {0.5f, 0.3f, 0.8f}, true);
        Add(PrimitiveKind::Sphere, {0.8f, 0.8f, 0.8f}, {0, 1.2f, 2}, {0.3f, 0.5f, 0.95f}, false);
        SceneObject* sun = world_.CreateObject("sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();
        SceneObject* eye = world_.CreateObject("eye");
        eye->transform()->SetPosition({0, 2.5f, -3});
        eye->transform()->LookAt({0, 0.6f, 3});
        render_.SetViewProvider([eye](float aspect, RenderView& v) {
            v = ViewFromTransform(*eye->transform(), 60, 0.3f, 200, aspect);
            return true;
        });
    }
    std::vector<unsigned char> Draw(RenderStats* stats = nullptr) {
        RenderStats s;
        gl_.Render(render_.Collect(), s);
        if (stats) *stats = s;
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(gl_.ReadPixels(Screen::width, Screen::height, rgba));
        return rgba;
    }
    // Pixels with y up, as the UI places them.
    static Pixel At(const std::vector<unsigned char>& rgba, int x, int yUp) {
        size_t i = (static_cast<size_t>(Screen::height - 1 - yUp) * Screen::width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    NativeWindow window_;
    GlRenderer gl_;
    World world_;
    RenderSystem& render_ = world_.System<RenderSystem>();
};

void ExpectNear(Pixel p, Pixel want, int tolerance = 3) {
    EXPECT_NEAR(p.r, want.r, tolerance);
    EXPECT_NEAR(p.g, want.g, tolerance);
    EXPECT_NEAR(p.b, want.b, tolerance);
}

TEST_F(GlTest, LitSceneMatchesTheReferenceImage) {
    BuildScene();
    std::vector<unsigned char> rgba = Draw();
    // Setting the variable to any value rewrites the reference and then skips, since comparing the
    // image with itself would prove nothing.
    if (std::getenv("RD_UPDATE_REFERENCE")) {
        std::string error;
        ASSERT_TRUE(WritePng(kReference, Screen::width, Screen::height, rgba, error)) << error;
        GTEST_SKIP() << "reference written to " << kReference;
    }
    int w = 0, h = 0;
    std::vector<unsigned char> want;
    std::string error;
    ASSERT_TRUE(ReadPng(kReference, w, h, want, error)) << error;
    ASSERT_EQ(w, Screen::width);
    ASSERT_EQ(h, Screen::height);
    // Rasterisers may differ by a step of rounding along edges: allow a small share of pixels
    // off by more than a few levels.
    size_t off = 0;
    // Alpha is left out, and the break counts a pixel once however many of its channels differ.
    for (size_t i = 0; i < want.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(want[i + c]) - int(rgba[i + c])) > 6) {
                ++off;
                break;
            }
    // For 180x320 this is 57600 / 200 = 288, so at most 287 pixels, about half a percent, may
    // differ.
    EXPECT_LT(off, want.size() / 4 / 200) << off << " pixels differ from " << kReference;
}

TEST_F(GlTest, SkyDarkensUpwardsAndLitFacesKeepTheirColour) {
    BuildScene();
    std::vector<unsigned char> rgba = Draw();
    // Above the horizon the sky turns from the horizon colour towards the (darker) top colour.
    Pixel high = At(rgba, kWidth / 2, kHeight - 2);
    Pixel low = At(rgba, kWidth / 2, kHeight - 80);  // just above the horizon
    EXPECT_LT(high.r + high.g, low.r + low.g);
    EXPECT_GE(high.b, high.r);
    // The red box's lit front face is mostly red.
    bool redSeen = false;
    // The red box stands at x = -1.2, left of the view's centre, so the left half is enough. The
    // flag in both conditions ends the search at the first match.
    for (int y = 0; y < kHeight && !redSeen; ++y)
        for (int x = 0; x < kWidth / 2 && !redSeen; ++x) {
            Pixel p = At(rgba, x, y);
            redSeen = p.r > 150 && p.g < 110 && p.b < 110;
        }
    EXPECT_TRUE(redSeen);
}

TEST_F(GlTest, OneHundredEightyShardsWithTrailsAreOneInstancedDrawCall) {
    BuildScene();
    for (int i = 0; i < 180; ++i) {
        SceneObject* go = world_.CreateObject("shard");
        float a = i * 0.35f;
        go->transform()->SetPosition({std::cos(a) * 1.5f, 0.5f + i * 0.01f, 3 + std::sin(a)});
        auto* r = go->AddComponent<MeshRenderer>();
        r->kind = PrimitiveKind::Box;
        r->size = {0.08f, 0.08f, 0.08f};
        r->material.color = i % 2 ? Color{1, 0.2f, 0.2f} : Color{0.2f, 0.4f, 1};
        go->AddComponent<TrailRenderer>();
    }
    // Two samples a little apart give every shard a trail.
    render_.Collect();
    for (SceneObject* go : world_.FindObjectsWithTag("Untagged"))
        if (go->name == "shard") go->transform()->Translate({0, 0.3f, 0});
    Time::time += 0.05;
    RenderStats stats;
    Draw(&stats);
    // sky + static batch + the sphere + the shards + blob shadows + trails
    EXPECT_EQ(stats.drawCalls, 6);
    EXPECT_EQ(stats.instances, 1 + 1 + 180);
    EXPECT_GE(stats.triangles, 180 * 12);
}

// Takes the list by value and returns it with one more quad, so calls can build on each other and
// {} starts a new list. Every quad gets its own command, and command order is drawing order.
UiDrawList Quad(UiDrawList list, Rect r, Color c, TextureHandle texture = nullptr,
                const Rect* clip = nullptr) {
    // Indices count from the start of the shared vertex list. A second quad has base 4 and first
    // 6, and its indices are 4, 5, 6, 4, 6, 7.
    uint32_t base = static_cast<uint32_t>(list.vertices.size());
    uint32_t first = static_cast<uint32_t>(list.indices.size());
    // The bottom edge gets v = 1 and the top edge v = 0, so the first row of texture data appears
    // at the top although y points up.
    list.vertices.push_back({{r.x, r.y}, {0, 1}, c});
    list.vertices.push_back({{r.x + r.width, r.y}, {1, 1}, c});
    list.vertices.push_back({{r.x + r.width, r.y + r.height}, {1, 0}, c});
    list.vertices.push_back({{r.x, r.y + r.height}, {0, 0}, c});
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    UiDrawCommand cmd;
    cmd.texture = std::move(texture);
    cmd.firstIndex = first;
    cmd.indexCount = 6;
    // The comma joins both assignments under the one condition.
    if (clip) cmd.clip = true, cmd.clipRect = *clip;
    list.commands.push_back(cmd);
    return list;
}

TEST_F(GlTest, UiListIsDrawnInOrderInPixelsWithYUpTexturesAndClipping) {
    auto texture = std::make_shared<TextureData>();
    texture->width = 2;
    texture->height = 2;
    // Without filtering each texel fills a flat 20x20 block of the 40x40 quad, so the samples
    // below hit pure colours.
    texture->linearFilter = false;
    // Top row: white, black; bottom row: green, blue.
    texture->rgba = {255, 255, 255, 255, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    Rect clip{0, 0, 40, 300};
    UiDrawList ui;
    ui = Quad(ui, {10, 10, 60, 40}, {1, 0, 0, 1});                   // red, bottom-left
    ui = Quad(ui, {40, 10, 60, 40}, {0, 0, 0, 0.5f});                // half black over it
    ui = Quad(ui, {100, 200, 40, 40}, Color::white(), texture);      // the 2x2 texture
    ui = Quad(ui, {0, 100, 180, 20}, {1, 1, 0, 1}, nullptr, &clip);  // yellow, clipped at x 40
    // The list is captured by reference, so it has to outlive each Draw that follows.
    render_.SetUiSource([&] { return &ui; });
    std::vector<unsigned char> rgba = Draw();
    ExpectNear(At(rgba, 20, 20), {255, 0, 0});
    // At x = 60 the red quad (10 to 70) and the half black one (40 to 100) overlap: 255 * 0.5 is
    // about 128. Drawn in the opposite order, this pixel would be pure red.
    ExpectNear(At(rgba, 60, 20), {128, 0, 0}, 4);
    ExpectNear(At(rgba, 110, 230), {255, 255, 255});  // top-left texel at the top
    ExpectNear(At(rgba, 130, 230), {0, 0, 0});
    ExpectNear(At(rgba, 110, 210), {0, 255, 0});
    ExpectNear(At(rgba, 130, 210), {0, 0, 255});
    ExpectNear(At(rgba, 20, 110), {255, 255, 0});
    Pixel beyondClip = At(rgba, 100, 110);
    // The quad reaches x = 180 but the clip ends at 40. What lies behind is not fixed here, so the
    // check merely rules out yellow.
    EXPECT_FALSE(beyondClip.r > 240 && beyondClip.g > 240 && beyondClip.b < 20);

    // At a lower requested resolution the UI is drawn into the smaller frame too: inside its
    // quads the colours hold.
    BuildScene();
    Screen::SetResolution(kWidth / 2, kHeight / 2, true);
    rgba = Draw();
    ExpectNear(At(rgba, 20, 20), {255, 0, 0});
    ExpectNear(At(rgba, 130, 210), {0, 0, 255});
}

TEST_F(GlTest, TheSecondFrameDrawsEveryPipelineOnceAndLeavesNoTrace) {
    // The scene with shards, trails and blobs under a dimmed UI with a plain and a text-like
    // (coverage) quad: the second frame warms every pipeline first and must come out the same
    // as the first and the third, with the same counts.
    BuildScene();
    auto mask = std::make_shared<TextureData>();
    mask->width = mask->height = 1;
    mask->alpha = {200};
    UiDrawList ui = Quad({}, {0, 0, kWidth, kHeight}, {0, 0, 0, 0.4f});
    ui = Quad(ui, {10, 10, 40, 20}, {1, 1, 1, 1});
    ui = Quad(ui, {60, 10, 40, 20}, {1, 0.8f, 0, 1}, mask);
    render_.SetUiSource([&] { return &ui; });
    RenderStats first, second, third;
    const std::vector<unsigned char> a = Draw(&first), b = Draw(&second), c = Draw(&third);
    EXPECT_TRUE(a == b) << "the warm-up showed in the second frame";
    EXPECT_TRUE(b == c);
    EXPECT_EQ(second.drawCalls, first.drawCalls);
    EXPECT_EQ(second.triangles, first.triangles);
    EXPECT_EQ(second.instances, first.instances);
}

TEST_F(GlTest, ACoverageMaskTintsWhiteLeavesTheCpuAndIsRemadeForAnotherRenderer) {
    // One byte a pixel (the font atlas's form): left texel covered, right one clear.
    auto mask = std::make_shared<TextureData>();
    mask->width = 2;
    mask->height = 1;
    mask->linearFilter = false;
    mask->alpha = {255, 0};
    int remakes = 0;
    mask->remake = [&remakes](TextureData& t) { ++remakes, t.alpha = {255, 0}; };
    UiDrawList ui = Quad({}, {0, 0, kWidth, kHeight}, {0, 0, 0, 1});  // black backdrop
    ui = Quad(ui, {20, 20, 80, 40}, {1, 0.5f, 0, 1}, mask);
    render_.SetUiSource([&] { return &ui; });
    std::vector<unsigned char> rgba = Draw();
    ExpectNear(At(rgba, 40, 40), {255, 128, 0}, 4);  // the vertex colour over white
    ExpectNear(At(rgba, 80, 40), {0, 0, 0});         // coverage 0: the backdrop
    EXPECT_TRUE(mask->alpha.empty()) << "the pixels are on the GPU only";
    rgba = Draw();
    ExpectNear(At(rgba, 40, 40), {255, 128, 0}, 4);
    EXPECT_EQ(remakes, 0) << "the uploaded texture is used as it is";

    GlRenderer other;
    std::string error;
    ASSERT_TRUE(other.Init(error)) << error;
    render_.SetBackend(&other);
    RenderStats stats;
    other.Render(render_.Collect(), stats);
    ASSERT_TRUE(other.ReadPixels(Screen::width, Screen::height, rgba));
    render_.SetBackend(&gl_);
    EXPECT_EQ(remakes, 1);
    ExpectNear(At(rgba, 40, 40), {255, 128, 0}, 4);
    ExpectNear(At(rgba, 80, 40), {0, 0, 0});
}

TEST_F(GlTest, BrokenUiCommandsAreSkippedNotDrawnOutOfBounds) {
    UiDrawList ui = Quad({}, {10, 10, 20, 20}, {1, 0, 0, 1});
    // The list holds six indices at this point and twelve when drawn, so 600 overruns it either
    // way and the whole command must be dropped.
    ui.commands[0].indexCount = 600;  // past the end of the index list
    // A 4x4 texture needs 64 bytes of RGBA and this one has none. The quad using it must still
    // appear, in its vertex colour.
    auto bad = std::make_shared<TextureData>();
    bad->width = 4;
    bad->height = 4;  // but no pixels
    ui = Quad(ui, {50, 10, 20, 20}, {0, 1, 0, 1}, bad);
    render_.SetUiSource([&] { return &ui; });
    std::vector<unsigned char> rgba = Draw();
    Pixel skipped = At(rgba, 15, 15);
    EXPECT_FALSE(skipped.r > 240 && skipped.g < 20);
    ExpectNear(At(rgba, 55, 15), {0, 255, 0});  // drawn plain
}

}  // namespace
}  // namespace rd

namespace rd {
namespace {

// Draws the same empty world twice with just the overlay flag changed, so any difference between
// the frames comes from the overlay.
TEST_F(GlTest, DebugOverlayShowsItsTextInTheTopLeftCorner) {
    render_.SetTextPainter(PaintDebugText);
    std::vector<unsigned char> before = Draw();
    render_.debugOverlay = true;
    std::vector<unsigned char> after = Draw();
    int changed = 0, bright = 0;
    // The window covers 26 rows by 76 columns, 1976 pixels, so more than a quarter of them must
    // change.
    for (int y = kHeight - 40; y < kHeight - 14; ++y)
        for (int x = 14; x < 90; ++x) {
            Pixel a = At(before, x, y), b = At(after, x, y);
            changed += a.r != b.r || a.g != b.g || a.b != b.b;
            // High green with limited blue picks out the text colour and leaves out white; each
            // true comparison adds one.
            bright += b.g > 200 && b.b < 200;
        }
    EXPECT_GT(changed, 500);
    EXPECT_GT(bright, 20) << "the text itself";
    Pixel far = At(after, kWidth - 5, 5);
    Pixel farBefore = At(before, kWidth - 5, 5);
    EXPECT_EQ(far.r, farBefore.r) << "the rest of the screen is untouched";
}

}  // namespace
}  // namespace rd

namespace rd {
namespace {

TEST_F(GlTest, FullScreenDimPanelIsFoldedIntoTheSceneAndLooksTheSame) {
    BuildScene();
    RenderStats bare, dimmed;
    std::vector<unsigned char> plain = Draw(&bare);
    // Black at alpha 0.25 over the whole screen leaves three quarters of every scene colour.
    UiDrawList ui = Quad({}, {0, 0, kWidth, kHeight}, {0, 0, 0, 0.25f});
    ui = Quad(ui, {10, 10, 20, 20}, {1, 0, 0, 1});  // still drawn after the folded panel
    render_.SetUiSource([&] { return &ui; });
    std::vector<unsigned char> dark = Draw(&dimmed);
    UiDrawList redOnly = Quad({}, {10, 10, 20, 20}, {1, 0, 0, 1});
    render_.SetUiSource([&] { return &redOnly; });
    // Overwrites the first frame's counts. The fair baseline has the red quad but no panel, so
    // equal draw calls mean the panel added none.
    Draw(&bare);
    EXPECT_EQ(dimmed.drawCalls, bare.drawCalls) << "the panel costs no pass of its own";
    // Starting at y = 40 keeps the samples above the red quad, which ends at y = 30.
    for (int y = 40; y < kHeight; y += 37)
        for (int x = 3; x < kWidth; x += 29) {
            Pixel p = At(plain, x, y);
            SCOPED_TRACE(Str("pixel ", x, ",", y));
            // A scene value of 200 must come out as 150.
            ExpectNear(At(dark, x, y), {p.r * 3 / 4, p.g * 3 / 4, p.b * 3 / 4}, 2);
        }
    ExpectNear(At(dark, 20, 20), {255, 0, 0});
}

TEST_F(GlTest, OpaqueUiMasksTheSceneBeneathAndTheUiStillComposesInOrder) {
    BuildScene();
    std::vector<unsigned char> plain = Draw();
    UiDrawList ui = Quad({}, {0, 0, 100, 100}, {0, 1, 0, 0.5f});  // under the button
    ui = Quad(ui, {20, 20, 60, 60}, {0, 0, 1, 1});                // the opaque button
    ui = Quad(ui, {40, 40, 60, 60}, {0, 0, 0, 0.5f});             // over it, and past it
    render_.SetUiSource([&] { return &ui; });
    std::vector<unsigned char> rgba = Draw();
    // This point lies in the opaque button but outside the last quad, so neither the green panel
    // nor the scene may show through.
    ExpectNear(At(rgba, 30, 30), {0, 0, 255});
    // Here the half black quad covers the button, halving its blue to about 128.
    ExpectNear(At(rgba, 70, 70), {0, 0, 128}, 4);
    Pixel scene = At(plain, 10, 10);
    // Just the half green panel covers this point, so it averages with the scene: a green of 100
    // becomes (100 + 255) / 2 = 177.
    ExpectNear(At(rgba, 10, 10), {scene.r / 2, (scene.g + 255) / 2, scene.b / 2}, 4);
    Pixel far = At(plain, 150, 200);
    ExpectNear(At(rgba, 150, 200), far, 1);  // the scene away from the UI is untouched
}

TEST_F(GlTest, FrameScaleDrawsTheUiAtTheLowerResolutionToo) {
    UiDrawList ui = Quad({}, {0, 0, kWidth, kHeight}, {0, 0, 0, 1});
    // The odd width matters: at half scale the edge falls at 45.5, inside a pixel column, while at
    // full scale it lies exactly between columns 90 and 91.
    ui = Quad(ui, {0, 0, 91, kHeight}, {1, 1, 1, 1});
    render_.SetUiSource([&] { return &ui; });
    std::vector<unsigned char> full = Draw();
    ExpectNear(At(full, 90, 100), {255, 255, 255});
    ExpectNear(At(full, 91, 100), {0, 0, 0});

    RenderQuality half;
    half.frameScale = 0.5f;
    SetRenderQuality(half);
    std::vector<unsigned char> scaled = Draw();
    // Quality is set through a free function and TearDown does not reset it, so the defaults are
    // put back here for later tests.
    SetRenderQuality({});
    // Columns 60 and 120 are far enough from the edge to keep their flat colours after the
    // stretch.
    ExpectNear(At(scaled, 60, 100), {255, 255, 255});
    ExpectNear(At(scaled, 120, 100), {0, 0, 0});
    // The edge is stretched from half the pixels: no longer a clean step.
    Pixel edge = At(scaled, 90, 100);
    EXPECT_GT(edge.r, 10);
    EXPECT_LT(edge.r, 245);
}

}  // namespace
}  // namespace rd
