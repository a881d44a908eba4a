/*
 * Shows the store's categories as tabs and their items as a grid, and sells a random locked item
 * of the shown category through a roulette. `storesCurrent` is the working copy of the dataset; a
 * change to it is written by SaveDataset and read back. CreateItems rebuilds the grid together
 * with NotPurchasedItems, the list the roulette draws from. While AnimationTimerActive is set,
 * changing tabs, selecting and buying are refused, so that list stays fixed until the roulette has
 * bought its last draw. A pending record written before the charge lets a later visit finish a
 * roulette that was cut short.
 */
#include "game/rewards/ui_store.h"

#include <algorithm>
#include <cstdint>

#include "engine/data/fields.h"
#include "engine/data/template.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_event.h"
#include "game/rewards/rider_outfit.h"
#include "game/rewards/store_pictures.h"
#include "game/rewards/ui_coin_animation.h"
#include "game/services/sound_hooks.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/coin_counter.h"
#include "game/shared/screen_requests.h"
#include "game/shared/stored_values.h"
#include "game/shared/ui_prefab_names.h"

namespace riderduel {

using namespace rd;

namespace {
Color ColorOf(const float (&c)[4]) {
    return Color{c[0], c[1], c[2], c[3]};
}
void SetActivated(const Ref<SceneObject>& go, bool active) {
    if (SceneObject* g = go.get()) g->SetActivated(active);
}
void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->text = value;
}
// For the captions only; without a controller they show 0. The charge reads StabilSpendCoin
// directly.
int Price() {
    return AppValueController::Instance ? AppValueController::Instance->StabilSpendCoin : 0;
}

// Gives both the count stored in a pending record and the count compared with it later, so the two
// are comparable.
int OwnedCount(const Category& c) {
    int owned = 0;
    for (const Items& item : c.items) owned += item.isBuyed ? 1 : 0;
    return owned;
}
}  // namespace

// Brings back the price raised by earlier unlocks. A stored value outside the range is logged and
// ignored, and the controller keeps the price it already has.
void ResumeItemPrice() {
    AppValueController* avc = AppValueController::Instance;
    if (!avc || !Prefs::HasKey(UIStore::kItemPriceKey)) return;
    int stored = Prefs::GetInt(UIStore::kItemPriceKey);
    if (stored > 0 && stored <= UIStore::kMaxItemPrice) {
        avc->StabilSpendCoin = stored;
    } else {
        Log::Error(Str("stored \"", UIStore::kItemPriceKey, "\" is ", stored, ", outside 1..",
                       UIStore::kMaxItemPrice, "; using ", avc->StabilSpendCoin));
    }
}

float UIStore::HopInterval(float a, float b, float x) {
    return 0.4f * SmoothStep(a, b, x);
}

// The order matters: completing a pending unlock needs the resumed price as the cap for a refund,
// and the loaded dataset to find the category and its locked items.
void UIStore::OnWake() {
    ResumeItemPrice();
    CheckAndUpdateDataset();
    ResumePendingUnlock();
}

void UIStore::OnEnabled() {
    UIUpdate();
}

// CreateStore adds a listener to each tab button and removes none, so it belongs here, once, and
// not in a refresh.
void UIStore::Start() {
    CreateStore();
    CreateItems(0);
}

// Counts the roulette's time down. The flag falls on the update after the time has run out: 0.01 s
// left and a frame of 0.016 s give -0.006, and the next update clears it.
void UIStore::Update() {
    if (!AnimationTimerActive) return;
    if (timeTemp <= 0)
        AnimationTimerActive = false;
    else
        timeTemp -= Time::delta;
}

// --- dataset ---------------------------------------------------------------------------------

bool UIStore::ReadStored(Stores& out) {
    std::string text = Prefs::GetString(UIStoreItemsName);
    std::string error = ParseStoreDocument(text, out);
    if (error.empty()) return true;
    std::string aside = UIStoreItemsName + kRejectedSuffix;
    Log::Error(Str("stored \"", UIStoreItemsName, "\" cannot be used: ", error,
                   "; the designers' dataset is used for this run and the stored text is kept "
                   "under \"",
                   aside, "\""));
    // Written only when it differs, so the same damaged text is not stored again on every run. The
    // copy matters because the next SaveDataset overwrites the original key.
    if (Prefs::GetString(aside) != text) Prefs::SetString(aside, text);
    return false;
}

