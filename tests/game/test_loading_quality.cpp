// The loading cover's eased bar and its exit, the quality adaptation's cycles and resolution
// rule, and the stored player profile that cannot be read.
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/device.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality.h"
#include "game/app/auto_quality_detect.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/stored_values.h"
#include "game/ui/ui_loading.h"
#include "game_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Names are compared exactly and each match adds 1. Tests use the count to see that a routine has
// started, has ended, or was not started twice.
int Live(World& world, const std::string& name) {
    int n = 0;
    for (const RoutineInfo& r : world.routines().List()) n += r.name == name;
    return n;
}

// The component's fields name their targets by path below the cover's root, so "Container/Slider"
// must match the children's names in the JSON.
class LoadingCover : public testing::GameWorld {
protected:
    UILoading* Make() {
        SceneObject* go = Build(R"({"name": "UILoading", "components": [
            {"type": "UiRect"}, {"type": "Canvas"},
            {"type": "UILoading", "fields": {"LoadingText": "Container/Caption",
             "LoadingSlider": "Container/Slider", "UILoadingContainer": "Container"}}],
          "children": [{"name": "Container", "components": [{"type": "UiRect"}],
            "children": [
              {"name": "Caption", "components": [{"type": "UiRect"}, {"type": "Text"}]},
              {"name": "Slider", "components": [{"type": "UiRect"}, {"type": "Slider"}]}]}]})");
        return go ? go->GetComponent<UILoading>() : nullptr;
    }
};

TEST_F(LoadingCover, BarEasesTowardsHalfAndTheSliderStaysHidden) {
    struct Case {
        float dt;
        float afterOneSecond;
    };
    // The bar moves in one step per frame, so the frame rate slightly changes where it stands
    // after a second: 0.3896 at 60 frames and 0.3935 at 30. The gap of 0.0039 is nearly twice the
    // tolerance, so each rate has its own expected value.
    for (const Case& c : {Case{1.0f / 60, 0.3896f}, Case{1.0f / 30, 0.3935f}}) {
        SCOPED_TRACE(c.dt);
        // A new world for each case drops the previous cover, so the bar starts afresh.
        world = std::make_unique<World>();
        UILoading* cover = Make();
        ASSERT_TRUE(cover);
        Frames(1, c.dt);  // Start: shown, caption set, slider object hidden
        EXPECT_TRUE(cover->shown());
        EXPECT_EQ(cover->LoadingText->text, "LOADING");
        EXPECT_FALSE(cover->LoadingSlider->sceneObject()->activated());
        cover->TargetSliderValue = 0.5f;
        // The hidden slider still moves: the cover's own step eases it.
        cover->LoadingSlider->sceneObject()->SetActivated(true);
        // Rounding gives 60 or 30 frames even if the float division lands just below the whole
        // number, where a plain cast would lose a frame.
        int frames = static_cast<int>(std::lround(1.0f / c.dt));
        float highest = 0;
        // The highest value is kept because an overshoot that later settles back would not show in
        // the final value.
        for (int i = 0; i < frames; ++i) {
            Frames(1, c.dt);
            highest = std::max(highest, cover->sliderValue());
        }
        EXPECT_NEAR(cover->sliderValue(), c.afterOneSecond, 0.002f);
        EXPECT_LE(highest, 0.5f);
    }
}

TEST_F(LoadingCover, ALongFrameJumpsToTheTarget) {
    UILoading* cover = Make();
    ASSERT_TRUE(cover);
    Frames(1);
    cover->LoadingSlider->sceneObject()->SetActivated(true);
    cover->TargetSliderValue = 0.5f;
    // A single step of 0.7 s must land on the target exactly and not carry the bar beyond 0.5.
    Frames(1, 0.7f);
    EXPECT_FLOAT_EQ(cover->sliderValue(), 0.5f);
}

