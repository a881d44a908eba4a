// Grid layout positions, and UI animation durations, intro on activation and outro completion.
#include "test_ui_fixture.h"

namespace rd::test {
namespace {

// Holds the cells in creation order, the order in which the layout numbers them. MakeGrid appends
// to that list, so each test calls it once.
class Grid : public UiTest {
protected:
    // A 400 x 300 grid at the screen centre (x 160..560, y 490..790) with `n` cells.
    GridLayout* MakeGrid(int n) {
        SceneObject* g = MakeRect(MakeCanvas(), "Grid", {}, {400, 300});
        auto* grid = g->AddComponent<GridLayout>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 20};
        // The cells start at 1 x 1, which lets TopLeft prove that the layout sets their size to
        // 100 x 50 itself.
        for (int i = 0; i < n; ++i)
            cells.push_back(MakeRect(g, "Cell" + std::to_string(i), {}, {1, 1}));
        return grid;
    }
    // Top-left corner of cell i, pixels.
    Vec2 TopLeft(int i) {
        // Lays out again on each call, so changed grid settings take effect without running a
        // frame. The y axis points up, hence the height added for the top edge.
        UI::system().Layout();
        Rect r = cells[static_cast<size_t>(i)]->GetComponent<UiRect>()->worldRect();
        EXPECT_NEAR(r.width, 100, 1e-3f);
        EXPECT_NEAR(r.height, 50, 1e-3f);
        return {r.x, r.y + r.height};
    }
    std::vector<SceneObject*> cells;
};

TEST_F(Grid, PlacesCellsFromTheStartCorner) {
    GridLayout* grid = MakeGrid(5);
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    struct Case {
        GridCorner corner;
        GridAxis axis;
        int cell;
        Vec2 topLeft;
    };
    // Five cells in two columns make three rows. Columns are 100 + 10 = 110 apart and rows 50 + 20
    // = 70, so the lowest row begins 140 below the top. The block itself stays at the grid's upper
    // left; the start corner only changes which slot is filled first. That is why cell 0 from the
    // right is at 270 and not at the grid's right edge. Along the vertical axis a column takes
    // three cells, so cell 3 opens the second one.
    const Case cases[] = {
        {GridCorner::UpperLeft, GridAxis::Horizontal, 0, {160, 790}},
        {GridCorner::UpperLeft, GridAxis::Horizontal, 1, {270, 790}},
        {GridCorner::UpperLeft, GridAxis::Horizontal, 4, {160, 790 - 140}},
        {GridCorner::UpperRight, GridAxis::Horizontal, 0, {270, 790}},
        {GridCorner::LowerLeft, GridAxis::Horizontal, 0, {160, 790 - 140}},
        {GridCorner::LowerRight, GridAxis::Horizontal, 4, {270, 790}},
        {GridCorner::UpperLeft, GridAxis::Vertical, 1, {160, 790 - 70}},
        {GridCorner::UpperLeft, GridAxis::Vertical, 3, {270, 790}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << static_cast<int>(c.corner) << " axis "
                                        << static_cast<int>(c.axis) << " cell " << c.cell);
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        Vec2 p = TopLeft(c.cell);
        EXPECT_NEAR(p.x, c.topLeft.x, 1e-3f);
        EXPECT_NEAR(p.y, c.topLeft.y, 1e-3f);
    }
}

TEST_F(Grid, PaddingAlignmentAndFlexibleColumns) {
    GridLayout* grid = MakeGrid(4);
    // The first number is the left padding and the third the top one: 160 + 20 = 180 and 790 - 30
    // = 760.
    grid->padding = {20, 0, 30, 0};
    Vec2 p = TopLeft(0);
    EXPECT_NEAR(p.x, 180, 1e-3f);
    EXPECT_NEAR(p.y, 760, 1e-3f);
    int cols = 0, rows = 0;
    // Takes the full 400 x 300 and subtracts the padding itself. Four columns would need 4 * 100 +
    // 3 * 10 = 430, more than 380, so it is three, and four cells then take two rows.
    grid->CellCounts(4, {0, 0, 400, 300}, cols, rows);
    EXPECT_EQ(cols, 3) << "380 wide fits three 100-wide cells with 10 between";
    EXPECT_EQ(rows, 2);

    // Two rows of three (needs 320 x 120) centred in the padded 380 x 270.
    grid->childAlignment = TextAnchor::MiddleCenter;
    // The spare 60 x 150 is split evenly, which puts the corner at 180 + 30 = 210 and 760 - 75 =
    // 685.
    p = TopLeft(0);
    EXPECT_NEAR(p.x, 180 + (380 - 320) / 2.0f, 1e-3f);
    EXPECT_NEAR(p.y, 760 - (270 - 120) / 2.0f, 1e-3f);

    cells[0]->SetActivated(false);  // inactive children leave no gap
    // Cell 1 moves into the first slot at x = 210. The three cells left fit in one row, so the
    // block is also lower and its y differs; only x is compared.
    p = TopLeft(1);
    EXPECT_NEAR(p.x, 180 + 30, 1e-3f);
}

class Animation : public UiTest {
protected:
    UIAnimation* MakeAnimated(SceneObject* parent) {
        SceneObject* go = MakeRect(parent, "Popup", {0, 0}, {200, 200});
        go->AddComponent<Image>();
        auto* anim = go->AddComponent<UIAnimation>();
        // The fields of a key are time, scale, position, alpha and ease. The intro grows from
        // nothing to full size in 0.3 s. The outro swells to 1.1, then shrinks to half while
        // moving 300 down and fading out, so each animated property has an end value of its own to
        // check.
        anim->intro.keys = {{0, 0, {}, 0, UiEase::Linear}, {0.3f, 1, {}, 1, UiEase::OutQuad}};
        anim->outro.keys = {{0, 1, {}, 1, UiEase::Linear},
                            {0.25f, 1.1f, {}, 1, UiEase::Linear},
                            {0.5f, 0.5f, {0, -300}, 0, UiEase::InQuad}};
        return anim;
    }
};

TEST_F(Animation, DurationsAreTheLastKeyTimes) {
    UIAnimation* anim = MakeAnimated(MakeCanvas());
    EXPECT_FLOAT_EQ(anim->IntroDuration(), 0.3f);
    EXPECT_FLOAT_EQ(anim->OutroDuration(), 0.5f);
    // A clip without keys must report 0 and not read a last key that is not there.
    anim->intro.keys.clear();
    EXPECT_FLOAT_EQ(anim->IntroDuration(), 0);
}

TEST_F(Animation, IntroPlaysWhenTheObjectBecomesActive) {
    SceneObject* holder = MakeCanvas();
    // Switched off before the animated object is built, so the activation below comes after the
    // keys have been filled in.
    holder->SetActivated(false);
    UIAnimation* anim = MakeAnimated(holder);
    holder->SetActivated(true);
    // Checked before any frame runs. If the first key were applied only in the next frame, the
    // popup could show at full size for an instant.
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->transform()->localScale().x, 0) << "starts on the first key at once";
    // MakeAnimated adds no CanvasGroup, so finding one here relies on the animation to provide it
    // for the fade.
    EXPECT_FLOAT_EQ(anim->GetComponent<CanvasGroup>()->alpha, 0);
    for (int i = 0; i < 30; ++i) Frame();  // 0.5 s
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(anim->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST_F(Animation, OutroEndsInGameTimeAndHoldsItsLastKey) {
    UIAnimation* anim = MakeAnimated(MakeCanvas());
    anim->playIntroOnEnabled = false;
    Frame();
    // Key positions are offsets from where the object rests, not absolute places, so the resting
    // position is needed to work out the end.
    const Vec2 rest = anim->GetComponent<UiRect>()->anchoredPosition;
    Time::timeScale = 0.5f;  // the 0.5 s outro takes one real second
    anim->PlayOutro();
    int frames = 0;
    // The limit turns an outro that does not end into a failed check instead of a hanging test.
    while (anim->isPlaying() && frames < 1000) {
        Frame();
        ++frames;
    }
    // Each frame adds 1/60 * 0.5 = 1/120 s of game time, so 0.5 s take 60 frames. One frame either
    // way allows for rounding in the sum.
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_FLOAT_EQ(anim->transform()->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(anim->GetComponent<UiRect>()->anchoredPosition.y, rest.y - 300);
    EXPECT_FLOAT_EQ(anim->GetComponent<CanvasGroup>()->alpha, 0);
    // One more frame after the end: the alpha of 0 has to keep the image out of the draw list, and
    // the object must not spring back to its resting state.
    Frame();
    EXPECT_TRUE(UI::system().drawList().vertices.empty()) << "faded out: nothing drawn";
    EXPECT_FLOAT_EQ(anim->transform()->localScale().x, 0.5f) << "stays at the end state";
}

// Needs no world, as a clip is evaluated from its keys and a time alone.
TEST(UiClipEvaluate, InterpolatesBetweenKeysWithTheirEase) {
    UiClip clip;
    clip.keys = {{0, 1, {0, 0}, 1, UiEase::Linear},
                 {1, 2, {10, 0}, 0, UiEase::Linear},
                 {2, 0, {10, 10}, 0, UiEase::InQuad}};
    struct Case {
        float t, scale, x, y, alpha;
    };
    // Times before the first key or after the last one hold that key. Between keys the ease of the
    // later key applies: at 1.5 the quadratic-in gives 0.5 * 0.5 = 0.25, so y is 2.5 and the scale
    // 2 - 2 * 0.25 = 1.5. With the linear ease of the earlier key y would be 5.
    const Case cases[] = {{-1, 1, 0, 0, 1},
                          {0.5f, 1.5f, 5, 0, 0.5f},
                          {1, 2, 10, 0, 0},
                          {1.5f, 1.5f, 10, 2.5f, 0},
                          {5, 0, 10, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        UiKey k = clip.Evaluate(c.t);
        EXPECT_NEAR(k.scale, c.scale, 1e-5f);
        EXPECT_NEAR(k.position.x, c.x, 1e-5f);
        EXPECT_NEAR(k.position.y, c.y, 1e-5f);
        EXPECT_NEAR(k.alpha, c.alpha, 1e-5f);
    }
}

}  // namespace
}  // namespace rd::test
