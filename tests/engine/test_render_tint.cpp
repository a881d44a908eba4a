// Folding full-screen covers at the start of a UI list into a scene tint, and the quality lever
// that scales the whole frame: both decided without GL, from the list and the settings alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_tint.h"

namespace rd {
namespace {

// Shared by the covers and by Screen, so that a full-screen quad in a list also covers the frame
// that Collect builds.
constexpr int kW = 720, kH = 1280;

// The cases fill this by position, so the order of the fields matters: the flags after the colour
// are textured, clipped, ownCommand.
struct QuadSpec {
    Rect rect;
    Color color;
    bool textured = false;
    bool clipped = false;
    bool ownCommand = true;  // false: appended to the previous command
};

// Turns each quad into four corner vertices and two triangles. Indices are absolute positions in
// the shared vertex list, so a command is nothing more than a range of indices.
UiDrawList Build(const std::vector<QuadSpec>& quads) {
    UiDrawList list;
    for (const QuadSpec& q : quads) {
        // Taken before the four pushes, so it is the index of this quad's first corner.
        uint32_t base = static_cast<uint32_t>(list.vertices.size());
        const Rect& r = q.rect;
        list.vertices.push_back({{r.x, r.y}, {0, 1}, q.color});
        list.vertices.push_back({{r.x + r.width, r.y}, {1, 1}, q.color});
        list.vertices.push_back({{r.x + r.width, r.y + r.height}, {1, 0}, q.color});
        list.vertices.push_back({{r.x, r.y + r.height}, {0, 0}, q.color});
        // The first quad opens a command even when ownCommand is false, because back() below needs
        // one to exist.
        if (q.ownCommand || list.commands.empty()) {
            UiDrawCommand cmd;
            // The texture is blank; its presence alone marks the command as textured.
            if (q.textured) cmd.texture = std::make_shared<TextureData>();
            cmd.clip = q.clipped;
            // The clip rectangle covers the whole screen, so the clipped case is refused for its
            // flag and not because part of the cover is cut away.
            cmd.clipRect = {0, 0, kW, kH};
            cmd.firstIndex = static_cast<uint32_t>(list.indices.size());
            list.commands.push_back(cmd);
        }
        list.indices.insert(list.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        list.commands.back().indexCount += 6;
    }
    return list;
}

const Rect kFull{0, 0, kW, kH};
const Color kDim{0, 0, 0, 0.25f};

// Expected fold: the scene colour becomes scene * keep + add, and the first skipped indices of the
// list no longer need drawing.
struct FoldCase {
    const char* name;
    std::vector<QuadSpec> quads;
    uint32_t skipped;
    float keep;
    Color add;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes.
void PrintTo(const FoldCase& c, std::ostream* os) {
    *os << c.name;
}

class Fold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(Fold, FullScreenPlainCoversAtTheStartBecomeATint) {
    const FoldCase& c = GetParam();
    ScreenTint t = FoldScreenTint(Build(c.quads), kW, kH);
    EXPECT_EQ(t.skippedIndices, c.skipped);
    EXPECT_NEAR(t.keep, c.keep, 1e-6f);
    EXPECT_NEAR(t.add.r, c.add.r, 1e-6f);
    EXPECT_NEAR(t.add.g, c.add.g, 1e-6f);
    EXPECT_NEAR(t.add.b, c.add.b, 1e-6f);
}

const Color kNone{0, 0, 0, 0};
// Two stacked covers: keep is 0.75 * 0.5 = 0.375, and the white one adds 1 * 0.5. In dim_panel the
// panel shares the cover's command, so only 6 of its 12 indices are skipped. A cover after another
// quad must not fold, since a tint reaches only the scene below the UI and that quad would miss
// its darkening.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fold,
    ::testing::Values(
        FoldCase{"dim_panel",
                 {{kFull, kDim}, {{160, 40, 400, 90}, {0.2f, 0.6f, 1, 1}, false, false, false}},
                 6,
                 0.75f,
                 kNone},
        FoldCase{"larger_than_the_screen", {{{-10, -10, kW + 20, kH + 20}, kDim}}, 6, 0.75f, kNone},
        FoldCase{"two_stacked_in_two_commands",
                 {{kFull, kDim}, {kFull, {1, 1, 1, 0.5f}}},
                 12,
                 0.375f,
                 {0.5f, 0.5f, 0.5f, 0}},
        FoldCase{"coloured_cover", {{kFull, {1, 0.5f, 0, 0.2f}}}, 6, 0.8f, {0.2f, 0.1f, 0, 0}},
        FoldCase{"one_pixel_short", {{{0, 0, kW, kH - 1}, kDim}}, 0, 1, kNone},
        FoldCase{"textured", {{kFull, kDim, true}}, 0, 1, kNone},
        FoldCase{"clipped", {{kFull, kDim, false, true}}, 0, 1, kNone},
        FoldCase{"after_something_else", {{{0, 0, 10, 10}, kDim}, {kFull, kDim}}, 0, 1, kNone},
        FoldCase{"empty_list", {}, 0, 1, kNone}));

TEST(FoldShapes, OnlyTwoTrianglesTilingTheRectangleInOneColourFold) {
    // Starts from a list that does fold, so each change below is the sole reason for the refusal.
    UiDrawList list = Build({{kFull, kDim}});
    // Both triangles the same half: the other half of the screen would not be darkened.
    list.indices = {0, 1, 2, 0, 1, 2};
    EXPECT_FALSE(FoldScreenTint(list, kW, kH).active());
    // A gradient is not one colour.
    list = Build({{kFull, kDim}});
    // A single corner with a different alpha is enough to rule out one uniform tint.
    list.vertices[2].color = {0, 0, 0, 0.5f};
    EXPECT_FALSE(FoldScreenTint(list, kW, kH).active());
    // An index past the vertices never reads beyond them.
    list = Build({{kFull, kDim}});
    // The list has four vertices, so 99 is far out of range.
    list.indices[4] = 99;
    EXPECT_FALSE(FoldScreenTint(list, kW, kH).active());
    // A screen of zero size folds nothing, although the quad would cover it.
    EXPECT_EQ(FoldScreenTint(Build({{kFull, kDim}}), 0, 0).skippedIndices, 0u);
}

TEST(FoldShapes, TintAppliedToAColourMatchesBlendingTheCoverOverIt) {
    // Folds to keep 0.375 and add 0.5 in red. For the scene's red of 0.8 that gives 0.8 * 0.375 +
    // 0.5 = 0.8.
    ScreenTint t = FoldScreenTint(Build({{kFull, kDim}, {kFull, {1, 0, 0, 0.5f}}}), kW, kH);
    const Color scene{0.8f, 0.4f, 0.2f, 1};
    // Ordinary source-over blending. The result's alpha is fixed at 1 and is not compared.
    auto blend = [](Color dst, Color src) {
        return Color{src.r * src.a + dst.r * (1 - src.a), src.g * src.a + dst.g * (1 - src.a),
                     src.b * src.a + dst.b * (1 - src.a), 1};
    };
    // Applies the covers in list order: 0.8 dims to 0.6, then half red gives 0.8. Swapping them
    // would give 0.675, so this also checks the order.
    Color want = blend(blend(scene, kDim), {1, 0, 0, 0.5f});
    Color got = t.Apply(scene);
    EXPECT_NEAR(got.r, want.r, 1e-6f);
    EXPECT_NEAR(got.g, want.g, 1e-6f);
    EXPECT_NEAR(got.b, want.b, 1e-6f);
}

class QualityTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Set(kW, kH); }
    // Quality and the requested resolution both live outside the fixture, so each is put back to
    // its default for the next test.
    void TearDown() override {
        SetRenderQuality({});
        Screen::SetResolution(0, 0, false);
    }
    World world;
    RenderSystem& render = world.System<RenderSystem>();
};

TEST_F(QualityTest, FrameScaleIsClampedAndTheSmallerOfItAndAResolutionRequestWins) {
    // Quality 0.1 is raised to 0.5 and 3 is lowered to 1. A request for half the width beats
    // quality 0.75, while one for nine tenths loses to quality 0.5.
    struct Case {
        float quality;
        int requestedWidth;  // 0: none
        float frameScale;
    } cases[] = {{1, 0, 1}, {0.75f, 0, 0.75f},     {0.1f, 0, 0.5f},
                 {3, 0, 1}, {0.75f, kW / 2, 0.5f}, {0.5f, kW * 9 / 10, 0.5f}};
    for (const Case& c : cases) {
        RenderQuality q;
        q.frameScale = c.quality;
        SetRenderQuality(q);
        // The height follows from the width to keep the aspect, 360 giving 640. Width 0 gives 0 by
        // 0, which clears any earlier request.
        Screen::SetResolution(c.requestedWidth, c.requestedWidth * kH / kW, true);
        EXPECT_FLOAT_EQ(render.Collect().renderScale, c.frameScale)
            << "quality " << c.quality << ", requested width " << c.requestedWidth;
    }
}

TEST_F(QualityTest, TheUiListsCoverIsFoldedIntoTheFrame) {
    UiDrawList ui = Build({{kFull, kDim}, {{0, 0, 10, 10}, {1, 1, 1, 1}}});
    render.SetUiSource([&] { return &ui; });
    const RenderFrame& frame = render.Collect();
    // Only the cover's six indices are skipped; the small white quad after it is still drawn.
    EXPECT_EQ(frame.uiTint.skippedIndices, 6u);
    EXPECT_NEAR(frame.uiTint.keep, 0.75f, 1e-6f);
}

}  // namespace
}  // namespace rd
