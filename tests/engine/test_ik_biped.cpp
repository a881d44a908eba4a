// BipedIK on a transform rig, every solve repeated under translated, rotated, scaled,
// non-uniformly scaled and mirrored parents. Distances are compared in model space (the rider's
// space), so one tolerance serves every parent.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/ik/ik_system.h"
#include "test_ik_rig.h"

namespace rd {
namespace {

using testing::BuildRig;
using testing::kPlacements;
using testing::Placement;
using testing::Rig;
using testing::RigOptions;

constexpr float kReach = 1e-4f;  // model units
constexpr float kAngle = 0.05f;  // degrees

struct LocalPose {
    Vec3 position;
    Quat rotation;
};

// Walks the hierarchy below t, itself included, and keys every local pose by its transform. A
// transform has one parent, so merge() meets no duplicate keys. Local values show whether a bone
// itself was written, not merely carried along by its parent.
std::map<const Transform*, LocalPose> Snapshot(const Transform* t) {
    std::map<const Transform*, LocalPose> out{{t, {t->localPosition(), t->localRotation()}}};
    for (const Transform* c : t->children()) out.merge(Snapshot(c));
    return out;
}

// Runs its tests once per placement, with a new world and rig for every run, so no pose or weight
// carries over from one test to another.
class BipedIKUnderParent : public ::testing::TestWithParam<Placement> {
protected:
    void SetUp() override { rig = BuildRig(world, GetParam()); }
    // Replaces the rig by one of another shape under the same placement. Pointers and references
    // into the old rig, such as rig.ik or an effector, must be fetched again afterwards.
    void Build(RigOptions o) {
        world.Destroy(rig.parent);
        world.Step(0.016f);
        rig = BuildRig(world, GetParam(), o);
    }

    // A target object placed at a model-space point; the effector follows it.
    Transform* Target(IKEffector& e, Vec3 model, float weight) {
        // Every call creates a new object. A target that the effector had before stays in the
        // world and is merely no longer followed. Only the position weight is set here, so a test
        // that wants rotation sets that weight itself.
        Transform* t = world.CreateObject(Str(EffectorName(e.type), "Target"))->transform();
        t->SetPosition(rig.World(model));
        e.target = t;
        e.positionWeight = weight;
        return t;
    }
    Vec3 Model(const Ref<Transform>& bone) const { return rig.ModelOf(bone); }

