// The level-completed and level-failed screens in the game scene: payouts through the economy,
// the 3 s no-thanks and 10 s countdown in game time, the rewarded videos, the chest screen at
// three keys, and the continuation that must leave exactly one pair of riders for the next duel.
#include "engine/prefs/prefs.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/ui/notice.h"
#include "screens_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

class ResultScreens : public testing::ScreensScene {
protected:
    void SetUp() override {
        ScreensScene::SetUp();
        Boot();
        // Read after Boot(), and checked, since the tests and helpers below use the pointer
        // without a test of their own.
        values = AppValueController::Instance;
        ASSERT_TRUE(values);
        // Balances are compared relative to this value, so the tests do not depend on the amount a
        // fresh game starts with.
        start = values->MONEY;
    }
    // The coins and keys must be set before the screen opens, because its first run pays them out
    // and fills the texts. After the one frame the balance already contains the win.
    UILevelSuccess* Success(int winCoin, int keys = 0) {
        values->CurrentLevelWinCoin = winCoin;
        values->CurrentLevelKeyCount = keys;
        UILevelSuccess* s = Open<UILevelSuccess>(UIPrefabNames::UILevelSuccess);
        Frames(1);  // the screen's first run
        return s;
    }
    // Leaves CurrentLevelKeyCount as it was, unlike Success, which sets it to 0 by default.
    UILevelFailed* Failed(int winCoin) {
        values->CurrentLevelWinCoin = winCoin;
        UILevelFailed* s = Open<UILevelFailed>(UIPrefabNames::UILevelFail);
        Frames(1);
        return s;
    }
    // A missing text gives a readable mismatch in the test's output instead of a crash.
    std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    int Stored() { return Prefs::GetInt(values->MONEYName); }
    // Asks for the state in the tree, so an object under a hidden parent counts as not visible,
    // and so does an empty reference.
    bool Visible(const Ref<SceneObject>& go) { return go && go->activeInTree(); }

    AppValueController* values = nullptr;
    int start = 0;
};

TEST_F(ResultScreens, PayoutsGoThroughTheEconomyAndAreStored) {
    struct Case {
        bool win;
        int winCoin;
        int paid;
    };
    // A win pays the full amount, a loss half of it rounded down: 25 gives 12 and 7 gives 3. The
    // zero case makes sure that a win without coins changes nothing.
    for (Case c : {Case{true, 25, 25}, Case{false, 25, 12}, Case{true, 0, 0}, Case{false, 7, 3}}) {
        // Taken anew in each round because the balance carries over; after the four cases it has
        // grown by 25 + 12 + 0 + 3 = 40.
        const int before = values->MONEY;
        if (c.win) {
            UILevelSuccess* s = Success(c.winCoin);
            ASSERT_TRUE(s);
            EXPECT_EQ(TextOf(s->CoinCountText), Str("+", c.winCoin));
            EXPECT_EQ(TextOf(s->RewardedCoinText), Str("+", c.winCoin));
        } else {
            UILevelFailed* s = Failed(c.winCoin);
            ASSERT_TRUE(s);
            EXPECT_EQ(TextOf(s->CoinText), Str(before + c.paid)) << "the balance shown, paid";
        }
        EXPECT_EQ(values->MONEY, before + c.paid)
            << (c.win ? "win" : "loss") << " of " << c.winCoin;
        EXPECT_EQ(Stored(), values->MONEY);
        Run(0.5f);
    }
}

