// Rewarded videos through the local service: a finished "Get2x" pays once more and continues to
// the menu with a new duel, a skipped "GetNextLevel" leaves the level, a callback with nothing
// recorded is ignored, an unfilled video is a failed show, and the viewing time skips a pause.
#include "engine/core/application.h"
#include "engine/prefs/prefs.h"
#include "engine/services/analytics.h"
#include "engine/services/rewarded_video.h"
#include "engine/services/rewarded_video_overlay.h"
#include "engine/ui/button.h"
#include "game/services/ads_manager.h"
#include "match_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Puts an AdsManager on top of the match scene with a 5 second video. The video service and the
// analytics log are process-wide and outlive the world, so they are reset on both sides of each
// test.
class Ads : public testing::MatchScene {
protected:
    void SetUp() override {
        // Both resets come before the base builds its managers, so nothing from an earlier test is
        // seen during their start-up.
        RewardedVideo::Get().Reset();
        Analytics::Get().Reset();
        testing::MatchScene::SetUp();
        // The base SetUp has to run first, as it builds the AppValueController read here.
        values = AppValueController::Instance;
        ads = Build(R"({"name": "AdsManager", "components": [{"type": "AdsManager",
                        "fields": {"gameIDAndroid": "1234567", "VideoSeconds": 5}}]})")
                  ->GetComponent<AdsManager>();
        Run(1);  // the service has started and filled its placement
    }
    void TearDown() override {
        // Clears the pause flag even when a test stops at a failed assertion between pausing and
        // resuming.
        Application::Reset();
        testing::MatchScene::TearDown();
        RewardedVideo::Get().Reset();
        Analytics::Get().Reset();
    }
    // The ad events sent so far.
    std::vector<AnalyticsEvent> AdEvents() const {
        // Returns copies in the order of the recent log, leaving out events of other kinds.
        std::vector<AnalyticsEvent> out;
        for (const AnalyticsEvent& e : Analytics::Get().recent())
            if (e.kind == "ad") out.push_back(e);
        return out;
    }
    // Null while no video is on screen, which is how the tests tell that one has ended.
    SceneObject* Overlay() const { return world->Find("RewardedVideoOverlay"); }
    // `balance` is the total with the win already included: Pay(40, 140) means 100 coins before
    // the duel and 40 won.
    void Pay(int winCoin, int balance) {
        values->CurrentLevelWinCoin = winCoin;
        Prefs::SetInt(values->MONEYName, balance);  // the balance's one owner
    }
    AppValueController* values = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(Ads, AFinishedDoubleRewardPaysAgainSetsUpTheNextDuelAndOpensTheMenu) {
    Pay(40, 140);               // the level-completed screen has already paid the 40 once
    gm->LevelEndActive = true;  // left over from the finished duel
    // Without a filled placement the call below would end as a failed show and the test would not
    // reach the reward.
    ASSERT_TRUE(RewardedVideo::Get().IsReady("Rewarded_Android"));
    ads->ShowAdReward("Get2x");
    ASSERT_TRUE(Overlay()) << "the video covers the game";
    EXPECT_EQ(values->MONEY.value(), 140) << "nothing before the end";
    // The video lasts 5 s; the extra 0.2 s leaves frames for the finish report and what follows
    // it.
    Run(5.2f);
    EXPECT_FALSE(Overlay());
    // 140 plus the win of 40 paid a second time. The next check reads the store directly, so both
    // views of the balance must agree.
    EXPECT_EQ(values->MONEY.value(), 180);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 180);
    EXPECT_FALSE(gm->LevelEndActive) << "the set-up of the next duel has run";
    ASSERT_FALSE(screens().screens.empty());
    EXPECT_EQ(screens().screens.back(), static_cast<int>(UIPrefabNames::MainMenu));
    auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "Show");
    EXPECT_EQ(events[0].subject, "Get2x");
    // The 40 ms allowance covers a little over two frames of 16.7 ms, since the end can only be
    // noticed on a frame.
    EXPECT_NEAR(static_cast<double>(events[0].durationMs), 5000, 40);
    EXPECT_TRUE(ads->whichRewardSelect.empty());
}

