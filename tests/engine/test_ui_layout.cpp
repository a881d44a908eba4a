// Rect-transform layout: anchors, pivots, nesting, the canvas scaler, and how moves of the
// Transform (tweens, markers placed on a screen point) survive the layout.
#include "test_ui_fixture.h"

namespace rd::test {
namespace {

// Checks how anchors, pivot, anchored position and size delta turn into rectangles. The table
// tests call Place and ScaleFor directly, with no scene; the RectLayout tests build objects under
// a canvas, run Layout or a whole Frame, and read back rectangles in screen pixels. Layout also
// reads the Transform, so a position set from outside between passes ends up in the anchored
// position. The expected numbers rest on a 720 x 1280 screen with y up, unless a test sets
// another.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

struct PlaceCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 pivotPosition;
    // Measured from the pivot, so x and y are minus pivot times size: pivot 1, 1 on a 50 x 20
    // rectangle gives -50, -20.
    Rect rect;
};

// Size is the anchor span times the parent's size plus sizeDelta: 200 - 20 by 100 - 10 gives 180 x
// 90. The pivot point lies between the anchors at the pivot's own fraction, moved by
// anchoredPosition: -100 + 5, -50 + 5 for the bottom-left case.
TEST(UiRectPlace, AnchorsPivotAndSize) {
    // Parent 200 x 100 with its pivot in the middle.
    const Rect parent{-100, -50, 200, 100};
    const PlaceCase cases[] = {
        {"point anchor at centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, 20},
         {40, 30},
         {10, 20},
         {-20, -15, 40, 30}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -10},
         {0, 0},
         {-90, -45, 180, 90}},
        {"bottom-left corner, pivot bottom-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {5, 5},
         {10, 10},
         {-95, -45},
         {0, 0, 10, 10}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {0, 0},
         {50, 20},
         {100, 50},
         {-50, -20, 50, 20}},
        {"horizontal stretch, pivot at bottom",
         {0, .5f},
         {1, .5f},
         {.5f, 0},
         {0, 0},
         {0, 30},
         {0, 0},
         {-100, 0, 200, 30}},
        {"stretched and shifted",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {7, -3},
         {0, 0},
         {7, -3},
         {-100, -50, 200, 100}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiRect rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        UiRect::Placement p = rt.Place(parent);
        EXPECT_NEAR(p.pivotPosition.x, c.pivotPosition.x, 1e-4f);
        EXPECT_NEAR(p.pivotPosition.y, c.pivotPosition.y, 1e-4f);
        ExpectRect(p.rect, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
    }
}

using RectLayout = UiTest;

TEST_F(RectLayout, NestedRectanglesGiveScreenPixels) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* panel = MakeRect(canvas, "Panel", {}, {200, 100});
    auto* prt = panel->GetComponent<UiRect>();
    // The panel's own top-right corner lands on 720, 1280, so its rectangle starts at 720 - 200,
    // 1280 - 100.
    prt->anchorMin = prt->anchorMax = prt->pivot = {1, 1};
    SceneObject* inner = MakeRect(panel, "Inner", {}, {-20, -20});
    inner->GetComponent<UiRect>()->FillParent();
    // Set after FillParent so that this margin is the one that stays: 180 x 80, centred, leaves 10
    // pixels on each side.
    inner->GetComponent<UiRect>()->sizeDelta = {-20, -20};
    UI::system().Layout();

    ExpectRect(prt->worldRect(), 520, 1180, 200, 100);
    ExpectRect(inner->GetComponent<UiRect>()->worldRect(), 530, 1190, 180, 80);
    // The Transform's world position is the pivot in screen pixels.
    EXPECT_NEAR(panel->transform()->position().x, 720, 1e-3f);
    EXPECT_NEAR(panel->transform()->position().y, 1280, 1e-3f);
}

struct ScalerCase {
    int width, height;
    float match;
    float scale;
};

// The width and height ratios are blended as logarithms: at match 0.5, 360 x 2560 has ratios 1/2
// and 2, which cancel to 1, where a plain average would give 1.25.
TEST(ResolutionScalerScale, LogarithmicBlendOfWidthAndHeight) {
    ResolutionScaler scaler;
    scaler.referenceResolution = {720, 1280};
    const ScalerCase cases[] = {
        {720, 1280, 0, 1},     {720, 1280, 1, 1},
        {1440, 2560, 0.5f, 2}, {1080, 1280, 0, 1.5f},
        {1080, 1280, 1, 1},    {1080, 1280, 0.5f, std::sqrt(1.5f)},
        {360, 2560, 0, 0.5f},  {360, 2560, 1, 2},
        {360, 2560, 0.5f, 1},  {1080, 2340, 1, 2340.0f / 1280},
    };
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFor({static_cast<float>(c.width), static_cast<float>(c.height)}),
                    c.scale, 1e-4f);
    }
}

