// Raycast order and blocking, button click semantics, slider drags, wired handlers and the
// tap-point lookup used by automation scripts.
#include "test_ui_fixture.h"

namespace rd::test {
namespace {

// Screen centre of the default 720 x 1280 screen.
constexpr Vec2 kCentre{360, 640};

// The smaller image lies over the middle of the larger one, so any switch that takes the top one
// out of play must reveal the bottom one and not give a miss.
class UiRaycast : public UiTest {
protected:
    // Two overlapping images at the screen centre; `top` is the later sibling.
    void SetUp() override {
        canvas = MakeCanvas();
        bottom = MakeImage(canvas, "Bottom", {}, {200, 200});
        top = MakeImage(canvas, "Top", {}, {100, 100});
        UI::system().Layout();
        UI::system().BuildDrawList();
    }
    Graphic* HitAtCentre() {
        // Rebuilt before each cast so that a change made just before, such as a new sorting order
        // or an inactive object, counts.
        UI::system().BuildDrawList();
        return UI::system().Raycast(kCentre);
    }
    SceneObject* canvas = nullptr;
    Image* bottom = nullptr;
    Image* top = nullptr;
};

TEST_F(UiRaycast, TopmostTargetWinsAndSwitchesPassThrough) {
    EXPECT_EQ(HitAtCentre(), top);
    // x = 440 lies beyond the top image, which spans 310..410, but within the bottom one,
    // 260..460.
    EXPECT_EQ(UI::system().Raycast({360 + 80, 640}), bottom) << "only the big image is there";
    EXPECT_EQ(UI::system().Raycast({10, 10}), nullptr);

    // Each switch is turned back on before the next is tried, so one cause at a time explains the
    // result.
    top->raycastTarget = false;
    EXPECT_EQ(HitAtCentre(), bottom);
    top->raycastTarget = true;

    top->sceneObject()->SetActivated(false);
    EXPECT_EQ(HitAtCentre(), bottom);
    top->sceneObject()->SetActivated(true);

    top->SetEnabled(false);
    EXPECT_EQ(HitAtCentre(), bottom);
    top->SetEnabled(true);

    auto* group = top->sceneObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(HitAtCentre(), bottom);
    group->blocksRaycasts = true;
    EXPECT_EQ(HitAtCentre(), top);

    // An invisible target still blocks.
    top->color.a = 0;
    EXPECT_EQ(HitAtCentre(), top);
}

TEST_F(UiRaycast, HigherSortingOrderLiesOnTopWhateverTheCreationOrder) {
    // Made last but given a lower order, so a rule based on creation order would pick the wrong
    // image.
    SceneObject* later = MakeCanvas("Later", -1);
    Image* under = MakeImage(later, "Under", {}, {300, 300});
    EXPECT_EQ(HitAtCentre(), top) << "order -1 is drawn before order 0";
    later->GetComponent<Canvas>()->sortingOrder = 1;
    EXPECT_EQ(HitAtCentre(), under);
    later->SetActivated(false);
    EXPECT_EQ(HitAtCentre(), top);
}

TEST_F(UiRaycast, ScaledToZeroIsNeverHit) {
    // The rectangle shrinks to a single point exactly under the pointer, where a bounds test that
    // includes its edges would still report a hit.
    top->transform()->SetLocalScale({0, 0, 1});
    EXPECT_EQ(HitAtCentre(), bottom);
}

// The buttons are centred at x = 160 and x = 560, far enough apart that a pointer on one cannot
// touch the other. Each has its own counter, so a click that reaches the wrong button is seen.
class ButtonClicks : public UiTest {
protected:
    void SetUp() override {
        canvas = MakeCanvas();
        a = MakeButton(canvas, "A", {-200, 0}, {100, 100}, &clicksA);
        b = MakeButton(canvas, "B", {200, 0}, {100, 100}, &clicksB);
    }
    // Reads the laid-out rectangle, so each test runs a Frame before its first call.
    Vec2 At(Button* button) { return button->GetComponent<UiRect>()->worldCenter(); }
    SceneObject* canvas = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    int clicksA = 0, clicksB = 0;
};

TEST_F(ButtonClicks, PressAndReleaseOnTheSameButtonClicks) {
    Frame();
    Press(At(a));
    EXPECT_EQ(clicksA, 0) << "the press alone does not click";
    EXPECT_TRUE(a->isPressed());
    Release(At(a));
    EXPECT_EQ(clicksA, 1);
    // Both events arrive in the same Input phase, so a button that only compared the pointer state
    // from frame to frame would miss this click.
    Tap(At(a));
    EXPECT_EQ(clicksA, 2) << "press and release in one frame";
    EXPECT_EQ(clicksB, 0);
}

TEST_F(ButtonClicks, ReleasingElsewhereDoesNotClick) {
    Frame();
    // The press and the release each land on a button, but not on the same one, so neither may
    // count a click.
    Press(At(a));
    Release(At(b));
    Press(At(a));
    Release({10, 10});
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 0);
    // Leaving and coming back before the release still clicks.
    Press(At(a));
    Move(At(b));
    // The pressed look goes while the pointer is away, but the button still remembers that the
    // press began on it. Coming back restores the click.
    EXPECT_FALSE(a->isPressed());
    Move(At(a));
    Release(At(a));
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonClicks, NonInteractableButtonsDoNotClickButStillBlock) {
    Frame();
    a->interactable = false;
    Tap(At(a));
    EXPECT_EQ(clicksA, 0);
    // A disabled button still takes the pointer; otherwise the tap would fall through to whatever
    // lies behind it.
    EXPECT_TRUE(UI::IsPointerOverUI());

    // The button's own flag is on again, so only the group can be what stops the second tap.
    a->interactable = true;
    a->sceneObject()->AddComponent<CanvasGroup>()->interactable = false;
    Tap(At(a));
    EXPECT_EQ(clicksA, 0) << "a group above can switch controls off";
}

TEST_F(ButtonClicks, OverlayBlocksTheButtonBeneath) {
    // Added after the buttons, which makes it a later sibling and so the topmost target. It fills
    // the canvas and is fully clear, yet it has to swallow the press.
    Image* overlay = MakeImage(canvas, "RayBlock", {}, {});
    overlay->GetComponent<UiRect>()->FillParent();
    overlay->color = Color::clear();
    Frame();
    Press(At(a));
    EXPECT_TRUE(UI::PressBeganOverUI());
    Release(At(a));
    EXPECT_EQ(clicksA, 0);

    overlay->sceneObject()->SetActivated(false);
    Tap(At(a));
    EXPECT_EQ(clicksA, 1);
    // With the overlay off, no image reaches this corner.
    Press({10, 10});
    EXPECT_FALSE(UI::PressBeganOverUI()) << "a press on empty screen is the game's";
    EXPECT_FALSE(UI::IsPointerOverUI());
}

TEST_F(ButtonClicks, TintsFollowThePressAndInteractable) {
    Image* image = a->GetComponent<Image>();
    Frame();
    EXPECT_EQ(image->tint(), a->normalColor);
    Press(At(a));
    EXPECT_EQ(image->tint(), a->pressedColor);
    Release(At(a));
    EXPECT_EQ(image->tint(), a->normalColor);
    a->interactable = false;
    // The tint is refreshed during a frame, not when the flag is written. Press and Release run a
    // frame of their own, so only this change needs an extra one.
    Frame();
    EXPECT_EQ(image->tint(), a->disabledColor);
}

TEST_F(ButtonClicks, ClickHandlerMayDestroyItsButton) {
    // The button is destroyed while its own onClick is still being delivered, so the delivery must
    // not depend on the button afterwards.
    a->onClick.AddListener([this] { Destroy(a->sceneObject()); });
    Frame();
    Tap(At(a));
    Frame();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(canvas->transform()->Find("A"), nullptr);
}

TEST_F(ButtonClicks, WiredCallsReachRegisteredHandlers) {
    std::vector<std::string> seen;
    UiEvent::RegisterHandler("UIChange", [&](SceneObject& target, const std::string& arg) {
        seen.push_back(target.name + ":" + arg);
        return arg != "bad";
    });
    SceneObject* screen = world.CreateObject("Screen");
    // A wired call is a target object, a handler name and an argument. The unknown name sits
    // between two good calls to show that a failure is logged and the calls after it still run.
    // The handler returns false for "bad", which must be logged with the argument.
    b->onClick.calls.push_back({screen, "UIChange", "7"});
    b->onClick.calls.push_back({screen, "NoSuchMethod", ""});
    b->onClick.calls.push_back({screen, "UIChange", "bad"});
    // Has to exist before the tap, since the errors are logged while the click is delivered.
    Log::Capture log;
    Frame();
    Tap(At(b));
    // Handlers are registered globally and this one holds a reference to the local `seen`, so it
    // must be removed before the test returns.
    UiEvent::ClearHandlers();

    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Screen:7", "Screen:bad"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'NoSuchMethod' on 'Screen'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "argument 'bad'"));
}

TEST_F(UiTest, SliderFollowsThePointerAlongItsTrack) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* sliderGo = MakeRect(canvas, "Slider", {}, {400, 40});
    SceneObject* area = MakeRect(sliderGo, "Fill Area", {}, {});
    area->GetComponent<UiRect>()->FillParent();
    Image* fill = MakeImage(area, "Fill", {}, {});
    auto* slider = sliderGo->AddComponent<Slider>();
    // Gives the whole track something for the pointer to hit, whatever the width of the fill.
    sliderGo->AddComponent<Image>();
    slider->fillRect = fill->GetComponent<UiRect>();
    std::vector<float> heard;
    slider->AddValueListener([&](float v) { heard.push_back(v); });
    Frame();
    const float left = 360 - 200;