    World world;
    Rig rig;
};

// Names bones by pointer to member, so one constant table can be applied to the references of
// whichever rig the test has built.
struct LimbCase {
    const char* name;
    EffectorType effector;
    Ref<Transform> BipedReferences::*upper;
    Ref<Transform> BipedReferences::*end;
    Vec3 target;  // model space, within reach of the animated limb
};
// The order matters: other tests take entry 0 as the left hand and entry 1 as the right hand. Left
// targets have negative x, as the left side of the rig does.
const LimbCase kLimbs[] = {
    {"LeftHand",
     EffectorType::LeftHand,
     &BipedReferences::leftUpperArm,
     &BipedReferences::leftHand,
     {-0.35f, 1.35f, 0.25f}},
    {"RightHand",
     EffectorType::RightHand,
     &BipedReferences::rightUpperArm,
     &BipedReferences::rightHand,
     {0.4f, 1.25f, 0.2f}},
    {"LeftFoot",
     EffectorType::LeftFoot,
     &BipedReferences::leftThigh,
     &BipedReferences::leftFoot,
     {-0.15f, 0.25f, 0.3f}},
    {"RightFoot",
     EffectorType::RightFoot,
     &BipedReferences::rightThigh,
     &BipedReferences::rightFoot,
     {0.2f, 0.3f, -0.1f}},
};

// The comparison is exact, without tolerance: with no weight set, the solver may not even write
// back a rounded copy of the pose. Three frames would also show a drift that builds up slowly.
TEST_P(BipedIKUnderParent, AllWeightsZeroLeaveTheAnimatedPoseUntouched) {
    for (IKEffector& e : rig.ik->effectors()) {
        // The target lies far from every bone, so even a small share of it leaking into the pose
        // would show.
        Target(e, {5, -3, 2}, 0);
        e.rotationWeight = 0;
    }
    // The head effector gets a distant position too, while its weights keep the values they were
    // built with.
    rig.head->position = rig.World({0, 3, 3});
    auto before = Snapshot(rig.root());
    for (int frame = 0; frame < 3; ++frame) world.Step(0.016f);
    auto after = Snapshot(rig.root());
    for (auto& [t, pose] : before) {
        EXPECT_EQ(after[t].position, pose.position) << t->sceneObject()->name;
        EXPECT_EQ(after[t].rotation, pose.rotation) << t->sceneObject()->name;
    }
}

// Shows that a solve starts from the animated pose and not from the previous result. With a gap of
// 0.4 the weights 0.25 and 0.5 must leave 0.3 and 0.2; if solves built on each other, the second
// would leave 0.15.
TEST_P(BipedIKUnderParent, EachLimbReachesItsTargetAndBlendsMonotonically) {
    for (const LimbCase& c : kLimbs) {
        SCOPED_TRACE(c.name);
        const Ref<Transform>& end = rig.ik->references.*c.end;
        IKEffector& e = rig.ik->effector(c.effector);
        Target(e, c.target, 0);
        // Measured before any solve with weight on this limb, so it is the gap of the animated
        // pose that the later distances are scaled from.
        const float d0 = Vec3::Distance(Model(end), c.target);
        float previous = d0;
        for (float w : {0.25f, 0.5f, 0.75f, 1.0f}) {
            e.positionWeight = w;
            rig.ik->Solve();
            float d = Vec3::Distance(Model(end), c.target);
            EXPECT_LT(d, previous) << "weight " << w;
            // The goal slides along the line to the target, so the gap shrinks linearly.
            EXPECT_NEAR(d, (1 - w) * d0, kReach) << "weight " << w;
            previous = d;
        }
        // Releasing the weight must bring the animated pose back. It also frees the limb before
        // the next one is tried on the same rig.
        e.positionWeight = 0;
        rig.ik->Solve();
        EXPECT_NEAR(Vec3::Distance(Model(end), c.target), d0, kReach) << "back to weight 0";
    }
}

TEST_P(BipedIKUnderParent, UnreachableTargetStretchesTheLimbAtIt) {
    for (const LimbCase& c : kLimbs) {
        SCOPED_TRACE(c.name);
        const Ref<Transform>& upper = rig.ik->references.*c.upper;
        const Ref<Transform>& end = rig.ik->references.*c.end;
        Vec3 a = Model(upper), b = Model(end);
        float length = 0;
        // Sums the segments from the end bone up to the limb's root: 0.3 + 0.25 = 0.55 for an arm,
        // 0.45 + 0.42 = 0.87 for a leg. The walk ends only because upper is an ancestor of end.
        // Model space is needed because under a non-uniform scale a segment's world length changes
        // with its direction.
        for (Transform* t = end.get(); t != upper.get(); t = t->parent())
            length += Vec3::Distance(rig.Model(t->position()), rig.Model(t->parent()->position()));
        // Four units towards the reachable target plus one forward is at least three units from
        // the limb's root, well beyond the longest limb of 0.87.
        Vec3 far = a + (c.target - a).normalized() * 4.0f + Vec3{0, 0, 1};
        Target(rig.ik->effector(c.effector), far, 1);
        rig.ik->Solve();
        a = Model(upper);
        b = Model(end);
        ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z));
        // Root and end are a full limb length apart only when the limb is straight, since any bend
        // shortens that distance. The angle check below then makes sure the straight limb points
        // at the target.
        EXPECT_NEAR(Vec3::Distance(a, b), length, kReach);
        EXPECT_LT(Vec3::Angle(b - a, far - a), kAngle);
        // Released so that the next limb is solved without this one still pulling.
        rig.ik->effector(c.effector).positionWeight = 0;
    }
}

