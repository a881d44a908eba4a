// The opponent's rider: its loadout walk (weapons first, the second weapon only behind a first),
// the anchors and rotations its items take, the layer and side they are marked with, its pose
// and presentation, and its charge.
#include "fixtures/riders/rider_world.h"

namespace riderduel::test {
namespace {

using rd::Quat;
using rd::SceneObject;
using rd::Vec3;

// Spawns the opponent's rider from the level's settings and checks which items it makes, where
// they stand, and how its pose blends in and out. The first half walks a table of loadouts; the
// second steps one rider through presentation, preview and charge. Settings have to be written
// before the spawn, because the rider takes its loadout and pose from them. The weight of the
// solver's body effector serves as the measure of the pose: 0 is unposed and 1 fully raised.
struct OpponentLoadout {
    const char* name;
    WeaponList w1, w2;
    ShieldList s1, s2;
    bool made[4];  // weapon1Temp, weapon2Temp, shield1Temp, shield2Temp
};

// The rows separate a first weapon that is None from one that is named but cannot be made. None
// ends the weapon walk, so a sword in second place is not made; in the last row Spear_01 yields no
// item, yet the sword behind it still appears. Shields have no such dependence: a second shield
// comes without a first.
const OpponentLoadout kOpponentLoadouts[] = {
    {"FourNone",
     WeaponList::None,
     WeaponList::None,
     ShieldList::None,
     ShieldList::None,
     {false, false, false, false}},
    {"SecondWeaponWithoutAFirst",
     WeaponList::None,
     WeaponList::Sword_01,
     ShieldList::None,
     ShieldList::None,
     {false, false, false, false}},
    {"SameWeaponTwice",
     WeaponList::Sword_01,
     WeaponList::Sword_01,
     ShieldList::None,
     ShieldList::None,
     {true, true, false, false}},
    {"SecondShieldOnly",
     WeaponList::None,
     WeaponList::None,
     ShieldList::None,
     ShieldList::Shield_Heater_01,
     {false, false, false, true}},
    {"FullHands",
     WeaponList::Sword_01,
     WeaponList::None,
     ShieldList::Shield_Heater_01,
     ShieldList::None,
     {true, false, true, false}},
    {"MissingWeaponAndShield",
     WeaponList::Spear_01,
     WeaponList::Sword_01,
     ShieldList::Shield_Knight_01,
     ShieldList::Shield_Heater_01,
     {false, true, false, true}},
};

class OpponentWalk : public RiderWorld, public testing::WithParamInterface<OpponentLoadout> {};

TEST_P(OpponentWalk, ItemsStandAtTheirAnchorsTurnedByTheLevelPose) {
    const OpponentLoadout& c = GetParam();
    // A reference into the level's settings, so these assignments are what the rider finds when it
    // spawns.
    CharacterSettings& s = OpponentSettings();
    s.firstWeapon = c.w1;
    s.secondWeapon = c.w2;
    s.firstShield = c.s1;
    s.secondShield = c.s2;
    // The two sides get clearly different rotations, so an item turned by the wrong hand's value
    // is noticed.
    s.rigSettings.RightWeaponTargetRot = {0, 90, 20};
    s.rigSettings.LeftWeaponTargetRot = {30, 200, 0};
    AICharacterController* opponent = SpawnOpponent();
    ASSERT_TRUE(opponent);
    Step();
    // Items load in the background, so loading is completed between two steps: one for the rider
    // to ask for them and one to put them in place.
    ASSERT_TRUE(FinishLoading());
    Step();

    struct Slot {
        rd::Ref<SceneObject> item;
        rd::Ref<rd::Transform> anchor;
        Vec3 rotation;
    };
    // The hands cross over for shields: the first weapon and second shield take the right-hand
    // rotation, the second weapon and first shield the left.
    const Slot slots[4] = {
        {opponent->weapon1Temp, opponent->ParentWeapon1, s.rigSettings.RightWeaponTargetRot},
        {opponent->weapon2Temp, opponent->ParentWeapon2, s.rigSettings.LeftWeaponTargetRot},
        {opponent->shield1Temp, opponent->ParentShield1, s.rigSettings.LeftWeaponTargetRot},
        {opponent->shield2Temp, opponent->ParentShield2, s.rigSettings.RightWeaponTargetRot},
    };
    const int enemy = rd::LayerMask::NameToLayer(app->LayerEnemy);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SceneObject* item = slots[i].item.get();
        EXPECT_EQ(item != nullptr, c.made[i]);
        if (!item) continue;
        // Items are not attached to the rider; they stand free in the scene and match the anchor's
        // position.
        EXPECT_EQ(item->transform()->parent(), nullptr);
        EXPECT_EQ(item->transform()->position(), slots[i].anchor->position());
        // Measured as an angle, because two quaternions can describe the same rotation with
        // different components.
        EXPECT_LT(Quat::Angle(item->transform()->rotation(), Quat::Euler(slots[i].rotation)),
                  0.01f);
        EXPECT_FALSE(item->GetComponent<Weapon>()->isMyCharacter);
        // Samples the item itself, its second child and a nested broken piece, so a layer set on
        // the root alone would fail.
        for (rd::Transform* t : {item->transform(), item->transform()->GetChild(1),
                                 item->transform()->Find("Broken/PieceA")})
            EXPECT_EQ(t->sceneObject()->layer, enemy) << t->sceneObject()->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, OpponentWalk, testing::ValuesIn(kOpponentLoadouts),
                         [](const testing::TestParamInfo<OpponentLoadout>& i) {
                             // GoogleTest puts this name into the test's name, so rows need unique
                             // names made of letters and digits.
                             return i.param.name;
                         });

class OpponentRider : public RiderWorld {
protected:
    void SetUp() override {
        // Written ahead of the spawn, and recognisable enough to be found again on the rider's
        // body target.
        OpponentSettings().rigSettings.BodyTargetPos = {0.05f, 1.0f, 0.1f};
        opponent = SpawnOpponent();
        ASSERT_TRUE(opponent);
        Step();
        ik = opponent->characterIKController.get();
        ASSERT_TRUE(ik);
        solver = opponent->bipedIK.get();
        head = opponent->headEffector.get();
        ASSERT_TRUE(solver && head);
    }
    float BodyWeight() const { return solver->bodyEffector().positionWeight; }