TEST_F(ResultScreens, DoubledRewardPaysTheWinCoinOnceMoreAndOpensTheMenu) {
    UILevelSuccess* s = Success(25);
    ASSERT_TRUE(s);
    EXPECT_EQ(values->MONEY, start + 25);
    Tap(s->Get2XButton->sceneObject());
    EXPECT_EQ(AdsManager::Instance->whichRewardSelect, "Get2x");
    // The tap merely notes the chosen reward and opens the video. The second 25 coins arrive once
    // the video has been watched to its end, which makes 50 over the start.
    EXPECT_EQ(values->MONEY, start + 25) << "paid before the video was watched";
    ASSERT_TRUE(RewardedVideo::Get().isShowing());
    RewardedVideo::Get().WatchToEnd();
    Frames(1);
    EXPECT_EQ(values->MONEY, start + 50);
    EXPECT_EQ(Stored(), start + 50);
    ASSERT_TRUE(Until([] { return Shown<UIMainMenu>() != nullptr; }));
    Run(0.5f);
    EXPECT_EQ(TextOf(Shown<UIMainMenu>()->CoinText), Str(start + 50));
}

TEST_F(ResultScreens, ClosedOrMissingVideoGrantsNothingAndKeepsTheScreen) {
    UILevelSuccess* s = Success(25);
    ASSERT_TRUE(s);
    const int before = values->MONEY;
    // Run after both failures: the money is the same, no screen change is under way and the
    // level-completed screen is still open, so the player can go on from it.
    auto unchanged = [&](const char* what) {
        Run(0.5f);
        EXPECT_EQ(values->MONEY, before) << what;
        EXPECT_FALSE(ui().UIAnimationActive) << what;
        EXPECT_TRUE(Shown<UILevelSuccess>()) << what;
    };
    Tap(s->Get2XButton->sceneObject());
    ASSERT_TRUE(RewardedVideo::Get().isShowing());
    RewardedVideo::Get().SetFill(AdFill::Never);  // the reload after this view finds none
    RewardedVideo::Get().Close();
    unchanged("a video closed early");
    Tap(s->Get2XButton->sceneObject());
    EXPECT_FALSE(RewardedVideo::Get().isShowing());
    unchanged("no video to show");
}

TEST_F(ResultScreens, NoThanksShowsAfterThreeSecondsOfGameTime) {
    UILevelSuccess* s = Success(25);
    ASSERT_TRUE(s);
    // The button is tested on both sides of the limit: hidden after 2.9 s, shown after 3.05 s.
    Run(2.9f);
    EXPECT_FALSE(Visible(s->NoThanksButtonGameobject));
    Run(0.15f);
    EXPECT_TRUE(Visible(s->NoThanksButtonGameobject));

    UILevelFailed* f = Failed(25);
    ASSERT_TRUE(f);
    Time::timeScale = 0.5f;  // waits stretch: 3 s of game time are 6 s here
    // Run counts unscaled time: at half speed 5.9 s are 2.95 s of game time, still under the
    // limit, and 0.2 s more bring it to 3.05 s.
    Run(5.9f);
    EXPECT_FALSE(Visible(f->NoThanksButtonGameobject));
    Run(0.2f);
    EXPECT_TRUE(Visible(f->NoThanksButtonGameobject));
    // The scale is global state; left at 0.5 it would stretch the waits of whatever test runs next
    // in the same process.
    Time::timeScale = 1;
}

TEST_F(ResultScreens, CountdownShowsWholeSecondsAndContinuesAtZero) {
    UILevelFailed* f = Failed(25);
    ASSERT_TRUE(f);
    EXPECT_EQ(TextOf(f->HeartCounterText), "10");
    Run(3.0f);
    EXPECT_EQ(TextOf(f->HeartCounterText), "7");
    // The heart empties with the counter: 7 of 10 seconds left is a fill of 0.7.
    EXPECT_NEAR(f->HeartFull->fillAmount, 0.7f, 0.02f);
    // Brings the total to 9.8 s, just before the end; the next 0.3 s cross the 10 s mark.
    Run(6.8f);
    EXPECT_TRUE(f->RewardedButton->sceneObject()->activated());
    EXPECT_FALSE(ui().UIAnimationActive) << "continued before the countdown ran out";
    Run(0.3f);
    // The order of the two conditions matters: the screen may already be destroyed, and f may be
    // followed only if it is still shown.
    ASSERT_TRUE(Shown<UILevelFailed>() == nullptr ||
                !f->RewardedButton->sceneObject()->activated());
    EXPECT_TRUE(ui().UIAnimationActive || Shown<UIMainMenu>());
    ASSERT_TRUE(Until([] { return Shown<UIMainMenu>() != nullptr; }));
}