void UIStore::UseDesignersDataset() {
    // The same round trip a stored copy takes, without storing it.
    Stores copy;
    // If the designers' data itself fails the limits, `storesCurrent` stays as it was.
    if (ParseStoreDocument(WriteJson(storesSave), copy).empty()) storesCurrent = std::move(copy);
}

// With nothing stored yet, the designers' dataset is written as the first stored copy. Otherwise
// the stored text is read and left untouched.
void UIStore::CheckAndUpdateDataset() {
    readFailed_ = false;
    if (Prefs::HasKey(UIStoreItemsName))
        GetParkSystem();
    else
        SaveDataset(false);
}

void UIStore::GetParkSystem() {
    // A stored document is used as it stands and not rewritten until the player changes
    // something: rewriting it here would drop members this version does not know.
    Stores read;
    if (ReadStored(read)) {
        storesCurrent = std::move(read);
        return;
    }
    readFailed_ = true;
    UseDesignersDataset();
}

// True writes the working copy, false the designers' dataset. Reading the text back makes
// `storesCurrent` what the next run will load; if that fails it keeps its value. The read replaces
// the vectors, so a Category or Items pointer taken before this call must not be used after it.
void UIStore::SaveDataset(bool IsUpdate) {
    Prefs::SetString(UIStoreItemsName, WriteJson(IsUpdate ? storesCurrent : storesSave));
    Stores back;
    if (ReadStored(back)) storesCurrent = std::move(back);
}

// Works out how far an interrupted unlock got by comparing the record with the stored coins and
// the owned items. It then drops the record, clears it as complete, gives the coins back, or draws
// an item now. Each of these paths deletes the record, so it is handled once.
void UIStore::ResumePendingUnlock() {
    if (!Prefs::HasKey(kPendingUnlockKey)) return;
    PendingUnlock pending;
    const std::string text = Prefs::GetString(kPendingUnlockKey);
    const std::string error = ParsePendingUnlock(text, pending);
    AppValueController* avc = AppValueController::Instance;
    if (!error.empty() || !avc) {
        // A damaged record is kept aside: what it charged is still there to be read by hand.
        const std::string aside =
            error.empty() ? std::string() : KeepAside(kPendingUnlockKey, text);
        Log::Error(Str("\"", kPendingUnlockKey, "\" cannot be completed: ",
                       error.empty() ? std::string("no AppValueController")
                                     : Str(error, "; kept aside under \"", aside, "\"")));
        Prefs::DeleteKey(kPendingUnlockKey);
        return;
    }
    // Stored coins equal to `moneyBefore` mean the charge never reached storage. With 500 before
    // and a price of 100, finding 500 drops the record, while 400 goes on to deliver the item.
    if (Prefs::GetInt(avc->MONEYName) == pending.moneyBefore) {
        Log::Info("an unlock interrupted before its charge was dropped; no coins were taken");
        Prefs::DeleteKey(kPendingUnlockKey);
        return;
    }
    // A category index outside the dataset gives null, which leaves `locked` empty and leads to
    // the refund.
    Category* category =
        pending.category >= 0 &&
                pending.category < static_cast<int>(storesCurrent.categories.size())
            ? &storesCurrent.categories[static_cast<size_t>(pending.category)]
            : nullptr;
    // With 3 owned before and 4 now, the item was already stored and just the record is left to
    // clear. Without this test one charge would yield a second item. A count of -1 skips it.
    if (category && pending.ownedBefore >= 0 && OwnedCount(*category) > pending.ownedBefore) {
        Log::Info("an unlock interrupted after its item was stored is complete");
        Prefs::DeleteKey(kPendingUnlockKey);
        return;
    }
    std::vector<size_t> locked;
    if (category)
        for (size_t i = 0; i < category->items.size(); ++i)
            if (!category->items[i].isBuyed) locked.push_back(i);
    if (locked.empty()) {
        // Prices only grow, so an unlock cost at most today's price: a record edited by hand
        // refunds no more than that.
        const int most = std::max(0, avc->StabilSpendCoin);
        const int refund = std::clamp(pending.price, 0, most);
        if (refund != pending.price)
            Log::Error(Str("\"", kPendingUnlockKey, "\" names a price of ", pending.price,
                           ", outside 0..", most, " an unlock can have cost; giving back ",
                           refund));
        // Cleared before the coins are given back, so the record is gone by the time it has been
        // paid out.
        Prefs::DeleteKey(kPendingUnlockKey);
        avc->GameMoneyEconomy(refund);
        Log::Info(
            Str("an interrupted unlock found no locked item; ", refund, " coins were given back"));
        return;
    }
    // A fresh draw: the roulette had not decided when it was cut short.
    Items& won =
        category
            ->items[locked[static_cast<size_t>(Random::Range(0, static_cast<int>(locked.size())))]];
    // At most one item of a category is worn, so the old selection is cleared before the won item
    // is marked.
    for (Items& item : category->items) item.isSelected = false;
    won.isBuyed = true;
    won.isSelected = true;
    Prefs::SetString(kCurrentPlayerNameKey, won.ItemName);
    Log::Info(Str("SATIN ALINDI -> ", won.ItemName));
    // This replaces `storesCurrent`, so `won` and `category` are not valid past this line.
    SaveDataset(true);
    Prefs::DeleteKey(kPendingUnlockKey);
    // Worn at once, as a roulette finished on screen is.
    ApplySelectionToRider();
}