TEST_F(RectLayout, ScaledCanvasKeepsReferenceLayoutInPixels) {
    Screen::Set(1440, 2560);
    SceneObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<ResolutionScaler>();
    scaler->referenceResolution = {720, 1280};
    scaler->matchWidthOrHeight = 1;
    SceneObject* corner = MakeRect(canvas, "Corner", {-50, -50}, {100, 100});
    auto* rt = corner->GetComponent<UiRect>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    UI::system().Layout();

    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2);
    ExpectRect(canvas->GetComponent<UiRect>()->rect(), -360, -640, 720, 1280);
    // The centre is 50 units, so 100 pixels, in from the top-right corner, at 1340, 2460; half of
    // the 200 pixel size then comes off both.
    ExpectRect(rt->worldRect(), 1240, 2360, 200, 200);

    // A wider screen at match 0 (fit the width) keeps the same canvas width.
    Screen::Set(1080, 1280);
    scaler->matchWidthOrHeight = 0;
    UI::system().Layout();
    EXPECT_NEAR(canvas->GetComponent<UiRect>()->rect().width, 720, 1e-3f);
    // The scale is now 1080 / 720 = 1.5: 75 pixels of offset plus 75 of half size make 150.
    ExpectRect(rt->worldRect(), 1080 - 150, 1280 - 150, 150, 150);
}

TEST_F(RectLayout, MovingTheTransformBecomesTheAnchoredPosition) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* coin = MakeRect(canvas, "Coin", {0, 0}, {20, 20});
    auto* rt = coin->GetComponent<UiRect>();
    // The coin needs a finished layout first, so that the position set next is a move away from
    // it.
    Frame();
    coin->transform()->SetPosition({100, 200, 0});  // as a tween or a script would
    Frame();
    EXPECT_NEAR(rt->anchoredPosition.x, 100 - 360, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, 200 - 640, 1e-3f);
    EXPECT_NEAR(rt->worldCenter().x, 100, 1e-3f);
    // Anchors rule again once the Transform is left alone.
    rt->anchoredPosition = {0, 0};
    // The Transform still holds 100, 200 from the last pass; taking that for a fresh move would
    // lose the new anchored position.
    Frame();
    EXPECT_NEAR(coin->transform()->position().x, 360, 1e-3f);
}

TEST_F(RectLayout, PositionSetBeforeTheFirstLayoutIsKept) {
    SceneObject* canvas = MakeCanvas();
    Frame();
    SceneObject* coin = MakeRect(canvas, "Coin", {0, 0}, {20, 20});
    // No Frame has run since the coin was made, so there is no earlier layout to compare with, yet
    // this position must win over the anchors' 360, 640.
    coin->transform()->SetPosition({50, 60, 0});
    Frame();
    EXPECT_NEAR(coin->transform()->position().x, 50, 1e-3f);
    EXPECT_NEAR(coin->transform()->position().y, 60, 1e-3f);
}

TEST_F(RectLayout, MarkerPlacedOnAScreenPointCentresThere) {
    SceneObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<ResolutionScaler>();
    scaler->referenceResolution = {360, 640};  // scale 2: canvas units differ from pixels
    SceneObject* holder = MakeRect(canvas, "Markers", {30, -40}, {100, 100});
    SceneObject* marker = MakeRect(holder, "Marker", {0, 0}, {16, 16});
    auto* rt = marker->GetComponent<UiRect>();
    Frame();
    UI::PlaceAtScreenPoint(*rt, {123, 456});
    Frame();
    EXPECT_NEAR(rt->worldCenter().x, 123, 1e-2f);
    EXPECT_NEAR(rt->worldCenter().y, 456, 1e-2f);
    Vec2 local;
    ASSERT_TRUE(UI::ScreenPointToLocalPoint(*holder->GetComponent<UiRect>(), {123, 456}, local));
    // Both are canvas units from the holder's centre, where the marker is anchored. That centre is
    // at 360 + 60, 640 - 80 pixels, so the point becomes (123 - 420) / 2 = -148.5 and (456 - 560)
    // / 2 = -52.
    EXPECT_NEAR(local.x, rt->anchoredPosition.x, 1e-2f);
    EXPECT_NEAR(local.y, rt->anchoredPosition.y, 1e-2f);
}

TEST_F(RectLayout, SafeAreaAnchorsFitTheSafeRectangle) {
    // What the safe-area adapter does with the canvas's pixel rectangle.
    Screen::Set(1080, 2340);
    Screen::safeArea = {0, 66, 1080, 2208};
    SceneObject* canvas = MakeCanvas();
    SceneObject* safe = MakeRect(canvas, "SafeArea", {}, {});
    auto* rt = safe->GetComponent<UiRect>();
    const Rect p = canvas->GetComponent<Canvas>()->pixelRect();
    const Rect s = Screen::safeArea;
    // Anchors are fractions of the canvas: 66 / 2340 at the bottom and 2274 / 2340 at the top.
    // With a zero sizeDelta the rectangle is exactly the span between them.
    rt->anchorMin = {s.x / p.width, s.y / p.height};
    rt->anchorMax = {(s.x + s.width) / p.width, (s.y + s.height) / p.height};
    rt->sizeDelta = {};
    UI::system().Layout();
    ExpectRect(rt->worldRect(), 0, 66, 1080, 2208);
}

}  // namespace
}  // namespace rd::test
