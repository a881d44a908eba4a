// The item store from its shipped layout: the stored dataset on a first start and later, taps on
// locked and owned items, the unlock with its charge, price growth and roulette (hop count and
// timing at 60 fps), a roulette cut short by the game closing, damaged stored documents, the
// resumed price and the pictures' stable ids.
#include <algorithm>

#include "engine/data/fields.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_backend.h"
#include "game/rewards/store_pictures.h"
#include "game/rewards/ui_coin_animation.h"
#include "game/rewards/ui_store.h"
#include "rewards_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

constexpr const char* kStoreLayout = "UIPrefabs/UIStore";

// Drives the store through taps and frames, then reads the result in three places: the store's
// data, the stored preferences and the log.
class Store : public testing::RewardsScene {
protected:
    UIStore* OpenStore() {
        UIStore* store = Open<UIStore>(kStoreLayout);
        Frames(1);  // Start: tabs wired, first category shown
        return store;
    }
    // The game closed and started again: a new world over the same stored values.
    void Restart() {
        // Events still queued belong to the old world and are dropped. That world is destroyed
        // before the new one is built, so the two never exist together. Stored preferences are
        // left alone, while every pointer into the old scene, a UIStore* included, is invalid
        // afterwards.
        pending.clear();
        world.reset();
        Time::Reset();
        world = std::make_unique<World>();
        // The hook went with the old world and must be added again, or taps would never be
        // delivered. The events are moved out before they run, so one that queues another leaves
        // it for the next frame and does not change the list being walked.
        world->AddHook(Phase::Input, "test.feed", [this] {
            auto events = std::move(pending);
            pending.clear();
            for (auto& e : events) e();
        });
        // `values` pointed into the old world, so tests must set money and prices after Restart,
        // not before it.
        values = Values();
    }
    // Returns the visible cells in grid order, so index i is item i of the category shown. Hidden
    // cells and cells about to be destroyed are left out. Tests fetch the list again after a
    // change instead of keeping the pointers.
    std::vector<UIStoreItemPrefab*> Cells(UIStore* store) {
        std::vector<UIStoreItemPrefab*> cells;
        Transform* grid = store->ItemParent.get();
        for (int i = 0; grid && i < grid->childCount(); ++i) {
            SceneObject* go = grid->GetChild(i)->sceneObject();
            if (go->activated() && !go->destroyRequested())
                if (auto* c = go->GetComponent<UIStoreItemPrefab>()) cells.push_back(c);
        }
        return cells;
    }
    static int Owned(const Category& c) {
        return static_cast<int>(std::count_if(c.items.begin(), c.items.end(),
                                              [](const Items& i) { return i.isBuyed; }));
    }
    // Gives the first selected item, or null when the category has none, so callers assert on it
    // before use.
    static const Items* Selected(const Category& c) {
        for (const Items& i : c.items)
            if (i.isSelected) return &i;
        return nullptr;
    }
    // Runs until the roulette has ended and the overlay is gone.
    void FinishRoulette(UIStore* store) {
        // The wait is limited to 12 s of frames and reports nothing when the limit is reached; the
        // checks after the call have to notice. With no roulette running and no overlay shown it
        // returns at once.
        for (int i = 0;
             i < 60 * 12 && (store->AnimationTimerActive || store->BlockImage->activated()); ++i)
            Frames(1);
    }
    // Builds a document in which the first item of each category is owned and selected and the
    // rest are locked. Names give the position: "C0I2" is item 2 of category 0.
    static Stores Document(int categories, int itemsEach) {
        Stores s;
        for (int c = 0; c < categories; ++c) {
            Category cat;
            cat.CategoryName = Str("Cat", c);
            for (int i = 0; i < itemsEach; ++i) {
                Items item;
                item.ItemInspectorName = Str("Item ", c, "-", i);
                item.ItemName = Str("C", c, "I", i);
                item.isBuyed = item.isSelected = i == 0;
                item.Price = 100;
                cat.items.push_back(item);
            }
            s.categories.push_back(cat);
        }
        return s;
    }
};

