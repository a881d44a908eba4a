// The coin fly-in: the counter's range per mode, the prefix while counting, the credit in chest
// mode only, the single-coin and no-coin runs, a frame longer than the approach time, and no
// coin left behind once it has landed.
#include "game/rewards/ui_coin_animation.h"
#include "rewards_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// A screen with a reward button at the bottom, a counter in a top bar and a coin template.
constexpr const char* kFixture = R"({"name": "Screen", "components": [
  {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
  {"type": "Canvas"}], "children": [
  {"name": "Bar", "components": [{"type": "UiRect", "fields": {"anchorMin": [0.5, 1],
     "anchorMax": [0.5, 1], "anchoredPosition": [0, -60], "sizeDelta": [400, 120]}}],
   "children": [{"name": "Counter", "components": [
     {"type": "UiRect", "fields": {"anchoredPosition": [120, 0], "sizeDelta": [160, 60]}},
     {"type": "Text", "fields": {"text": "0"}}], "children": [{"name": "Icon", "components": [
       {"type": "UiRect", "fields": {"anchoredPosition": [-50, 0], "sizeDelta": [40, 40]}}]}]}]},
  {"name": "Reward", "components": [{"type": "UiRect", "fields": {"anchorMin": [0.5, 0],
     "anchorMax": [0.5, 0], "anchoredPosition": [0, 200], "sizeDelta": [200, 80]}},
     {"type": "UICoinAnimation", "fields": {"CoinPrefab": "Coin", "CoinsParent": "Coins",
       "SpawnCoinCount": 5, "RewardButtonRectTransform": "Reward", "FinalTransform": "Bar/Counter",
       "CircleOffset": 80, "FirstLerpSpeed": 4, "FinalLerpSpeed": 4, "RayBlockImage": "Block",
       "CoinCountText": "Bar/Counter"}}]},
  {"name": "Coin", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]},
  {"name": "Coins", "components": [{"type": "UiRect", "fields": {"anchorMin": [0, 0],
     "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]},
  {"name": "Block", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]}
]})";

class CoinFly : public testing::RewardsScene {
protected:
    UICoinAnimation* Make() {
        SceneObject* screen = Build(kFixture);
        Frames(1);
        return screen ? screen->transform()
                            ->Find("Reward")
                            ->sceneObject()
                            ->GetComponent<UICoinAnimation>()
                      : nullptr;
    }
    Text* Counter(UICoinAnimation* a) { return a->CoinCountText.get(); }
    void LandsOnTarget(UICoinAnimation* a);
};

