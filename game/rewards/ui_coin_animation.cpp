#include "game/rewards/ui_coin_animation.h"

#include <algorithm>
#include <charconv>

#include "engine/data/template.h"
#include "game/services/sound_hooks.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/coin_counter.h"

namespace riderduel {

using namespace rd;

namespace {
Vec3 Approach(Vec3 p, Vec2 target, float k) {
    return Vec3{p.x + (target.x - p.x) * k, p.y + (target.y - p.y) * k, 0};
}
Vec2 XY(Vec3 v) {
    return Vec2{v.x, v.y};
}
// A whole number written in decimal, nothing else.
bool ParseWhole(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}
}  // namespace

void UICoinAnimation::SetRewardButton() {
    AppValueController* avc = AppValueController::Instance;
    // The modes are tested in turn, so a later one that is set overrides an earlier one. Without a
    // controller the amounts stay as they were.
    if (avc) {
        if (shop) {
            WhichPlus = "+";
            firstCount = avc->MONEY;
            finalCount = avc->MONEY + avc->StabilSpendCoin;
        }
        if (succses) {
            WhichPlus = "+";
            firstCount = avc->CurrentLevelWinCoin;
            finalCount = 2 * avc->CurrentLevelWinCoin;
        }
        if (chest) {
            // The chest counter shows the balance itself, so it has no plus sign: 500 owned and 40
            // won count from 500 to 540.
            WhichPlus.clear();
            firstCount = avc->MONEY;
            finalCount = avc->MONEY + avc->RewardedCoin;
        }
    }
    ++runsStarted_;
    StartRoutine(SpawnCoins(), "UICoinAnimation.SpawnCoins");
}

Routine UICoinAnimation::SpawnCoins() {
    if (SpawnCoinCount < 1) {
        // No coin would ever arrive: complete at once instead of leaving the overlay up.
        OnCoinAnimationComplete();
        co_return;
    }
    if (SceneObject* block = RayBlockImage.get()) block->SetActivated(true);
    RandomPositions.clear();
    for (int i = 0; i < SpawnCoinCount; ++i)
        RandomPositions.push_back(Random::insideUnitCircle() * CircleOffset);
    for (int i = 0; i < SpawnCoinCount; ++i) {
        SceneObject* original = CoinPrefab.get();
        Transform* parent = CoinsParent.get();
        UiRect* from = RewardButtonRectTransform.get();
        if (!original || !parent) break;
        SceneObject* coin = CreateInstance(original, parent);
        coin->name = Str("Coin", i);
        coin->SetActivated(true);
        if (from) coin->transform()->SetPosition(from->transform()->position());
        if (i == SpawnCoinCount - 1) {
            co_await CoinAnimation(Ref<SceneObject>(coin), i);
            OnCoinAnimationComplete();
        } else {
            co_await Wait(kSpawnInterval);
            StartRoutine(CoinAnimation(Ref<SceneObject>(coin), i), "UICoinAnimation.CoinAnimation");
        }
    }
}

Routine UICoinAnimation::CoinAnimation(Ref<SceneObject> coinPrefab, int index) {
    float t1 = 0;
    for (;;) {
        float dt = Time::delta;
        t1 += dt;
        SceneObject* coin = coinPrefab.get();
        UiRect* from = RewardButtonRectTransform.get();
        if (coin && from && index < static_cast<int>(RandomPositions.size())) {
            Vec2 target =
                RandomPositions[static_cast<size_t>(index)] + XY(from->transform()->position());
            float k = Clamp01(dt * FirstLerpSpeed);
            coin->transform()->SetPosition(Approach(coin->transform()->position(), target, k));
        }
        co_await NextFrame();
        if (t1 >= TimerCount) break;
    }
    // The counter starts counting with the first coin's flight.
    if (index == 0) PlaySoundEffect(SoundID::Coins);
    float t2 = 0;
    for (;;) {
        float dt = Time::delta;
        t2 += dt;
        SceneObject* coin = coinPrefab.get();
        UiRect* to = FinalTransform.get();
        if (coin && to) {
            // World positions: the target may sit at any depth under the screen (the counter's
            // coin icon inside its pill), not only two levels below the coins' layer.
            float k = Clamp01(dt * FinalLerpSpeed);
            coin->transform()->SetPosition(
                Approach(coin->transform()->position(), XY(to->transform()->position()), k));
        }
        int shown = firstCount + static_cast<int>(static_cast<float>(finalCount - firstCount) *
                                                  std::min(t2 * 1.5f, 1.0f));
        if (Text* text = CoinCountText.get()) text->text = Str(WhichPlus, Overlapped(shown));
        co_await NextFrame();
        if (t2 >= static_cast<float>(FinalTimerCount)) break;
    }
    ShowCoins(CoinCountText, Overlapped(finalCount));
    if (index == 0) PlaySoundEffect(SoundID::Coins);  // once, as the first coin lands
    // A landed coin would sit over the counter's digits (or the button it flew to) for good.
    if (SceneObject* coin = coinPrefab.get()) {
        coin->SetActivated(false);
        rd::Destroy(coin);
    }
    co_await NextFrame();
}

int UICoinAnimation::Overlapped(int shown) const {
    // Chest openings overlap, and every run writes the same balance: one run that began before
    // another's credit counts from an older balance. The balance never steps back against the
    // way it is counting.
    const Text* text = chest ? CoinCountText.get() : nullptr;
    int current = 0;
    if (!text || !ParseWhole(text->text, current)) return shown;
    return finalCount >= firstCount ? std::max(shown, current) : std::min(shown, current);
}

void UICoinAnimation::OnCoinAnimationComplete() {
    AppValueController* avc = AppValueController::Instance;
    if (chest && avc) {
        int credited = avc->RewardedCoin;
        avc->GameMoneyEconomy(credited);
        avc->RewardedCoin = 0;
        Log::Info(Str("chest coins credited: ", credited, ", MONEY ", avc->MONEY));
        // What every opening so far has paid, whatever run wrote last.
        ShowBalance(CoinCountText);
    }
    if (SceneObject* block = RayBlockImage.get()) block->SetActivated(false);
    ++runsCompleted_;
}

}  // namespace riderduel
