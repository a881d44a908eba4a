// The player's rider wearing the store's selected items: the shipped rider template with the
// stored dataset, a selection in the store recolouring the rider on the track at once, and what a
// missing or damaged dataset leaves.
#include "engine/data/fields.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "game/match/game_manager.h"
#include "game/rewards/rider_outfit.h"
#include "game/rewards/ui_store.h"
#include "rewards_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

class Outfit : public testing::RewardsScene {
protected:
    SceneObject* Rider() {
        auto asset = Assets::Load("Characters/PlayerRider");
        const Template* t = asset ? asset->AsTemplate() : nullptr;
        EXPECT_TRUE(t);
        SceneObject* rider = t ? CreateInstance(*t) : nullptr;
        Frames(1);
        return rider;
    }
    static MeshRenderer* Part(SceneObject* rider, const char* name) {
        MeshRenderer* found = nullptr;
        std::function<void(Transform*)> walk = [&](Transform* t) {
            if (!found && t->sceneObject()->name == name)
                found = t->sceneObject()->GetComponent<MeshRenderer>();
            for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
        };
        walk(rider->transform());
        return found;
    }
    static const OutfitLook& Look(const char* itemName) {
        static OutfitLook none;
        for (const OutfitLook& l : LoadOutfitLooks("Store/OutfitLooks").looks)
            if (l.ItemName == itemName) return l;
        ADD_FAILURE() << itemName;
        return none;
    }
    // The designers' dataset with one item of each category owned and selected.
    static Stores Selecting(const std::vector<std::string>& names) {
        Stores s;
        auto asset = Assets::Load("UIPrefabs/UIStore");
        for (const Json& c : asset->json().Find("components")->items())
            if (c.Find("type")->asString() == "UIStore") {
                EXPECT_TRUE(ReadJson(*c.Find("fields")->Find("storesSave"), s));
            }
        for (Category& category : s.categories)
            for (Items& item : category.items)
                for (const std::string& name : names)
                    if (item.ItemName.rfind(category.CategoryName, 0) == 0 &&
                        name.rfind(category.CategoryName, 0) == 0) {
                        item.isSelected = item.ItemName == name;
                        if (item.isSelected) item.isBuyed = true;
                    }
        return s;
    }
};

TEST_F(Outfit, TheNextRiderWearsTheStoredSelectionOfEveryCategory) {
    Prefs::SetString("UIStoreItems",
                     WriteJson(Selecting({"Colours_Forest", "Coat_Black", "Plume_Fire"})));
    SceneObject* rider = Rider();
    ASSERT_TRUE(rider);
    auto* outfit = rider->GetComponent<RiderOutfit>();
    ASSERT_TRUE(outfit);
    EXPECT_EQ(outfit->worn(),
              (std::vector<std::string>{"Colours_Forest", "Coat_Black", "Plume_Fire"}));
    struct Case {
        const char* part;
        Color expected;
    };
    const Case cases[] = {
        {"Torso", Look("Colours_Forest").color},
        {"Caparison", Look("Colours_Forest").color},
        {"Tabard", Look("Colours_Forest").secondColor},
        {"Barrel", Look("Coat_Black").color},
        {"ThighFL", Look("Coat_Black").color},
        {"Mane", Look("Coat_Black").secondColor},
        {"Plume", Look("Plume_Fire").color},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        MeshRenderer* mesh = Part(rider, c.part);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->material.color, c.expected);
    }
    // Skin and steel are nobody's colours.
    EXPECT_NE(Part(rider, "Helmet")->material.color, Look("Colours_Forest").color);
    // A longer plume grows out of the helmet: longer, its base where it was.
    EXPECT_NEAR(Part(rider, "Plume")->size.y, 0.3f * Look("Plume_Fire").length, 1e-4f);
}

TEST_F(Outfit, ASelectionInTheStoreDressesTheRiderStandingOnTheTrack) {
    SceneObject* rider = Rider();
    SceneObject* gmObject =
        Build(R"({"name": "GameManager", "components": [{"type": "GameManager"}]})");
    GameManager* gm = gmObject->GetComponent<GameManager>();
    gm->myCharacter = rider;
    Color before = Part(rider, "Barrel")->material.color;
    Stores doc = Selecting({"Coat_Chestnut"});
    doc.categories[1].items[3].isBuyed = true;  // Coat_White owned, not selected
    Prefs::SetString("UIStoreItems", WriteJson(doc));
    UIStore* store = Open<UIStore>("UIPrefabs/UIStore");
    Frames(1);
    store->CreateItems(1);
    store->SetSelect(3);
    EXPECT_EQ(Part(rider, "Barrel")->material.color, Look("Coat_White").color);
    EXPECT_NE(Part(rider, "Barrel")->material.color, before);
    // The rider of the next duel reads the same from the store.
    SceneObject* next = Rider();
    EXPECT_EQ(Part(next, "Barrel")->material.color, Look("Coat_White").color);
}

TEST_F(Outfit, ARouletteCompletedOnTheNextVisitDressesTheRiderAtOnce) {
    // The game was closed mid-roulette after the charge: the store's next visit completes the
    // unlock, and the rider on the track wears the new item without waiting for a duel.
    SceneObject* rider = Rider();
    SceneObject* gmObject =
        Build(R"({"name": "GameManager", "components": [{"type": "GameManager"}]})");
    gmObject->GetComponent<GameManager>()->myCharacter = rider;
    Prefs::SetString("UIStoreItems", WriteJson(Selecting({"Coat_Chestnut"})));
    SetMoney(100);
    Prefs::SetString(UIStore::kPendingUnlockKey, R"({"category":1,"price":500,"moneyBefore":600})");
    UIStore* store = Open<UIStore>("UIPrefabs/UIStore");
    ASSERT_TRUE(store);
    Frames(1);
    std::string won;
    for (const Items& item : store->storesCurrent.categories[1].items)
        if (item.isSelected) won = item.ItemName;
    ASSERT_NE(won, "");
    ASSERT_NE(won, "Coat_Chestnut");
    EXPECT_EQ(Part(rider, "Barrel")->material.color, Look(won.c_str()).color) << won;
}

TEST_F(Outfit, WithoutAUsableDatasetTheRiderKeepsItsTemplateLook) {
    SceneObject* plain = Rider();
    Color torso = Part(plain, "Torso")->material.color;
    for (const char* stored : {"", "{not json"}) {
        SCOPED_TRACE(stored);
        if (*stored) Prefs::SetString("UIStoreItems", stored);
        SceneObject* rider = Rider();
        EXPECT_TRUE(rider->GetComponent<RiderOutfit>()->worn().empty());
        EXPECT_EQ(Part(rider, "Torso")->material.color, torso);
    }
    // The first items are the template's own look.
    EXPECT_EQ(Look("Colours_Royal").color, torso);
}

}  // namespace
}  // namespace riderduel
