// The screen manager with its real template and layouts: one transition per kind at a time,
// outro waits in game time, the swap, the click sound, and layouts that cannot be loaded.
#include "game/rewards/ui_store.h"
#include "screens_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// These tests drive the booted manager through its public requests and watch the flags, the click
// counter and the children of the screen holder. A request raises its transition flag at once, the
// outgoing screens play their outros, and the new layout then takes their place and the flag
// clears. The screen and popup flags are separate, so each kind blocks only itself. Because the
// work runs in routines, the tests wait on a condition or step frames before they look at the
// result.
class ScreenManager : public testing::ScreensScene {
protected:
    void SetUp() override {
        ScreensScene::SetUp();
        Boot();
    }
    // An object in the screen holder whose outro lasts `seconds`.
    SceneObject* OutroChild(float seconds) {
        // The time of the last key is the outro's length, so `seconds` is pasted into the JSON
        // there. The intro is turned off so that only the outro plays on this object.
        SceneObject* go = Build(Str(R"({"name": "Outro", "components": [{"type": "UiRect"},
            {"type": "UIAnimation", "fields": {"playIntroOnEnabled": false, "outro": {"keys": [
              {"time": 0, "alpha": 1}, {"time": )",
                                    seconds, R"(, "alpha": 0}]}}}]})"));
        // The manager waits for outros found under its screen holder, so the object has to be a
        // child of it.
        go->transform()->SetParent(ui().UIPrefabCreateTransform.get(), false);
        return go;
    }
    // Real seconds the outgoing routine takes, at 60 frames a second.
    float OutroSeconds() {
        // Runs the outgoing routine on its own, without a request, so no new screen is loaded and
        // only the wait is timed.
        RoutineHandle out =
            ui().StartRoutine(ui().UIDestroyPrefabTransformAnimation(), "test.outro");
        float t = 0;
        // The 5 s cap ends the loop if the routine never finishes. The time returned is then far
        // above every case's upper limit, so the test fails instead of hanging.
        while (out.running() && t < 5) {
            Frames(1);
            t += kDt;
        }
        return t;
    }
};

TEST_F(ScreenManager, TwoRequestsInOneFrameCarryOutTheFirstOnly) {
    const int clicks = ui().clickSounds;
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UIStore));
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelFail));
    ASSERT_TRUE(Until([] { return Shown<UIStore>() != nullptr; }));
    EXPECT_FALSE(ui().UIAnimationActive);
    // Gives a second request that was queued instead of dropped time to show its screen.
    Run(1.0f);
    EXPECT_FALSE(world->FindObjectOfType<UILevelFailed>());
    EXPECT_FALSE(world->FindObjectOfType<UIMainMenu>()) << "the old screen is removed at the swap";
    // The dropped request must not click either, so the count rises by one and not two.
    EXPECT_EQ(ui().clickSounds, clicks + 1);
    EXPECT_EQ(ui().UIPrefabCreateTransform->childCount(), 1);
}

TEST_F(ScreenManager, OutroWaitIsTheLongestOutroInGameTime) {
    struct Case {
        std::vector<float> outros;
        float timeScale;
        float realSeconds;
    };
    // The first and last cases hold the same outros in opposite order, so taking just the first or
    // the last child's length would fail one of them. In the middle case 0.5 s of game time at
    // half speed takes 1 s of real time.
    for (const Case& c :
         {Case{{0.3f, 0.5f}, 1, 0.5f}, Case{{0.5f}, 0.5f, 1.0f}, Case{{0.5f, 0.3f}, 1, 0.5f}}) {
        // The menu's own outro is 0.2 s: it never decides these cases.
        std::vector<SceneObject*> made;
        for (float s : c.outros) made.push_back(OutroChild(s));
        Time::timeScale = c.timeScale;
        float took = OutroSeconds();
        // The scale is global, so it goes back to 1 before the checks and the next case.
        Time::timeScale = 1;
        EXPECT_GE(took, c.realSeconds - 1e-3f)
            << c.outros.size() << " outros, scale " << c.timeScale;
        // The routine may end up to two frames late: at 60 frames a second a 0.5 s outro may take
        // about 0.534 s, including the rounding margin.
        EXPECT_LE(took, c.realSeconds + 2 * kDt + 1e-3f)
            << c.outros.size() << " outros, scale " << c.timeScale;
        // Left in place, these outros would count towards the next case's longest one.
        for (SceneObject* go : made) Destroy(go);
        Frames(1);
    }
}