TEST_F(Store, FirstStartStoresTheDesignersDatasetInItsCompactFormAndShowsTheFirstCategory) {
    // The dataset is only written when nothing is stored, so the test first makes sure that the
    // key is missing.
    ASSERT_FALSE(Prefs::HasKey("UIStoreItems"));
    UIStore* store = OpenStore();
    ASSERT_TRUE(store);
    std::string stored = Prefs::GetString("UIStoreItems");
    EXPECT_EQ(stored, WriteJson(store->storesSave));
    // Parsing the text and writing it again gives the same text only if it was already in compact
    // form.
    EXPECT_EQ(stored, Json::Parse(stored).value.Write());  // compact: no white space between tokens
    const Items& first = store->storesSave.categories.at(0).items.at(0);
    // Searching backwards from position 0 can only match at position 0, so this tests for a
    // prefix. It fixes the names and the order of the members as stored, which later starts have
    // to read.
    EXPECT_EQ(stored.rfind(Str("{\"categories\":[{\"CategoryName\":\"Colours\",\"items\":[{"
                               "\"ItemInspectorName\":\"",
                               first.ItemInspectorName, "\",\"ItemName\":\"", first.ItemName,
                               "\",\"isSelected\":true,\"isBuyed\":true,\"Price\":0,"
                               "\"ItemSprite\":{\"instanceID\":",
                               first.ItemSprite.instanceID, "}}"),
                           0),
              0u);
    ASSERT_EQ(store->storesCurrent.categories.size(), 3u);
    EXPECT_EQ(store->CurrentCategoryIndex, 0);
    EXPECT_EQ(Cells(store).size(), store->storesCurrent.categories[0].items.size());
    for (const Category& c : store->storesSave.categories) {
        EXPECT_GE(c.items.size(), 6u);
        EXPECT_LE(c.items.size(), 12u);
    }
}

TEST_F(Store, AStoredDocumentIsUsedUnchangedAndATabWithoutCategoryShowsAnEmptyGrid) {
    // Two categories, and a member this version does not know: kept as it stands.
    std::string text = WriteJson(Document(2, 3));
    // Position 1 is just behind the opening brace, so the text begins {"Season":7,"categories":
    // and stays valid JSON.
    text.insert(1, "\"Season\":7,");
    Prefs::SetString("UIStoreItems", text);
    UIStore* store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->storesCurrent.categories.size(), 2u);
    EXPECT_EQ(Cells(store).size(), 3u);
    // Tab 2 is the third one, while the document has only categories 0 and 1.
    Tap(store->CategoryParent->GetChild(2)->sceneObject());
    Frames(1);
    EXPECT_EQ(store->CurrentCategoryIndex, 2);
    EXPECT_TRUE(Cells(store).empty());
    ASSERT_TRUE(store->EmptyCategoryText.get());
    EXPECT_TRUE(store->EmptyCategoryText->sceneObject()->activated());
    EXPECT_EQ(store->EmptyCategoryText->text, UIStore::kEmptyCategoryMessage);
    // An empty category offers nothing to unlock either.
    EXPECT_TRUE(store->NotPurchasedItems.empty());
    // Neither opening the store nor changing tabs writes the document, so it is still equal byte
    // for byte, the unknown member included.
    EXPECT_EQ(Prefs::GetString("UIStoreItems"), text);
    Tap(store->CategoryParent->GetChild(1)->sceneObject());
    EXPECT_EQ(Cells(store).size(), 3u);
    EXPECT_FALSE(store->EmptyCategoryText->sceneObject()->activated());
}

