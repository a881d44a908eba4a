/*
 * Shows what a won level brought, pays it and leads on to the next duel. Enabling only fills the
 * labels, so doing it again pays nothing; the payment sits in Start, which also begins the wait
 * for the no-thanks button. The player then leaves through a rewarded video or that button.
 */
#include "game/ui/ui_level_success.h"
#include "game/shared/coin_counter.h"

#include "game/services/ads_manager.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/screen_requests.h"
#include "game/ui/captions.h"
#include "game/ui/duel_replay.h"
#include "game/ui/next_duel.h"
#include "game/ui/notice.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_text.h"

namespace riderduel {

using namespace rd;

void UILevelSuccess::OnEnabled() {
    UIUpdate();
}

void UILevelSuccess::UIUpdate() {
    // Without a value controller the counts read "+0" and the balance label keeps its text.
    const AppValueController* values = AppValueController::Instance;
    const int keys = values ? values->CurrentLevelKeyCount : 0;
    const int coins = values ? values->CurrentLevelWinCoin : 0;
    const int collect = values ? values->CollectCount : 0;
    SetText(ChestKeyCountText, Str("+", keys));
    SetText(CoinCountText, Str("+", coins));
    SetText(RewardedCoinText, Str("+", coins));
    SetText(CollectCoinText, Str("+", collect));
    if (values) ShowBalance(CoinText);
    SetLanguage();
}

void UILevelSuccess::SetLanguage() {
    SetText(LevelCompletedText, Caption("LevelCompletedText"));
    SetText(ClaimRewardsText, Caption("ClaimRewardsText"));
    SetText(NoThanksText, Caption("NoThanksText"));
}

void UILevelSuccess::Start() {
    if (SceneObject* b = NoThanksButtonGameobject.get()) b->SetActivated(false);
    if (UIManager* ui = UIManager::Instance) ui->UIPopupDestroyPrefabTransform();
    StartRoutine(WaitForNoThanks(), "UILevelSuccess.WaitForNoThanks");
    if (SceneObject* b = ReplayButton.get()) b->SetActivated(DuelReplay::Available());
    if (AppValueController* values = AppValueController::Instance) {
        // The balance changes here at once; the flight only displays it. With 100 coins and a win
        // of 50, the label counts from 100 to 150.
        const CoinChange paid = values->GameMoneyEconomy(values->CurrentLevelWinCoin);
        FlyCoins(paid.before, paid.after);
    }
}

void UILevelSuccess::FlyCoins(int from, int to) {
    UICoinAnimation* fly = CoinAnimation.get();
    // Also taken when the payment changed nothing, such as a win of 0 coins: the final balance
    // appears without a flight.
    if (!fly || from == to) {
        ShowCoins(CoinText, to);
        return;
    }
    // Put back to the old balance first, so the label does not show the total before the coins
    // arrive.
    ShowCoins(CoinText, from);
    // The layout sets no mode flag: the range is the balance before and after the payment.
    fly->WhichPlus.clear();
    fly->firstCount = from;
    fly->finalCount = to;
    fly->SetRewardButton();
}

Routine UILevelSuccess::WaitForNoThanks() {
    return ShowAfterResultDelay(NoThanksButtonGameobject, kNoThanksDelay);
}

void UILevelSuccess::UIChange(int index) {
    ScreenRequests::Current().UICreatePrefabs(index);
}

void UILevelSuccess::SetRewardButton() {
    AdsManager* ads = AdsManager::Instance;
    if (!ads) {
        Log::Warning("no AdsManager: the doubled reward cannot be offered");
        return;
    }
    // Nothing to watch now: the player is told, and the button stays for a later try.
    if (!ads->ShowAdReward(ads->reward2X)) ShowNotice(*sceneObject(), kNoVideoNotice);
}

void UILevelSuccess::SetNoThanksButton() {
    // The set-up is run by the match flow, so it carries on after the screen change requested
    // below.
    StartNextDuelSetup();
    const AppValueController* values = AppValueController::Instance;
    // Two keys lead to the main menu, three or more to the chest screen; a missing value
    // controller counts as no chest.
    const bool chest = values && values->CurrentLevelKeyCount >= kChestKeys;
    UIChange(static_cast<int>(chest ? UIPrefabNames::UIChestReward : UIPrefabNames::MainMenu));
}

}  // namespace riderduel