    AICharacterController* opponent = nullptr;
    CharacterIKController* ik = nullptr;
    rd::BipedIK* solver = nullptr;
    rd::HeadEffector* head = nullptr;
};

TEST_F(OpponentRider, StartsHiddenUnposedWithTheLevelPoseOnItsTargets) {
    EXPECT_FALSE(opponent->CameraRenderObject->activated());
    EXPECT_EQ(BodyWeight(), 0);
    EXPECT_EQ(ik->targetTransform.BodyTarget->localPosition(), Vec3(0.05f, 1.0f, 0.1f));
}

TEST_F(OpponentRider, PresentationRaisesThePoseQuicklyAndHidesThePreview) {
    // Shown by hand first, so that the presentation has something to hide.
    opponent->CameraRenderObject->SetActivated(true);
    opponent->ShowAIFronBattle(true);
    EXPECT_FALSE(opponent->CameraRenderObject->activated());
    // The presentation's blend is timed by CharacterRigLerpTimeSlow, while the preview's is timed
    // by CharacterRigLerpTime.
    RunFor(app->CharacterRigLerpTimeSlow);
    EXPECT_EQ(BodyWeight(), 1);
    EXPECT_FLOAT_EQ(head->bendWeight, 0.6f);
}

TEST_F(OpponentRider, CameraRenderShowsWithTheSlowBlendAndHidesAtOnce) {
    opponent->CameraRender(true);
    EXPECT_TRUE(opponent->CameraRenderObject->activated());
    // Halfway through, the weight must lie near the middle, which rules out a pose that snaps into
    // place.
    RunFor(app->CharacterRigLerpTime / 2);
    EXPECT_GT(BodyWeight(), 0.3f);
    EXPECT_LT(BodyWeight(), 0.7f);
    // The extra frame absorbs rounding in the number of steps.
    RunFor(app->CharacterRigLerpTime / 2 + kFrame);
    EXPECT_EQ(BodyWeight(), 1);
    opponent->CameraRender(false);
    EXPECT_FALSE(opponent->CameraRenderObject->activated());
    // Hiding does not blend: a single step takes the body and head weights to 0.
    Step();
    EXPECT_EQ(BodyWeight(), 0);
    EXPECT_EQ(head->positionWeight, 0);
}

TEST_F(OpponentRider, ChargeDropsThePoseGallopsToTheMeetingPointThenRaisesIt) {
    opponent->CameraRender(true);
    // Raises the pose first, so that the weight of 0 checked below is a real drop.
    RunFor(1);
    rd::RoutineHandle run = match->StartRoutine(opponent->StartRun(), "run");
    EXPECT_TRUE(opponent->aiCharacterAnimator->GetBool("Run"));
    EXPECT_TRUE(opponent->aiHorseAnimator->GetBool("Run"));
    Step();
    // StartRun is over after one step although the gallop has only begun, so its end must not be
    // taken as arrival.
    EXPECT_FALSE(run.running());
    EXPECT_EQ(BodyWeight(), 0);
    RunFor(app->CharacterDurationForBattle);
    EXPECT_FLOAT_EQ(opponent->transform()->position().x, meetOpponent->position().x);
    // On arrival the pose is not yet fully up; it needs up to another CharacterRigLerpTime to
    // reach 1.
    EXPECT_LT(BodyWeight(), 1);
    RunFor(app->CharacterRigLerpTime + kFrame);
    EXPECT_EQ(BodyWeight(), 1);
}

}  // namespace
}  // namespace riderduel::test
