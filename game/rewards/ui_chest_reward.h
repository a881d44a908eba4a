#pragma once
// The chest reward screen: a grid of closed chests and three keys. Each opening costs a key,
// grows a reward panel with a coin amount (a third of the level's coins plus a bonus from -31 to
// 30) and flies coins to the counter, which credits them when they arrive. Chests open by a tap
// or at random ("open random"); the back button returns to the main menu and hands the keys not
// used back to `CurrentLevelKeyCount`.
//
// Once no key is left every closed chest is locked: its button stops taking taps and shows its
// disabled colour, the random opening's button too, and `NoKeyText` says so. Openings overlap:
// a chest can be tapped while the coins of the one before still fly. A chest opened by a tap is
// no longer drawn by the random opening. Coins won and not yet flown in when the screen goes away
// are credited then, so leaving early or quitting loses none.
//
// A chest cell (child i of `ItemContentParent` is chest i) carries a Button and a
// UICoinAnimation in chest mode; its first child holds child 0, the closed chest, and child 1,
// the reward panel (hidden until opened), whose child 2 is the reward text.
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace riderduel {

class UIChestReward : public rd::Component {
public:
    static inline UIChestReward* Instance = nullptr;

    rd::Ref<rd::Text> CoinCountText;
    rd::Ref<rd::Transform> ItemContentParent;
    rd::Sprite KeyOnSprite;
    rd::Sprite KeyOffSprite;
    rd::Ref<rd::SceneObject> BlockImage;
    int KeyCount = 3;
    rd::Vec3 EndScale{0, 0, 0};
    float ScaleDuration = 0.25f;  // seconds of game time, each of the two tweens of an opening
    int KeyCountFor = 3;
    std::vector<rd::Ref<rd::Image>> KeyObject;
    std::vector<int> Rewards{0, 0, 0};
    int RandomRewards = 0;
    int RandomRewardsPlus = 0;
    std::vector<int> UserCount;
    rd::Ref<rd::Text> NoKeyText;

    template <class V>
    void fields(V& v) {
        v("CoinCountText", CoinCountText);
        v("ItemContentParent", ItemContentParent);
        v("KeyOnSprite", KeyOnSprite);
        v("KeyOffSprite", KeyOffSprite);
        v("BlockImage", BlockImage);
        v("KeyCount", KeyCount);
        v("EndScale", EndScale);
        v("ScaleDuration", ScaleDuration);
        v("KeyCountFor", KeyCountFor);
        v("KeyObject", KeyObject);
        v("Rewards", Rewards);
        v("NoKeyText", NoKeyText);
    }

    void OnWake() override;
    void OnEnabled() override;
    void Start() override;
    void OnDestroy() override;

    void OpenBox(int index);
    void SetUnlockRandomButton();
    void SetBackButton();
    void UIUpdate();
    void KeyImageUpdate();
    void UIChange(int index);
    void SetADSRewardCoinButton() {}
    void SetLanguage() {}
    rd::Routine ScaleImage(int index);
    rd::Routine RandomUnlock();

    // Chests opened on this screen, in order.
    const std::vector<int>& opened() const { return opened_; }

    static constexpr int kBonusMin = -31;
    static constexpr int kBonusMaxExclusive = 31;
    static constexpr float kRandomOpenInterval = 0.1f;  // seconds between random openings
    static constexpr const char* kNoKeyMessage = "No keys left";

    static void RegisterButtonHandlers();

private:
    int cellCount() const;
    void LockClosedChests();
    std::vector<int> opened_;
};

}  // namespace riderduel
