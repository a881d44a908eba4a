// The social SDK's start-up: initialisation completes on a later frame and reports the
// activation (logged and sent to analytics), a second manager reports again, a failed start logs
// the error text, and the SDK's overlay stops the game's clock and sets it back to 1.
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/social_sdk.h"
#include "engine/ui/button.h"
#include "game/services/facebook_manager.h"
#include "game_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

class Social : public testing::GameWorld {
protected:
    void SetUp() override {
        SocialSdk::Get().Reset();
        Analytics::Get().Reset();
        testing::GameWorld::SetUp();
        // Keys are fed after the input phase has begun the frame, as the platform does.
        world->AddHook(
            Phase::Input, "test keys",
            [this] {
                if (pressF9) InputFeed::KeyDown("f9");
                if (releaseF9) InputFeed::KeyUp("f9");
                pressF9 = releaseF9 = false;
            },
            100);
    }
    void TearDown() override {
        testing::GameWorld::TearDown();
        SocialSdk::Get().Reset();
        Analytics::Get().Reset();
    }
    void Make() {
        Build(R"({"name": "FacebookManager", "components": [{"type": "FacebookManager"}]})");
    }
    int ActivationEvents() const {
        int n = 0;
        for (const AnalyticsEvent& e : Analytics::Get().recent())
            n += e.kind == "social" && e.action == "ActivateApp";
        return n;
    }
    void TapF9() {
        pressF9 = true;
        Frames(1);
        releaseF9 = true;
        Frames(1);
    }
    bool pressF9 = false, releaseF9 = false;
};

TEST_F(Social, StartUpCompletesOnALaterFrameAndReportsTheActivation) {
    Make();
    EXPECT_FALSE(SocialSdk::Get().IsInitialized()) << "never in the frame that asked";
    EXPECT_EQ(SocialSdk::Get().activations(), 0);
    Frames(3);
    EXPECT_TRUE(SocialSdk::Get().IsInitialized());
    EXPECT_EQ(SocialSdk::Get().activations(), 1);
    EXPECT_EQ(ActivationEvents(), 1) << "counted in the analytics";
    EXPECT_TRUE(log.Contains("application activation reported"));

    Make();  // the start-up chain run again: the second manager goes, but reports once more
    Frames(1);
    EXPECT_EQ(world->FindObjectsOfType<FacebookManager>().size(), 1u);
    EXPECT_EQ(SocialSdk::Get().activations(), 2);
    EXPECT_EQ(ActivationEvents(), 2);
}

TEST_F(Social, AFailedStartLogsTheErrorTextAndTheGameGoesOn) {
    SocialSdk::Get().failInit = true;
    Make();
    Frames(3);
    EXPECT_FALSE(SocialSdk::Get().IsInitialized());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "FACEBOOK DOES'T FacebookActiveted"));
    EXPECT_EQ(SocialSdk::Get().activations(), 0);
}

TEST_F(Social, TheOverlayStopsTheClockAndShowingTheGameGivesBackTheScaleInForce) {
    Make();
    Frames(3);
    for (float inForce : {0.5f, 1.0f, 0.25f}) {  // slow motion of a duel, normal time, slower
        SCOPED_TRACE(inForce);
        Time::timeScale = inForce;
        TapF9();
        EXPECT_TRUE(SocialSdk::Get().overlayOpen());
        EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
        double frozen = Time::time;
        Frames(30);
        EXPECT_DOUBLE_EQ(Time::time, frozen) << "game time stands still under the overlay";
        SceneObject* close =
            world->Find("SocialOverlay")->transform()->Find("Panel/Close")->sceneObject();
        close->GetComponent<Button>()->onClick.Invoke();
        Frames(1);
        EXPECT_FALSE(SocialSdk::Get().overlayOpen());
        EXPECT_FLOAT_EQ(Time::timeScale, inForce);
        TapF9();
        EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
        TapF9();
        EXPECT_FLOAT_EQ(Time::timeScale, inForce);
    }
    Time::timeScale = 1;
}

TEST_F(Social, ARepeatedHideReportStillGivesBackTheScaleBeforeTheFirst) {
    Make();
    Frames(3);
    FacebookManager* m = FacebookManager::Instance;
    ASSERT_TRUE(m);
    Time::timeScale = 0.5f;
    m->OnHideGame(false);
    m->OnHideGame(false);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
    m->OnHideGame(true);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    m->OnHideGame(true);  // shown while already shown: the scale in force stays
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    Time::timeScale = 1;
}

}  // namespace
}  // namespace riderduel