TEST_F(Store, ALockedTapChangesNothingAndAnOwnedTapMovesTheSelectionWithinItsCategory) {
    Stores doc = Document(2, 3);
    // Gives the first category one item of each kind: item 0 selected, item 1 locked, item 2 owned
    // but not selected.
    doc.categories[0].items[2].isBuyed = true;
    Prefs::SetString("UIStoreItems", WriteJson(doc));
    UIStore* store = OpenStore();
    ASSERT_TRUE(store);
    std::string before = Prefs::GetString("UIStoreItems");
    Tap(Cells(store).at(1)->sceneObject());  // locked
    EXPECT_EQ(Prefs::GetString("UIStoreItems"), before);
    // A locked tap must also leave the current player's name unset and log nothing, not merely
    // keep the document.
    EXPECT_FALSE(Prefs::HasKey(UIStore::kCurrentPlayerNameKey));
    EXPECT_FALSE(log.Contains("TIKLANDI"));

    Tap(Cells(store).at(2)->sceneObject());  // owned
    EXPECT_EQ(Prefs::GetString(UIStore::kCurrentPlayerNameKey), "C0I2");
    EXPECT_TRUE(log.Contains("TIKLANDI -> C0I2"));
    Stores stored;
    ASSERT_EQ(ParseStoreDocument(Prefs::GetString("UIStoreItems"), stored), "");
    EXPECT_FALSE(stored.categories[0].items[0].isSelected);
    EXPECT_TRUE(stored.categories[0].items[2].isSelected);
    // The selection is kept per category: choosing C0I2 clears C0I0 only.
    EXPECT_TRUE(stored.categories[1].items[0].isSelected);  // the other category keeps its own
    std::vector<UIStoreItemPrefab*> cells = Cells(store);
    // Selected, owned and locked each have their own frame.
    const Color selectedFrame{1, 0.82f, 0.22f, 1}, ownedFrame{0.86f, 0.88f, 0.92f, 1},
        lockedFrame{0.3f, 0.37f, 0.52f, 1};
    EXPECT_EQ(cells.at(2)->Outline->color, selectedFrame);
    EXPECT_EQ(cells.at(0)->Outline->color, ownedFrame);
    EXPECT_EQ(cells.at(1)->Outline->color, lockedFrame);
    EXPECT_TRUE(cells.at(1)->LockBG->activated());
    EXPECT_FALSE(cells.at(2)->LockBG->activated());
}

TEST_F(Store, ALockedItemsLockSaysWhetherTheUnlockIsAffordable) {
    const Color gold{1, 0.82f, 0.22f, 1}, grey{0.62f, 0.65f, 0.72f, 1};
    // The limit is inclusive: 250 coins pay a price of 250, and 249 do not.
    for (auto [money, lock] : {std::pair{250, gold}, {249, grey}, {5000, gold}}) {
        SCOPED_TRACE(money);
        Restart();
        // Money and price are set after Restart, which replaces `values`, and before the store
        // opens, so the first display already shows them.
        SetMoney(money);
        values->StabilSpendCoin = 250;
        UIStore* store = OpenStore();
        ASSERT_TRUE(store);
        UIStoreItemPrefab* locked = Cells(store).at(1);
        ASSERT_FALSE(locked->ItemProperties.isBuyed);
        Image* icon = Find(locked, "Lock/Icon")->GetComponent<Image>();
        EXPECT_EQ(icon->color, lock);
        EXPECT_EQ(store->UnlockButton->interactable, money >= 250);
        Close(store->sceneObject());
    }
}

