// The chest screen from its shipped layout: rewards from the level's coins, an opening paid with
// a key and credited when its coins arrive, the locked state once no key is left, the random
// opening, the keys handed back by the back button, and coins won but not yet flown in.
#include <algorithm>
#include <set>

#include "engine/prefs/prefs.h"
#include "game/rewards/ui_chest_reward.h"
#include "game/rewards/ui_coin_animation.h"
#include "game/shared/screen_requests.h"
#include "rewards_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Plays the chest screen through its buttons and frames and follows the coins from a closed chest
// to the balance. OpenChest sets the level's coins, three keys and the money before it opens the
// screen, which works out its rewards from them. Opening a chest uses a key and adds the shown
// reward to RewardedCoin at once; the saved balance follows when the coins land or the screen goes
// away. Tap goes through a button, while a direct OpenBox skips it and meets the screen's own
// checks.
class Chest : public testing::RewardsScene {
protected:
    UIChestReward* OpenChest(int winCoin = 300, int money = 500) {
        values->CurrentLevelWinCoin = winCoin;
        values->CurrentLevelKeyCount = 3;
        SetMoney(money);
        UIChestReward* screen = Open<UIChestReward>("UIPrefabs/UIChestReward");
        Frames(1);
        return screen;
    }
    SceneObject* Cell(UIChestReward* screen, int i) {
        return screen->ItemContentParent->GetChild(i)->sceneObject();
    }
    Text* RewardText(UIChestReward* screen, int i) {
        return Cell(screen, i)
            ->transform()
            ->Find("Content/RewardPanel/RewardText")
            ->sceneObject()
            ->GetComponent<Text>();
    }
    // The shown reward of an opened chest.
    int Shown(UIChestReward* screen, int i) {
        // Drops the leading plus sign; what is left may have a minus of its own, so "+-21" reads
        // as -21.
        return std::stoi(RewardText(screen, i)->text.substr(1));
    }
};

TEST_F(Chest, EveryChestPaysAThirdOfTheLevelsCoinsPlusABonusCreditedWhenItsCoinsArrive) {
    UIChestReward* screen = OpenChest(300, 500);
    ASSERT_TRUE(screen);
    // 300 / 3 = 100 for each chest. The bonus is added at the opening and lies between -31 and 30,
    // hence the 69 to 130 below.
    for (int reward : screen->Rewards) EXPECT_EQ(reward, 100);
    EXPECT_EQ(screen->CoinCountText->text, "500");
    Tap(Cell(screen, 4));
    EXPECT_EQ(screen->KeyCountFor, 2);
    int shown = Shown(screen, 4);
    EXPECT_GE(shown, 69);
    EXPECT_LE(shown, 130);
    // The win waits in RewardedCoin while the coins fly, so the balance must not have changed yet.
    EXPECT_EQ(values->RewardedCoin, shown);
    EXPECT_EQ(values->MONEY, 500);
    EXPECT_FALSE(Cell(screen, 4)->GetComponent<Button>()->interactable);
    UICoinAnimation* coins = Cell(screen, 4)->GetComponent<UICoinAnimation>();
    FramesUntil([coins] { return coins->runsCompleted() == 1; }, 10);
    EXPECT_EQ(values->MONEY, 500 + shown);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 500 + shown);
    EXPECT_EQ(values->RewardedCoin, 0);
    EXPECT_EQ(screen->CoinCountText->text, Str(500 + shown));
    // The reward panel has grown in; the closed chest has shrunk away.
    EXPECT_TRUE(
        Cell(screen, 4)->transform()->Find("Content/RewardPanel")->sceneObject()->activated());
}

