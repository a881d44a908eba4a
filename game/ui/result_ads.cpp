/*
 * Turns a finished rewarded video into its reward and leads on to the next duel. ShowAdReward
 * records the id and hands nextResult straight to OnFinished, which grants the reward, starts the
 * set-up and requests the main menu.
 */
#include "game/ui/result_ads.h"

#include "engine/core/log.h"
#include "game/app/app_value_controller.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/ui/screen_requests.h"

namespace riderduel {

namespace {
std::unique_ptr<RewardAdsSeam>& Slot() {
    static std::unique_ptr<RewardAdsSeam> slot;
    return slot;
}
}  // namespace

void StartNextDuelSetup() {
    if (GameManager* gm = GameManager::Instance)
        gm->SetupNextDuel();
    else
        rd::Log::Error("no GameManager in the scene: the next duel cannot be set up");
}

void RewardAdsSeam::ShowAdReward(const std::string& rewardedName) {
    requests.push_back(rewardedName);
    rd::Log::WarningOnce("rewarded videos not built yet: the view is reported at once, unseen");
    OnFinished(rewardedName, nextResult);
}

void RewardAdsSeam::OnFinished(const std::string& rewardedName, ShowResult result) {
    if (rewardedName.empty() || result != ShowResult::Finished) return;
    // Ids match by substring and the doubling is tested first, so with the default names
    // "Get2x_GetNextLevel" pays coins and advances no level.
    const bool doubled = rewardedName.find(reward2X) != std::string::npos;
    const bool skip = !doubled && rewardedName.find(rewardNextLevel) != std::string::npos;
    if (!doubled && !skip) return;
    if (doubled) {
        if (AppValueController* values = AppValueController::Instance)
            values->GameMoneyEconomy(values->CurrentLevelWinCoin);
    } else if (LevelController* levels = LevelController::Instance) {
        levels->NextLevel();
    }
    // This follows the reward so that the level has already advanced when the set-up starts.
    StartNextDuelSetup();
    ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::MainMenu));
}

RewardAdsSeam& RewardAdsSeam::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<RewardAdsSeam>();
    return *slot;
}

void RewardAdsSeam::Set(std::unique_ptr<RewardAdsSeam> seam) {
    // The former seam is destroyed here, so a reference kept from an earlier Current() must not be
    // used afterwards.
    Slot() = std::move(seam);
}

}  // namespace riderduel
