// The safe-area adapter: the "SafeArea" child's anchors from the safe area, one watcher for all
// adapters (the first live one watches), re-fitting on a safe-area change and the shared
// notification on a resize.
#include "engine/core/screen.h"
#include "engine/ui/ui.h"
#include "game/ui/canvas_helper.h"
#include "game_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Checks how CanvasHelper turns the safe area from pixels into anchor fractions on its child, and
// when it does so again. The list of adapters and the last seen orientation are static and outlive
// a world, so the fixture calls ResetWatch around each test. Layout builds a canvas from JSON; a
// test then changes Screen and runs a frame, in which one adapter watches for the change on behalf
// of all.
class SafeArea : public testing::GameWorld {
protected:
    void SetUp() override {
        testing::GameWorld::SetUp();
        CanvasHelper::ResetWatch();
        CanvasHelper::isMobilePlatform = false;
        Screen::simulatedSafeArea = {};
    }
    void TearDown() override {
        // The world goes first so that none of its adapters is still alive when the shared list is
        // reset. The screen size is global too and goes back to 720 x 1280.
        world.reset();
        CanvasHelper::ResetWatch();
        CanvasHelper::isMobilePlatform = false;
        Screen::simulatedSafeArea = {};
        Screen::Set(720, 1280);
        testing::GameWorld::TearDown();
    }
    // The child's anchors start out covering the whole canvas, so an inset can only come from the
    // adapter. Returns null when the build fails, which callers assert against.
    CanvasHelper* Layout(const char* name, bool withSafeArea = true) {
        std::string children = withSafeArea
                                   ? R"([{"name": "SafeArea", "components": [{"type": "UiRect",
                                        "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                        "sizeDelta": [0, 0]}}]}])"
                                   : "[]";
        SceneObject* go = Build(Str(R"({"name": ")", name, R"(", "components": [
            {"type": "UiRect"}, {"type": "Canvas"}, {"type": "CanvasHelper"}],
            "children": )",
                                    children, "}"));
        return go ? go->GetComponent<CanvasHelper>() : nullptr;
    }
    // Null for a layout without the child.
    static UiRect* Area(CanvasHelper* h) { return h->safeAreaTransform.get(); }
};

TEST_F(SafeArea, AnchorsCoverTheSafeArea) {
    struct Case {
        int w, h;
        Rect safe;
        Vec2 min, max;
    };
    const Case cases[] = {
        {1080, 2340, {0, 66, 1080, 2208}, {0, 66.0f / 2340}, {1, 2274.0f / 2340}},
        {1080, 2340, {0, 0, 1080, 2340}, {0, 0}, {1, 1}},
        {2340, 1080, {88, 0, 2164, 1080}, {88.0f / 2340, 0}, {2252.0f / 2340, 1}},
    };
    // The rect is x, y, width and height, so the upper anchor is (66 + 2208) / 2340 = 2274 / 2340,
    // and in landscape the right one is (88 + 2164) / 2340.
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.w, "x", c.h));
        world = std::make_unique<World>();
        CanvasHelper::ResetWatch();
        Screen::Set(c.w, c.h);
        Screen::safeArea = c.safe;
        // No frame runs here: the adapter has to fit as it is built, so the screen is set up
        // first.
        CanvasHelper* h = Layout("Screen");
        ASSERT_TRUE(h && Area(h));
        EXPECT_FLOAT_EQ(Area(h)->anchorMin.x, c.min.x);
        EXPECT_FLOAT_EQ(Area(h)->anchorMin.y, c.min.y);
        EXPECT_FLOAT_EQ(Area(h)->anchorMax.x, c.max.x);
        EXPECT_FLOAT_EQ(Area(h)->anchorMax.y, c.max.y);
    }
}

TEST_F(SafeArea, ALayoutWithoutTheChildIsLeftAlone) {
    Screen::Set(1080, 2340);
    CanvasHelper* h = Layout("Plain", false);
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->safeAreaTransform);
    // Gives the watcher a change to react to while safeAreaTransform is null.
    Screen::safeArea = {0, 66, 1080, 2208};
    Frames(1);  // no crash, nothing to fit
}