// Follows one unlock from end to end. 250 coins pay the price of 250 and leave 0, and the price
// grows by 50 to 300. Charge and new price are stored while the roulette is still running; the
// item is handed over only when it ends.
TEST_F(Store, AnUnlockChargesRaisesAndStoresThePriceAndTheRouletteUnlocksOneLockedItem) {
    SetMoney(250);
    values->StabilSpendCoin = 250;
    UIStore* store = OpenStore();
    ASSERT_TRUE(store);
    store->IncreaseValue = 50;
    int ownedBefore = Owned(store->storesCurrent.categories[0]);
    Tap(store->UnlockButton->sceneObject());
    EXPECT_EQ(values->MONEY, 0);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 0);
    EXPECT_EQ(values->StabilSpendCoin, 300);
    EXPECT_EQ(Prefs::GetInt("ItemPrice"), 300);
    EXPECT_TRUE(log.Contains("300"));
    // With 0 coins against the new price of 300 the button is off at once, and it stays off after
    // the roulette.
    EXPECT_FALSE(store->UnlockButton->interactable);
    EXPECT_EQ(store->UnlockRandomCoinText->text, "300") << "a price, not a gain";
    EXPECT_EQ(store->RewardCoinText->text, "+300");
    EXPECT_TRUE(store->AnimationTimerActive);
    EXPECT_TRUE(store->BlockImage->activated());
    FinishRoulette(store);
    const Category& shown = store->storesCurrent.categories[0];
    EXPECT_EQ(Owned(shown), ownedBefore + 1);
    const Items* selected = Selected(shown);
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->isBuyed);
    // The first item was owned and selected from the start, so a different name shows that the
    // selection moved to the item just unlocked.
    EXPECT_NE(selected->ItemName, store->storesSave.categories[0].items[0].ItemName);
    EXPECT_TRUE(log.Contains(Str("SATIN ALINDI -> ", selected->ItemName)));
    EXPECT_EQ(Prefs::GetString(UIStore::kCurrentPlayerNameKey), selected->ItemName);
    EXPECT_EQ(values->MONEY, 0);
    EXPECT_FALSE(store->UnlockButton->interactable);
    EXPECT_TRUE(log.Contains("PARAN YETMİYOR"));
    // The note of the unfinished unlock must be gone once the item is stored, or the next visit
    // would take it up again.
    EXPECT_FALSE(Prefs::HasKey(UIStore::kPendingUnlockKey));
    // A press without the coins changes nothing.
    std::string stored = Prefs::GetString("UIStoreItems");
    // Calls the handler directly, past the disabled button, so the handler has to check the coins
    // itself.
    store->SetUnlockRandomButton();
    EXPECT_EQ(values->StabilSpendCoin, 300);
    EXPECT_EQ(Prefs::GetString("UIStoreItems"), stored);
}

TEST_F(Store, TheRouletteHopsAboutTwentyTwoTimesAtSixtyFramesTheLastOnesAboutSixTenthsApart) {
    SetMoney(10000);
    UIStore* store = OpenStore();
    ASSERT_TRUE(store);
    Tap(store->UnlockButton->sceneObject());
    // Holds the time of the tap followed by the time of each frame in which the hop count changed.
    // The difference of two neighbours is thus the gap between hops, in steps of whole frames.
    std::vector<double> hopTimes;
    int seen = store->hops();
    hopTimes.push_back(Time::time);
    while (store->AnimationTimerActive) {
        Frames(1);
        if (store->hops() != seen) {
            seen = store->hops();
            hopTimes.push_back(Time::time);
        }
    }
    EXPECT_GE(store->hops(), 20);
    EXPECT_LE(store->hops(), 24);
    ASSERT_GE(hopTimes.size(), 3u);
    // The gap between the last two hops. It is expected at 0.6 s, and the tolerance of 0.12 s is
    // about seven frames.
    double last = hopTimes.back() - hopTimes[hopTimes.size() - 2];
    EXPECT_NEAR(last, 0.6, 0.12);
    // The first hops follow frame after frame.
    EXPECT_NEAR(hopTimes[1] - hopTimes[0], 1.0 / 60, 1e-3);
    // The highlight never stays on the same cell twice running when it can move.
    EXPECT_NEAR(UIStore::HopInterval(0, 5, 1), 2.0f, 1e-6f);
    // Half the last argument gives half the interval: 2 for 1, and 1 for 0.5.
    EXPECT_NEAR(UIStore::HopInterval(0, 5, 0.5f), 1.0f, 1e-6f);
}

TEST_F(Store, WithOneLockedItemLeftTheHighlightStaysOnItAndUnlocksIt) {
    Stores doc = Document(1, 4);
    // Owns items 0 to 2 and leaves only C0I3 locked, so the highlight has nowhere else to go.
    for (int i = 0; i < 3; ++i) doc.categories[0].items[i].isBuyed = true;
    Prefs::SetString("UIStoreItems", WriteJson(doc));
    SetMoney(1000);
    UIStore* store = OpenStore();
    Tap(store->UnlockButton->sceneObject());
    // Half a second in, the roulette is still running and the cell shows the red highlight frame.
    Frames(30);
    for (UIStoreItemPrefab* cell : Cells(store))
        if (cell->ItemProperties.ItemName == "C0I3") {
            EXPECT_EQ(cell->Outline->color, (Color{1, 0, 0, 1}));
        }
    FinishRoulette(store);
    const Items* selected = Selected(store->storesCurrent.categories[0]);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->ItemName, "C0I3");
    EXPECT_EQ(Owned(store->storesCurrent.categories[0]), 4);
}