// The bones without an effector of their own must move rigidly with the pelvis, while a pinned
// hand stays behind in the same solve.
TEST_P(BipedIKUnderParent, BodyEffectorMovesThePelvisAndDragsTheRestAlong) {
    const Vec3 pelvis0 = Model(rig.ik->references.pelvis);
    const Vec3 head0 = Model(rig.ik->references.head);
    const Vec3 leftHand0 = Model(rig.ik->references.leftHand);
    const Vec3 goal = pelvis0 + Vec3{0.1f, -0.15f, 0.2f};
    Target(rig.ik->bodyEffector(), goal, 1);
    // The right hand is pinned to where it was.
    Target(rig.ik->rightHandEffector(), Model(rig.ik->references.rightHand), 1);
    // Target() only places an object and does not solve, so this still reads the animated
    // position.
    const Vec3 rightHand0 = Model(rig.ik->references.rightHand);
    rig.ik->Solve();
    EXPECT_NEAR(Vec3::Distance(Model(rig.ik->references.pelvis), goal), 0, kReach);
    Vec3 shift = goal - pelvis0;
    EXPECT_NEAR(Vec3::Distance(Model(rig.ik->references.head), head0 + shift), 0, kReach);
    EXPECT_NEAR(Vec3::Distance(Model(rig.ik->references.leftHand), leftHand0 + shift), 0, kReach);
    EXPECT_NEAR(Vec3::Distance(Model(rig.ik->references.rightHand), rightHand0), 0, kReach);

    // Half the weight must give half the shift measured from the animated pelvis: (0.05, -0.075,
    // 0.1) out of (0.1, -0.15, 0.2). Had the solve started from the pose left above, the pelvis
    // would already be at the goal and stay there.
    rig.ik->bodyEffector().positionWeight = 0.5f;
    rig.ik->Solve();
    EXPECT_NEAR(Vec3::Distance(Model(rig.ik->references.pelvis), pelvis0 + shift * 0.5f), 0,
                kReach);
}

TEST_P(BipedIKUnderParent, ThighEffectorsMoveTheLegRoots) {
    const BipedReferences& r = rig.ik->references;
    // These are copies of the animated positions, taken before any solve; both goals below are
    // built from them.
    const Vec3 left0 = Model(r.leftThigh), right0 = Model(r.rightThigh);
    // One thigh alone: the pelvis slides until it is there.
    Vec3 leftGoal = left0 + Vec3{0.05f, -0.08f, 0.04f};
    Target(rig.ik->leftThighEffector(), leftGoal, 1);
    rig.ik->Solve();
    EXPECT_NEAR(Vec3::Distance(Model(r.leftThigh), leftGoal), 0, kReach);

    // Both thighs with targets that a turned and shifted pelvis can meet.
    Vec3 centre = (left0 + right0) * 0.5f;
    // Turning both thighs about their midpoint and shifting them together keeps them 0.2 apart, as
    // they are on the rig. A rigid pelvis can therefore meet both goals at once, which two freely
    // chosen points would not allow.
    Quat turn = Quat::Euler(0, 20, 10);
    Vec3 shift{0.02f, 0.05f, -0.03f};
    leftGoal = centre + shift + turn * (left0 - centre);
    Vec3 rightGoal = centre + shift + turn * (right0 - centre);
    // The left effector keeps its target object, which is simply moved; only the right one needs a
    // new object.
    rig.ik->leftThighEffector().target->SetPosition(rig.World(leftGoal));
    Target(rig.ik->rightThighEffector(), rightGoal, 1);
    rig.ik->Solve();
    EXPECT_NEAR(Vec3::Distance(Model(r.leftThigh), leftGoal), 0, kReach);
    EXPECT_NEAR(Vec3::Distance(Model(r.rightThigh), rightGoal), 0, kReach);
}

