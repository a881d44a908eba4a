#include "game/ui/ui_level_failed.h"

#include <cmath>

#include "engine/tween/tween.h"
#include "game/match/game_manager.h"
#include "game/services/ads_manager.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/coin_counter.h"
#include "game/shared/screen_requests.h"
#include "game/ui/captions.h"
#include "game/ui/duel_replay.h"
#include "game/ui/next_duel.h"
#include "game/ui/notice.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_text.h"

namespace riderduel {

using namespace rd;

void UILevelFailed::OnEnabled() {
    UIUpdate();
}

void UILevelFailed::UIUpdate() {
    if (SceneObject* b = NoThanksButtonGameobject.get()) b->SetActivated(false);
    SetLanguage();
    if (GameManager* gm = GameManager::Instance) SetText(OutcomeText, gm->LastOutcomeText());
}

void UILevelFailed::SetLanguage() {
    SetText(LevelFailedText, Caption("LevelFailedText"));
    SetText(ClaimRewardsText, Caption("NextLevel"));
    SetText(NoThanksText, Caption("NoThanksText"));
}

void UILevelFailed::Start() {
    if (UIManager* ui = UIManager::Instance) ui->UIPopupDestroyPrefabTransform();
    StartRoutine(WaitForNoThanks(), "UILevelFailed.WaitForNoThanks");
    if (SceneObject* b = ReplayButton.get()) b->SetActivated(DuelReplay::Available());
    HeardEnum = StartRoutine(HeartTimer(), "UILevelFailed.HeartTimer");
    if (AppValueController* values = AppValueController::Instance)
        values->GameMoneyEconomy(values->CurrentLevelWinCoin / 2);
    ShowBalance(CoinText);
}

Routine UILevelFailed::WaitForNoThanks() {
    return ShowAfterResultDelay(NoThanksButtonGameobject, kNoThanksDelay);
}

Routine UILevelFailed::HeartTimer() {
    remaining_ = kCountdown;
    if (Image* heart = HeartFull.get()) {
        Ref<Image> h(heart);
        heartTween_ = world()
                          .System<Tween>()
                          .Float([h] { return h ? h->fillAmount : 0.0f; },
                                 [h](float v) {
                                     if (Image* img = h.get()) img->fillAmount = v;
                                 },
                                 0, kCountdown)
                          .SetEase(Ease::Linear)
                          .SetTarget(heart);
    }
    bool heartByFrame = false;
    while (remaining_ > 0) {
        if (ResultScreenHeld()) {
            // A replay or a video covers the screen: the countdown stands, and the heart follows
            // it from here on instead of its tween, which cannot be held.
            heartTween_.Kill();
            heartByFrame = true;
        } else {
            remaining_ -= Time::delta;
        }
        if (Image* heart = heartByFrame ? HeartFull.get() : nullptr)
            heart->fillAmount = std::fmax(remaining_, 0.0f) / kCountdown;
        // Whole seconds, never below 0 ("-0" would show for the last fraction of a frame).
        SetText(HeartCounterText, Str(std::lround(std::fmax(remaining_, 0.0f))));
        co_await NextFrame();
    }
    remaining_ = 0;
    SetText(HeartCounterText, "0");
    if (Button* b = RewardedButton.get()) b->sceneObject()->SetActivated(false);
    // This routine is ending: the continuation must not try to stop it.
    HeardEnum = {};
    SetNoThanksButton();
}

void UILevelFailed::StopCountdown() {
    if (HeardEnum.running()) StopRoutine(HeardEnum);
    heartTween_.Kill();
}

void UILevelFailed::UIChange(int index) {
    ScreenRequests::Current().UICreatePrefabs(index);
}

void UILevelFailed::SetRewardButton() {
    // A finished video continues the game from the advertising side. The countdown stands while
    // the video plays; should it still run out before this screen is gone, the match flow's
    // set-up replaces the first one and the screen request is dropped, so one pair of riders is
    // built and one menu opens.
    AdsManager* ads = AdsManager::Instance;
    if (!ads) {
        Log::Warning("no AdsManager: skipping the level cannot be offered");
        return;
    }
    // Nothing to watch now: the player is told, and the button stays for a later try.
    if (!ads->ShowAdReward(ads->rewardNextLevel)) ShowNotice(*sceneObject(), kNoVideoNotice);
}

void UILevelFailed::SetNoThanksButton() {
    StopCountdown();
    StartNextDuelSetup();
    UIChange(static_cast<int>(UIPrefabNames::MainMenu));
}

}  // namespace riderduel
