#pragma once
// The level-failed screen: pays half the level's win coins (integer division) when it first runs,
// offers skipping the level through a rewarded video, shows the no-thanks button after 3 s and
// runs a 10 s countdown with a draining heart (both game time). When the countdown runs out the
// skip button goes and the screen continues as if no-thanks had been pressed.
//
// The screen continues at most once: the first continuation (no-thanks, the countdown, or a
// finished video) ends the countdown, so a second set-up never starts from here.
#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace riderduel {

class UILevelFailed : public rd::Component {
public:
    rd::Ref<rd::Text> LevelFailedText;
    rd::Ref<rd::Text> ClaimRewardsText;
    rd::Ref<rd::Text> NoThanksText;
    rd::Ref<rd::Text> HeartCounterText;
    rd::Ref<rd::Button> RewardedButton;
    rd::Ref<rd::Image> HeartFull;  // fill amount 1 -> 0 over the countdown
    rd::Ref<rd::SceneObject> NoThanksButtonGameobject;
    rd::Ref<rd::SceneObject> ReplayButton;  // shown when the last duel can be replayed
    rd::Ref<rd::Text> OutcomeText;  // how the duel ended ("Their lance reached you first", ...)
    rd::Ref<rd::Text> CoinText;     // the balance, the half payout included
    rd::RoutineHandle HeardEnum;    // the countdown routine

    template <class V>
    void fields(V& v) {
        v("LevelFailedText", LevelFailedText);
        v("ClaimRewardsText", ClaimRewardsText);
        v("NoThanksText", NoThanksText);
        v("HeartCounterText", HeartCounterText);
        v("RewardedButton", RewardedButton);
        v("HeartFull", HeartFull);
        v("NoThanksButtonGameobject", NoThanksButtonGameobject);
        v("ReplayButton", ReplayButton);
        v("OutcomeText", OutcomeText);
        v("CoinText", CoinText);
    }

    void OnEnabled() override;
    void Start() override;

    void UIUpdate();
    void SetLanguage();
    void UIChange(int index);
    void SetRewardButton();
    void SetNoThanksButton();
    rd::Routine WaitForNoThanks();
    rd::Routine HeartTimer();

    // Seconds of game time.
    static constexpr float kNoThanksDelay = 3;
    static constexpr float kCountdown = 10;
    // The countdown's remaining seconds (0 once it ran out).
    float remaining() const { return remaining_; }

private:
    void StopCountdown();
    float remaining_ = kCountdown;
    rd::TweenHandle heartTween_;
};

}  // namespace riderduel