TEST_F(ScreenManager, SwapWaitsForTheOutroThenReplacesTheScreen) {
    SceneObject* longOutro = OutroChild(0.5f);
    // A Ref turns false once its object is destroyed, which is how the swap is noticed below.
    Ref<SceneObject> menu = Shown<UIMainMenu>()->sceneObject();
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UIStore));
    // The old screens stay while the new one loads and the outro plays.
    ASSERT_TRUE(Until([&] { return longOutro->GetComponent<UIAnimation>()->isPlaying(); }));
    // 0.4 s falls inside the 0.5 s outro. The further 0.2 s makes 0.6 s, which leaves room for the
    // swap and its last frame.
    Run(0.4f);
    EXPECT_TRUE(menu) << "swapped before the 0.5 s outro ended";
    EXPECT_TRUE(ui().UIAnimationActive);
    Run(0.2f);
    EXPECT_FALSE(menu);
    EXPECT_TRUE(Shown<UIStore>());
    EXPECT_FALSE(ui().UIAnimationActive);
}

TEST_F(ScreenManager, RequestAfterTheSwapIsAcceptedBeforeTheRoutineEnds) {
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UIStore));
    // Stop in the swap frame: the flag is clear while the routine waits its last frame.
    ASSERT_TRUE(Until([this] { return !ui().UIAnimationActive; }));
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelFail));
    // Checked without running a frame: an accepted request sets the flag inside the call.
    EXPECT_TRUE(ui().UIAnimationActive);
    EXPECT_TRUE(Until([] { return Shown<UILevelFailed>() != nullptr; }));
}

TEST_F(ScreenManager, ScreenAndPopupTransitionsRunSideBySide) {
    const int clicks = ui().clickSounds;
    ui().UIPopupCreatePrefabs(static_cast<int>(UIPrefabNames::UIPopupSettings));
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UIStore));
    EXPECT_TRUE(ui().UIAnimationActive);
    EXPECT_TRUE(ui().UIPopupAnimationActive);
    ASSERT_TRUE(Until([] { return Shown<UIStore>() && Shown<UIPopupSettings>(); }));
    Run(0.1f);
    // One click for each accepted request, even when both come in the same frame.
    EXPECT_EQ(ui().clickSounds, clicks + 2);
    EXPECT_FALSE(ui().UIAnimationActive);
    EXPECT_FALSE(ui().UIPopupAnimationActive);
}

TEST_F(ScreenManager, LayoutThatCannotBeLoadedStillEndsTheTransition) {
    // The row keeps its identifier, so the request still finds it and fails only when the layout
    // is loaded.
    for (UIPrefabs& row : ui().UIPrefab)
        if (row.UIPrefabNames == UIPrefabNames::UIStore) row.UIResourcesName = "NoSuchLayout";
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UIStore));
    ASSERT_TRUE(Until([this] { return !ui().UIAnimationActive; }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UIPrefabs/NoSuchLayout"));
    Run(0.3f);
    EXPECT_TRUE(Shown<UIMainMenu>()) << "nothing replaces the screen when no layout loaded";
    // Later requests are not dropped for ever.
    EXPECT_TRUE(Open<UILevelFailed>(UIPrefabNames::UILevelFail));
}

TEST_F(ScreenManager, IdentifierWithoutARowPlaysTheOutroAndKeepsTheScreen) {
    const int clicks = ui().clickSounds;
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::None));
    ASSERT_TRUE(Until([this] { return !ui().UIAnimationActive; }));
    // The click belongs to the request and does not depend on finding a row.
    EXPECT_EQ(ui().clickSounds, clicks + 1);
    EXPECT_TRUE(Shown<UIMainMenu>());
}

TEST_F(ScreenManager, MatchFlowRequestsThroughTheSeamReachTheManager) {
    ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelSuccess));
    EXPECT_TRUE(ui().UIAnimationActive);
    EXPECT_TRUE(Until([] { return Shown<UILevelSuccess>() != nullptr; }));
}

TEST_F(ScreenManager, ImmediatePopupRemovalPlaysTheClickEvenWithoutAPopup) {
    const int clicks = ui().clickSounds;
    ui().UIPopupDestroyPrefabTransform();
    EXPECT_EQ(ui().clickSounds, clicks + 1);
    ASSERT_TRUE(OpenSettings());
    ui().UIPopupDestroyPrefabTransform();
    Frames(1);
    EXPECT_FALSE(world->FindObjectOfType<UIPopupSettings>());
}