// --- tabs and grid ---------------------------------------------------------------------------

Category* UIStore::shownCategory() {
    // Null when no category belongs to the current tab; callers must test for it. The pointer
    // lasts until the next successful SaveDataset.
    if (CurrentCategoryIndex < 0 ||
        CurrentCategoryIndex >= static_cast<int>(storesCurrent.categories.size()))
        return nullptr;
    return &storesCurrent.categories[static_cast<size_t>(CurrentCategoryIndex)];
}

// Tab i opens category i, so the tabs must stand in the order of the dataset's categories. A child
// without a Button is skipped but still takes up its index.
void UIStore::CreateStore() {
    Transform* tabs = CategoryParent.get();
    if (!tabs) return;
    Ref<UIStore> self(this);
    for (int i = 0; i < tabs->childCount(); ++i) {
        Button* button = tabs->GetChild(i)->sceneObject()->GetComponent<Button>();
        if (!button) continue;
        button->onClick.AddListener([self, i] {
            if (UIStore* store = self.get()) store->CreateItems(i);
        });
    }
}

void UIStore::ShowTabs() {
    Transform* tabs = CategoryParent.get();
    if (!tabs) return;
    for (int i = 0; i < tabs->childCount(); ++i)
        if (Image* image = tabs->GetChild(i)->sceneObject()->GetComponent<Image>())
            image->color = i == CurrentCategoryIndex ? TabSelectedColor : TabColor;
}

void UIStore::CreateItems(int categoryIndex) {
    // A rebuild during the roulette would replace NotPurchasedItems under the index it has drawn,
    // and SetBuy would then buy in another category.
    if (AnimationTimerActive) return;
    if (Transform* grid = ItemParent.get()) {
        for (int i = grid->childCount() - 1; i >= 0; --i) {
            SceneObject* cell = grid->GetChild(i)->sceneObject();
            // Hidden at once because a destroyed cell can still be among the grid's children for a
            // while; PaintCells and the roulette skip such cells through destroyRequested.
            cell->SetActivated(false);
            Destroy(cell);
        }
    }
    // Not checked here: an index without a category makes shownCategory return null, and the tab
    // shows the empty message.
    CurrentCategoryIndex = categoryIndex;
    ShowTabs();
    Category* category = shownCategory();
    bool empty = !category || category->items.empty();
    if (Text* message = EmptyCategoryText.get()) {
        message->sceneObject()->SetActivated(empty);
        message->text = kEmptyCategoryMessage;
    }
    SceneObject* cellTemplate = UIStoreItemPrefab.get();
    if (category && cellTemplate && ItemParent.get()) {
        Ref<UIStore> self(this);
        for (size_t i = 0; i < category->items.size(); ++i) {
            const Items& item = category->items[i];
            SceneObject* go = CreateInstance(cellTemplate, ItemParent.get());
            go->name = Str("Item", i);
            go->SetActivated(true);
            auto* cell = go->GetComponent<riderduel::UIStoreItemPrefab>();
            if (!cell) continue;
            // The cell holds a copy of the item, so a changed flag shows only after the grid is
            // rebuilt. Index is the position in the category, which is what SetSelect takes.
            cell->ItemProperties = item;
            cell->Index = static_cast<int>(i);
            if (Image* picture = cell->ItemSprite.get())
                picture->sprite = StorePicture(item.ItemSprite.instanceID);
            SetText(cell->ItemNameText, item.ItemInspectorName);
            if (Button* button = go->GetComponent<Button>()) {
                int index = static_cast<int>(i);
                button->onClick.AddListener([self, index] {
                    if (UIStore* store = self.get()) store->SetSelect(index);
                });
            }
        }
    }
    // Refreshed with the grid, so the roulette's indexes refer to the category on screen.
    CheckNotPurchased();
    PaintCells();
}

