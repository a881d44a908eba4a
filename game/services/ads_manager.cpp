/*
 * Runs rewarded videos from request to payout. Start configures the video service and registers
 * this object as its listener; ShowAdReward records the reward id and starts the video;
 * OnAdsDidFinish reads that id to decide what to grant and then clears it. The id is the only link
 * between request and callback, so it must stay set until the reports have been sent. One instance
 * is kept across scenes through the static Instance pointer.
 */
#include "game/services/ads_manager.h"

#include "game/services/game_analytics_manager.h"
#include "game/services/sound_hooks.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/match_links.h"
#include "game/shared/screen_requests.h"

namespace riderduel {

using namespace rd;

void AdsManager::OnWake() {
    // A second manager, for example from a reloaded scene, removes itself and leaves the first in
    // place.
    if (Instance && Instance != this) {
        rd::Destroy(sceneObject());
        return;
    }
    Instance = this;
    KeepAcrossScenes(sceneObject());
}

void AdsManager::Start() {
    // A duplicate may still get here before it is gone; without this check it would register as a
    // second listener.
    if (Instance != this) return;
    gameID = gameIDAndroid;
    RewardedVideo& service = RewardedVideo::Get();
    RewardedVideoDesc desc = service.desc();
    desc.placements = {Rewarded_Android};
    desc.pictures = VideoPictures;
    desc.videoSeconds = VideoSeconds;
    service.Configure(desc);
    service.AddListener(this);
    service.Initialize(gameID, testMode);
}

void AdsManager::OnDestroy() {
    RewardedVideo::Get().RemoveListener(this);
    // Only the current instance clears the pointer, so destroying a duplicate does not unset the
    // surviving manager.
    if (Instance == this) Instance = nullptr;
}

void AdsManager::ReportFailedShow(const char* reason) {
    if (GameAnalyticsManager* a = GameAnalyticsManager::Instance)
        a->AnalyticADSTracker(true, GAAdAction::FailedShow, GAAdType::RewardedVideo,
                              whichRewardSelect, 0, reason);
}

bool AdsManager::ShowAdReward(const std::string& rewardedName) {
    // Recorded before the readiness check because ReportFailedShow sends this id.
    whichRewardSelect = rewardedName;
    RewardedVideo& service = RewardedVideo::Get();
    if (!service.IsReady(Rewarded_Android)) {
        ReportFailedShow("not-ready");
        return false;
    }
    service.Show(Rewarded_Android);
    if (GameAnalyticsManager* a = GameAnalyticsManager::Instance) a->GameAnalyticStartTimer();
    return true;
}

void AdsManager::ContinueToMenu() {
    // Through the match flow's own continuation: if the failed screen's countdown continues
    // too, the later set-up replaces the earlier one and one pair of riders stands.
    match_links::SetupNextDuel();
    ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::MainMenu));
}

void AdsManager::OnAdsDidFinish(const std::string&, rd::ShowResult showResult) {
    // Without a recorded attempt nothing is granted. As the id is cleared at the end, a repeated
    // callback for the same video pays nothing.
    if (whichRewardSelect.empty()) return;
    if (showResult != rd::ShowResult::Finished) {
        ReportFailedShow(showResult == rd::ShowResult::Skipped ? "skipped" : "failed");
    } else {
        // Matches by substring, so an id such as "Get2x_Level" also counts. The doubling reward is
        // tested first and wins if an id contains both names.
        if (whichRewardSelect.find(reward2X) != std::string::npos) {
            if (AppValueController* values = AppValueController::Instance) {
                values->GameMoneyEconomy(values->CurrentLevelWinCoin);
                Log::Info(Str("AdsManager: ", whichRewardSelect, " granted, ", values->MONEYName,
                              " ", values->MONEY));
            }
            PlaySoundEffect(SoundID::Coins);
            ContinueToMenu();
        } else if (whichRewardSelect.find(rewardNextLevel) != std::string::npos) {
            // The returned counter is used only for the log; the menu follows even when there is
            // none.
            if (std::optional<int> counter = match_links::NextLevel())
                Log::Info(
                    Str("AdsManager: ", whichRewardSelect, " granted, level counter ", *counter));
            ContinueToMenu();
        }
        GameAnalyticsManager* a = GameAnalyticsManager::Instance;
        // Without an analytics manager the time stays 0 and no report is sent, but the reward has
        // already been granted above.
        long long elapsed = a ? a->GameAnalyticStopTimer() : 0;
        if (a)
            a->AnalyticADSTracker(true, GAAdAction::Show, GAAdType::RewardedVideo,
                                  whichRewardSelect, elapsed);
    }
    whichRewardSelect.clear();
}

}  // namespace riderduel