TEST_F(CoinFly, EachModeCountsItsRangeAndOnlyTheChestModeCredits) {
    struct Case {
        const char* mode;
        int money, price, levelCoin, rewarded;
        const char* firstShown;
        const char* finalShown;
        int moneyAfter;
    };
    const Case cases[] = {
        {"succses", 800, 0, 50, 0, "+50", "100", 800},
        {"chest", 500, 0, 0, 70, "500", "570", 570},
        {"shop", 500, 200, 0, 0, "+500", "700", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetMoney(c.money);
        values->StabilSpendCoin = c.price;
        values->CurrentLevelWinCoin = c.levelCoin;
        values->RewardedCoin = c.rewarded;
        UICoinAnimation* a = Make();
        ASSERT_TRUE(a);
        a->succses = std::string(c.mode) == "succses";
        a->chest = std::string(c.mode) == "chest";
        a->shop = std::string(c.mode) == "shop";
        a->SetRewardButton();
        EXPECT_TRUE(a->RayBlockImage->activated());
        // Every counter text while the coins fly, in order.
        std::vector<std::string> shown;
        Counter(a)->text.clear();
        while (a->runsCompleted() == 0 && shown.size() < 1000) {
            Frames(1);
            if (!Counter(a)->text.empty() && (shown.empty() || shown.back() != Counter(a)->text))
                shown.push_back(Counter(a)->text);
        }
        ASSERT_GE(shown.size(), 3u);
        // Counting starts at the first value (one frame of the 2/3 s ramp in) with the prefix,
        // stays within the range, and reaches the end value before the last coin lands; coins
        // that land earlier write the end value without the prefix in between.
        std::string prefix = c.firstShown[0] == '+' ? "+" : "";
        int first = std::stoi(std::string(c.firstShown).substr(prefix.size()));
        int final = std::stoi(c.finalShown);
        bool reached = false;
        for (const std::string& text : shown) {
            if (text ==
                c.finalShown) {  // an earlier coin has landed (or, unprefixed, counting ended)
                reached = true;
                continue;
            }
            ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
            int value = std::stoi(text.substr(prefix.size()));
            EXPECT_GE(value, first);
            EXPECT_LE(value, final);
            reached = reached || value == final;
        }
        EXPECT_LE(std::stoi(shown.front().substr(prefix.size())), first + (final - first) / 20 + 1);
        EXPECT_TRUE(reached);
        EXPECT_EQ(Counter(a)->text, c.finalShown);
        EXPECT_EQ(values->MONEY, c.moneyAfter);
        EXPECT_EQ(Prefs::GetInt("MONEY"), c.moneyAfter);
        EXPECT_EQ(values->RewardedCoin, 0);
        EXPECT_FALSE(a->RayBlockImage->activated());
        Close(a->transform()->root()->sceneObject());
    }
}

TEST_F(CoinFly, CoinsScatterAroundTheButtonThenLandOnTheCounter) {
    // The counter itself, and the coin icon inside it (one level deeper, off the counter's
    // centre): coins land on whichever the screen names.
    for (const char* target : {"Bar/Counter", "Bar/Counter/Icon"}) {
        SCOPED_TRACE(target);
        UICoinAnimation* a = Make();
        ASSERT_TRUE(a);
        a->FinalTransform = Ref<UiRect>(
            a->transform()->root()->Find(target)->sceneObject()->GetComponent<UiRect>());
        ASSERT_TRUE(a->FinalTransform.get());
        LandsOnTarget(a);
        Close(a->transform()->root()->sceneObject());
    }
}

void CoinFly::LandsOnTarget(UICoinAnimation* a) {
    a->SetRewardButton();
    Run(1.9f);
    Transform* coins = a->CoinsParent.get();
    ASSERT_EQ(coins->childCount(), 5);
    Vec3 button = a->RewardButtonRectTransform->transform()->position();
    for (int i = 0; i < 5; ++i) {
        Vec3 p = coins->GetChild(i)->position();
        EXPECT_LE(Vec2::Distance({p.x, p.y}, {button.x, button.y}), 80.5f) << i;
    }
    Run(2.0f);  // every coin nearly through its 2 s flight to the counter
    ASSERT_EQ(coins->childCount(), 5);
    Vec3 counter = a->FinalTransform->transform()->position();
    for (int i = 0; i < 5; ++i) {
        Vec3 p = coins->GetChild(i)->position();
        EXPECT_NEAR(p.x, counter.x, 3) << i;
        EXPECT_NEAR(p.y, counter.y, 3) << i;
    }
    FramesUntil([a] { return a->runsCompleted() == 1; }, 10);
    Frames(1);
    EXPECT_EQ(coins->childCount(), 0) << "a landed coin would stay over the counter's digits";
}

TEST_F(CoinFly, OneCoinMovesAtOnceAndNoCoinCompletesWithoutLeavingTheOverlayUp) {
    for (int count : {1, 0}) {
        SCOPED_TRACE(count);
        values->RewardedCoin = 40;
        SetMoney(100);
        UICoinAnimation* a = Make();
        a->chest = true;
        a->SpawnCoinCount = count;
        a->SetRewardButton();
        EXPECT_EQ(a->CoinsParent->childCount(), count);
        FramesUntil([a] { return a->runsCompleted() == 1; }, 10);
        EXPECT_EQ(values->MONEY, 140);
        EXPECT_FALSE(a->RayBlockImage->activated());
        Close(a->transform()->root()->sceneObject());
    }
}

TEST_F(CoinFly, AFrameLongerThanTheApproachTimePutsTheCoinOnItsTarget) {
    UICoinAnimation* a = Make();
    a->SpawnCoinCount = 1;
    a->SetRewardButton();
    // Without the clamp the factor would be 2, and the coin would overshoot to twice the distance
    // from its start.
    Frames(1, 0.5f);  // 0.5 s x 4 per second: k clamped to 1
    Vec3 p = a->CoinsParent->GetChild(0)->position();
    Vec3 button = a->RewardButtonRectTransform->transform()->position();
    // The stored position is an offset from the button, so the coin's target is the sum of the
    // two.
    Vec2 offset = a->RandomPositions.at(0);
    EXPECT_NEAR(p.x, button.x + offset.x, 1e-3);
    EXPECT_NEAR(p.y, button.y + offset.y, 1e-3);
    EXPECT_EQ(p.z, 0);
}

}  // namespace
}  // namespace riderduel