// First asks for a place one shoulder can reach exactly, then for two places that cannot both be
// met, where only getting closer counts.
TEST_P(BipedIKUnderParent, ShoulderEffectorsMoveTheArmRoots) {
    const BipedReferences& r = rig.ik->references;
    const Vec3 base = Model(r.spine[0]);
    const Vec3 left0 = Model(r.leftUpperArm), right0 = Model(r.rightUpperArm);
    // A place the spine can bend the shoulder to.
    const Vec3 leftGoal = base + Quat::Euler(15, 0, 20) * (left0 - base);
    Target(rig.ik->leftShoulderEffector(), leftGoal, 1);
    rig.ik->Solve();
    EXPECT_NEAR(Vec3::Distance(Model(r.leftUpperArm), leftGoal), 0, kReach);

    // Both shoulders pulled forward: both come closer, the chest turns.
    const Vec3 forward{0, 0, 0.15f};
    // The left target is 0.15 ahead of its shoulder and the right one 0.15 behind, so a twist of
    // the chest brings both closer.
    rig.ik->leftShoulderEffector().target->SetPosition(rig.World(left0 + forward));
    Target(rig.ik->rightShoulderEffector(), right0 - forward, 1);
    rig.ik->Solve();
    // The shoulders are 0.4 apart but these targets sqrt(0.4² + 0.3²) = 0.5, so a rigid chest
    // cannot meet both. The test asks only that a gap of 0.15 falls below 0.075.
    EXPECT_LT(Vec3::Distance(Model(r.leftUpperArm), left0 + forward), 0.15f * 0.5f);
    EXPECT_LT(Vec3::Distance(Model(r.rightUpperArm), right0 - forward), 0.15f * 0.5f);
}

TEST_P(BipedIKUnderParent, HeadEffectorBendsTheSpineAndTurnsTheHead) {
    const BipedReferences& r = rig.ik->references;
    const Vec3 base = Model(r.spine[0]);
    const Vec3 head0 = Model(r.head);
    // Turning the head's offset about the lowest spine bone keeps its distance from that bone, so
    // bending alone can reach the goal without stretching anything.
    const Vec3 goal = base + Quat::Euler(25, 0, -15) * (head0 - base);
    Transform* target = world.CreateObject("HeadTarget")->transform();
    target->SetPosition(rig.World(goal));
    // This is a world rotation and is compared with the bone's world rotation below, so it needs
    // no conversion through the rig, unlike the position.
    target->SetRotation(Quat::Euler(10, 30, 5));
    rig.head->target = target;
    rig.head->positionWeight = 1;
    rig.head->bendWeight = 1;
    rig.head->rotationWeight = 1;
    rig.ik->Solve();
    EXPECT_NEAR(Vec3::Distance(Model(r.head), goal), 0, kReach);
    EXPECT_LT(Quat::Angle(r.head->rotation(), target->rotation()), kAngle);
    // The arms hang from the chest and came along with the bend.
    EXPECT_GT(Vec3::Distance(Model(r.leftUpperArm), Model(r.head)), 0.1f);

    // The turn towards the target rotation follows the rotation weight.
    rig.head->positionWeight = 0;
    const float angle0 = Quat::Angle(r.head->rotation(), target->rotation());
    rig.head->rotationWeight = 0;
    rig.ik->Solve();
    // The reference angle comes from a solve with both position and rotation weight at zero, so
    // the bent spine from above no longer plays a part. From 80 degrees, for example, the weights
    // 0.25, 0.5 and 0.75 must leave 60, 40 and 20.
    const float angleAtZero = Quat::Angle(r.head->rotation(), target->rotation());
    for (float w : {0.25f, 0.5f, 0.75f}) {
        rig.head->rotationWeight = w;
        rig.ik->Solve();
        EXPECT_NEAR(Quat::Angle(r.head->rotation(), target->rotation()), (1 - w) * angleAtZero,
                    kAngle)
            << "weight " << w;
    }
    (void)angle0;
}