    // The track spans x 160..560, so 100 pixels along it is 100 / 400 = 0.25. The press alone
    // moves the value, without a drag.
    Press({left + 100, 640});
    EXPECT_NEAR(slider->value, 0.25f, 1e-4f);
    Move({left + 300, 640});
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    // This point is at x = 1060, past the track and even past the screen. A drag that has begun
    // goes on following the pointer out there.
    Move({left + 900, 640});
    EXPECT_FLOAT_EQ(slider->value, 1) << "clamped at the end of the track";
    Release({left + 900, 640});
    // One call for the press and one for each move. The release at the same place changes nothing
    // and must stay silent.
    EXPECT_EQ(heard.size(), 3u);

    slider->value = 0.5f;  // written by code, as the loading bar does
    Frame();
    // Half of the 400 pixel track. The fill is brought into line during the frame, so code may
    // write the value directly.
    EXPECT_NEAR(fill->GetComponent<UiRect>()->worldRect().width, 200, 1e-3f);
}

TEST_F(UiTest, TapPointNamesWhatIsMissing) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* screen = MakeRect(canvas, "GamePlay", {}, {});
    screen->GetComponent<UiRect>()->FillParent();
    int clicks = 0;
    Button* fight = MakeButton(screen, "FightButton", {0, -400}, {300, 120}, &clicks);

    Vec2 at;
    std::string error;
    // No frame has run yet, so the lookup must give a correct point without one having laid out
    // the tree. The button is 400 below the centre, at y = 640 - 400 = 240.
    ASSERT_TRUE(UiTapPoint("Canvas/GamePlay/FightButton", at, error)) << error;
    EXPECT_NEAR(at.x, 360, 1e-3f);
    EXPECT_NEAR(at.y, 240, 1e-3f);
    Tap(at);
    EXPECT_EQ(clicks, 1) << "the point is where the button takes a tap";

    struct Case {
        const char* path;
        const char* mentions;
    };
    // The error has to name the part of the path that failed, so a script's author can see which
    // step to correct. An empty path counts as one empty part.
    const Case bad[] = {
        {"Menu/GamePlay", "no root object named 'Menu'"},
        {"Canvas/GamePlay/Nope", "'GamePlay' has no child named 'Nope'"},
        {"Canvas//FightButton", "empty part"},
        {"", "empty part"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(UiTapPoint(c.path, at, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // The object is still there, so the message must say it is inactive and not that it was not
    // found.
    fight->sceneObject()->SetActivated(false);
    EXPECT_FALSE(UiTapPoint("Canvas/GamePlay/FightButton", at, error));
    EXPECT_NE(error.find("inactive"), std::string::npos) << error;
    fight->sceneObject()->SetActivated(true);
    // Puts the centre at y = 640 - 2000 = -1360. The object is active and the path is right, but
    // no tap could reach it.
    fight->GetComponent<UiRect>()->anchoredPosition = {0, -2000};
    EXPECT_FALSE(UiTapPoint("Canvas/GamePlay/FightButton", at, error));
    EXPECT_NE(error.find("off screen"), std::string::npos) << error;
}

}  // namespace
}  // namespace rd::test