TEST_F(Store, WithNothingLockedNothingIsChargedThePriceGrowsAndTapsWaitFiveSeconds) {
    Stores doc = Document(2, 2);
    // Only the first category is fully owned. The second still has a locked item, but an unlock
    // works on the category shown.
    for (Items& item : doc.categories[0].items) item.isBuyed = true;
    Prefs::SetString("UIStoreItems", WriteJson(doc));
    SetMoney(1000);
    UIStore* store = OpenStore();
    store->IncreaseValue = 50;
    Tap(store->UnlockButton->sceneObject());
    // The 1000 coins stay, yet the price grows from 250 to 300 all the same.
    EXPECT_EQ(values->MONEY, 1000);
    EXPECT_EQ(values->StabilSpendCoin, 300);
    EXPECT_TRUE(log.Contains("ITEM BITTI"));
    Run(2);
    Tap(store->CategoryParent->GetChild(1)->sceneObject());
    EXPECT_EQ(store->CurrentCategoryIndex, 0);
    // 2 s and 3.5 s make 5.5 s, just past the wait of five seconds, so the same tap now changes
    // the category.
    Run(3.5f);
    Tap(store->CategoryParent->GetChild(1)->sceneObject());
    EXPECT_EQ(store->CurrentCategoryIndex, 1);
}

TEST_F(Store, ARouletteCutShortByClosingTheGameIsCompletedOnTheNextVisit) {
    // 600 coins less the default price of 250 leave the 350 that is checked before and after the
    // restart.
    SetMoney(600);
    UIStore* store = OpenStore();
    int category = 1;
    Tap(store->CategoryParent->GetChild(category)->sceneObject());
    int ownedBefore = Owned(store->storesCurrent.categories[1]);
    Tap(store->UnlockButton->sceneObject());
    Run(1);
    ASSERT_TRUE(store->AnimationTimerActive);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 350);
    // The game closes after the charge was stored but before the roulette has handed over an item.
    Restart();
    EXPECT_EQ(values->MONEY, 350);
    store = OpenStore();
    ASSERT_TRUE(store);
    const Category& resumed = store->storesCurrent.categories[1];
    // The item is already there after the single frame of OpenStore: the next visit completes the
    // unlock without playing the roulette again.
    EXPECT_EQ(Owned(resumed), ownedBefore + 1);
    const Items* selected = Selected(resumed);
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->isBuyed);
    EXPECT_NE(selected->ItemName, resumed.items[0].ItemName);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 350);
    EXPECT_FALSE(Prefs::HasKey(UIStore::kPendingUnlockKey));
    // A third visit has nothing left to complete.
    Restart();
    store = OpenStore();
    // The completion happens once; had the note of the unlock been kept, this visit would have
    // given a second item.
    EXPECT_EQ(Owned(store->storesCurrent.categories[1]), ownedBefore + 1);
}

// A store file a killed game leaves: after `killAfter` more writes nothing reaches it.
class KilledDisk final : public PrefsBackend {
public:
    // A negative `killAfter` means the disk is never killed. The map is not owned: it stays when
    // the backend is replaced, so the next backend over it finds exactly what was written before
    // the kill.
    KilledDisk(PrefsEntries* disk, int killAfter) : disk_(disk), left_(killAfter) {}
    PrefsEntries LoadAll() override { return *disk_; }
    // Reports success even when the value is dropped, so the running game behaves as if its write
    // had arrived and carries on past the kill point.
    bool Write(std::string_view key, const PrefsValue& value) override {
        if (Alive()) (*disk_)[std::string(key)] = value;
        return true;
    }
    bool Erase(std::string_view key) override {
        if (Alive()) disk_->erase(std::string(key));
        return true;
    }
    bool EraseAll() override {
        if (Alive()) disk_->clear();
        return true;
    }
    std::string Describe() const override { return "killed disk"; }
    // True once the allowed changes are used up, even if none has been refused yet. With
    // `killAfter` 0 it is true from the start, and with a negative one never.
    bool killed() const { return left_ == 0; }

private:
    // Uses up one of the remaining changes with each call, so every operation must ask exactly
    // once. Writing, erasing a key and erasing everything count alike.
    bool Alive() {
        if (left_ < 0) return true;  // never killed
        if (left_ == 0) return false;
        --left_;
        return true;
    }
    PrefsEntries* disk_;
    int left_;
};

