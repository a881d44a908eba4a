#pragma once
// Coins thrown out of a reward element, scattered around it, then flown to a coin counter while
// the counter counts from `firstCount` to `finalCount`. The mode flags choose the range: `shop`
// (the coins plus the unlock price), `succses` (the level's coins, doubled), `chest` (the coins
// plus those won on the chest screen, credited when the last coin arrives). With no flag set the
// caller's range stays. `RayBlockImage` blocks every other control for the whole run. Each coin
// is hidden and removed as it lands: none stays over what it flew to.
//
// Positions are UI world units (screen pixels, y up). Speeds are approach rates per second of
// game time; durations are seconds of game time.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace riderduel {

class UICoinAnimation : public rd::Component {
public:
    rd::Ref<rd::SceneObject> CoinPrefab;
    rd::Ref<rd::Transform> CoinsParent;
    int SpawnCoinCount = 10;
    rd::Ref<rd::UiRect> RewardButtonRectTransform;
    rd::Ref<rd::UiRect> FinalTransform;
    float CircleOffset = 100;
    float FirstLerpSpeed = 5;
    float FinalLerpSpeed = 5;
    float TimerCount = 2;
    int FinalTimerCount = 2;
    rd::Ref<rd::SceneObject> RayBlockImage;
    bool succses = false;
    bool shop = false;
    bool chest = false;
    std::string WhichPlus;
    std::vector<rd::Vec2> RandomPositions;
    rd::Ref<rd::Text> CoinCountText;
    int firstCount = 0;
    int finalCount = 0;

    template <class V>
    void fields(V& v) {
        v("CoinPrefab", CoinPrefab);
        v("CoinsParent", CoinsParent);
        v("SpawnCoinCount", SpawnCoinCount);
        v("RewardButtonRectTransform", RewardButtonRectTransform);
        v("FinalTransform", FinalTransform);
        v("CircleOffset", CircleOffset);
        v("FirstLerpSpeed", FirstLerpSpeed);
        v("FinalLerpSpeed", FinalLerpSpeed);
        v("TimerCount", TimerCount);
        v("FinalTimerCount", FinalTimerCount);
        v("RayBlockImage", RayBlockImage);
        v("succses", succses);
        v("shop", shop);
        v("chest", chest);
        v("WhichPlus", WhichPlus);
        v("CoinCountText", CoinCountText);
    }

    // Sets the run up from the mode flags and starts it; returns at once.
    void SetRewardButton();
    void OnCoinAnimationComplete();
    rd::Routine SpawnCoins();
    rd::Routine CoinAnimation(rd::Ref<rd::SceneObject> coinPrefab, int index);

    // Runs started and completed (a run completes when its last coin's routine ends).
    int runsStarted() const { return runsStarted_; }
    int runsCompleted() const { return runsCompleted_; }

    // Seconds between creating one coin and setting it moving.
    static constexpr float kSpawnInterval = 0.03f;

private:
    // `shown` held against what the counter shows now (chest mode; see the source).
    int Overlapped(int shown) const;
    int runsStarted_ = 0;
    int runsCompleted_ = 0;
};

}  // namespace riderduel
