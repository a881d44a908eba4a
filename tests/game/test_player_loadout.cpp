// The player's loadout: the walks over the weapon and shield tables that load, hold and anchor the
// items, their edge cases (empty slots, the same weapon twice, one hand filled twice, missing or
// faulty assets), and the start of the charge.
#include "fixtures/riders/rider_world.h"

namespace riderduel::test {
namespace {

using rd::SceneObject;
using rd::Transform;
using rd::Vec3;

// W1 to S2 stand for the player's four item fields, and Temp resolves them. The two LastOf values
// name a pair of slots that write the same hand, so the test has to replace them with the slot
// actually found in the hand before it compares.
enum Slot { W1, W2, S1, S2, None, LastOfW2S1, LastOfW1S2 };

// One row of the table: the items asked for, which of them should exist after loading, and which
// slot's item ends up in which hand. In these rows W1 and S2 go to the right hand, W2 and S1 to
// the left.
struct Loadout {
    const char* name;
    WeaponList w1, w2;
    ShieldList s1, s2;
    // Separate from the request because a requested item may not come into being:
    // MissingWeaponThenSword asks for Spear_01 first and expects made[0] to be false, while the
    // second weapon still loads.
    bool made[4];  // weapon1Temp, weapon2Temp, shield1Temp, shield2Temp
    Slot right, left;
};

// The row's name becomes the suffix of the generated test, so it must be unique and consist of
// letters, digits or underscores.
const Loadout kLoadouts[] = {
    {"FourNone",
     WeaponList::None,
     WeaponList::None,
     ShieldList::None,
     ShieldList::None,
     {false, false, false, false},
     None,
     None},
    {"SwordAndBuckler",
     WeaponList::Sword_01,
     WeaponList::None,
     ShieldList::Shield_Heater_01,
     ShieldList::None,
     {true, false, true, false},
     W1,
     S1},
    {"SameWeaponTwice",
     WeaponList::Sword_01,
     WeaponList::Sword_01,
     ShieldList::None,
     ShieldList::None,
     {true, true, false, false},
     W1,
     W2},
    {"SecondWeaponOnly",
     WeaponList::None,
     WeaponList::Sword_01,
     ShieldList::None,
     ShieldList::None,
     {false, true, false, false},
     None,
     W2},
    {"TwoShields",
     WeaponList::None,
     WeaponList::None,
     ShieldList::Shield_Heater_01,
     ShieldList::Shield_Heater_01,
     {false, false, true, true},
     S2,
     S1},
    {"LeftHandTwice",
     WeaponList::None,
     WeaponList::Sword_01,
     ShieldList::Shield_Heater_01,
     ShieldList::None,
     {false, true, true, false},
     None,
     LastOfW2S1},
    {"RightHandTwice",
     WeaponList::Sword_01,
     WeaponList::None,
     ShieldList::None,
     ShieldList::Shield_Heater_01,
     {true, false, false, true},
     LastOfW1S2,
     None},
    {"MissingWeaponThenSword",
     WeaponList::Spear_01,
     WeaponList::Sword_01,
     ShieldList::None,
     ShieldList::None,
     {false, true, false, false},
     None,
     W2},
    {"MissingShield",
     WeaponList::None,
     WeaponList::None,
     ShieldList::Shield_Knight_01,
     ShieldList::Shield_Heater_01,
     {false, false, false, true},
     S2,
     None},
};

class PlayerLoadout : public PlayerRiderWorld, public testing::WithParamInterface<Loadout> {
protected:
    // None falls to the default and gives null, which is also what an empty hand holds, so the
    // comparison needs no special case for it. The LastOf values would give null too and must be
    // resolved first.
    SceneObject* Temp(Slot s) const {
        switch (s) {
            case W1:
                return player->weapon1Temp.get();
            case W2:
                return player->weapon2Temp.get();
            case S1:
                return player->shield1Temp.get();
            case S2:
                return player->shield2Temp.get();
            default:
                return nullptr;
        }
    }
};

TEST_P(PlayerLoadout, ItemsAreMadeHeldAndAnchored) {
    const Loadout& c = GetParam();
    player->SetMyCharacterWeaponsAndShields(c.w1, c.w2, c.s1, c.s2);
    // Compared before loading has finished: the call itself stores the choice, even for an item
    // whose asset then turns out to be missing.
    EXPECT_EQ(PlayerSettings().firstWeapon, c.w1);
    EXPECT_EQ(PlayerSettings().secondWeapon, c.w2);
    EXPECT_EQ(PlayerSettings().firstShield, c.s1);
    EXPECT_EQ(PlayerSettings().secondShield, c.s2);
    ASSERT_TRUE(FinishLoading());
    Step();

    const Slot slots[4] = {W1, W2, S1, S2};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SceneObject* item = Temp(slots[i]);
        EXPECT_EQ(item != nullptr, c.made[i]);
        if (!item) continue;
        EXPECT_TRUE(item->GetComponent<Weapon>()->isMyCharacter);
        // Without a parent an item moves with the rider because it is placed on the hand, not
        // through the hierarchy. The check for a hand filled twice rests on this.
        EXPECT_EQ(item->transform()->parent(), nullptr);
    }
    if (c.made[0] && c.made[1]) {
        // The hands are compared by pointer, so one sword shared by both fields would pass those
        // checks; this rules it out.
        EXPECT_NE(Temp(W1), Temp(W2)) << "two instances";
    }

