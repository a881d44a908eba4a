// Nine-slice images: the corners keep their size in canvas units while the middle stretches,
// the texture's border lines land on the rectangle's border lines, and borders that do not fit
// a small rectangle shrink in proportion. Also the bold face and the text shadow.
#include <algorithm>
#include <set>

#include "test_ui_fixture.h"

namespace rd {
namespace {

class SlicedImage : public test::UiTest {
protected:
    // A 64 x 64 sprite sliced with `border` pixels on every side, drawn at `size`; returns the
    // sorted distinct x and y positions of its vertices, relative to the rectangle's corner.
    void Draw(Vec2 size, float border, float ppu, std::vector<float>& xs, std::vector<float>& ys,
              std::vector<float>* us = nullptr) {
        SceneObject* canvas = MakeCanvas();
        Image* img = MakeImage(canvas, "Sliced", {0, 0}, size);
        img->sprite = Sprite::FromPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255), "white");
        img->type = ImageType::Sliced;
        img->sliceBorder = {border, border, border, border};
        img->slicePixelsPerUnit = ppu;
        UiSystem& ui = world.System<UiSystem>();
        ui.BuildDrawList();
        const Vec2 corner{360 - size.x / 2, 640 - size.y / 2};
        std::set<float> x, y, u;
        for (const UiVertex& v : ui.drawList().vertices) {
            x.insert(std::round((v.position.x - corner.x) * 100) / 100);
            y.insert(std::round((v.position.y - corner.y) * 100) / 100);
            u.insert(std::round(v.uv.x * 1000) / 1000);
        }
        xs.assign(x.begin(), x.end());
        ys.assign(y.begin(), y.end());
        if (us) us->assign(u.begin(), u.end());
        Destroy(canvas);
        world.Step(0);
    }
};

TEST_F(SlicedImage, CornersKeepTheirSizeAndTheMiddleStretches) {
    struct Case {
        Vec2 size;
        float border, ppu;
        std::vector<float> xs, ys;
    };
    for (const Case& c : {
             Case{{300, 120}, 28, 1, {0, 28, 272, 300}, {0, 28, 92, 120}},
             Case{{500, 64}, 28, 2, {0, 14, 486, 500}, {0, 14, 50, 64}},
             // 28 + 28 do not fit 40: both shrink to 20 and the middle column vanishes.
             Case{{40, 200}, 28, 1, {0, 20, 40}, {0, 28, 172, 200}},
         }) {
        std::vector<float> xs, ys;
        Draw(c.size, c.border, c.ppu, xs, ys);
        EXPECT_EQ(xs, c.xs) << c.size.x << " x " << c.size.y;
        EXPECT_EQ(ys, c.ys) << c.size.x << " x " << c.size.y;
    }
}

TEST_F(SlicedImage, TextureBordersMapOntoTheRectanglesBorders) {
    std::vector<float> xs, ys, us;
    Draw({300, 120}, 16, 1, xs, ys, &us);
    EXPECT_EQ(us, (std::vector<float>{0, 0.25f, 0.75f, 1}));
}

TEST_F(SlicedImage, BoldCaptionsUseTheBoldFaceAndDrawTheirShadowFirst) {
    Font::boldPath = RD_SOURCE_DIR "/assets/fonts/DejaVuSans-Bold.ttf";
    auto bold = Font::Bold();
    ASSERT_TRUE(bold);
    EXPECT_NE(bold.get(), Font::Default().get());
    SceneObject* canvas = MakeCanvas();
    SceneObject* go = MakeRect(canvas, "Caption", {0, 0}, {400, 100});
    Text* t = go->AddComponent<Text>();
    t->text = "PLAY";
    t->fontSize = 40;
    t->fontStyle = FontStyle::Bold;
    t->color = {1, 1, 1, 1};
    t->shadowColor = {0, 0, 0, 0.5f};
    t->shadowOffset = {0, -4};
    UiSystem& ui = world.System<UiSystem>();
    ui.BuildDrawList();
    const auto& verts = ui.drawList().vertices;
    ASSERT_EQ(verts.size(), 2u * 4 * 4) << "four glyphs, each drawn twice";
    EXPECT_EQ(verts.front().color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(verts.back().color, (Color{1, 1, 1, 1}));
    EXPECT_NEAR(verts[0].position.y - verts[16].position.y, -4, 1e-3);
    EXPECT_EQ(ui.drawList().commands.front().texture, bold->atlas());
    Font::boldPath.clear();
}

TEST_F(SlicedImage, MissingBoldFaceFallsBackToTheRegularOne) {
    Font::SetBold(nullptr);
    Font::boldPath = "/nonexistent/Bold.ttf";
    EXPECT_EQ(Font::Bold().get(), Font::Default().get());
    Font::boldPath.clear();
}

}  // namespace
}  // namespace rd