TEST_F(LoadingCover, WaitLoadingHidesAndZeroesAfterItsDelayInGameTime) {
    UILoading* cover = Make();
    ASSERT_TRUE(cover);
    Frames(1);
    cover->LoadingSlider->sceneObject()->SetActivated(true);
    cover->TargetSliderValue = 0.5f;
    // These frames lift the bar above zero, so that the later checks for zero show a real reset.
    Frames(30);
    SceneObject* owner = world->CreateObject("Owner");
    auto* starter = owner->AddComponent<AppValueController>();  // any component owns the wait
    Time::timeScale = 0.5f;
    starter->StartRoutine(cover->WaitLoading(), "wait");
    // At scale 0.5, 1.9 s of real time is 0.95 s of game time, just short of the 1 s delay. The
    // next 0.2 s brings it to 1.05 s, and the cover must be gone.
    Run(1.9f);
    EXPECT_TRUE(cover->shown()) << "1 s of game time is 2 s of real time at scale 0.5";
    Run(0.2f);
    EXPECT_FALSE(cover->shown());
    EXPECT_EQ(cover->TargetSliderValue, 0);
    EXPECT_EQ(cover->sliderValue(), 0);
    // More frames show that the target was cleared as well: with 0.5 still set, the bar would ease
    // up again from zero.
    Frames(5);
    EXPECT_EQ(cover->sliderValue(), 0);
    cover->LoadingActive();
    EXPECT_TRUE(cover->shown());
}

class QualityAdaptation : public testing::GameWorld {
protected:
    // Quality, screen and device values are static and outlive a test, so they are reset both here
    // and in `TearDown`. A requested resolution of 0 by 0 means that none is asked for.
    void SetUp() override {
        testing::GameWorld::SetUp();
        Quality::Reset();
        Screen::Set(720, 1280);
        Screen::SetResolution(0, 0, false);
    }
    // `deviceScreen` and the memory size are put back only here, so a test that changes them
    // depends on this step to keep the next one unaffected.
    void TearDown() override {
        Quality::Reset();
        Screen::Set(720, 1280);
        Screen::SetResolution(0, 0, false);
        Screen::deviceScreen = false;
        Device::systemMemorySize = 0;
        testing::GameWorld::TearDown();
    }
    // The interval of 1 s matches the 60 frames that `Cycle` runs, so one `Cycle` call is one
    // adaptation cycle. There is no `QualityFpsSampler` on this object, which leaves the samples
    // handed in by the test as the only ones.
    AutoQualityDetect* Make() {
        SceneObject* go = Build(R"({"name": "AutoQualityDetect", "components": [
            {"type": "AutoQualityDetect", "fields": {"TimeIntervalToAdaptQualitySettings": 1}}]})");
        return go ? go->GetComponent<AutoQualityDetect>() : nullptr;
    }
    // One cycle of 1 s game time fed with `fps` samples.
    void Cycle(AutoQualityDetect& q, float fps) {
        // The sample goes in before the frame, so the frame that closes the cycle already counts
        // it. As all samples are equal, the cycle's mean is `fps` itself.
        for (int i = 0; i < 60; ++i) {
            q.UpdateCumulativeAverageFPS(fps);
            Frames(1);
        }
    }
};

TEST_F(QualityAdaptation, RunningMeanIsTheMeanOfTheSamples) {
    AutoQualityDetect* q = Make();
    ASSERT_TRUE(q);
    // The mean runs 60, then 45, then 45 again: (60 + 30 + 45) / 3.
    for (float s : {60.0f, 30.0f, 45.0f}) q->UpdateCumulativeAverageFPS(s);
    EXPECT_EQ(q->numberOfDataPoints, 3);
    EXPECT_FLOAT_EQ(q->currentAverageFps, 45.0f);
}

TEST_F(QualityAdaptation, FourSteadyCyclesEndTheAdaptation) {
    Prefs::SetInt("QualityIndex", 1);
    AutoQualityDetect* q = Make();
    ASSERT_TRUE(q);
    q->StartAdaptQuality();
    // A mean of 40 causes no move up or down, so each cycle adds 1 to `stability`. The adaptation
    // must still be running as the fourth cycle begins and may end only after it.
    for (int cycle = 1; cycle <= 4; ++cycle) {
        EXPECT_TRUE(q->adapting()) << cycle;
        Cycle(*q, 40);
        EXPECT_EQ(q->stability, cycle);
        EXPECT_EQ(q->numberOfDataPoints, 0) << "reset after each cycle";
    }
    Frames(2);
    EXPECT_FALSE(q->adapting());
}

