#pragma once
// The level-completed screen: pays the level's win coins when it first runs, offers the doubled
// reward through a rewarded video, and 3 s later (game time) shows the no-thanks button, which
// sets up the next duel and opens the main menu, or the chest screen with 3 or more chest keys.
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/rewards/ui_coin_animation.h"

namespace riderduel {

class UILevelSuccess : public rd::Component {
public:
    rd::Ref<rd::Text> LevelCompletedText;
    rd::Ref<rd::Text> ClaimRewardsText;
    rd::Ref<rd::Text> NoThanksText;
    rd::Ref<rd::Text> ChestKeyCountText;
    rd::Ref<rd::Text> CoinCountText;
    rd::Ref<rd::Text> CollectCoinText;
    rd::Ref<rd::Text> RewardedCoinText;
    rd::Ref<rd::Button> Get2XButton;
    rd::Ref<rd::SceneObject> NoThanksButtonGameobject;
    rd::Ref<rd::SceneObject> ReplayButton;   // shown when the last duel can be replayed
    rd::Ref<rd::Text> CoinText;              // the balance
    rd::Ref<UICoinAnimation> CoinAnimation;  // flies the paid coins into the balance

    template <class V>
    void fields(V& v) {
        v("LevelCompletedText", LevelCompletedText);
        v("ClaimRewardsText", ClaimRewardsText);
        v("NoThanksText", NoThanksText);
        v("ChestKeyCountText", ChestKeyCountText);
        v("CoinCountText", CoinCountText);
        v("CollectCoinText", CollectCoinText);
        v("RewardedCoinText", RewardedCoinText);
        v("Get2XButton", Get2XButton);
        v("NoThanksButtonGameobject", NoThanksButtonGameobject);
        v("ReplayButton", ReplayButton);
        v("CoinText", CoinText);
        v("CoinAnimation", CoinAnimation);
    }

    void OnEnabled() override;
    void Start() override;

    void UIUpdate();
    void SetLanguage();
    void UIChange(int index);
    void SetRewardButton();
    void SetNoThanksButton();
    rd::Routine WaitForNoThanks();
    // The balance shows `from`, then counts to `to` as the coins fly in (already paid).
    void FlyCoins(int from, int to);

    // Seconds of game time before the no-thanks button shows.
    static constexpr float kNoThanksDelay = 3;
    // Chest keys from which continuing opens the chest screen.
    static constexpr int kChestKeys = 3;
};

}  // namespace riderduel