TEST_F(SafeArea, OneWatcherRefitsEveryAdapterAndHandsOverWhenDestroyed) {
    Screen::Set(1080, 2340);
    CanvasHelper* screen = Layout("Screen");
    CanvasHelper* popup = Layout("Popup");
    ASSERT_TRUE(screen && popup);
    ASSERT_EQ(CanvasHelper::helpers.size(), 2u);
    EXPECT_EQ(CanvasHelper::helpers.front(), screen);

    Screen::safeArea = {0, 66, 1080, 2208};
    Frames(1);
    EXPECT_FLOAT_EQ(Area(screen)->anchorMin.y, 66.0f / 2340);
    EXPECT_FLOAT_EQ(Area(popup)->anchorMin.y, 66.0f / 2340) << "the popup is re-fitted too";

    rd::Destroy(screen->sceneObject());
    // Lets the destruction take effect, which drops the adapter from the list and leaves the next
    // one at the front.
    Frames(1);
    ASSERT_EQ(CanvasHelper::helpers.size(), 1u);
    EXPECT_EQ(CanvasHelper::helpers.front(), popup);
    // A new value, so the popup's anchor can't be left over from the earlier fit.
    Screen::safeArea = {0, 100, 1080, 2140};
    Frames(1);
    EXPECT_FLOAT_EQ(Area(popup)->anchorMin.y, 100.0f / 2340) << "the popup now watches";
}

TEST_F(SafeArea, AHiddenAdapterLeavesTheWatchToALiveOne) {
    // A cover shown at start and hidden for good afterwards must not take the watch with it.
    Screen::Set(1080, 2340);
    CanvasHelper* cover = Layout("Cover");
    CanvasHelper* screen = Layout("Screen");
    ASSERT_TRUE(cover && screen);
    cover->sceneObject()->SetActivated(false);
    Frames(1);
    EXPECT_EQ(CanvasHelper::Watcher(), screen);
    Screen::safeArea = {0, 66, 1080, 2208};
    Frames(1);
    EXPECT_FLOAT_EQ(Area(screen)->anchorMin.y, 66.0f / 2340);
    // Shown again, the cover fits the safe area of now and watches again.
    cover->sceneObject()->SetActivated(true);
    // No frame has run since: activating the cover is enough to fit it and to give it the watch
    // back.
    EXPECT_FLOAT_EQ(Area(cover)->anchorMin.y, 66.0f / 2340);
    EXPECT_EQ(CanvasHelper::Watcher(), cover);
}

TEST_F(SafeArea, ResizeRaisesTheNotificationWithoutRefitting) {
    Screen::Set(1080, 2340);
    CanvasHelper* h = Layout("Screen");
    ASSERT_TRUE(h);
    int raised = 0;
    // The callback refers to a local variable, so it must not be raised once the test body has
    // ended.
    CanvasHelper::OnResolutionOrOrientationChanged.push_back([&] { ++raised; });
    Vec2 before = Area(h)->anchorMax;
    Screen::width = 1440;  // the drawable changed, the safe area did not
    Frames(1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Area(h)->anchorMax, before);
    Frames(1);
    EXPECT_EQ(raised, 1) << "once per change";
}

TEST_F(SafeArea, OrientationCountsOnlyOnMobile) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        world = std::make_unique<World>();
        CanvasHelper::ResetWatch();
        CanvasHelper::isMobilePlatform = mobile;
        Screen::Set(1080, 2340);
        ASSERT_TRUE(Layout("Screen"));
        int raised = 0;
        CanvasHelper::OnResolutionOrOrientationChanged.push_back([&] { ++raised; });
        Screen::Set(2340, 1080);
        Frames(1);
        // A rotation is also a resize: the desktop raises once for the resolution, a phone once
        // for the orientation (which takes the new resolution along).
        EXPECT_EQ(raised, 1);
        // On the desktop the orientation is not followed, so it stays Portrait although the screen
        // is now wider than high.
        EXPECT_EQ(CanvasHelper::lastOrientation,
                  mobile ? ScreenOrientation::Landscape : ScreenOrientation::Portrait);
    }
}

}  // namespace
}  // namespace riderduel