TEST_F(ScreenManager, PaletteHasEveryColourAndTheLastMatchingRowWins) {
    // With exactly 14 rows and each of the values 0 to 13 found among them, no colour can have two
    // rows until one is added below.
    EXPECT_EQ(ui().gUIController.uIColorLists.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        bool found = false;
        for (const UIColorList& row : ui().gUIController.uIColorLists)
            found |= static_cast<int>(row.SetColorPalette) == i;
        EXPECT_TRUE(found) << "no palette row for colour " << i;
    }
    // A second row for Red that holds blue, so the image's final colour tells which row was used.
    ui().gUIController.uIColorLists.push_back({"again", ColorPalette::Red, Color{0, 0, 1, 1}});
    SceneObject* go =
        Build(R"({"name": "Img", "components": [{"type": "UiRect"}, {"type": "Image"}]})");
    ui().SetColorPalette(ColorPalette::Red, {Ref<Image>(go->GetComponent<Image>())});
    EXPECT_EQ(go->GetComponent<Image>()->color, (Color{0, 0, 1, 1}));
}

TEST_F(ScreenManager, LayoutButtonWithABadScreenNumberIsLoggedAndChangesNothing) {
    // "3x" starts with a valid digit, so a parser that stops at the first bad character would take
    // it as 3.
    for (const char* argument : {"abc", "3x", ""}) {
        SceneObject* button = Child(Shown<UIMainMenu>(), "PlayButton");
        Button* b = button->GetComponent<Button>();
        b->onClick.calls = {{Ref<SceneObject>(button), "UIChange", argument}};
        // Cleared on each pass so that an error logged for an earlier argument cannot satisfy this
        // one.
        log.Clear();
        b->onClick.Invoke();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a screen number")) << argument;
        EXPECT_FALSE(ui().UIAnimationActive) << argument;
    }
}

TEST_F(ScreenManager, CreateAllUIMakesOneInactiveObjectPerRow) {
    // One prefab that loads and one that does not: the failing row must still get its object, or
    // the count below would be short.
    ui().UIPrefab[0].prefab = "UIPrefabs/UIMainMenu";
    ui().UIPrefab[1].prefab = "UIPrefabs/NoSuchPrefab";
    Transform* holder = ui().UIPrefabCreateTransform.get();
    const int before = holder->childCount();
    RoutineHandle all = ui().StartRoutine(ui().CreateAllUI(), "test.all");
    Frames(2);
    EXPECT_FALSE(all.running());
    ASSERT_EQ(holder->childCount(), before + static_cast<int>(ui().UIPrefab.size()));
    // Starts at `before` to skip the children the holder already had, such as the menu.
    for (int i = before; i < holder->childCount(); ++i)
        EXPECT_FALSE(holder->GetChild(i)->sceneObject()->activated()) << i;
    EXPECT_EQ(holder->GetChild(before)->sceneObject()->name, "UIMainMenu");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UIPrefabs/NoSuchPrefab"));
}

TEST_F(ScreenManager, ScreenServedByTwoRowsShowsTheLastAndLeavesNoCopyWaiting) {
    // Both rows answer to UILevelFail but name different layouts, so the component on show tells
    // which row won.
    ui().UIPrefab.push_back({"again", UIPrefabNames::UILevelFail, "", "UILevelSuccess"});
    ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelFail));
    ASSERT_TRUE(Until([this] { return !ui().UIAnimationActive; }));
    Frames(1);
    EXPECT_TRUE(Shown<UILevelSuccess>());
    // Passing true also searches inactive objects, so a hidden leftover from the first row would
    // be found.
    EXPECT_FALSE(world->FindObjectOfType<UILevelFailed>(true));
    EXPECT_EQ(ui().UITempTransform->childCount(), 0);
}

TEST_F(ScreenManager, ScalesByHeightOnEveryDevice) {
    // A match of 1 takes the scale from height alone: 640 pixels over 1280 canvas units gives 0.5
    // pixels per unit, whatever the width.
    EXPECT_EQ(ui().canvasScaler->matchWidthOrHeight, 1);
}

}  // namespace
}  // namespace riderduel