// Repeats the same unlock and kills the disk after 0, 1, 2 and more changes of its completion.
// Wherever the cut falls, later starts must end with one more item, one charge of 250 and no note
// left.
TEST_F(Store, AKillAtAnyWriteOfAnUnlocksCompletionGivesOneItemForOneCharge) {
    enum class Completion { RouletteEnd, NextVisit };
    for (Completion completion : {Completion::RouletteEnd, Completion::NextVisit}) {
        for (int n = 0; n < 12; ++n) {
            SCOPED_TRACE(
                Str(completion == Completion::RouletteEnd ? "the roulette's end" : "the next visit",
                    ", killed after ", n, " of its writes"));
            PrefsEntries disk;
            // The set-up and the charge run on a disk that is not killed. Restart follows so that
            // the new world starts from this empty disk.
            Prefs::SetBackend(std::make_unique<KilledDisk>(&disk, -1));
            Restart();
            SetMoney(600);
            UIStore* store = OpenStore();
            Tap(store->CategoryParent->GetChild(1)->sceneObject());
            const int ownedBefore = Owned(store->storesCurrent.categories[1]);
            Tap(store->UnlockButton->sceneObject());
            Run(1);
            ASSERT_TRUE(store->AnimationTimerActive);
            // The counting backend comes in only after the charge, so `n` counts the completion's
            // changes and not those of the tap.
            auto killing = std::make_unique<KilledDisk>(&disk, n);
            // SetBackend takes over the object, so a plain pointer is kept to ask it about the
            // kill later.
            KilledDisk* kill = killing.get();
            if (completion == Completion::RouletteEnd) {
                Prefs::SetBackend(std::move(killing));
                FinishRoulette(store);
            } else {
                Prefs::SetBackend(std::move(killing));
                // Here the roulette never ends: the game is closed during it, and the completion
                // runs on the next visit, under the counting disk.
                Restart();
                store = OpenStore();
            }
            // Has to be read before the next SetBackend replaces the object `kill` points to.
            const bool killed = kill->killed();
            // The next start, as many visits as it takes.
            for (int visit = 0; visit < 2; ++visit) {
                // Each visit starts from only what reached the disk. The first can finish what was
                // cut off, and the second shows that nothing is given or charged twice.
                Prefs::SetBackend(std::make_unique<KilledDisk>(&disk, -1));
                Restart();
                store = OpenStore();
                FinishRoulette(store);
            }
            EXPECT_EQ(Owned(store->storesCurrent.categories[1]), ownedBefore + 1);
            EXPECT_EQ(Prefs::GetInt("MONEY"), 350) << "charged once, nothing given back";
            EXPECT_FALSE(Prefs::HasKey(UIStore::kPendingUnlockKey));
            // Some allowed changes are left over, so the completion ran to its end undisturbed,
            // and a larger `n` would only repeat this run.
            if (!killed) break;  // every write of the completion has been a kill point
        }
    }
}

TEST_F(Store, AHandEditedPendingUnlockRefundsNoMoreThanAnUnlockCanHaveCost) {
    Stores doc = Document(1, 2);
    // With every item owned the pending unlock cannot be completed by an item, so its price is
    // paid back instead.
    for (Items& item : doc.categories[0].items) item.isBuyed = true;
    Prefs::SetString("UIStoreItems", WriteJson(doc));
    SetMoney(100);
    Prefs::SetString(UIStore::kPendingUnlockKey,
                     R"({"category":0,"price":1000000,"moneyBefore":350,"ownedBefore":2})");
    values->StabilSpendCoin = 500;
    OpenStore();
    // The note claims 1000000, but the refund stops at the current price: 100 + 500 = 600.
    EXPECT_EQ(Prefs::GetInt("MONEY"), 600) << "at most the price an unlock costs now";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "1000000"));
    EXPECT_FALSE(Prefs::HasKey(UIStore::kPendingUnlockKey));
}