TEST_F(ResultScreens, DoubleContinuationLeavesOnePairOfRiders) {
    struct Case {
        const char* name;
        bool viaVideo;
    };
    for (Case c : {Case{"no thanks, then the countdown's end", false},
                   Case{"a finished skip-level video, then the countdown's end", true}}) {
        UILevelFailed* f = Failed(25);
        ASSERT_TRUE(f) << c.name;
        // At 9.9 s the countdown has 0.1 s left, so its end falls close to the tap or the finished
        // video and both could ask for the next duel.
        Run(9.9f);
        if (c.viaVideo)
            WatchVideo(f->RewardedButton->sceneObject());
        else
            Tap(f->NoThanksButtonGameobject.get());
        ASSERT_TRUE(Until([] { return Shown<UIMainMenu>() != nullptr; })) << c.name;
        // Runs well past the moment the countdown would have ended, so a second continuation would
        // have built its riders by now and show up in the count.
        Run(1.0f);
        EXPECT_EQ(Riders(), 2) << c.name;
        ASSERT_TRUE(GameManager::Instance);
        EXPECT_TRUE(GameManager::Instance->myCharacter) << c.name;
        EXPECT_TRUE(GameManager::Instance->AICharacter) << c.name;
    }
}

TEST_F(ResultScreens, SkipLevelVideoAdvancesOneLevel) {
    const int level = LevelController::Instance->LevelCurrentIndex;
    UILevelFailed* f = Failed(25);
    ASSERT_TRUE(f);
    WatchVideo(f->RewardedButton->sceneObject());
    // Checked before waiting for the menu: the level has already advanced when the video's reward
    // is granted.
    EXPECT_EQ(LevelController::Instance->LevelCurrentIndex, level + 1);
    ASSERT_TRUE(Until([] { return Shown<UIMainMenu>() != nullptr; }));
}

TEST_F(ResultScreens, NoThanksAfterAWinOpensTheChestScreenFromThreeKeys) {
    struct Case {
        int keys;
        const char* screen;
    };
    // Two keys lie just below the threshold, three exactly on it, and five show that more than
    // three also lead to the chests.
    for (Case c : {Case{2, "UIMainMenu"}, Case{3, "UIChestReward"}, Case{5, "UIChestReward"}}) {
        UILevelSuccess* s = Success(25, c.keys);
        ASSERT_TRUE(s);
        EXPECT_EQ(TextOf(s->ChestKeyCountText), Str("+", c.keys));
        // Past the 3 s wait, since the button cannot be tapped before it is shown.
        Run(3.1f);
        Tap(s->NoThanksButtonGameobject.get());
        ASSERT_TRUE(Until([] { return Shown<UILevelSuccess>() == nullptr; })) << c.keys;
        Run(0.5f);
        SceneObject* now = ui().CurrentScreen();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->name, c.screen) << c.keys << " keys";
    }
}

TEST_F(ResultScreens, ContinuationBuildsTheNextDuelsRidersAfterTheScreenIsGone) {
    UILevelSuccess* s = Success(25);
    ASSERT_TRUE(s);
    // Held as a Ref because it turns empty when the rider is destroyed; a raw pointer could not
    // tell that the old rider is gone.
    Ref<SceneObject> oldRider = GameManager::Instance->myCharacter;
    Run(3.1f);
    Tap(s->NoThanksButtonGameobject.get());
    ASSERT_TRUE(Until([] { return Shown<UIMainMenu>() != nullptr; }));
    Run(0.5f);
    EXPECT_FALSE(oldRider);
    EXPECT_TRUE(GameManager::Instance->myCharacter);
    EXPECT_TRUE(GameManager::Instance->AICharacter);
    EXPECT_EQ(Riders(), 2);
}

