#pragma once
// The item store screen: one tab per category, a grid of the shown category's items, and the
// "Unlock Random" button that charges the unlock price and runs a roulette (a red highlight
// hopping between the locked items, further and further apart) which unlocks and selects the
// item it stops on. Every unlock raises the price by `IncreaseValue`.
//
// Stored keys: `UIStoreItemsName` ("UIStoreItems", the dataset document), "CurrentPlayerName"
// (the last selected item's name), "ItemPrice" (the unlock price after its latest growth, resumed
// when the store wakes), `UIStoreItemsName` + "Rejected" (a stored document that could not be
// used, kept aside untouched), "UIStorePendingUnlock" (a charged roulette not yet completed).
//
// States: idle (tabs, items and the unlock button work) or roulette (`AnimationTimerActive`,
// `BlockImage` shown; those taps do nothing). All waits are game time.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/rewards/store_records.h"

namespace riderduel {

class UICoinAnimation;

// One item cell of the grid.
class UIStoreItemPrefab : public rd::Component {
public:
    rd::Ref<rd::Image> Outline;
    rd::Ref<rd::Image> ItemSprite;
    rd::Ref<rd::Text> ItemNameText;
    rd::Ref<rd::SceneObject> LockBG;
    // The cell's item as it was when the grid was built (the grid is rebuilt after every change).
    Items ItemProperties;
    int Index = 0;

    template <class V>
    void fields(V& v) {
        v("Outline", Outline);
        v("ItemSprite", ItemSprite);
        v("ItemNameText", ItemNameText);
        v("LockBG", LockBG);
        v("Index", Index);
    }
};

// One category tab.
class UIStoreCategoryPrefab : public rd::Component {
public:
    rd::Ref<rd::Text> CategoryNameText;

    template <class V>
    void fields(V& v) {
        v("CategoryNameText", CategoryNameText);
    }
};

class UIStore : public rd::Component {
public:
    int IncreaseValue = 0;
    rd::Ref<rd::Text> CoinCountText;
    rd::Ref<rd::Text> UnlockRandomCoinText;
    rd::Ref<rd::Text> RewardCoinText;
    float startValue = 0;
    float endValue = 5;
    rd::Ref<rd::SceneObject> BlockImage;
    rd::Ref<rd::Button> UnlockButton;
    rd::Ref<rd::Text> UnlockButtonText;
    float OUT = 0;  // seconds between two hops of the highlight
    float t = 0;    // the roulette's accumulated step time; 0 between roulettes
    Stores storesSave;
    Stores storesCurrent;
    rd::Ref<rd::SceneObject> UIStoreItemPrefab;
    std::string UIStoreItemsName = "UIStoreItems";
    rd::Ref<rd::Transform> ItemParent;
    rd::Ref<rd::Transform> CategoryParent;
    std::vector<Items> NotPurchasedItems;
    int CurrentCategoryIndex = 0;
    bool AnimationTimerActive = false;
    float time = 5;  // seconds the roulette runs
    float timeTemp = 0;
    // Shown over the grid when the shown tab has no category or no item.
    rd::Ref<rd::Text> EmptyCategoryText;
    // Coins leaving the counter when an unlock is paid (no mode flag: the store sets the range).
    rd::Ref<UICoinAnimation> SpendCoinAnimation;
    // Tab colours: the shown tab and the others.
    rd::Color TabSelectedColor{1, 0.78f, 0.2f, 1};
    rd::Color TabColor{0.25f, 0.3f, 0.42f, 1};

    template <class V>
    void fields(V& v) {
        v("IncreaseValue", IncreaseValue);
        v("CoinCountText", CoinCountText);
        v("UnlockRandomCoinText", UnlockRandomCoinText);
        v("RewardCoinText", RewardCoinText);
        v("startValue", startValue);
        v("endValue", endValue);
        v("BlockImage", BlockImage);
        v("UnlockButton", UnlockButton);
        v("UnlockButtonText", UnlockButtonText);
        v("storesSave", storesSave);
        v("UIStoreItemPrefab", UIStoreItemPrefab);
        v("UIStoreItemsName", UIStoreItemsName);
        v("ItemParent", ItemParent);
        v("CategoryParent", CategoryParent);
        v("time", time);
        v("EmptyCategoryText", EmptyCategoryText);
        v("SpendCoinAnimation", SpendCoinAnimation);
        v("TabSelectedColor", TabSelectedColor);
        v("TabColor", TabColor);
    }

    void OnWake() override;
    void OnEnabled() override;
    void Start() override;
    void Update() override;

    void CheckAndUpdateDataset();
    void GetParkSystem();
    void SaveDataset(bool IsUpdate);
    void CreateStore();
    void CreateItems(int categoryIndex);
    void CheckNotPurchased();
    void SetSelect(int index);
    void SetBuy(int ItemIndex);
    void SetUnlockRandomButton();
    void SetBackButton();
    void SetADSRewardCoinButton() {}
    void SetLanguage() {}
    void UIUpdate();
    void ResetRandomSelectAnimation();
    rd::Routine SetRandomSelectButtonAnimation();

    // 0.4 * smoothstep(a, b, x) as the roulette uses it, seconds.
    static float HopInterval(float a, float b, float x);

    // The category shown, or null when the tab has none in the dataset in use.
    Category* shownCategory();
    // Hops of the roulette under way or last run (the highlight's moves).
    int hops() const { return hops_; }

    static constexpr const char* kCurrentPlayerNameKey = "CurrentPlayerName";
    static constexpr const char* kItemPriceKey = "ItemPrice";
    static constexpr const char* kPendingUnlockKey = "UIStorePendingUnlock";
    // Past this a stored price is damage, not a value the game made.
    static constexpr int kMaxItemPrice = 1'000'000'000;
    static constexpr const char* kRejectedSuffix = "Rejected";
    static constexpr const char* kUnlockCaption = "Unlock Random";
    static constexpr const char* kEmptyCategoryMessage = "Nothing here yet";

    // The frames of the item cells: the selected item, another owned one, a locked one, and the
    // roulette's highlight. A locked item's lock is gold while the unlock price is affordable.
    static constexpr float kYellow[4] = {1, 0.82f, 0.22f, 1};
    static constexpr float kOwned[4] = {0.86f, 0.88f, 0.92f, 1};
    static constexpr float kLocked[4] = {0.3f, 0.37f, 0.52f, 1};
    static constexpr float kRed[4] = {1, 0, 0, 1};
    static constexpr float kLockAffordable[4] = {1, 0.82f, 0.22f, 1};
    static constexpr float kLockOutOfReach[4] = {0.62f, 0.65f, 0.72f, 1};

    // Wires the layout's button calls ("SetBackButton", ...) to this screen. Once per run.
    static void RegisterButtonHandlers();

private:
    bool ReadStored(Stores& out);
    void UseDesignersDataset();
    void ResumePendingUnlock();
    void ApplySelectionToRider();
    void ShowTabs();
    // Paints every cell of the grid for its item's state and whether the unlock is affordable.
    void PaintCells();
    bool readFailed_ = false;
    int hops_ = 0;
    int lastDrawn_ = 0;
};

// Resumes the unlock price from "ItemPrice" when it was stored (a restart keeps the price the
// player reached); a missing or non-positive value leaves the template's price.
void ResumeItemPrice();

}  // namespace riderduel