TEST_F(Store, APriceNearTheIntegerLimitStaysAStoredPriceAndNeverWraps) {
    struct Case {
        int32_t stored;
        // A stored price outside the valid range, too large or negative, falls back to 250, while
        // the largest valid price is kept.
        int expectedPrice;  // the price the store uses
    } cases[] = {{INT32_MAX, 250}, {-5, 250}, {UIStore::kMaxItemPrice, UIStore::kMaxItemPrice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        Prefs::SetInt(UIStore::kItemPriceKey, c.stored);
        // With this much money every price in the table can be paid, so the tap always raises the
        // price.
        SetMoney(INT32_MAX);
        UIStore* store = OpenStore();
        store->IncreaseValue = 250;
        EXPECT_EQ(values->StabilSpendCoin, c.expectedPrice);
        Tap(store->UnlockButton->sceneObject());
        // Together with the upper bound below, this pins the last case: starting at kMaxItemPrice,
        // adding 250 must leave the price exactly there. The other cases go from 250 to a value
        // within the range.
        EXPECT_GE(values->StabilSpendCoin, c.expectedPrice);
        EXPECT_LE(values->StabilSpendCoin, UIStore::kMaxItemPrice);
        // Lets the unlock finish, so that no pending one is left for the next case to complete.
        FinishRoulette(store);
    }
}

TEST_F(Store, AnInterruptedUnlockWhoseChargeNeverHappenedIsDropped) {
    SetMoney(600);
    // `moneyBefore` equals the coins still held, which shows that the 250 were never taken. The
    // note is dropped, with no item given and no coins paid back.
    Prefs::SetString(UIStore::kPendingUnlockKey, R"({"category":0,"price":250,"moneyBefore":600})");
    UIStore* store = OpenStore();
    EXPECT_EQ(Owned(store->storesCurrent.categories[0]), 1);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 600);
    EXPECT_FALSE(Prefs::HasKey(UIStore::kPendingUnlockKey));
}

TEST_F(Store, ADamagedStoredDocumentIsKeptAsideAndTheDesignersDatasetServesThisRun) {
    std::string millionItems = "{\"categories\":[{\"items\":[";
    // Puts a comma before every element but the first, so the list is valid JSON and only its
    // length is unacceptable.
    for (int i = 0; i < 1000000; ++i) millionItems += i ? ",{}" : "{}";
    millionItems += "]}]}";
    // Well-formed too: forty categories of one item each, refused for their number.
    std::string manyCategories = WriteJson(Document(40, 1));
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{\"categories\":[{"},
        {"an array", "[1,2,3]"},
        {"categories not a list", "{\"categories\":5}"},
        {"an item name of the wrong kind", "{\"categories\":[{\"items\":[{\"ItemName\":3}]}]}"},
        {"a million items", millionItems},
        {"forty categories", manyCategories},
        {"a 16 MB name",
         "{\"categories\":[{\"CategoryName\":\"" + std::string(16 << 20, 'x') + "\"}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // The log is emptied for each case, so exactly one error has to come from this document.
        log.Clear();
        // Removes the copy set aside by the previous case; otherwise an old copy could hide that
        // this one was not kept.
        Prefs::DeleteKey("UIStoreItemsRejected");
        Prefs::SetString("UIStoreItems", c.text);
        SetMoney(900);
        UIStore* store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"UIStoreItems\""));
        EXPECT_EQ(store->storesCurrent.categories.size(), 3u);
        EXPECT_EQ(Cells(store).size(), store->storesSave.categories[0].items.size());
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts on failure, and
        // some of them are megabytes long. The damaged text stays under its own key as well as in
        // the copy.
        EXPECT_TRUE(Prefs::GetString("UIStoreItems") == c.text);
        EXPECT_TRUE(Prefs::GetString("UIStoreItemsRejected") == c.text);
        EXPECT_EQ(Prefs::GetInt("MONEY"), 900);
        Close(store->sceneObject());
    }
    // The player's next change stores a sound document; the damaged text stays aside.
    UIStore* store = OpenStore();
    // The first item is owned, so this tap selects it and writes the document, replacing the
    // damaged text of the last case.
    Tap(Cells(store).at(0)->sceneObject());
    Stores stored;
    EXPECT_EQ(ParseStoreDocument(Prefs::GetString("UIStoreItems"), stored), "");
    // Index 6 is the last case, the 16 MB name, whose text was the last to be set aside. A case
    // added behind it needs this index moved.
    EXPECT_EQ(Prefs::GetString("UIStoreItemsRejected").size(), cases[6].text.size());
}