void UIStore::PaintCells() {
    AppValueController* avc = AppValueController::Instance;
    // The check takes a change of balance, so a cost is passed as a negative number. Without a
    // controller nothing counts as affordable.
    const bool affordable = avc && avc->GameMoneyEconomyIsEnoughMoneyForBuy(-avc->StabilSpendCoin);
    Transform* grid = ItemParent.get();
    if (!grid) return;
    for (int i = 0; i < grid->childCount(); ++i) {
        SceneObject* go = grid->GetChild(i)->sceneObject();
        auto* cell = go->GetComponent<riderduel::UIStoreItemPrefab>();
        if (!cell || go->destroyRequested()) continue;
        const Items& item = cell->ItemProperties;
        // A selected flag on a locked item is ignored; only an owned item is painted as worn.
        const bool selected = item.isBuyed && item.isSelected;
        SetActivated(cell->LockBG, !item.isBuyed);
        if (Image* outline = cell->Outline.get())
            outline->color = ColorOf(selected ? kYellow : item.isBuyed ? kOwned : kLocked);
        if (Text* name = cell->ItemNameText.get())
            name->color = selected       ? ColorOf(kYellow)
                          : item.isBuyed ? Color{1, 1, 1, 1}
                                         : ColorOf(kLockOutOfReach);
        if (SceneObject* lock = cell->LockBG.get())
            if (Transform* icon = lock->transform()->Find("Icon"))
                if (Image* picture = icon->sceneObject()->GetComponent<Image>())
                    picture->color = ColorOf(affordable ? kLockAffordable : kLockOutOfReach);
    }
}

// Collects copies of the locked items in category order. The roulette marks these copies, which
// leaves the dataset unchanged until SetBuy.
void UIStore::CheckNotPurchased() {
    NotPurchasedItems.clear();
    if (Category* category = shownCategory())
        for (const Items& item : category->items)
            if (!item.isBuyed) NotPurchasedItems.push_back(item);
}

// --- selecting and unlocking -----------------------------------------------------------------

void UIStore::SetSelect(int index) {
    if (AnimationTimerActive) return;
    Category* category = shownCategory();
    if (!category || index < 0 || index >= static_cast<int>(category->items.size())) return;
    // The name is what identifies an item here: items sharing it are selected together, and one
    // locked item among them refuses the whole selection.
    std::string name = category->items[static_cast<size_t>(index)].ItemName;
    for (const Items& item : category->items)
        if (item.ItemName == name && !item.isBuyed) return;
    for (Items& item : category->items) item.isSelected = false;
    for (Items& item : category->items) {
        if (item.ItemName != name) continue;
        item.isSelected = true;
        Prefs::SetString(kCurrentPlayerNameKey, name);
        Log::Info(Str("TIKLANDI -> ", name));
    }
    // Saved first, then the grid is rebuilt from the stored flags, and last the rider is dressed
    // from the same data.
    SaveDataset(true);
    CreateItems(CurrentCategoryIndex);
    UIUpdate();
    ApplySelectionToRider();
}

// `ItemIndex` counts locked items, not grid cells. With A owned, B locked, C owned and D locked,
// index 1 means D, whose position in the category is 3; SetSelect needs that second number.
void UIStore::SetBuy(int ItemIndex) {
    if (AnimationTimerActive) return;
    Category* category = shownCategory();
    if (!category || ItemIndex < 0 || ItemIndex >= static_cast<int>(NotPurchasedItems.size()))
        return;
    for (Items& item : category->items) item.isSelected = false;
    // Copied because CreateItems, called through SetSelect, rebuilds NotPurchasedItems.
    std::string name = NotPurchasedItems[static_cast<size_t>(ItemIndex)].ItemName;
    int position = 0;
    for (size_t i = 0; i < category->items.size(); ++i) {
        Items& item = category->items[i];
        if (item.ItemName != name) continue;
        item.isBuyed = true;
        Log::Info(Str("SATIN ALINDI -> ", name));
        position = static_cast<int>(i);
    }
    // Accepted because the item was marked as owned just above. It also saves, which replaces
    // `storesCurrent`, so `category` is not used after this.
    SetSelect(position);
    SaveDataset(true);
    CreateItems(CurrentCategoryIndex);
    UIUpdate();
}