TEST_P(BipedIKUnderParent, BendWeightSharesTheTurnBetweenSpineAndNeck) {
    for (bool neck : {false, true}) {
        SCOPED_TRACE(neck ? "with neck" : "without neck");
        // Spine and neck are fixed when a rig is built, so each variant needs a new one. The head
        // offset is 0.25 without a neck and 0.15 + 0.1 with one, so both variants are equally
        // tall. The references are fetched after the rebuild, never before it.
        Build({.spineCount = 2, .neck = neck});
        const BipedReferences& r = rig.ik->references;
        const Vec3 base = Model(r.spine[0]);
        const Vec3 head0 = Model(r.head);
        const Vec3 goal = base + Quat::Euler(0, 0, 40) * (head0 - base);
        rig.head->position = rig.World(goal);
        rig.head->positionWeight = 1;
        // Close to 40 degrees, the turn used for the goal. Without a neck, the weights 0.25, 0.5
        // and 0.75 then leave about 30, 20 and 10.
        const float angle0 = Vec3::Angle(head0 - base, goal - base);
        float previous = angle0;
        for (float w : {0.25f, 0.5f, 0.75f, 1.0f}) {
            rig.head->bendWeight = w;
            rig.ik->Solve();
            float angle = Vec3::Angle(Model(r.head) - base, goal - base);
            // The slack lets the angle level off from one weight to the next but not grow.
            EXPECT_LT(angle, previous + kAngle) << "bend " << w;
            // Without a neck the spine alone turns the head, by exactly its share.
            if (!neck) {
                EXPECT_NEAR(angle, (1 - w) * angle0, kAngle) << "bend " << w;
            }
            previous = angle;
        }
        // After the loop the bend weight is 1, and with full position weight the head must arrive
        // with or without a neck.
        EXPECT_NEAR(Vec3::Distance(Model(r.head), goal), 0, kReach);
    }
}

// Position and rotation are both at full weight, so turning the hand has to work while the arm is
// being bent to the target as well.
TEST_P(BipedIKUnderParent, HandRotationWeightTurnsTheHandToTheTarget) {
    IKEffector& e = rig.ik->leftHandEffector();
    Transform* target = Target(e, kLimbs[0].target, 1);
    target->SetRotation(Quat::Euler(-30, 60, 10));
    e.rotationWeight = 1;
    rig.ik->Solve();
    EXPECT_LT(Quat::Angle(rig.ik->references.leftHand->rotation(), target->rotation()), kAngle);
}

// Nothing animates these bones between frames. If a frame took the last solved pose as its input,
// the half weight would halve the gap every time, and after six frames 1/64 of it would be left.
// The hand must instead stay where the first frame put it.
TEST_P(BipedIKUnderParent, UnanimatedBonesDoNotCreepTowardsTheTarget) {
    IKEffector& e = rig.ik->leftHandEffector();
    Target(e, kLimbs[0].target, 0.5f);
    world.Step(0.016f);
    const Vec3 first = Model(rig.ik->references.leftHand);
    for (int frame = 0; frame < 5; ++frame) world.Step(0.016f);
    EXPECT_NEAR(Vec3::Distance(Model(rig.ik->references.leftHand), first), 0, kReach);
}

TEST_P(BipedIKUnderParent, BendGoalTurnsTheKneeOtherwiseTheAnimatedPlaneHolds) {
    const BipedReferences& r = rig.ik->references;
    const Vec3 footGoal{-0.15f, 0.35f, 0.1f};
    // Takes the part of the thigh-to-knee vector that is perpendicular to the line from thigh to
    // foot, which is the side the knee sticks out to. It reads the current pose on each call. A
    // straight leg has no such side; here the foot goal is about 0.61 from the thigh against a leg
    // of 0.87, so the knee stays bent.
    auto kneeSide = [&] {
        Vec3 a = Model(r.leftThigh), b = Model(r.leftCalf), c = Model(r.leftFoot);
        Vec3 axis = (c - a).normalized();
        return ((b - a) - axis * Vec3::Dot(b - a, axis)).normalized();
    };
    Target(rig.ik->leftFootEffector(), footGoal, 1);
    rig.ik->Solve();
    EXPECT_GT(kneeSide().z, 0.9f);  // the animated knee points forward and keeps doing so

    Transform* outward = world.CreateObject("KneeGoal")->transform();
    // One unit straight out to the left of the thigh, at a right angle to the forward direction
    // the knee had until now.
    outward->SetPosition(rig.World(Model(r.leftThigh) + Vec3{-1, 0, 0}));
    rig.ik->leftFootEffector().bendGoal = outward;
    rig.ik->Solve();
    // The bend goal may only swing the knee around the line from thigh to foot, so the foot must
    // not leave its target.
    EXPECT_NEAR(Vec3::Distance(Model(r.leftFoot), footGoal), 0, kReach);
    // The limit is not -1 because the line from thigh to foot leans slightly sideways. The most
    // the knee can point along -x here is about 0.997.
    EXPECT_LT(kneeSide().x, -0.99f);
}

