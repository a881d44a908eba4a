// The draw list: fill geometry, drawing order across canvases and siblings, group alpha, sprites.
#include "test_ui_fixture.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace rd::test {
namespace {

// Starts inside out, so the first vertex replaces all four limits; with no vertices it stays that
// way. The field order x0, y0, x1, y1 matters to the brace-initialised expectations in the tables
// below.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// Total area of the triangles (pixels²) and their bounds.
float Area(const UiDrawList& list, Bounds* bounds = nullptr) {
    float area = 0;
    // Written as i + 2 < size because size() - 2 would wrap around on an empty list, the size
    // being unsigned.
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        Vec2 a = list.vertices[list.indices[i]].position;
        Vec2 b = list.vertices[list.indices[i + 1]].position;
        Vec2 c = list.vertices[list.indices[i + 2]].position;
        // The cross product of two edges is twice the signed area. Taking the absolute value makes
        // the winding irrelevant, and triangles that overlap are counted once each, so a fill that
        // draws a region twice shows up as too much area.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    // Goes over all vertices, whether or not an index refers to them, so a stray unused vertex
    // would widen the bounds.
    if (bounds)
        for (const auto& v : list.vertices) {
            bounds->x0 = std::min(bounds->x0, v.position.x);
            bounds->x1 = std::max(bounds->x1, v.position.x);
            bounds->y0 = std::min(bounds->y0, v.position.y);
            bounds->y1 = std::max(bounds->y1, v.position.y);
        }
    return area;
}

class ImageFill : public UiTest {
protected:
    void SetUp() override {
        // 200 x 100 pixels spanning x 260..460, y 590..690.
        image = MakeImage(MakeCanvas(), "Bar", {}, {200, 100});
    }
    // Rebuilds the list on each call, so a test changes a field of the image and calls this again.
    // The callers use the returned reference at once and do not hold it across a second build.
    const UiDrawList& Draw() {
        UI::system().BuildDrawList();
        return UI::system().drawList();
    }
    Image* image = nullptr;
};

TEST_F(ImageFill, LinearFillsCoverTheirShareFromTheOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Bounds expected;
    };
    // Origin 0 is the left or bottom edge and 1 the right or top one. A quarter of the height is
    // 25 pixels, giving y 590..615 from the bottom and 665..690 from the top. Without a fill
    // method the amount is ignored, and an amount of 1.5 acts as 1.
    const Case cases[] = {
        {FillMethod::None, 0, 0.3f, {260, 590, 460, 690}},
        {FillMethod::Horizontal, 0, 0.5f, {260, 590, 360, 690}},
        {FillMethod::Horizontal, 1, 0.5f, {360, 590, 460, 690}},
        {FillMethod::Horizontal, 0, 1.5f, {260, 590, 460, 690}},
        {FillMethod::Vertical, 0, 0.25f, {260, 590, 460, 615}},
        {FillMethod::Vertical, 1, 0.25f, {260, 665, 460, 690}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin
                                        << " amount " << c.amount);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        Bounds b;
        Area(Draw(), &b);
        EXPECT_NEAR(b.x0, c.expected.x0, 1e-3f);
        EXPECT_NEAR(b.y0, c.expected.y0, 1e-3f);
        EXPECT_NEAR(b.x1, c.expected.x1, 1e-3f);
        EXPECT_NEAR(b.y1, c.expected.y1, 1e-3f);
    }
    // Nothing to fill must mean no indices at all, not a quad of zero width.
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = 0;
    EXPECT_EQ(Draw().indices.size(), 0u);
    image->fillAmount = std::nanf("");
    EXPECT_EQ(Draw().indices.size(), 0u) << "a broken amount draws nothing rather than NaNs";
}

TEST_F(ImageFill, RadialFillCoversItsShareOfTheRectangle) {
    // The sweep angle is linear in the amount; at each eighth (a corner or an edge middle) the
    // covered area is exactly that share of the rectangle, and it always grows with the amount.
    image->fillMethod = FillMethod::Radial360;
    // The whole image is 200 * 100 = 20000 square pixels, so an eighth has to cover 2500, with 2
    // pixels² of tolerance.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.0f}) {
        SCOPED_TRACE(amount);
        image->fillAmount = amount;
        EXPECT_NEAR(Area(Draw()), 20000 * amount, 20000 * 1e-4f);
    }
    float last = 0;
    // Steps of 2.5 percent also fall between corners and edge middles, where the share is not
    // exact and only growth can be checked. The first one is compared with 0, so even a thin
    // sliver has to draw something.
    for (int i = 1; i <= 40; ++i) {
        image->fillAmount = i / 40.0f;
        float area = Area(Draw());
        EXPECT_GT(area, last);
        last = area;
    }
}

TEST_F(ImageFill, RadialFillSweepsFromItsOrigin) {
    image->GetComponent<UiRect>()->sizeDelta = {100, 100};  // x 310..410, y 590..690
    image->fillMethod = FillMethod::Radial360;
    image->fillAmount = 0.25f;
    struct Case {
        Origin360 origin;
        bool clockwise;
        Bounds expected;  // the quarter it covers
    };
    const Case cases[] = {
        {Origin360::Top, true, {360, 640, 410, 690}},
        {Origin360::Top, false, {310, 640, 360, 690}},
        {Origin360::Bottom, true, {310, 590, 360, 640}},
        {Origin360::Right, true, {360, 590, 410, 640}},
    };
    // The square's centre is (360, 640). A quarter turn clockwise from the top covers the upper
    // right part, x 360..410 and y 640..690; anticlockwise it is the upper left. Area alone could
    // not tell these apart, as each quarter is 2500, so the bounds are checked too.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.origin) << " cw " << c.clockwise);
        image->fillOrigin = static_cast<int>(c.origin);
        image->fillClockwise = c.clockwise;
        Bounds b;
        EXPECT_NEAR(Area(Draw(), &b), 2500, 0.5f);
        EXPECT_NEAR(b.x0, c.expected.x0, 1e-2f);
        EXPECT_NEAR(b.y0, c.expected.y0, 1e-2f);
        EXPECT_NEAR(b.x1, c.expected.x1, 1e-2f);
        EXPECT_NEAR(b.y1, c.expected.y1, 1e-2f);
    }
}

