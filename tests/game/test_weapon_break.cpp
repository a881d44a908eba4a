// An item's two models: whole from its creation, broken once (its loose pieces get rigid bodies,
// none twice), removed DestroyTime seconds after breaking; a rider's burst breaks only what is
// still whole.
#include "fixtures/riders/rider_world.h"

#include "engine/physics/rigidbody.h"

namespace riderduel::test {
namespace {

using rd::SceneObject;

// The tests spawn real item prefabs and look at their Intact and Broken children, of which one is
// shown at a time. Breaking is done in two steps, setting isBroken and then calling
// SetNonBroken(false), which swaps the models and starts the countdown to removal. Part finds a
// child by its path and needs that path to exist.
class WeaponBreak : public RiderWorld {
protected:
    SceneObject* Part(SceneObject* item, const char* path) {
        return item->transform()->Find(path)->sceneObject();
    }
};

TEST_F(WeaponBreak, ANewItemShowsItsIntactModel) {
    SceneObject* original = Spawn("WeaponPrefabs/Sword");
    // The original is put into its broken look first, so the copy passes only if creating it
    // resets the models.
    Part(original, "Intact")->SetActivated(false);
    Part(original, "Broken")->SetActivated(true);
    SceneObject* copy = rd::CreateInstance(original);
    EXPECT_TRUE(Part(copy, "Intact")->activated());
    EXPECT_FALSE(Part(copy, "Broken")->activated());
}

TEST_F(WeaponBreak, BreakingShowsThePiecesLetsThemFallAndRemovesTheItemLater) {
    SceneObject* sword = Spawn("WeaponPrefabs/Sword");
    sword->transform()->SetPosition({0, 3, 0});
    Weapon* weapon = sword->GetComponent<Weapon>();
    Step();
    weapon->isBroken = true;
    weapon->SetNonBroken(false);
    EXPECT_FALSE(Part(sword, "Intact")->activated());
    EXPECT_TRUE(Part(sword, "Broken")->activated());
    SceneObject* a = Part(sword, "Broken/PieceA");
    SceneObject* b = Part(sword, "Broken/PieceB");
    EXPECT_EQ(a->GetComponents<rd::Rigidbody>().size(), 1u);
    ASSERT_EQ(b->GetComponents<rd::Rigidbody>().size(), 1u) << "kept, not added twice";
    EXPECT_FLOAT_EQ(b->GetComponent<rd::Rigidbody>()->mass, 0.5f);

    // Watches for the item's removal, which a plain pointer could not show.
    rd::Ref<SceneObject> alive(sword);
    RunFor(0.5f);
    EXPECT_LT(a->transform()->position().y, 3) << "the piece falls";
    // Together with the 0.5 s already run, this stops two frames short of DestroyTime. The three
    // frames after it end one frame past, so removal is pinned to within a few frames.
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
    sword->brokenMesh->SetActivated(false);  // a second break would show it again
    player->DestroyWeapon();
    EXPECT_FALSE(sword->brokenMesh->activated());
    // The shield was still whole, so its breaking proves that the burst ran and passed over only
    // the sword.
    EXPECT_TRUE(player->shield1Temp->GetComponent<Weapon>()->isBroken);
    EXPECT_TRUE(player->shield1Temp->GetComponent<Weapon>()->brokenMesh->activated());
}

}  // namespace
}  // namespace riderduel::test
