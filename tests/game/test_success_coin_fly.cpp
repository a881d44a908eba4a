// The level-completed screen's paid coins fly into its balance: the balance shows the amount
// before the payment, counts up as the coins arrive and ends on the stored balance; the coins
// are paid once, by the screen, never by the animation.
#include "engine/prefs/prefs.h"
#include "game/rewards/ui_coin_animation.h"
#include "game/shared/app_value_controller.h"
#include "screens_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

class SuccessCoinFly : public testing::ScreensScene {
protected:
    void SetUp() override {
        ScreensScene::SetUp();
        Boot();
        values = AppValueController::Instance;
        ASSERT_TRUE(values);
    }
    AppValueController* values = nullptr;
};

TEST_F(SuccessCoinFly, BalanceCountsFromBeforeToAfterThePaymentAsTheCoinsLand) {
    struct Case {
        int winCoin;
        bool flies;
    };
    for (const Case c : {Case{150, true}, Case{0, false}}) {
        SCOPED_TRACE(c.winCoin);
        const int start = values->MONEY;
        values->CurrentLevelWinCoin = c.winCoin;
        ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelSuccess));
        ASSERT_TRUE(Until([] { return Shown<UILevelSuccess>() != nullptr; }));
        UILevelSuccess* s = Shown<UILevelSuccess>();
        Frames(1);  // the screen's first run pays
        ASSERT_TRUE(s->CoinAnimation && s->CoinText);
        EXPECT_EQ(values->MONEY, start + c.winCoin);
        EXPECT_EQ(Prefs::GetInt(values->MONEYName), start + c.winCoin);
        EXPECT_EQ(s->CoinText->text, Str(c.flies ? start : start + c.winCoin));
        EXPECT_EQ(s->CoinAnimation->runsStarted(), c.flies ? 1 : 0);

        Run(1.2f);  // scattered, on their way; the count has begun
        if (c.flies) {
            const int shown = std::stoi(s->CoinText->text);
            EXPECT_GT(shown, start);
            EXPECT_LT(shown, start + c.winCoin);
            int coins = 0;
            for (Transform* t : Child(s, "CoinFly")->transform()->children())
                coins += t->sceneObject()->activated();
            EXPECT_EQ(coins, s->CoinAnimation->SpawnCoinCount);
        }
        Run(1.5f);
        EXPECT_EQ(s->CoinText->text, Str(start + c.winCoin));
        EXPECT_EQ(s->CoinAnimation->runsCompleted(), c.flies ? 1 : 0);
        EXPECT_EQ(values->MONEY, start + c.winCoin) << "the animation credits nothing";
        ui().UICreatePrefabs(static_cast<int>(UIPrefabNames::MainMenu));
        ASSERT_TRUE(Until([this] { return Shown<UIMainMenu>() && !ui().UIAnimationActive; }));
    }
}

}  // namespace
}  // namespace riderduel