TEST_F(ResultScreens, OpenPopupIsRemovedAtOnceWhenAResultScreenStarts) {
    ASSERT_TRUE(OpenSettings());
    // Counted after the settings popup has opened, so its own opening click is not included in the
    // two expected below.
    const int clicks = ui().clickSounds;
    ASSERT_TRUE(Success(25));
    Frames(1);
    EXPECT_FALSE(world->FindObjectOfType<UIPopupSettings>());
    EXPECT_GE(ui().clickSounds, clicks + 2) << "the screen change and the popup removal click";
}

TEST_F(ResultScreens, CaptionsComeFromTheInterfaceTexts) {
    UILevelSuccess* s = Success(25);
    ASSERT_TRUE(s);
    EXPECT_EQ(TextOf(s->LevelCompletedText), "LEVEL COMPLETED");
    EXPECT_EQ(TextOf(s->ClaimRewardsText), "CLAIM X2");
    EXPECT_EQ(TextOf(s->NoThanksText), "NO THANKS");
    UILevelFailed* f = Failed(25);
    ASSERT_TRUE(f);
    EXPECT_EQ(TextOf(f->LevelFailedText), "LEVEL FAILED");
    EXPECT_EQ(TextOf(f->ClaimRewardsText), "SKIP LEVEL");
}

TEST_F(ResultScreens, SkipLevelWithTimeLeftOpensTheMenuOnceOnTheNextLevel) {
    const int level = LevelController::Instance->LevelCurrentIndex;
    UILevelFailed* f = Failed(25);
    ASSERT_TRUE(f);
    Run(7.0f);  // 3 s of countdown left
    EXPECT_EQ(TextOf(f->HeartCounterText), "3");
    // Drops the earlier entries, so the count of menu openings at the end starts from the tap.
    log.Clear();
    Tap(f->RewardedButton->sceneObject());
    ASSERT_TRUE(RewardedVideo::Get().isShowing());
    // 4.5 s is chosen between two limits: more than the 3 s left on the countdown, less than the 5
    // s of the video. A countdown that kept running would have left the screen by now.
    Run(4.5f);  // longer than the countdown had left; the video lasts 5 s
    ASSERT_TRUE(RewardedVideo::Get().isShowing());
    EXPECT_EQ(Shown<UILevelFailed>(), f) << "the countdown continued under the video";
    EXPECT_FALSE(ui().UIAnimationActive);
    EXPECT_EQ(TextOf(f->HeartCounterText), "3");
    EXPECT_NEAR(f->HeartFull->fillAmount, 0.3f, 0.02f);
    RewardedVideo::Get().WatchToEnd();
    ASSERT_TRUE(Until([] { return Shown<UIMainMenu>() != nullptr; }));
    // Longer than the 3 s still on the counter, so a countdown that resumed after the video would
    // have opened a second menu and be counted.
    Run(4.0f);
    int menus = 0;
    // Searching from position 0 makes rfind a test for the prefix; the comparison adds 1 for a
    // matching entry and 0 for another.
    for (const auto& e : log.entries()) menus += e.text.rfind("main menu: ", 0) == 0;
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(LevelController::Instance->LevelCurrentIndex, level + 1);
    // The index counts from zero and the label from one: starting at index 0, the skip leads to
    // index 1 and the text is LEVEL 2.
    EXPECT_EQ(TextOf(Shown<UIMainMenu>()->LevelText), Str("LEVEL ", level + 2));
    EXPECT_EQ(Riders(), 2);
}