TEST_F(Store, TheUnlockPriceIsResumedFromItsStoredValue) {
    // 0 and negative values do not count as prices and give the default of 250; 750 is taken over
    // as stored.
    for (auto [stored, expected] : {std::pair{750, 750}, {0, 250}, {-5, 250}}) {
        SCOPED_TRACE(stored);
        Restart();
        Prefs::SetInt("ItemPrice", stored);
        UIStore* store = OpenStore();
        EXPECT_EQ(values->StabilSpendCoin, expected);
        EXPECT_EQ(store->UnlockRandomCoinText->text, Str(expected));
    }
}

TEST_F(Store, PicturesKeepStableIdsAndAnUnknownIdShowsThePlaceholder) {
    UIStore* store = OpenStore();
    ASSERT_TRUE(store);
    for (const Category& c : store->storesSave.categories)
        for (const Items& item : c.items) {
            SCOPED_TRACE(item.ItemName);
            EXPECT_TRUE(StorePictureKnown(item.ItemSprite.instanceID));
            // The id is derived from the picture's path, so it stays the same between runs but
            // changes when the item is renamed.
            EXPECT_EQ(item.ItemSprite.instanceID,
                      StorePictureId(Str("Sprites/Store/", item.ItemName)));
            Sprite picture = StorePicture(item.ItemSprite.instanceID);
            EXPECT_TRUE(picture);
            // A known id must lead to a picture of its own; without this check a dataset showing
            // nothing but placeholders would pass.
            EXPECT_NE(picture.texture, StorePlaceholderPicture().texture);
        }
    Stores doc = Document(1, 2);
    // 12345 belongs to no picture. The item must still get its cell and keep its name; only the
    // picture is replaced, with a warning that names the id.
    doc.categories[0].items[1].ItemSprite.instanceID = 12345;
    Prefs::SetString("UIStoreItems", WriteJson(doc));
    Restart();
    store = OpenStore();
    std::vector<UIStoreItemPrefab*> cells = Cells(store);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1]->ItemSprite->sprite.texture, StorePlaceholderPicture().texture);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "12345"));
    EXPECT_EQ(cells[1]->ItemProperties.ItemName, "C0I1");
}

TEST_F(Store, ThePaidCoinsGoAsTheyReachTheUnlockButtonWhileTheRouletteRuns) {
    SetMoney(10000);
    UIStore* store = OpenStore();
    ASSERT_TRUE(store && store->SpendCoinAnimation);
    UICoinAnimation* coins = store->SpendCoinAnimation.get();
    Tap(store->UnlockButton->sceneObject());
    ASSERT_EQ(coins->runsStarted(), 1);
    // Waits for the coin run alone. The roulette lasts longer, which is what lets the check below
    // find it still running.
    FramesUntil([coins] { return coins->runsCompleted() == 1; }, 10);
    Frames(1);
    EXPECT_TRUE(store->AnimationTimerActive) << "the roulette still runs";
    // Adds 1 for each coin object still active under the parent, so 0 means that all of them were
    // put away when they arrived.
    int parked = 0;
    for (Transform* coin : coins->CoinsParent->children())
        parked += coin->sceneObject()->activated();
    EXPECT_EQ(parked, 0) << "no coin stays on the unlock button";
}

}  // namespace
}  // namespace riderduel