    struct Hand {
        const char* name;
        Slot expected;
        rd::Ref<SceneObject> held;
        rd::Ref<Transform> handle;
    };
    const Hand hands[] = {
        {"right", c.right, ik->weaponRight, ik->targetTransform.RightWeaponTarget},
        {"left", c.left, ik->weaponLeft, ik->targetTransform.LeftWeaponTarget}};
    for (const Hand& h : hands) {
        SCOPED_TRACE(h.name);
        SceneObject* held = h.held.get();
        Slot expected = h.expected;
        if (expected == LastOfW2S1 || expected == LastOfW1S2) {
            // Both walks write the hand; the item whose load finished later is held, the other
            // is left where it stands (no longer placed on the hand).
            const Slot a = expected == LastOfW2S1 ? W2 : W1, b = expected == LastOfW2S1 ? S1 : S2;
            // Which load finishes last is not fixed, so either item of the pair is accepted here.
            ASSERT_TRUE(held == Temp(a) || held == Temp(b));
            // From here on expected is a plain slot again, as the checks after this block need.
            // For LastOfW2S1 with the shield in hand, a is W2 and b is S1, so expected becomes S1
            // and the other item is weapon2Temp.
            expected = held == Temp(a) ? a : b;
            Transform* other = Temp(expected == a ? b : a)->transform();
            const Vec3 before = other->position();
            const Vec3 heldBefore = held->transform()->position();
            // One unit along x tells the two items apart: the held one has to gain 1 in x, the
            // other has to stay exactly where it was.
            player->transform()->SetPosition({1, 0, 0});
            Step();
            EXPECT_EQ(other->position(), before);
            EXPECT_NEAR(held->transform()->position().x, heldBefore.x + 1, 1e-4f);
            // Back to the origin, so that the anchor check and the next hand do not start from a
            // shifted rider.
            player->transform()->SetPosition({0, 0, 0});
            Step();
        }
        EXPECT_EQ(held, Temp(expected));
        EXPECT_EQ(h.handle->sceneObject()->activated(), held != nullptr) << "hidden when empty";
        if (!held) continue;
        // The handle is attached to a child of the item picked by index: child 2 on weapons, child
        // 1 on shields. Reordering the children of an item template therefore moves the grip.
        const int anchor = expected == W1 || expected == W2 ? 2 : 1;
        EXPECT_EQ(BoneOf(h.handle.get()), held->transform()->GetChild(anchor));
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, PlayerLoadout, testing::ValuesIn(kLoadouts),
                         [](const testing::TestParamInfo<Loadout>& i) { return i.param.name; });

class PlayerRiderTest : public PlayerRiderWorld {};

TEST_F(PlayerRiderTest, FourNoneSendsTheWeaponHandlesBackAtOnce) {
    Transform* right = ik->targetTransform.RightWeaponTarget.get();
    Transform* left = ik->targetTransform.LeftWeaponTarget.get();
    // Both handles are first moved far away, otherwise a call that leaves them alone could pass.
    // No frame runs before the checks, so the reset has to happen inside the call.
    right->SetPosition({9, 9, 9});
    left->SetPosition({-9, 9, 9});
    player->SetMyCharacterWeaponsAndShields(WeaponList::None, WeaponList::None, ShieldList::None,
                                            ShieldList::None);
    EXPECT_EQ(right->position(), player->weaponRightTargetStartPosition);
    EXPECT_EQ(left->position(), player->weaponLeftTargetStartPosition);
    EXPECT_FALSE(Loading());
}

TEST_F(PlayerRiderTest, FaultyItemTemplatesAreNamedAndLeaveTheRestWorking) {
    // "Bare" has no anchor children; "Plain" has no Weapon component.
    player->SetMyCharacterWeaponsAndShields(WeaponList::Axe_Crystal_01, WeaponList::Log,
                                            ShieldList::None, ShieldList::None);
    ASSERT_TRUE(FinishLoading());
    Step(2);
    ASSERT_TRUE(player->weapon1Temp);
    ASSERT_TRUE(player->weapon2Temp);
    EXPECT_EQ(ik->weaponRight.get(), player->weapon1Temp.get());
    // The item without anchors is still held; its handle just ends up attached to no bone.
    EXPECT_EQ(BoneOf(ik->targetTransform.RightWeaponTarget.get()), nullptr);
    EXPECT_TRUE(log.Contains(rd::LogLevel::Error,
                             "item template 'WeaponPrefabs/Bare' has no child at index 2"));
    EXPECT_TRUE(log.Contains(rd::LogLevel::Warning, "held item 'Plain' has no Weapon component"));
    player->DestroyWeapon();  // skips the item without a Weapon
    Step();
    EXPECT_TRUE(player->weapon1Temp->GetComponent<Weapon>()->isBroken);
    EXPECT_TRUE(player->weapon2Temp);
}

TEST_F(PlayerRiderTest, MissingAssetLeavesTheHandWithItsEarlierItem) {
    player->SetMyCharacterWeaponsAndShields(WeaponList::Sword_01, WeaponList::None,
                                            ShieldList::None, ShieldList::None);
    ASSERT_TRUE(FinishLoading());
    // The raw pointer is kept to show that the same object survives the failed load, not a new
    // sword that looks alike.
    SceneObject* sword = player->weapon1Temp.get();
    ASSERT_TRUE(sword);
    player->SetMyCharacterWeaponsAndShields(WeaponList::Spear_01, WeaponList::None,
                                            ShieldList::None, ShieldList::None);
    ASSERT_TRUE(FinishLoading());
    EXPECT_EQ(player->weapon1Temp.get(), sword);
    EXPECT_EQ(ik->weaponRight.get(), sword);
    EXPECT_TRUE(log.Contains(rd::LogLevel::Warning, "'WeaponPrefabs/Missing'"));
}

TEST_F(PlayerRiderTest, PrepareForBattleStoresThePoseWaitsThenCharges) {
    ik->AllowPosing();
    // A pose set by hand before the routine starts, so that the stored position can be recognised
    // in the settings.
    ik->targetTransform.BodyTarget->SetLocalPosition({0.2f, 1.05f, 0});
    rd::RoutineHandle prepare = match->StartRoutine(player->PrepareForBattle(), "prepare");
    // No frame has run since StartRoutine, so the lock on posing and the storing of the pose
    // belong to the part of the routine that runs at once, before its first wait.
    EXPECT_FALSE(ik->rigsCanMove());
    EXPECT_FALSE(ik->rigPart());
    EXPECT_EQ(PlayerSettings().rigSettings.BodyTargetPos, Vec3(0.2f, 1.05f, 0));
    EXPECT_FALSE(player->windParticle->activated());

    RunFor(app->CharacterRigLerpTime);
    EXPECT_TRUE(player->windParticle->activated());
    EXPECT_TRUE(player->characterAnimator->GetBool("Run"));
    EXPECT_TRUE(player->characterHorseAnimator->GetBool("Run"));
    EXPECT_TRUE(prepare.running()) << "one frame more";
    Step();
    EXPECT_FALSE(prepare.running());

    const float startX = player->transform()->position().x;
    RunFor(app->CharacterDurationForBattle / 2);
    const float halfway = player->transform()->position().x;
    // A steady charge would have covered 50 % of the way at half time; asking for more than 70 %
    // proves the fast start and slow end. The formula expects the meeting point at a larger x than
    // the start.
    EXPECT_GT(halfway, startX + 0.7f * (meetPlayer->position().x - startX)) << "eases out";
    // The extra 0.05 s covers frame rounding, so the charge has surely reached its end before the
    // exact comparison.
    RunFor(app->CharacterDurationForBattle / 2 + 0.05f);
    EXPECT_FLOAT_EQ(player->transform()->position().x, meetPlayer->position().x);
    EXPECT_EQ(player->transform()->position().z, 0) << "x only";
}

TEST_F(PlayerRiderTest, RoutinesOwnedElsewhereOutliveTheRiderTheyActOn) {
    // The match flow owns the charge and the draw burst, a weapon's trigger owns Fail; the next
    // duel's set-up may destroy the rider in the middle of any of them.
    rd::RoutineHandle prepare = match->StartRoutine(player->PrepareForBattle(), "prepare");
    rd::RoutineHandle burst = match->StartRoutine(player->DestroyObject(nullptr), "burst");
    SceneObject* sword = Spawn("WeaponPrefabs/Sword");
    // Started on the sword's Weapon component, which is a separate object, so destroying the rider
    // does not stop this routine through its owner.
    rd::RoutineHandle fail =
        sword->GetComponent<Weapon>()->StartRoutine(player->Fail(nullptr), "fail");
    rd::Destroy(player->sceneObject());
    // Gives the three routines frames in which to resume and find their rider gone; they have to
    // end by themselves and without reporting a result.
    RunFor(1);
    EXPECT_FALSE(prepare.running());
    EXPECT_FALSE(burst.running());
    EXPECT_FALSE(fail.running());
    EXPECT_EQ(LogCount("LEVEL COMPLETED ->False"), 0) << "no finish for a rider that is gone";
}

TEST_F(PlayerRiderTest, AnimationCallsGoToTheBodyOrTheHorse) {
    player->SetAnimationsBool(RiderAnimator::Human, "Dance", true);
    player->SetAnimationsBool(RiderAnimator::Horse, "Death", true);
    player->SetAnimationsTrigger(RiderAnimator::Horse, "Win");
    EXPECT_TRUE(player->characterAnimator->GetBool("Dance"));
    EXPECT_TRUE(player->characterHorseAnimator->GetBool("Death"));
    EXPECT_TRUE(player->characterHorseAnimator->IsTriggerSet("Win"));
    EXPECT_FALSE(player->characterAnimator->GetBool("Run"));
}

}  // namespace
}  // namespace riderduel::test