TEST_F(Ads, ASkippedLevelSkipLeavesTheLevelAndReportsAFailedShow) {
    Pay(40, 140);
    int counter = levels().LevelCounterIndex, current = levels().LevelCurrentIndex;
    ads->ShowAdReward("GetNextLevel");
    // Two of the five seconds, so the video is still running when it is closed.
    Run(2);
    SceneObject* close = Overlay() ? Overlay()->transform()->Find("Close")->sceneObject() : nullptr;
    ASSERT_TRUE(close);
    // Invokes the button's handler directly, so no pointer input or layout is needed.
    close->GetComponent<Button>()->onClick.Invoke();  // the player closes the video early
    Run(0.5f);
    EXPECT_FALSE(Overlay());
    EXPECT_EQ(levels().LevelCounterIndex, counter);
    EXPECT_EQ(levels().LevelCurrentIndex, current);
    EXPECT_EQ(values->MONEY.value(), 140);
    EXPECT_TRUE(screens().screens.empty()) << "the screen that asked stays";
    auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "FailedShow");
    EXPECT_EQ(events[0].subject, "GetNextLevel");
    // A failed show reports no viewing time, although about two seconds were watched.
    EXPECT_EQ(events[0].durationMs, 0);
    EXPECT_NE(events[0].detail.find("skipped"), std::string::npos);
    // A skip uses up the recorded attempt just as a finish does; compare the unfilled video, where
    // the id stays.
    EXPECT_TRUE(ads->whichRewardSelect.empty());
}

TEST_F(Ads, AFinishedLevelSkipAdvancesTheLevelOnce) {
    int counter = levels().LevelCounterIndex;
    ads->ShowAdReward("GetNextLevel");
    // Ends the video without stepping a frame, and the counter is checked right after, so the
    // reward has to be given within this call.
    RewardedVideo::Get().WatchToEnd();
    EXPECT_EQ(levels().LevelCounterIndex, counter + 1);
    // The first finish has used up the recorded attempt, so this report has nothing to pay for.
    ads->OnAdsDidFinish("Rewarded_Android", ShowResult::Finished);  // a stray second report
    EXPECT_EQ(levels().LevelCounterIndex, counter + 1);
}

// Calls the callback directly for each result. Even a failure must leave no ad event, because
// there is no reward id to report it under.
TEST_F(Ads, AFinishReportWithNoAttemptRecordedIsIgnored) {
    Pay(40, 140);
    for (ShowResult r : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed})
        ads->OnAdsDidFinish("Rewarded_Android", r);
    EXPECT_EQ(values->MONEY.value(), 140);
    EXPECT_TRUE(AdEvents().empty());
    EXPECT_TRUE(screens().screens.empty());
}

TEST_F(Ads, AnUnfilledVideoIsAFailedShowAndTheRewardIdStaysRecorded) {
    // A run with `--ads-fill never`: the service starts afresh with no videos to give.
    rd::Destroy(ads->sceneObject());
    // Lets the destruction complete before the replacement is built, so the old manager is gone
    // when the new one registers itself.
    Frames(1);
    RewardedVideo::Get().Reset();
    RewardedVideo::Get().SetFill(AdFill::Never);
    AdsManager* fresh = Build(R"({"name": "Ads", "components": [{"type": "AdsManager"}]})")
                            ->GetComponent<AdsManager>();
    // Longer than the one second the fixture allows for a normal fill, so "not-ready" comes from
    // the missing fill and not from asking too early.
    Run(3);
    // Confirms that the new manager has taken over as the instance before it is used.
    ASSERT_EQ(AdsManager::Instance, fresh);
    fresh->ShowAdReward("Get2x");
    EXPECT_FALSE(Overlay());
    auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "FailedShow");
    EXPECT_NE(events[0].detail.find("not-ready"), std::string::npos);
    EXPECT_EQ(fresh->whichRewardSelect, "Get2x");
}

// The video is watched for 1 s, paused for 3 s, then watched for the remaining 4 s; the event must
// report 5000 ms, not 8000.
TEST_F(Ads, TheViewingTimeLeavesOutAnApplicationPause) {
    ads->ShowAdReward("Get2x");
    Run(1);
    // The flag and the broadcast are set together, as the flag gives the state and the broadcast
    // tells components of the change.
    Application::isPaused = true;
    world->BroadcastApplicationPause(true);
    // Frames keep stepping during the pause, so the overlay stays only if the video's own clock
    // stands still.
    Run(3);
    EXPECT_TRUE(Overlay()) << "the video waits while the game is in the background";
    Application::isPaused = false;
    world->BroadcastApplicationPause(false);
    // 4 s of video are left, plus 0.2 s for the finish to be handled.
    Run(4.2f);
    auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "Show");
    EXPECT_NEAR(static_cast<double>(events[0].durationMs), 5000, 40)
        << "the 3 s in the background are not viewing time";
    // The timer is named after the reward id; these checks show that it was paused and resumed,
    // not just that the total came out right.
    const auto& calls = Analytics::Get().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PauseTimer Get2x"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ResumeTimer Get2x"), calls.end());
}

}  // namespace
}  // namespace riderduel