// The placement's name becomes part of the test name, so names in kPlacements must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Parents, BipedIKUnderParent, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

class BipedIKComponent : public ::testing::Test {
protected:
    // These tests look at component behaviour, so one unscaled parent is enough. The rider is
    // still shifted and turned under it, so model points must go through rig.World() even here.
    void SetUp() override { rig = BuildRig(world, kPlacements[0]); }
    World world;
    Rig rig;
};

TEST_F(BipedIKComponent, EffectorListTellsShouldersAndThighsApart) {
    int limbRoots = 0;
    // Two shoulders and two thighs make four; an effector wrongly counted in or out changes the
    // sum.
    for (const IKEffector& e : rig.ik->effectors()) limbRoots += e.isShoulderOrThigh() ? 1 : 0;
    EXPECT_EQ(limbRoots, 4);
    EXPECT_TRUE(rig.ik->leftShoulderEffector().isShoulderOrThigh());
    EXPECT_TRUE(rig.ik->rightThighEffector().isShoulderOrThigh());
    EXPECT_FALSE(rig.ik->bodyEffector().isShoulderOrThigh());
    EXPECT_FALSE(rig.ik->leftFootEffector().isShoulderOrThigh());
    // Access by type and access by name must reach the same effector, so a weight set one way is
    // read back the other way.
    rig.ik->SetPositionWeight(EffectorType::RightHand, 0.7f);
    EXPECT_EQ(rig.ik->rightHandEffector().positionWeight, 0.7f);
    EXPECT_EQ(rig.ik->GetPositionWeight(EffectorType::RightHand), 0.7f);
    EXPECT_EQ(rig.ik->headEffector(), rig.head);
}

TEST_F(BipedIKComponent, RunsInTheIKPhaseOnlyWhileEnabled) {
    IKEffector& e = rig.ik->leftHandEffector();
    // No target object is set here, so the effector's own position is used, and that is in world
    // space.
    e.position = rig.World(kLimbs[0].target);
    e.positionWeight = 1;
    // The effector is already at full weight, so a hand that stays put shows that disabling the
    // component stops the solve.
    rig.ik->SetEnabled(false);
    const Vec3 before = rig.ik->references.leftHand->position();
    world.Step(0.016f);
    EXPECT_EQ(rig.ik->references.leftHand->position(), before);
    rig.ik->SetEnabled(true);
    world.Step(0.016f);
    EXPECT_NEAR(Vec3::Distance(rig.ModelOf(rig.ik->references.leftHand), kLimbs[0].target), 0,
                kReach);
}

// Moves a target in AfterUpdate, as the rig posing does with its handles.
class LateMover final : public Component {
public:
    // Must be set before the world steps, because AfterUpdate uses it without a check.
    Transform* target = nullptr;
    Vec3 to;
    void AfterUpdate() override { target->SetPosition(to); }
};

TEST_F(BipedIKComponent, SolvesAfterAfterUpdateInTheSameFrame) {
    Transform* handle = world.CreateObject("Handle")->transform();
    rig.ik->leftHandEffector().target = handle;
    rig.ik->leftHandEffector().positionWeight = 1;
    auto* mover = world.CreateObject("Mover")->AddComponent<LateMover>();
    mover->target = handle;
    mover->to = rig.World(kLimbs[0].target);
    // One step only: if the solver ran before AfterUpdate, the hand would reach for the place
    // where the handle was created and catch up a frame later.
    world.Step(0.016f);
    EXPECT_NEAR(Vec3::Distance(rig.ModelOf(rig.ik->references.leftHand), kLimbs[0].target), 0,
                kReach);
}

TEST_F(BipedIKComponent, HeadEffectorAttachesToItsSolver) {
    EXPECT_EQ(rig.ik->headEffector(), rig.head);
    // Disabling the effector detaches it from the solver, and enabling it attaches it again.
    rig.head->SetEnabled(false);
    EXPECT_EQ(rig.ik->headEffector(), nullptr);
    rig.head->SetEnabled(true);
    EXPECT_EQ(rig.ik->headEffector(), rig.head);

    Log::Capture log;
    // The first effector sits on the head bone and this one on the rider itself, yet both find the
    // same solver. The later one takes over, with a warning.
    auto* second = rig.rider->AddComponent<HeadEffector>();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already has a head effector"));
    EXPECT_EQ(rig.ik->headEffector(), second);
    // With no solver to be found, the effector stays unattached and the warning names its object.
    auto* lonely = world.CreateObject("Lonely")->AddComponent<HeadEffector>();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "HeadEffector on 'Lonely' found no BipedIK"));
    EXPECT_FALSE(lonely->solver);
}