TEST_F(QualityAdaptation, FlickeringIsCountedAndTheStoredLevelComesBack) {
    Prefs::SetInt("QualityIndex", 1);
    AutoQualityDetect* q = Make();
    ASSERT_TRUE(q);
    q->StartAdaptQuality();
    // Means of 20, 58 and 20 move down, up and down. Each change of direction adds 1 to
    // `flickering`, giving 1, 2 and 3, while `stability` falls to -3. The stored level 1 is
    // applied again after the moves, so they do not last.
    Cycle(*q, 20);  // down: the first downward move counts
    EXPECT_EQ(q->flickering, 1);
    EXPECT_EQ(Quality::GetQualityLevel(), 1) << "the stored level is re-applied";
    Cycle(*q, 58);  // up
    EXPECT_EQ(q->flickering, 2);
    Cycle(*q, 20);  // down again
    EXPECT_EQ(q->flickering, 3);
    EXPECT_TRUE(q->lastMovementWasDown);
    EXPECT_EQ(q->stability, -3);
    EXPECT_EQ(Quality::GetQualityLevel(), 1);
    EXPECT_TRUE(q->adapting());
}

TEST_F(QualityAdaptation, SamplesComeFromTheFrameClockWhileAdapting) {
    // Here the sampler is part of the object, so the samples come from the frames: ten frames of
    // 1/30 s must give ten samples with a mean of 30, and none before `StartAdaptQuality`.
    SceneObject* go = Build(R"({"name": "AutoQualityDetect", "components": [
        {"type": "AutoQualityDetect"}, {"type": "QualityFpsSampler"}]})");
    ASSERT_TRUE(go);
    auto* q = go->GetComponent<AutoQualityDetect>();
    Frames(10, 1.0f / 30);
    EXPECT_EQ(q->numberOfDataPoints, 0) << "idle until started";
    q->StartAdaptQuality();
    Frames(10, 1.0f / 30);
    EXPECT_EQ(q->numberOfDataPoints, 10);
    EXPECT_NEAR(q->currentAverageFps, 30, 0.01f);
}

TEST_F(QualityAdaptation, ResolutionFollowsWidthAndMemory) {
    struct Case {
        int width, height, memory, storedQuality;
        int requestedWidth;
        bool veryLow;
    };
    // The second and third rows differ only in the stored level, which shows that level 0 alone
    // brings the request down from 1920 to 1280.
    const Case cases[] = {
        {1080, 1920, 4000, 1, 1280, true},   // small width and memory: very low-end
        {2160, 3840, 6000, 1, 1920, false},  // big screen, plenty of memory
        {2160, 3840, 6000, 0, 1280, false},  // level 0 always asks for 1280
        {720, 1280, 2000, 1, 960, true},     // under 1000 px on a small device
    };
    Screen::deviceScreen = true;  // a phone's own screen
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.width, " px, ", c.memory, " MB, level ", c.storedQuality));
        world = std::make_unique<World>();
        Screen::Set(c.width, c.height);
        Device::systemMemorySize = c.memory;
        Prefs::SetInt("QualityIndex", c.storedQuality);
        AutoQualityDetect* q = Make();
        ASSERT_TRUE(q);
        q->QualityChange();
        EXPECT_EQ(Screen::requestedWidth, c.requestedWidth);
        // The height keeps the screen's shape in whole pixels. For 1080 by 1920 it is 1280 * 1920
        // / 1080 = 2275, with the fraction dropped; dividing first would make 1920 / 1080 just 1
        // and lose the shape.
        EXPECT_EQ(Screen::requestedHeight, c.requestedWidth * c.height / c.width);
        EXPECT_EQ(q->veryLowDeviceActive, c.veryLow);
        EXPECT_EQ(Quality::GetQualityLevel(), c.storedQuality);
        EXPECT_EQ(Time::targetFrameRate, 60);
    }
}