// Takes the coins, raises the price for the next unlock and starts the roulette. The item itself
// is granted at the roulette's end.
void UIStore::SetUnlockRandomButton() {
    if (AnimationTimerActive) return;
    AppValueController* avc = AppValueController::Instance;
    if (!avc) return;
    int price = avc->StabilSpendCoin;
    if (!avc->GameMoneyEconomyIsEnoughMoneyForBuy(-price)) {
        Log::Info("PARAN YETMİYOR");
        return;
    }
    if (Button* b = UnlockButton.get()) b->interactable = true;
    // With no locked item left no coins are taken and no record is written; the routine ends
    // through its own empty branch.
    if (!NotPurchasedItems.empty()) {
        // Written before the charge: a run that ends before the roulette has stored its item
        // completes the unlock on the next visit (or drops it when the charge never happened).
        const Category* shown = shownCategory();
        // `moneyBefore` comes from the same stored key that ResumePendingUnlock reads, so the two
        // values can be compared directly. `price` is the amount charged now, before the raise
        // below.
        PendingUnlock pending{CurrentCategoryIndex, price, Prefs::GetInt(avc->MONEYName),
                              shown ? OwnedCount(*shown) : -1};
        Prefs::SetString(kPendingUnlockKey, WriteJson(pending));
        const CoinChange paid = avc->GameMoneyEconomy(-price);
        // A refused charge takes its record with it and leaves the price as it was; no roulette
        // starts.
        if (!paid) {
            Prefs::DeleteKey(kPendingUnlockKey);
            UIUpdate();
            return;
        }
        // The range comes from the charge itself, for example 500 down to 400, and the empty
        // prefix shows plain numbers. It must be set before SetRewardButton, which starts the
        // count.
        if (UICoinAnimation* coins = SpendCoinAnimation.get()) {
            coins->WhichPlus.clear();
            coins->firstCount = paid.before;
            coins->finalCount = paid.after;
            coins->SetRewardButton();
        }
    }
    // Saturates: a price near the 32-bit limit stays there instead of wrapping.
    avc->StabilSpendCoin = static_cast<int>(
        std::clamp<int64_t>(int64_t{avc->StabilSpendCoin} + IncreaseValue, 0, kMaxItemPrice));
    // Stored so that ResumeItemPrice finds the raised price on the next visit. A price of 100 with
    // an IncreaseValue of 50 charges 100 now and asks 150 next time.
    Prefs::SetInt(kItemPriceKey, avc->StabilSpendCoin);
    Log::Info(Str(Prefs::GetInt(kItemPriceKey)));
    StartRoutine(SetRandomSelectButtonAnimation(), "UIStore.SetRandomSelectButtonAnimation");
    UIUpdate();
}

void UIStore::ResetRandomSelectAnimation() {
    timeTemp = 0;
    AnimationTimerActive = false;
}

