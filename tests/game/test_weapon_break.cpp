// An item's two models: whole from its creation, broken once (its loose pieces get rigid bodies,
// none twice), removed DestroyTime seconds after breaking; a rider's burst breaks only what is
// still whole.
#include "fixtures/riders/rider_world.h"

#include "engine/physics/rigidbody.h"

namespace riderduel::test {
namespace {

using rd::GameObject;

// Checks how an item swaps its whole model for its broken one, and how long it then stays in the
// world. The tests find both models as children by path and break an item as the game code does
// here: isBroken is set first, then SetNonBroken(false) switches the models. The last test goes
// through the rider instead, so DestroyWeapon decides for itself which items still need breaking.
// Part expects the path to exist, since it uses what Find returns without a test.
class WeaponBreak : public RiderWorld {
protected:
    GameObject* Part(GameObject* item, const char* path) {
        return item->transform()->Find(path)->gameObject();
    }
};

TEST_F(WeaponBreak, ANewItemShowsItsIntactModel) {
    GameObject* original = Spawn("WeaponPrefabs/Sword");
    Part(original, "Intact")->SetActive(false);
    Part(original, "Broken")->SetActive(true);
    // The original has been put into its broken look by hand, so the copy can show Intact only if
    // creating an item resets both models.
    GameObject* copy = rd::Instantiate(original);
    EXPECT_TRUE(Part(copy, "Intact")->activeSelf());
    EXPECT_FALSE(Part(copy, "Broken")->activeSelf());
}

TEST_F(WeaponBreak, BreakingShowsThePiecesLetsThemFallAndRemovesTheItemLater) {
    GameObject* sword = Spawn("WeaponPrefabs/Sword");
    sword->transform()->SetPosition({0, 3, 0});
    Weapon* weapon = sword->GetComponent<Weapon>();
    Step();
    weapon->isBroken = true;
    weapon->SetNonBroken(false);
    EXPECT_FALSE(Part(sword, "Intact")->activeSelf());
    EXPECT_TRUE(Part(sword, "Broken")->activeSelf());
    GameObject* a = Part(sword, "Broken/PieceA");
    GameObject* b = Part(sword, "Broken/PieceB");
    EXPECT_EQ(a->GetComponents<rd::Rigidbody>().size(), 1u);
    ASSERT_EQ(b->GetComponents<rd::Rigidbody>().size(), 1u) << "kept, not added twice";
    // The count alone would also pass if the body had been replaced by a new one; the mass shows
    // that the piece kept its own settings.
    EXPECT_FLOAT_EQ(b->GetComponent<rd::Rigidbody>()->mass, 0.5f);

    rd::Ref<GameObject> alive(sword);
    RunFor(0.5f);
    EXPECT_LT(a->transform()->position().y, 3) << "the piece falls";
    // With the half second already run, this stops two frames short of DestroyTime. The three
    // frames after it end one frame past, so the removal has to fall inside that narrow window.
    RunFor(weapon->DestroyTime - 0.5f - 2 * kFrame);
    EXPECT_TRUE(alive);
    RunFor(3 * kFrame);
    EXPECT_FALSE(alive);
}

TEST_F(WeaponBreak, ABurstLeavesAnItemBrokenInAClashAlone) {
    PlayerController* player = SpawnPlayer();
    player->SetMyCharacterWeaponsAndShields(WeaponList::Sword_01, WeaponList::None,
                                            ShieldList::Shield_Heater_01, ShieldList::None);
    ASSERT_TRUE(FinishLoading());
    Weapon* sword = player->weapon1Temp->GetComponent<Weapon>();
    sword->isBroken = true;
    sword->SetNonBroken(false);
    sword->brokenMesh->SetActive(false);  // a second break would show it again
    player->DestroyWeapon();
    EXPECT_FALSE(sword->brokenMesh->activeSelf());
    // The shield was still whole, so it must break. This also proves that DestroyWeapon did its
    // work, and that the sword was skipped rather than nothing having happened.
    EXPECT_TRUE(player->shield1Temp->GetComponent<Weapon>()->isBroken);
    EXPECT_TRUE(player->shield1Temp->GetComponent<Weapon>()->brokenMesh->activeSelf());
}

}  // namespace
}  // namespace riderduel::test