TEST_F(QualityAdaptation, TheCapHoldsOnAHandheldsOwnScreenNotOnADesktopWindow) {
    struct Case {
        const char* what;
        bool deviceScreen;
        int firstWidth, firstHeight;  // the first run's screen, stored
        int width, height;            // the screen now
        int memory;
        float scale;  // the frame's render scale after QualityChange
    };
    // The expected scale is the requested width over the screen's width in portrait, and at most
    // 1. A request for 1280 on 1440 gives about 0.889 and 1920 on 2048 gives 0.9375, while 1280 on
    // a 1080 screen is no reduction and stays at 1.
    const Case cases[] = {
        {"window: portrait after a 1280x720 first run", false, 1280, 720, 720, 1280, 16000, 1},
        {"window: 1920x1080", false, 1920, 1080, 1920, 1080, 16000, 1},
        {"window: resized after the first run", false, 1280, 720, 2560, 1440, 16000, 1},
        {"phone: 1440 wide, its own shape", true, 1440, 3120, 1440, 3120, 6000, 1280.0f / 1440},
        // wider than 1920 now: asks 1920 wide, held in portrait against the turned screen
        {"phone: the same, turned to landscape", true, 1440, 3120, 3120, 1440, 6000, 1},
        {"phone: 1440 wide, turned, little memory", true, 1440, 3120, 3120, 1440, 2000,
         1280.0f / 1440},
        {"phone: 1080 wide, small memory", true, 1080, 2340, 1080, 2340, 4000, 1},
        {"tablet: 2048 wide, plenty of memory", true, 2048, 2732, 2048, 2732, 8000, 1920.0f / 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world = std::make_unique<World>();
        Screen::deviceScreen = c.deviceScreen;
        Screen::Set(c.width, c.height);
        Screen::SetResolution(800, 600, true);  // an earlier request must not linger either
        Device::systemMemorySize = c.memory;
        Prefs::SetInt("QualityIndex", 1);
        SceneObject* values = Build(R"({"name": "Values", "components": [
            {"type": "AppValueController"}]})");
        ASSERT_TRUE(values);
        // `Instance` is used before any frame has run, so building the object must already have
        // set it. The first-run size has to be in place before `QualityChange`, and in the window
        // rows it must not affect the scale.
        AppValueController::Instance->ScreenWidth = c.firstWidth;
        AppValueController::Instance->ScreenHeight = c.firstHeight;
        AutoQualityDetect* q = Make();
        ASSERT_TRUE(q);
        q->QualityChange();
        EXPECT_NEAR(Screen::renderScale(), c.scale, 1e-3f);
        // On a desktop window the request must end at zero, so `QualityChange` has to clear the
        // 800 by 600 set above and not merely skip its own request.
        EXPECT_EQ(Screen::requestedWidth > 0, c.deviceScreen);
    }
}

TEST_F(QualityAdaptation, LowMemoryReleasesUnusedAssetsTwice) {
    SceneObject* values =
        Build(R"({"name": "Values", "components": [{"type": "AppValueController"}]})");
    ASSERT_TRUE(values);
    AutoQualityDetect* q = Make();
    ASSERT_TRUE(q);
    q->OnLowMemory();
    EXPECT_TRUE(AppValueController::Instance->LowMemoryWarning);
    EXPECT_TRUE(q->veryLowDeviceActive);
    // The routine must be live straight after the call and must have ended by itself 3.1 s later.
    EXPECT_EQ(Live(*world, "AutoQualityDetect.SetUnloadUnusedAssets"), 1);
    Run(3.1f);
    EXPECT_EQ(Live(*world, "AutoQualityDetect.SetUnloadUnusedAssets"), 0);
}

TEST_F(QualityAdaptation, APlatformLowMemoryReportReachesTheHandlerOnce) {
    SceneObject* values =
        Build(R"({"name": "Values", "components": [{"type": "AppValueController"}]})");
    SceneObject* go = Build(R"({"name": "AutoQualityDetect", "components": [
        {"type": "AutoQualityDetect"}, {"type": "QualityFpsSampler"}]})");
    ASSERT_TRUE(values && go);
    // The components get their first frames before the report, and the flag must still be false
    // then, so that its later change can only come from the report.
    Frames(2);
    EXPECT_FALSE(AppValueController::Instance->LowMemoryWarning);
    Application::ReportLowMemory();
    Frames(1);
    EXPECT_TRUE(AppValueController::Instance->LowMemoryWarning);
    EXPECT_EQ(Live(*world, "AutoQualityDetect.SetUnloadUnusedAssets"), 1);
    // If the same report were delivered again in a later frame, a second routine of that name
    // would start and the count would be 2.
    Frames(5);
    EXPECT_EQ(Live(*world, "AutoQualityDetect.SetUnloadUnusedAssets"), 1) << "one report, one call";
    // The report is kept in global state, so it is reset here to keep it from reaching a later
    // test.
    Application::Reset();
}

