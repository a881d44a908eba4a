/*
 * Shows the level's winnings from `AppValueController` and pays them out. The labels are refilled
 * on every enable, while the payment sits in `Start`, so enabling the screen again does not pay
 * twice. Control then leaves by a button: the rewarded video goes to `AdsManager`, and no-thanks
 * starts the next duel's set-up before it asks `ScreenRequests` for the following screen.
 */
#include "game/ui/ui_level_success.h"

#include "game/app/app_value_controller.h"
#include "game/services/ads_manager.h"
#include "game/ui/captions.h"
#include "game/ui/next_duel.h"
#include "game/ui/screen_requests.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_text.h"

namespace riderduel {

using namespace rd;

void UILevelSuccess::OnEnable() {
    UIUpdate();
}

void UILevelSuccess::UIUpdate() {
    const AppValueController* values = AppValueController::Instance;
    // Without a controller the labels still get text, reading "+0".
    const int keys = values ? values->CurrentLevelKeyCount : 0;
    const int coins = values ? values->CurrentLevelWinCoin : 0;
    const int collect = values ? values->CollectCount : 0;
    SetText(ChestKeyCountText, Str("+", keys));
    SetText(CoinCountText, Str("+", coins));
    SetText(RewardedCoinText, Str("+", coins));
    SetText(CollectCoinText, Str("+", collect));
    SetLanguage();
}

void UILevelSuccess::SetLanguage() {
    SetText(LevelCompletedText, Caption("LevelCompletedText"));
    SetText(ClaimRewardsText, Caption("ClaimRewardsText"));
    SetText(NoThanksText, Caption("NoThanksText"));
}

void UILevelSuccess::Start() {
    // Stays hidden until `WaitForNoThanks`, started below, shows it again.
    if (GameObject* b = NoThanksButtonGameobject.get()) b->SetActive(false);
    if (UIManager* ui = UIManager::Instance) ui->UIPopupDestroyPrefabTransform();
    StartRoutine(WaitForNoThanks(), "UILevelSuccess.WaitForNoThanks");
    if (AppValueController* values = AppValueController::Instance)
        values->GameMoneyEconomy(values->CurrentLevelWinCoin);
}

Routine UILevelSuccess::WaitForNoThanks() {
    co_await Wait(kNoThanksDelay);
    if (GameObject* b = NoThanksButtonGameobject.get()) b->SetActive(true);
}

void UILevelSuccess::UIChange(int index) {
    ScreenRequests::Current().UICreatePrefabs(index);
}

void UILevelSuccess::SetRewardButton() {
    if (AdsManager* ads = AdsManager::Instance)
        ads->ShowAdReward(ads->reward2X);
    else
        Log::Warning("no AdsManager: the doubled reward cannot be offered");
}

void UILevelSuccess::SetNoThanksButton() {
    StartNextDuelSetup();
    const AppValueController* values = AppValueController::Instance;
    // With 3 keys the chest screen opens, with 2 the main menu; a missing controller counts as no
    // chest.
    const bool chest = values && values->CurrentLevelKeyCount >= kChestKeys;
    UIChange(static_cast<int>(chest ? UIPrefabNames::UIChestReward : UIPrefabNames::MainMenu));
}

}  // namespace riderduel