TEST_F(Chest, ASmallLevelCanShowANegativeRewardAfterThePlusSign) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // Fixed seeds make the draws repeatable, and forty of them are enough for both signs to
        // turn up. The base here is 30 / 3 = 10, so the range is 10 - 31 = -21 to 10 + 30 = 40.
        Random::InitState(seed);
        UIChestReward* screen = OpenChest(30, 500);
        screen->OpenBox(0);
        int reward = std::stoi(RewardText(screen, 0)->text.substr(1));
        EXPECT_GE(reward, -21);
        EXPECT_LE(reward, 40);
        EXPECT_EQ(RewardText(screen, 0)->text[0], '+');
        seen.insert(reward < 0 ? -1 : 1);
        Close(screen->sceneObject());
    }
    // The set can hold only -1 and 1, with a reward of zero counted as 1, so two entries mean that
    // both a negative and a non-negative reward occurred.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Chest, OnceTheKeysAreSpentTheClosedChestsAreLockedAndTapsAreRefused) {
    UIChestReward* screen = OpenChest();
    for (int i : {0, 1, 2}) Tap(Cell(screen, i));
    EXPECT_EQ(screen->KeyCountFor, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(screen->KeyObject[k]->sprite.name, screen->KeyOffSprite.name);
    EXPECT_TRUE(screen->NoKeyText->sceneObject()->activated());
    EXPECT_EQ(screen->NoKeyText->text, UIChestReward::kNoKeyMessage);
    for (int i = 3; i < 9; ++i) EXPECT_FALSE(Cell(screen, i)->GetComponent<Button>()->interactable);
    // Taken just before the two refused openings, so an equal value afterwards means that neither
    // paid anything.
    int credited = values->RewardedCoin;
    Tap(Cell(screen, 5));
    screen->OpenBox(6);  // also when called straight
    EXPECT_EQ(screen->KeyCountFor, 0);
    EXPECT_EQ(screen->opened().size(), 3u);
    EXPECT_EQ(values->RewardedCoin, credited);
    EXPECT_FALSE(
        Cell(screen, 5)->transform()->Find("Content/RewardPanel")->sceneObject()->activated());
}

TEST_F(Chest, TheBackButtonHandsTheUnusedKeysBack) {
    struct Case {
        int openings;
        int keysAfter;
    };
    // Each round starts with three keys, so the count handed back is three less the openings.
    for (Case c : {Case{0, 3}, Case{1, 2}, Case{3, 0}}) {
        SCOPED_TRACE(c.openings);
        // Clears the request of the round before, so the one checked below can only come from this
        // round.
        ScreenRequests::Set(nullptr);
        UIChestReward* screen = OpenChest();
        for (int i = 0; i < c.openings; ++i) screen->OpenBox(i);
        Tap(Find(screen, "TopBar/BackButton"));
        EXPECT_EQ(values->CurrentLevelKeyCount, c.keysAfter);
        EXPECT_EQ(ScreenRequests::Current().screens, std::vector<int>{1});
        Close(screen->sceneObject());
    }
}

TEST_F(Chest, TheRandomOpeningOpensThreeDifferentChestsATenthApartNeverTheLastListed) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        UIChestReward* screen = OpenChest();
        std::vector<double> at;
        Tap(Find(screen, "RandomButton"));
        // The first chest may already open during the tap, so its time is taken here and the loop
        // records the others.
        size_t seen = screen->opened().size();
        if (seen) at.push_back(Time::time);
        for (int f = 0; f < 60 && screen->opened().size() < 3; ++f) {
            Frames(1);
            if (screen->opened().size() != seen) {
                seen = screen->opened().size();
                at.push_back(Time::time);
            }
        }
        std::vector<int> opened = screen->opened();
        ASSERT_EQ(opened.size(), 3u);
        EXPECT_EQ(std::set<int>(opened.begin(), opened.end()).size(), 3u);
        // Nine chests have the indices 0 to 8, and the draw leaves out the last one.
        EXPECT_EQ(std::count(opened.begin(), opened.end(), 8), 0);
        ASSERT_EQ(at.size(), 3u);
        // Openings fall on whole frames, so a gap can be off by up to one frame of 1/60 s.
        EXPECT_NEAR(at[1] - at[0], 0.1, 1.0 / 60 + 1e-6);
        EXPECT_NEAR(at[2] - at[1], 0.1, 1.0 / 60 + 1e-6);
        // The block outlasts the third opening for a moment and has to be gone 0.3 s later.
        EXPECT_TRUE(screen->BlockImage->activated());
        Run(0.3f);
        EXPECT_FALSE(screen->BlockImage->activated());
        Close(screen->sceneObject());
    }
}

TEST_F(Chest, AChestOpenedByATapIsNotDrawnAgainByTheRandomOpening) {
    UIChestReward* screen = OpenChest();
    Tap(Cell(screen, 3));
    Tap(Find(screen, "RandomButton"));
    // The tap left two keys, so the random run opens two more; half a second covers their gap of a
    // tenth.
    Run(0.5f);
    std::vector<int> opened = screen->opened();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(std::set<int>(opened.begin(), opened.end()).size(), 3u);
    EXPECT_EQ(screen->KeyCountFor, 0);
}