TEST_F(BipedIKComponent, BrokenReferencesAreReportedOnceAndLeaveThePose) {
    struct Case {
        const char* name;
        void (*breakIt)(BipedReferences&);
        const char* expect;
    } cases[] = {
        {"missing hand", [](BipedReferences& r) { r.leftHand = nullptr; }, "no LeftHand bone"},
        {"no spine", [](BipedReferences& r) { r.spine.clear(); }, "1 to 3 bones (has 0)"},
        {"forearm of the other arm", [](BipedReferences& r) { r.leftForearm = r.rightForearm; },
         "LeftForearm bone 'RightForearm' is not below the LeftUpperArm bone 'LeftUpperArm'"},
        {"pelvis outside the root", [](BipedReferences& r) { r.root = r.leftFoot; },
         "Pelvis bone 'Pelvis' is not below the skeleton root 'LeftFoot'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept so the damage of one case can be undone before the next one.
        BipedReferences saved = rig.ik->references;
        c.breakIt(rig.ik->references);
        // An effector at full weight makes sure the pose stays still because of the broken
        // references and not for lack of work.
        rig.ik->rightHandEffector().position = rig.World(kLimbs[1].target);
        rig.ik->rightHandEffector().positionWeight = 1;
        auto before = Snapshot(rig.root());
        // A new capture in every pass starts the count at zero; two steps with the same fault must
        // then add one error, not two.
        Log::Capture log;
        world.Step(0.016f);
        world.Step(0.016f);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "BipedIK on 'Rider'"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expect));
        auto after = Snapshot(rig.root());
        for (auto& [t, pose] : before) EXPECT_EQ(after[t].rotation, pose.rotation);
        // A step with sound references lets the solver run again, so the next case is reported as
        // a new fault. It also moves the right arm, which is why each pass takes its own snapshot.
        rig.ik->references = saved;
        world.Step(0.016f);
    }
}

TEST_F(BipedIKComponent, NonFiniteTargetIsSkippedWithAWarning) {
    // If the NaN reached a bone's rotation, the comparison below would fail, since NaN is not
    // equal even to itself.
    rig.ik->leftHandEffector().position = {NAN, 0, 0};
    rig.ik->leftHandEffector().positionWeight = 1;
    auto before = Snapshot(rig.root());
    Log::Capture log;
    world.Step(0.016f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a finite number"));
    auto after = Snapshot(rig.root());
    for (auto& [t, pose] : before) EXPECT_EQ(after[t].rotation, pose.rotation);
}

TEST_F(BipedIKComponent, DebugGeometryListsBonesAndWeightedTargets) {
    IKDebugGeometry g;
    rig.ik->leftFootEffector().position = {1, 2, 3};
    rig.ik->leftFootEffector().positionWeight = 0.5f;
    rig.ik->GetDebugGeometry(g);
    // Bones joined in a tree have one link fewer than there are bones.
    EXPECT_EQ(g.bones.size(), static_cast<size_t>(kBipedBoneCount - 1));  // 3 spine + neck: all
    // Only the left foot was given a weight, so effectors without one must be left out of the
    // list.
    ASSERT_EQ(g.targets.size(), 1u);
    EXPECT_EQ(g.targets[0].name, "LeftFoot");
    EXPECT_EQ(g.targets[0].position, (Vec3{1, 2, 3}));
    EXPECT_EQ(g.targets[0].weight, 0.5f);
    const Vec3 hand = rig.ik->references.leftHand->position();
    bool handSegment = false;
    // The bone's end is compared exactly and in world space, so the segments must carry world
    // positions.
    for (auto& s : g.bones) handSegment |= s.to == hand;
    EXPECT_TRUE(handSegment);
}

}  // namespace
}  // namespace rd