TEST_F(ResultScreens, NoThanksWaitsWhileAVideoPlays) {
    struct Case {
        bool win;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.win ? "level completed" : "level failed");
        UILevelSuccess* s = c.win ? Success(25) : nullptr;
        UILevelFailed* f = c.win ? nullptr : Failed(25);
        ASSERT_TRUE(s || f);
        SceneObject* video = s ? s->Get2XButton->sceneObject() : f->RewardedButton->sceneObject();
        // A reference into the screen's own field, so it must not be read once the tap on it has
        // closed the screen.
        const Ref<SceneObject>& noThanks =
            s ? s->NoThanksButtonGameobject : f->NoThanksButtonGameobject;
        Run(1.0f);
        Tap(video);
        ASSERT_TRUE(RewardedVideo::Get().isShowing());
        Run(3.0f);
        EXPECT_FALSE(Visible(noThanks)) << "2 s of the wait were still due when the video began";
        RewardedVideo::Get().Close();
        // The 1 s before the video counts, the 3 s under it do not: 1 + 1.8 = 2.8 s keeps the
        // button hidden, and 0.4 s more makes 3.2 s and shows it.
        Run(1.8f);
        EXPECT_FALSE(Visible(noThanks));
        Run(0.4f);
        EXPECT_TRUE(Visible(noThanks));
        Tap(noThanks.get());
        ASSERT_TRUE(Until([] { return Shown<UIMainMenu>() != nullptr; }));
        Run(0.5f);
    }
}

TEST_F(ResultScreens, NoVideoToShowSaysSoAndTheButtonStaysForALaterTry) {
    struct Case {
        bool win;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.win ? "claim x2" : "skip level");
        RewardedVideo::Get().SetFill(AdFill::Always);
        UILevelSuccess* s = c.win ? Success(25) : nullptr;
        UILevelFailed* f = c.win ? nullptr : Failed(25);
        ASSERT_TRUE(s || f);
        // The two screen types are unrelated pointers to the conditional operator, so one side is
        // cast to the shared base and the other then converts by itself.
        Component* screen = s ? static_cast<Component*>(s) : f;
        SceneObject* video = s ? s->Get2XButton->sceneObject() : f->RewardedButton->sceneObject();
        // One video watched and closed; the reload after it finds none.
        Tap(video);
        ASSERT_TRUE(RewardedVideo::Get().isShowing());
        RewardedVideo::Get().SetFill(AdFill::Never);
        RewardedVideo::Get().Close();
        Run(0.5f);
        EXPECT_FALSE(ShownNotice(*screen->sceneObject()));
        const int before = values->MONEY;
        // The second attempt shows that the first notice neither blocks the button nor prevents a
        // new notice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            Tap(video);
            EXPECT_FALSE(RewardedVideo::Get().isShowing());
            UINotice* notice = ShownNotice(*screen->sceneObject());
            ASSERT_TRUE(notice);
            ASSERT_TRUE(notice->text());
            EXPECT_EQ(notice->text()->text, "No video right now");
            EXPECT_TRUE(video->activeInTree());
            EXPECT_TRUE(video->GetComponent<Button>()->IsInteractable());
            Run(UINotice::kSeconds + 0.1f);
            EXPECT_FALSE(ShownNotice(*screen->sceneObject())) << "the notice goes by itself";
        }
        EXPECT_EQ(values->MONEY, before);
        if (f) {
            // 0.5 + 2 x (2.1 s and two taps' frames) have passed: the countdown went on.
            EXPECT_EQ(TextOf(f->HeartCounterText), "5");
        }
        EXPECT_TRUE(Shown<UILevelSuccess>() || Shown<UILevelFailed>());
        RewardedVideo::Get().SetFill(AdFill::Always);
        // On the failed screen about 4.7 s have passed by now, so after these 3 s roughly 2 s of
        // countdown remain and the button is still there to tap.
        Run(3.0f);  // a video loads again
        Tap(video);
        EXPECT_TRUE(RewardedVideo::Get().isShowing()) << "the button still works";
        RewardedVideo::Get().Close();
        Run(0.5f);
        // Opens the menu directly so that the next round starts from a settled screen; the wait
        // also covers the transition, not just the menu's appearance.
        ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::MainMenu));
        ASSERT_TRUE(Until([this] { return Shown<UIMainMenu>() && !ui().UIAnimationActive; }));
    }
}

}  // namespace
}  // namespace riderduel