TEST_F(Chest, CoinsWonButNotYetFlownInAreCreditedWhenTheScreenGoesAway) {
    UIChestReward* screen = OpenChest(300, 500);
    screen->OpenBox(0);
    int won = values->RewardedCoin;
    ASSERT_GT(won, 0);
    Frames(2);
    Destroy(screen->sceneObject());
    // The destruction takes effect in this frame, and the waiting coins go into the saved balance.
    Frames(1);
    EXPECT_EQ(values->RewardedCoin, 0);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 500 + won);
}

TEST_F(Chest, AChestCanBeTappedWhileTheCoinsOfTheOneBeforeStillFly) {
    UIChestReward* screen = OpenChest(300, 500);
    ASSERT_TRUE(screen);
    UICoinAnimation* first = Cell(screen, 0)->GetComponent<UICoinAnimation>();
    Tap(Cell(screen, 0));
    // Each tap lands at another moment of the earlier flights: panel growing, coins
    // scattering, coins on their way to the balance.
    for (int i : {1, 2}) {
        Run(i == 1 ? 0.7f : 0.35f);
        ASSERT_GT(first->runsStarted(), first->runsCompleted()) << "coins of chest 0 in the air";
        Tap(Cell(screen, i));
        EXPECT_EQ(screen->opened().size(), static_cast<size_t>(i + 1)) << "tap on chest " << i;
    }
    EXPECT_EQ(screen->KeyCountFor, 0);
    // Read before any flight has landed, so it is the sum of all three rewards.
    const int won = values->RewardedCoin;
    // The balance only counts up while the three flights overlap.
    std::vector<int> shown;
    // Asks for exactly one run each, so a chest that flew its coins twice would not count as
    // landed and the loop below would run into its cap.
    auto allLanded = [&] {
        for (int i : {0, 1, 2})
            if (Cell(screen, i)->GetComponent<UICoinAnimation>()->runsCompleted() != 1)
                return false;
        return true;
    };
    for (int f = 0; f < 600 && !allLanded(); ++f) {
        Frames(1);
        shown.push_back(std::stoi(screen->CoinCountText->text));
    }
    ASSERT_TRUE(allLanded());
    // With 300 coins no reward is below 69, so a landing may only raise the number.
    for (size_t f = 1; f < shown.size(); ++f)
        ASSERT_GE(shown[f], shown[f - 1]) << "the balance went back at frame " << f;
    EXPECT_EQ(values->RewardedCoin, 0);
    EXPECT_EQ(values->MONEY, 500 + won) << "every opening credited once";
    EXPECT_EQ(screen->CoinCountText->text, Str(500 + won));
}

TEST_F(Chest, TheRandomOpeningShowsDisabledOnceNoKeyIsLeft) {
    UIChestReward* screen = OpenChest();
    Button* random = Find(screen, "RandomButton")->GetComponent<Button>();
    ASSERT_TRUE(random);
    for (int i : {0, 1, 2}) {
        EXPECT_TRUE(random->interactable) << i << " chests opened";
        Tap(Cell(screen, i));
    }
    EXPECT_FALSE(random->interactable);
    EXPECT_FALSE(random->IsInteractable());
    Tap(Find(screen, "RandomButton"));
    // Gives a tap that was wrongly accepted the time to open chests.
    Run(0.5f);
    EXPECT_EQ(screen->opened().size(), 3u);
}

TEST_F(Chest, EveryFlownCoinIsGoneOnceItHasLanded) {
    UIChestReward* screen = OpenChest();
    Tap(Find(screen, "RandomButton"));
    Run(1.5f);
    SceneObject* layer = Find(screen, "Coins");
    ASSERT_TRUE(layer);
    EXPECT_GT(layer->transform()->childCount(), 0) << "the coins are on their way";
    for (int i : screen->opened()) {
        UICoinAnimation* coins = Cell(screen, i)->GetComponent<UICoinAnimation>();
        FramesUntil([coins] { return coins->runsCompleted() == 1; }, 10);
    }
    Frames(2);
    int left = 0;
    // Adds 1 for each coin still active; landed coins may stay in the layer as inactive children.
    for (Transform* coin : layer->transform()->children()) left += coin->sceneObject()->activated();
    EXPECT_EQ(left, 0) << "no coin parked behind the balance";
}

}  // namespace
}  // namespace riderduel