TEST_F(UiTest, LaterCanvasesAndSiblingsDrawOnTop) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    // The canvas with the higher order is made first on purpose, so drawing in creation order
    // would put red at the bottom and fail.
    SceneObject* high = MakeCanvas("High", 5);
    MakeImage(high, "Red", {}, {10, 10})->color = red;
    SceneObject* low = MakeCanvas("Low", 0);
    MakeImage(low, "Green", {}, {10, 10})->color = green;
    MakeImage(low, "Blue", {}, {10, 10})->color = blue;
    UI::system().BuildDrawList();
    const UiDrawList& list = UI::system().drawList();
    std::vector<Color> order;
    // A plain image is one quad of two triangles, six indices, so this stride reads one colour per
    // image in drawing order.
    for (size_t i = 0; i < list.indices.size(); i += 6)
        order.push_back(list.vertices[list.indices[i]].color);
    EXPECT_EQ(order, (std::vector<Color>{green, blue, red}));
    EXPECT_EQ(list.commands.size(), 1u) << "untextured quads share one command";
}

TEST_F(UiTest, NestedCanvasWithItsOwnOrderLeavesItsParentsLayer) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    SceneObject* first = MakeCanvas("First", 0);
    SceneObject* popup = MakeRect(first, "Popup", {}, {50, 50});
    auto* inner = popup->AddComponent<Canvas>();
    // The order of 10 counts only while this flag is set. The popup then leaves its parent's place
    // in the order and is drawn after both canvases of order 0.
    inner->overrideSorting = true;
    inner->sortingOrder = 10;
    MakeImage(popup, "Red", {}, {10, 10})->color = red;
    MakeImage(first, "Green", {}, {10, 10})->color = green;
    MakeImage(MakeCanvas("Second", 0), "Blue", {}, {10, 10})->color = blue;
    // Rebuilds on each call, so the same check can run before and after the flag changes.
    auto order = [&] {
        UI::system().BuildDrawList();
        const UiDrawList& list = UI::system().drawList();
        std::vector<Color> out;
        for (size_t i = 0; i < list.indices.size(); i += 6)
            out.push_back(list.vertices[list.indices[i]].color);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<Color>{green, blue, red}));
    inner->overrideSorting = false;  // back inside its parent, in hierarchy order
    // Red comes first now because the popup is the first child of its parent, made before green.
    // The sorting order of 10 is still stored but no longer has any effect.
    EXPECT_EQ(order(), (std::vector<Color>{red, green, blue}));
}

TEST_F(UiTest, GroupAlphaMultipliesAndZeroAlphaDrawsNothing) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* panel = MakeRect(canvas, "Panel", {}, {100, 100});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Image* img = MakeImage(panel, "Img", {}, {10, 10});
    img->color = {1, 1, 1, 0.5f};
    UI::system().BuildDrawList();
    // An assertion that ends the test, because the next line reads element 0.
    ASSERT_FALSE(UI::system().drawList().vertices.empty());
    // The group's 0.5 times the image's own 0.5. The panel has no image, so the first vertex
    // belongs to Img.
    EXPECT_FLOAT_EQ(UI::system().drawList().vertices[0].color.a, 0.25f);
    // At zero the image must be left out of the list, not added as invisible vertices.
    group->alpha = 0;
    UI::system().BuildDrawList();
    EXPECT_TRUE(UI::system().drawList().vertices.empty());
}

TEST_F(UiTest, SpritesComeFromImageBytes) {
    // A 2 x 1 PNG: red, then half-transparent blue.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::vector<uint8_t> png;
    // The writer takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through the context argument. It appends, which also works if the data arrives in
    // several pieces. The final 8 is the row stride: 2 pixels of 4 bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(ctx);
            out->insert(out->end(), static_cast<uint8_t*>(data),
                        static_cast<uint8_t*>(data) + size);
        },
        &png, 2, 1, 4, pixels, 8);
    std::string error;
    Sprite s = Sprite::FromImageBytes(png.data(), png.size(), "icon.png", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s.texture->width, 2);
    EXPECT_EQ(s.texture->height, 1);
    // Byte equality shows that colours are kept as stored: the blue stays 255 beside an alpha of
    // 128 and is not multiplied by it.
    EXPECT_EQ(std::memcmp(s.texture->rgba.data(), pixels, sizeof pixels), 0);

    Image* img = MakeImage(MakeCanvas(), "Icon", {}, {40, 20});
    img->sprite = s;
    UI::system().BuildDrawList();
    ASSERT_EQ(UI::system().drawList().commands.size(), 1u);
    // The command has to carry the sprite's own texture, which is what separates it from the
    // shared command of untextured quads.
    EXPECT_EQ(UI::system().drawList().commands[0].texture, s.texture);

    // Begins like a PNG but breaks off, so the failure comes from decoding and not from an empty
    // input. The error text must include the name passed in, which is how a caller can tell which
    // image failed.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    Sprite bad = Sprite::FromImageBytes(junk, sizeof junk, "broken.png", error);
    EXPECT_FALSE(bad);
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace rd::test