class StoredProfile : public testing::GameWorld {};

TEST_F(StoredProfile, UnreadableProfileIsKeptAsideAndLoggedShort) {
    // A long line full of terminal escapes must not reach the console whole.
    std::string damaged = "{\"ID\":\"\x1b]0;owned\x07" + std::string(200000, 'A');
    // The text opens a string that it never closes, so it cannot be parsed. Its length is 7 + 10 +
    // 200000 = 200017 bytes, the figure the log entry must give.
    Prefs::SetString("PlayerData", damaged);
    SceneObject* go = Build(R"({"name": "Values", "components": [{"type": "AppValueController",
        "fields": {"playerData": {"ID": "template", "AvatarIndex": "2"}}}]})");
    ASSERT_TRUE(go);
    Frames(1);  // Start: PlayerDataSave(true) reads, fails, keeps aside, writes the template's
    // The copy kept aside must be the whole text, byte for byte; only the log entry is shortened.
    EXPECT_EQ(Prefs::GetString("PlayerData.unreadable"), damaged);
    auto* values = go->GetComponent<AppValueController>();
    EXPECT_EQ(values->playerData.ID, "template");
    EXPECT_NE(Prefs::GetString("PlayerData").find("\"ID\":\"template\""), std::string::npos);
    bool found = false;
    // Other entries are skipped, so `found` is needed: without it the test would pass when no
    // entry about the profile was written at all.
    for (const auto& e : log.entries()) {
        if (e.text.find("is not a player profile") == std::string::npos) continue;
        found = true;
        EXPECT_LT(e.text.size(), 400u);
        EXPECT_EQ(e.text.find('\x1b'), std::string::npos);
        EXPECT_NE(e.text.find(Str(damaged.size(), " bytes")), std::string::npos) << e.text;
        // The escape and bell characters must appear as the visible text \x1b and \x07, so the
        // entry still shows what was there without acting on the terminal.
        EXPECT_NE(e.text.find("\\x1b]0;owned\\x07"), std::string::npos) << e.text;
    }
    EXPECT_TRUE(found);
}

TEST_F(StoredProfile, EachDamagedProfileIsKeptAsideWithoutLosingAnEarlierOne) {
    // Each round has a new world but the same store, so the start runs again on the next damaged
    // text. The first goes to the plain key and the second to ".2"; the third equals the second
    // and must not create ".3".
    for (const char* damaged : {"{broken one", "{broken two", "{broken two"}) {
        world = std::make_unique<World>();
        Prefs::SetString("PlayerData", damaged);
        ASSERT_TRUE(Build(R"({"name": "Values", "components": [{"type": "AppValueController"}]})"));
        Frames(1);
    }
    EXPECT_EQ(Prefs::GetString("PlayerData.unreadable"), "{broken one");
    EXPECT_EQ(Prefs::GetString("PlayerData.unreadable.2"), "{broken two");
    EXPECT_FALSE(Prefs::HasKey("PlayerData.unreadable.3")) << "the same text is kept once";
}

TEST(EscapedPrefix, EscapesAndCuts) {
    struct Case {
        std::string in;
        size_t limit;
        std::string out;
    };
    // Quotes and backslashes are escaped too, so a \x1b in the result cannot be mistaken for
    // characters that stood in the input. Bytes outside ASCII are escaped one by one, so a
    // two-byte character gives two escapes. The dots come after the cut, on top of the limit:
    // "abcdef" at 3 gives "abc...".
    const Case cases[] = {
        {"plain", 48, "plain"},  {"a\"b\\c", 48, "a\\x22b\\x5cc"}, {"\x1b[2J", 48, "\\x1b[2J"},
        {"abcdef", 3, "abc..."}, {"\xc3\xbc", 48, "\\xc3\\xbc"},   {"", 48, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapedPrefix(c.in, c.limit), c.out) << c.in;
}

}  // namespace
}  // namespace riderduel