// Hops a red outline over the locked cells until Update ends the countdown, then buys the item of
// the last hop. The winner is therefore the cell the player saw marked last.
Routine UIStore::SetRandomSelectButtonAnimation() {
    SetActivated(BlockImage, true);
    ResetRandomSelectAnimation();
    AnimationTimerActive = true;
    timeTemp = time;
    lastDrawn_ = 0;
    hops_ = 0;
    // Drawing needs at least one locked item, so an empty list leaves here after a second, with
    // the screen released.
    if (NotPurchasedItems.empty()) {
        Log::Info("ITEM BITTI");
        co_await Wait(1);
        SetActivated(BlockImage, false);
        UIUpdate();
        co_return;
    }
    while (AnimationTimerActive) {
        // Grows by one frame's delta per hop, not by the time spent in the wait below, so the
        // slowdown follows the number of hops.
        t += Time::delta;
        OUT = HopInterval(startValue, endValue, t);
        // Gathered anew on each hop, because plain pointers to cells may not outlive the wait.
        std::vector<riderduel::UIStoreItemPrefab*> cells;
        if (Transform* grid = ItemParent.get())
            for (int i = 0; i < grid->childCount(); ++i)
                if (auto* cell = grid->GetChild(i)
                                     ->sceneObject()
                                     ->GetComponent<riderduel::UIStoreItemPrefab>())
                    if (!cell->sceneObject()->destroyRequested()) cells.push_back(cell);
        // Resets the previous hop's red outline. Owned cells keep their colour.
        for (auto* cell : cells)
            if (!cell->ItemProperties.isBuyed)
                if (Image* outline = cell->Outline.get()) outline->color = ColorOf(kLocked);
        int count = static_cast<int>(NotPurchasedItems.size());
        int r = Random::Range(0, count);
        // One more draw on a repeat makes standing still rarer but not impossible: with 4 locked
        // items the chance falls from 1/4 to 1/16. With a single locked item each hop lands on it.
        if (r == lastDrawn_) r = Random::Range(0, count);
        Items& drawn = NotPurchasedItems[static_cast<size_t>(r)];
        // Matched by name, since a position among the locked items is not a position in the grid.
        for (auto* cell : cells) {
            if (cell->ItemProperties.ItemName != drawn.ItemName) continue;
            if (Image* outline = cell->Outline.get()) {
                outline->sceneObject()->SetActivated(true);
                outline->color = ColorOf(kRed);
            }
        }
        drawn.isSelected = true;
        PlaySoundEffect(SoundID::RouletteTick);
        lastDrawn_ = r;
        ++hops_;
        co_await Wait(OUT);
    }
    // Reset here because the start of the routine does not do it; otherwise the next roulette
    // would begin at the slow pace this one ended with.
    OUT = 0;
    t = 0;
    // Needs AnimationTimerActive to be off, which leaving the loop guarantees. The pending record
    // is deleted only after this has stored the item, so a run that ends in between is recognised
    // by its owned count.
    SetBuy(lastDrawn_);
    Prefs::DeleteKey(kPendingUnlockKey);
    co_await NextFrame();
    co_await Wait(1);
    SetActivated(BlockImage, false);
    // The paid coins have reached the button by now; they leave with the roulette.
    if (UICoinAnimation* coins = SpendCoinAnimation.get())
        if (Transform* layer = coins->CoinsParent.get())
            for (int i = layer->childCount() - 1; i >= 0; --i)
                Destroy(layer->GetChild(i)->sceneObject());
    UIUpdate();
}

// --- display ---------------------------------------------------------------------------------

void UIStore::UIUpdate() {
    AppValueController* avc = AppValueController::Instance;
    bool enough = avc && avc->GameMoneyEconomyIsEnoughMoneyForBuy(-avc->StabilSpendCoin);
    if (!enough) Log::Info("PARAN YETMİYOR");
    // Depends on the balance alone, so the button can stay active when the category has no locked
    // item.
    if (Button* b = UnlockButton.get()) b->interactable = enough;
    ShowBalance(CoinCountText);
    SetText(RewardCoinText, Str("+", Price()));
    // A price, next to the coin icon: a plus sign would read as coins gained.
    SetText(UnlockRandomCoinText, Str(Price()));
    SetText(UnlockButtonText, kUnlockCaption);
    // Painting during the roulette would wipe the red outline off the drawn cell.
    if (!AnimationTimerActive) PaintCells();
}

void UIStore::ApplySelectionToRider() {
    ApplyStoreOutfitToPlayer(storesCurrent);
}

void UIStore::SetBackButton() {
    ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::MainMenu));
}

void UIStore::RegisterButtonHandlers() {
    // The handler finds the store above the event's target when it is called, so it needs no
    // pointer to a particular screen. The registered names are the keys the buttons' wiring has to
    // use.
    auto on = [](void (UIStore::*method)()) {
        return [method](SceneObject& target, const std::string&) {
            UIStore* screen = target.FindInParents<UIStore>();
            if (!screen) return false;
            (screen->*method)();
            return true;
        };
    };
    UiEvent::RegisterHandler("UIStore.SetBackButton", on(&UIStore::SetBackButton));
    UiEvent::RegisterHandler("UIStore.SetUnlockRandomButton", on(&UIStore::SetUnlockRandomButton));
    UiEvent::RegisterHandler("UIStore.SetADSRewardCoinButton",
                             on(&UIStore::SetADSRewardCoinButton));
}

}  // namespace riderduel
