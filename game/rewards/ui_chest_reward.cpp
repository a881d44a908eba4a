/*
 * Lets the player spend three keys on a grid of chests, by tap or at random. Both ways go through
 * OpenBox, which starts ScaleImage for a chest that may still be opened. ScaleImage takes the key,
 * starts the tweens and adds the win to AppValueController::RewardedCoin. That total is paid into
 * the balance when a coin flight completes or, failing that, when the screen is destroyed.
 * `opened_`, UserCount and KeyCountFor change together in ScaleImage, so taps and random draws
 * work from the same state.
 */
#include "game/rewards/ui_chest_reward.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event.h"
#include "game/rewards/ui_coin_animation.h"
#include "game/services/sound_hooks.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/coin_counter.h"
#include "game/shared/screen_requests.h"
#include "game/shared/ui_prefab_names.h"
#include "game/shared/wired_buttons.h"

namespace riderduel {

using namespace rd;

namespace {
// Null for a missing parent or an index out of range, so lookups can be chained: the panel lookup
// in ScaleImage gives null if the cell has no first child.
Transform* Child(Transform* t, int index) {
    return t && index >= 0 && index < t->childCount() ? t->GetChild(index) : nullptr;
}
}  // namespace

int UIChestReward::cellCount() const {
    Transform* grid = ItemContentParent.get();
    return grid ? grid->childCount() : 0;
}

void UIChestReward::OnWake() {
    if (!Instance) Instance = this;
}

void UIChestReward::OnEnabled() {
    UIUpdate();
}

void UIChestReward::OnDestroy() {
    // A second screen that woke while Instance was already set never became Instance, so its end
    // must not clear the pointer.
    if (Instance == this) Instance = nullptr;
    // Coins shown as won but whose flight never ended would otherwise wait in memory for the
    // next chest screen, and be gone if the game is closed first.
    AppValueController* avc = AppValueController::Instance;
    // Paying and zeroing belong together. UICoinAnimation::OnCoinAnimationComplete pays the same
    // shared total in the same way, so whichever comes first takes it all and the other finds 0.
    if (avc && avc->RewardedCoin != 0) {
        avc->GameMoneyEconomy(avc->RewardedCoin);
        avc->RewardedCoin = 0;
    }
}

void UIChestReward::Start() {
    AppValueController* avc = AppValueController::Instance;
    // Integer division drops the remainder: 100 coins give a share of 33, written to each entry of
    // Rewards.
    int share = avc ? avc->CurrentLevelWinCoin / 3 : 0;
    for (int& reward : Rewards) reward = share;
    KeyCount = 3;
    KeyCountFor = 3;
    KeyImageUpdate();
    for (int k = 0; k < KeyCount && k < static_cast<int>(KeyObject.size()); ++k)
        if (Image* key = KeyObject[static_cast<size_t>(k)].get()) key->sprite = KeyOnSprite;
    UserCount.clear();
    for (int i = 0; i < cellCount(); ++i) UserCount.push_back(i);
    // The listeners hold a Ref and test it on each tap, so a tap that arrives after the screen is
    // gone does nothing.
    Ref<UIChestReward> self(this);
    for (int i = 0; i < cellCount(); ++i) {
        Button* button = Child(ItemContentParent.get(), i)->sceneObject()->GetComponent<Button>();
        if (!button) continue;
        button->onClick.AddListener([self, i] {
            if (UIChestReward* screen = self.get()) screen->OpenBox(i);
        });
        // Openings overlap: a chest's flying coins must not block the tap on the next chest.
        if (auto* coins = button->sceneObject()->GetComponent<UICoinAnimation>())
            coins->RayBlockImage = {};
    }
    if (Text* message = NoKeyText.get()) message->sceneObject()->SetActivated(false);
}

void UIChestReward::UIUpdate() {
    ShowBalance(CoinCountText);
}

// Keys are lit from the left: with 2 left, images 0 and 1 are on and image 2 is off. A count
// outside 0..3 leaves the pictures as they are.
void UIChestReward::KeyImageUpdate() {
    if (KeyCountFor < 0 || KeyCountFor > 3) return;
    for (int k = 0; k < 3 && k < static_cast<int>(KeyObject.size()); ++k)
        if (Image* key = KeyObject[static_cast<size_t>(k)].get())
            key->sprite = k < KeyCountFor ? KeyOnSprite : KeyOffSprite;
}

// Only decides whether the chest may open. The key is taken in ScaleImage, so a refused call costs
// nothing.
void UIChestReward::OpenBox(int index) {
    // A tap with no key left is refused; the closed chests already show as locked.
    if (KeyCountFor <= 0) return;
    if (index < 0 || index >= cellCount()) return;
    if (std::find(opened_.begin(), opened_.end(), index) != opened_.end()) return;
    StartRoutine(ScaleImage(index), "UIChestReward.ScaleImage");
}

// Opened chests are skipped because ScaleImage disables their buttons itself. The handler name
// below must match the one in RegisterButtonHandlers, or the random button stays active.
void UIChestReward::LockClosedChests() {
    for (int i = 0; i < cellCount(); ++i) {
        if (std::find(opened_.begin(), opened_.end(), i) != opened_.end()) continue;
        if (Button* b = Child(ItemContentParent.get(), i)->sceneObject()->GetComponent<Button>())
            b->interactable = false;
    }
    // The random opening has nothing left to open either.
    for (Button* random : ButtonsWiredTo(*sceneObject(), "UIChestReward.SetUnlockRandomButton"))
        random->interactable = false;
    if (Text* message = NoKeyText.get()) {
        message->text = kNoKeyMessage;
        message->sceneObject()->SetActivated(true);
    }
}

Routine UIChestReward::ScaleImage(int index) {
    Transform* cell = Child(ItemContentParent.get(), index);
    if (!cell) co_return;
    // Recorded before the tweens start: `opened_` makes OpenBox refuse this chest from now on, and
    // removing it from UserCount keeps the random opening from drawing it.
    opened_.push_back(index);
    PlaySoundEffect(SoundID::ChestOpen);
    UserCount.erase(std::remove(UserCount.begin(), UserCount.end(), index), UserCount.end());
    KeyCountFor -= 1;
    KeyImageUpdate();

    Transform* content = Child(cell, 0);
    Transform* closed = Child(content, 0);
    Transform* panel = Child(content, 1);
    Ref<UICoinAnimation> coins(cell->sceneObject()->GetComponent<UICoinAnimation>());
    // The callbacks run after this routine has moved on, when the cell may be gone, so they hold
    // Refs. The closed chest shrinks, then the panel grows, then the coins fly: at 0.25 s per
    // tween the flight starts about half a second after the opening. RewardedCoin is raised below
    // before the first wait, so the flight counts up to a total that includes this win.
    Ref<Transform> panelRef(panel);
    float duration = ScaleDuration;
    if (closed) {
        Tweens().Scale(closed, EndScale, duration).OnComplete([panelRef, coins, duration] {
            Transform* p = panelRef.get();
            if (!p) return;
            p->SetLocalScale(Vec3{0, 0, 0});
            p->sceneObject()->SetActivated(true);
            Tweens().Scale(p, Vec3{1, 1, 1}, duration).OnComplete([coins] {
                if (UICoinAnimation* c = coins.get()) c->SetRewardButton();
            });
        });
    }

    RandomRewardsPlus = Random::Range(kBonusMin, kBonusMaxExclusive);
    // A share of 100 and a bonus of 12 show "+112" and add 112. The label uses Rewards[0] and the
    // credit a random entry; they agree because Start gives every entry the same share.
    int reward = (Rewards.empty() ? 0 : Rewards[0]) + RandomRewardsPlus;
    if (Transform* textObject = Child(panel, 2))
        if (Text* text = textObject->sceneObject()->GetComponent<Text>())
            text->text = Str("+", reward);
    if (!Rewards.empty()) {
        RandomRewards = Random::Range(0, static_cast<int>(Rewards.size()));
        if (AppValueController* avc = AppValueController::Instance)
            avc->RewardedCoin += Rewards[static_cast<size_t>(RandomRewards)] + RandomRewardsPlus;
    }
    if (Button* b = cell->sceneObject()->GetComponent<Button>()) b->interactable = false;
    if (KeyCountFor <= 0) LockClosedChests();
    co_await NextFrame();
}

void UIChestReward::SetUnlockRandomButton() {
    StartRoutine(RandomUnlock(), "UIChestReward.RandomUnlock");
}

Routine UIChestReward::RandomUnlock() {
    if (SceneObject* block = BlockImage.get()) block->SetActivated(true);
    // Makes KeyCount passes but opens a chest only while a key is left. After one tap two keys
    // remain, so the third pass neither opens nor waits. The wait after each opening lets
    // ScaleImage update UserCount before the next draw.
    for (int n = 0; n < KeyCount; ++n) {
        // The last entry is drawn only once it is the only one left.
        int j = Random::Range(0, static_cast<int>(UserCount.size()) - 1);
        if (KeyCountFor != 0 && !UserCount.empty()) {
            j = std::clamp(j, 0, static_cast<int>(UserCount.size()) - 1);
            OpenBox(UserCount[static_cast<size_t>(j)]);
            co_await Wait(kRandomOpenInterval);
        }
    }
    if (SceneObject* block = BlockImage.get()) block->SetActivated(false);
}

void UIChestReward::SetBackButton() {
    ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::MainMenu));
    // The keys left replace CurrentLevelKeyCount: after one opening it becomes 2.
    if (KeyCountFor < 0) KeyCountFor = 0;
    if (AppValueController* avc = AppValueController::Instance)
        avc->CurrentLevelKeyCount = KeyCountFor;
}

void UIChestReward::UIChange(int index) {
    ScreenRequests::Current().UICreatePrefabs(index);
}

void UIChestReward::RegisterButtonHandlers() {
    // Builds a handler that looks for the screen upwards from the event's target at call time, so
    // one registration serves whichever screen holds the button. It returns false when there is no
    // such screen above the target.
    auto on = [](void (UIChestReward::*method)()) {
        return [method](SceneObject& target, const std::string&) {
            UIChestReward* screen = target.FindInParents<UIChestReward>();
            if (!screen) return false;
            (screen->*method)();
            return true;
        };
    };
    UiEvent::RegisterHandler("UIChestReward.SetBackButton", on(&UIChestReward::SetBackButton));
    UiEvent::RegisterHandler("UIChestReward.SetUnlockRandomButton",
                             on(&UIChestReward::SetUnlockRandomButton));
}

}  // namespace riderduel
