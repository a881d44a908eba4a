// Applying a stored pose: the spaces each handle takes its value in, the swing rule at its
// thresholds, and the effector weight fades (which effectors, which end values, over what time).
#include "fixtures/riders/rider_world.h"

#include "engine/math/scalar.h"

namespace riderduel::test {
namespace {

using rd::Quat;
using rd::Vec3;

// The rows sit on both sides of each limit. Below 5 or above 355, p counts as level and y picks
// the sign about up: -45 below 180, +45 from 180 on. For other p the swing is about right: -60
// below 180, +60 from 180 on. So p 359 with y 270 is level and gives +45 about up.
TEST(SwingRule, ThresholdsPickTheAxisAndTheSign) {
    struct Case {
        float p, y;
        Vec3 axis;
        float degrees;
    };
    const Case cases[] = {
        {0, 0, Vec3::up(), -45},  // level, facing the low half
        {4.99f, 179.9f, Vec3::up(), -45}, {355.01f, 90, Vec3::up(), -45},
        {0, 180, Vec3::up(), 45},  // y exactly 180 sweeps the other way
        {359, 270, Vec3::up(), 45},       {5, 0, Vec3::right(), -60},  // exactly 5 is not level
        {355, 0, Vec3::right(), 60},                                   // nor exactly 355
        {45, 300, Vec3::right(), -60},    {179.9f, 0, Vec3::right(), -60},
        {180, 0, Vec3::right(), 60},  // p exactly 180 chops upwards
        {300, 10, Vec3::right(), 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << " y " << c.y);
        const SwingStep step = SwingOf(c.p, c.y);
        EXPECT_EQ(step.axis, c.axis);
        EXPECT_EQ(step.degrees, c.degrees);
    }
}

float AngleBetween(Quat a, Quat b) {
    return Quat::Angle(a, b);
}

class StoredPose : public PlayerRiderWorld {
protected:
    void SetUp() override {
        PlayerRiderWorld::SetUp();
        if (HasFatalFailure()) return;
        // The rider turned and moved, so local and world spaces differ.
        player->transform()->SetPosition({1, 0, 0});
        player->transform()->SetEulerAngles({0, 30, 0});
    }
};

// The one index order in code is the handles' own: each handle found by its RigPoints value
// carries that value, in the template as the designers made it.
TEST_F(StoredPose, EachRigPointFindsTheHandleThatCarriesIt) {
    for (size_t i = 0; i < kRigPointOrder.size(); ++i) {
        const RigPoints point = kRigPointOrder[i];
        SCOPED_TRACE(static_cast<int>(point));
        EXPECT_EQ(static_cast<size_t>(point), i);
        rd::Transform* handle = HandleOf(ik->targetTransform, point).get();
        ASSERT_TRUE(handle);
        const RigPoint* mark = handle->sceneObject()->GetComponent<RigPoint>();
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->rigPoints, point);
    }
}

TEST_F(StoredPose, PositionsAreLocalHeadIsLocalWeaponsAreWorldThenSwung) {
    RigSettings pose;
    pose.BodyTargetPos = {0.1f, 1.05f, 0};
    pose.HeadTargetRot = {10, 20, 0};
    pose.LeftHandTargetPos = {-0.5f, 1.4f, 0.1f};
    pose.RightHandTargetPos = {0.5f, 1.3f, 0.1f};
    pose.LeftFootTargetPos = {-0.1f, 0.2f, 0};
    pose.RightFootTargetPos = {0.1f, 0.3f, 0};
    pose.RightWeaponTargetRot = {0, 90, 0};  // level, y < 180: -45 about up
    pose.LeftWeaponTargetRot = {30, 0, 0};   // raised, p < 180: -60 about right
    const TargetTransform& t = ik->targetTransform;
    ik->SetCharacterRigs(pose, t);

    EXPECT_EQ(t.BodyTarget->localPosition(), pose.BodyTargetPos);
    EXPECT_LT(AngleBetween(t.HeadTarget->localRotation(), Quat::Euler(pose.HeadTargetRot)), 0.01f);
    EXPECT_EQ(t.LeftHandTarget->localPosition(), pose.LeftHandTargetPos);
    EXPECT_EQ(t.RightHandTarget->localPosition(), pose.RightHandTargetPos);
    EXPECT_EQ(t.LeftFootTarget->localPosition(), pose.LeftFootTargetPos);
    EXPECT_EQ(t.RightFootTarget->localPosition(), pose.RightFootTargetPos);

    const Quat right = Quat::AngleAxis(-45, Vec3::up()) * Quat::Euler(pose.RightWeaponTargetRot);
    const Quat left = Quat::AngleAxis(-60, Vec3::right()) * Quat::Euler(pose.LeftWeaponTargetRot);
    EXPECT_LT(AngleBetween(t.RightWeaponTarget->rotation(), right), 0.01f);
    EXPECT_LT(AngleBetween(t.LeftWeaponTarget->rotation(), left), 0.01f);
    EXPECT_NEAR(t.RightWeaponTarget->eulerAngles().y, 45, 0.01f);
}

TEST_F(StoredPose, SavedPoseComesBackInTheSameSpaces) {
    const TargetTransform& t = ik->targetTransform;
    t.BodyTarget->SetLocalPosition({0.05f, 1.02f, 0.01f});
    t.HeadTarget->SetLocalEulerAngles({0, 15, 0});
    t.RightHandTarget->SetLocalPosition({0.6f, 1.5f, 0});
    t.RightWeaponTarget->SetEulerAngles({0, 200, 0});  // world; level with y >= 180
    t.LeftWeaponTarget->SetEulerAngles({300, 0, 0});
    player->SaveMyCharacterRigs(t);
    const RigSettings& saved = PlayerSettings().rigSettings;
    EXPECT_EQ(saved.BodyTargetPos, t.BodyTarget->localPosition());
    EXPECT_EQ(saved.RightHandTargetPos, t.RightHandTarget->localPosition());
    EXPECT_NEAR(saved.HeadTargetRot.y, 15, 1e-3f);
    EXPECT_NEAR(saved.RightWeaponTargetRot.y, 200, 1e-3f);

    t.BodyTarget->SetLocalPosition({});
    t.RightHandTarget->SetLocalPosition({});
    ik->SetCharacterRigs(saved, t);
    EXPECT_EQ(t.BodyTarget->localPosition(), saved.BodyTargetPos);
    EXPECT_EQ(t.RightHandTarget->localPosition(), saved.RightHandTargetPos);
    EXPECT_NEAR(t.RightWeaponTarget->eulerAngles().y, 245, 0.01f) << "+45 about up";
    const Quat left = Quat::AngleAxis(60, Vec3::right()) * Quat::Euler(saved.LeftWeaponTargetRot);
    EXPECT_LT(AngleBetween(t.LeftWeaponTarget->rotation(), left), 0.01f) << "+60 about right";
}

TEST_F(StoredPose, WeightsRiseForBodyHandsAndFeetOnlyAndFallForAll) {
    rd::BipedIK* solver = ik->bipedIK.get();
    rd::HeadEffector* head = ik->headEffector.get();
    ASSERT_TRUE(solver && head);
    RunFor(0.35f);  // past the start's 0.3 s fade to zero
    // These marks sit on effectors the rise must leave alone. They are set after the start's fade,
    // which would otherwise overwrite them.
    solver->leftShoulderEffector().positionWeight = 0.25f;
    solver->rightThighEffector().positionWeight = 0.75f;

    ik->SetEffectorsWeightToOne(solver, head, 0.5f);
    RunFor(0.25f);
    EXPECT_NEAR(solver->bodyEffector().positionWeight, 0.5f, 0.02f) << "linear";
    // 0.25 + 0.26 = 0.51 s is past the 0.5 s fade, so the end values can be compared exactly.
    RunFor(0.26f);
    for (const rd::IKEffector& e : solver->effectors()) {
        SCOPED_TRACE(rd::EffectorName(e.type));
        // The two marked effectors have to be tested before the general shoulder and thigh case,
        // which expects the 0 left by the start's fade.
        if (e.type == rd::EffectorType::LeftShoulder)
            EXPECT_EQ(e.positionWeight, 0.25f);
        else if (e.type == rd::EffectorType::RightThigh)
            EXPECT_EQ(e.positionWeight, 0.75f);
        else if (e.isShoulderOrThigh())
            EXPECT_EQ(e.positionWeight, 0);
        else
            EXPECT_EQ(e.positionWeight, 1);
    }
    EXPECT_EQ(head->positionWeight, 1);
    // Only the head's position weight goes to one; rotation and bend stop at their own end values.
    EXPECT_FLOAT_EQ(head->rotationWeight, 0.3f);
    EXPECT_FLOAT_EQ(head->bendWeight, 0.6f);

    // Turned away from zero first, so that the zero read below can only come from the call.
    ik->targetTransform.RightWeaponTarget->SetEulerAngles({10, 20, 30});
    ik->SetEffectorsWeightToZero(solver, head, 0);
    EXPECT_EQ(ik->targetTransform.RightWeaponTarget->eulerAngles(), Vec3::zero()) << "at once";
    Step();  // a 0 s fade lands at the next tween update
    // Unlike the rise, the fall takes in shoulders and thighs, so the 0.25 and 0.75 marks are gone
    // too.
    for (const rd::IKEffector& e : solver->effectors()) EXPECT_EQ(e.positionWeight, 0);
    EXPECT_EQ(head->positionWeight, 0);
    EXPECT_EQ(head->rotationWeight, 0);
    EXPECT_EQ(head->bendWeight, 0);
}

TEST_F(StoredPose, AFadeDiesWithItsSolver) {
    rd::BipedIK* solver = ik->bipedIK.get();
    ik->SetEffectorsWeightToOne(solver, ik->headEffector.get(), 1);
    Step();
    rd::Destroy(player->sceneObject());
    RunFor(1.5f);  // the tweens end silently instead of writing into a deleted solver
    EXPECT_EQ(rd::Tweens().activeCount(), 0u);
}

}  // namespace
}  // namespace riderduel::test
