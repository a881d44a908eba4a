// The analytic two-bone solve on its own: reach, stretch, bend plane and degenerate limbs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ik/two_bone_ik.h"

namespace rd {
namespace {

// Absolute slack for positions and lengths. The test legs are about 0.9 to 1 unit long, so this is
// roughly one part in ten thousand.
constexpr float kTol = 1e-4f;

// Start, middle and end joint positions, all in one common space; for the leg samples these are
// hip, knee and ankle.
struct Limb {
    Vec3 a, b, c;
};

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Runs the job and applies its corrections the way the biped job does: the mid turn about the
// mid joint, then the start turn about the start joint.
Limb Solve(Limb in, Vec3 target, float weight = 1, Vec3 pole = {}, Vec3 hint = {0, 0, 1}) {
    // Receive the job's two output rotations. Run writes through the pointers set below, so both
    // must outlive the call.
    Quat qs, qm;
    TwoBoneIKJob job;
    job.startJoint = in.a;
    job.midJoint = in.b;
    job.endJoint = in.c;
    job.target = target;
    job.weight = weight;
    job.pole = pole;
    job.bendHint = hint;
    job.startCorrection = &qs;
    job.midCorrection = &qm;
    EXPECT_TRUE(job.Run());
    // Apply the middle turn first, while the lower bone is still in its input pose. The start turn
    // then carries both the middle joint and this moved end around a; swapping the two would give
    // another pose.
    Vec3 c1 = in.b + qm * (in.c - in.b);
    return {in.a, in.a + qs * (in.b - in.a), in.a + qs * (c1 - in.a)};
}

// Which side of the start-to-end line the mid joint sits on (unit, perpendicular).
Vec3 BendSide(const Limb& l) {
    // Removing the part of the upper bone that runs along the start-to-end axis leaves the
    // sideways offset. For kBentLeg the axis is (0, -1, 0) and the upper bone (0, -0.45, 0.1),
    // which gives (0, 0, 1). A straight limb has no offset, so callers pass bent ones.
    Vec3 axis = (l.c - l.a).normalized();
    Vec3 off = (l.b - l.a) - axis * Vec3::Dot(l.b - l.a, axis);
    return off.normalized();
}

// Both bones measure sqrt(0.45² + 0.1²), about 0.461, so the leg reaches about 0.922 from the hip
// at (0, 1, 0).
const Limb kBentLeg{{0, 1, 0}, {0, 0.55f, 0.1f}, {0, 0.1f, 0}};  // knee forward (+z)
const Limb kStraightLeg{{0, 1, 0}, {0, 0.5f, 0}, {0, 0, 0}};

// The targets lie between about 0.57 and 0.79 from the hip, inside the 0.922 reach, so the end
// must land on them without any clamping.
TEST(TwoBoneIK, ReachableTargetsAreReachedKeepingBoneLengths) {
    const Vec3 targets[] = {
        {0.2f, 0.3f, 0.3f}, {0, 0.6f, 0.4f}, {-0.5f, 0.7f, -0.2f}, {0.1f, 1.5f, 0.6f}};
    float l1 = (kBentLeg.b - kBentLeg.a).magnitude(), l2 = (kBentLeg.c - kBentLeg.b).magnitude();
    for (Vec3 t : targets) {
        Limb out = Solve(kBentLeg, t);
        EXPECT_NEAR(Vec3::Distance(out.c, t), 0, kTol) << t.x << "," << t.y << "," << t.z;
        EXPECT_NEAR((out.b - out.a).magnitude(), l1, kTol);
        EXPECT_NEAR((out.c - out.b).magnitude(), l2, kTol);
    }
}

// The starting end and the target are both within reach, hence so is every point between them. The
// remaining distance can then be checked as exactly (1 - w) of the original: about 0.52 at first,
// 0.26 at half weight.
TEST(TwoBoneIK, WeightSlidesTheEndAlongTheLineToTheTarget) {
    const Vec3 target{0.3f, 0.4f, 0.3f};
    const float d0 = Vec3::Distance(kBentLeg.c, target);
    float previous = d0;
    for (float w : {0.25f, 0.5f, 0.75f, 1.0f}) {
        Limb out = Solve(kBentLeg, target, w);
        float d = Vec3::Distance(out.c, target);
        EXPECT_LT(d, previous) << "weight " << w;
        EXPECT_NEAR(d, (1 - w) * d0, kTol) << "weight " << w;
        previous = d;
    }
    // Start from junk rotations so that identity can only appear if a zero-weight Run really
    // writes its outputs.
    Quat qs{1, 2, 3, 4}, qm{1, 2, 3, 4};
    TwoBoneIKJob zero{kBentLeg.a, kBentLeg.b, kBentLeg.c, target, 0, {}, {0, 0, 1}, &qs, &qm};
    ASSERT_TRUE(zero.Run());
    EXPECT_EQ(qs, Quat::identity());
    EXPECT_EQ(qm, Quat::identity());
}

TEST(TwoBoneIK, UnreachableTargetStretchesTheLimbAtIt) {
    // The targets are 3 to 6 units from the hip. The last one lies directly opposite the
    // hip-to-ankle direction, where a half turn has no unique axis.
    const Vec3 targets[] = {{3, -2, 1}, {0, -5, 0}, {0, 4, 0} /* behind the bend */};
    for (Vec3 t : targets) {
        Limb out = Solve(kBentLeg, t);
        ASSERT_TRUE(Finite(out.b) && Finite(out.c));
        float l1 = (kBentLeg.b - kBentLeg.a).magnitude();
        float l2 = (kBentLeg.c - kBentLeg.b).magnitude();
        EXPECT_NEAR((out.c - out.a).magnitude(), l1 + l2, kTol);
        EXPECT_LT(Vec3::Angle(out.c - out.a, t - out.a), 0.05f);
    }
}

TEST(TwoBoneIK, BendPlaneStaysOnItsSideWhileTheTargetSweeps) {
    // The foot target travels a half circle in front of and below the hip: the knee must
    // never jump to the other side of the leg.
    Vec3 side = BendSide(kBentLeg);
    // Five-degree steps from (0.3, 0.5, 0) through (0, 0.3, 0.4) to (-0.3, 0.5, 0), all within
    // reach.
    for (int i = 0; i <= 36; ++i) {
        float a = static_cast<float>(i) * 5.0f * 3.14159265f / 180.0f;
        Vec3 t{0.3f * std::cos(a), 0.5f - 0.2f * std::sin(a), 0.4f * std::sin(a)};
        Vec3 now = BendSide(Solve(kBentLeg, t));
        // A dot above 0.5 allows less than 60 degrees of turn per step. Each step is compared with
        // the one before, so the plane may swing gradually, while a flip would give a negative
        // dot.
        EXPECT_GT(Vec3::Dot(now, side), 0.5f) << "step " << i;
        side = now;
    }
}

TEST(TwoBoneIK, StraightLimbBendsTowardsPoleOrHint) {
    struct Case {
        const char* name;
        Vec3 pole, hint, expectSide;
    } cases[] = {
        {"hint forward", {}, {0, 0, 1}, {0, 0, 1}},
        {"hint back", {}, {0, 0, -1}, {0, 0, -1}},
        {"pole right wins over hint", {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {"pole not perpendicular", {0.5f, -3, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The target is 0.7 from the hip and the bones are 0.5 each, so the leg has to bend
        // although its joints define no plane. A zero pole leaves the choice to the hint. For the
        // pole (0.5, -3, 0), only the part perpendicular to the leg counts, which points along +x.
        Limb out = Solve(kStraightLeg, {0, 0.3f, 0}, 1, c.pole, c.hint);
        EXPECT_NEAR(Vec3::Distance(out.c, {0, 0.3f, 0}), 0, kTol) << c.name;
        EXPECT_GT(Vec3::Dot(BendSide(out), c.expectSide), 0.999f) << c.name;
    }
}

TEST(TwoBoneIK, PoleTurnsTheBendPlane) {
    Limb out = Solve(kBentLeg, {0, 0.3f, 0.1f}, 1, {1, 0, 0});
    EXPECT_NEAR(Vec3::Distance(out.c, {0, 0.3f, 0.1f}), 0, kTol);
    Vec3 side = BendSide(out);
    Vec3 axis = (out.c - out.a).normalized();
    // Project +x off the limb axis; axis.x is the dot product of the two. The leg's own bend faces
    // +z, so matching this direction shows that the pole overrides the pose.
    Vec3 wanted = (Vec3{1, 0, 0} - axis * axis.x).normalized();
    EXPECT_GT(Vec3::Dot(side, wanted), 0.9999f);
}

TEST(TwoBoneIK, DegenerateLimbsGiveDefinedResults) {
    struct Case {
        const char* name;
        Limb limb;
        Vec3 target;
    } cases[] = {
        {"target on the start joint", kBentLeg, kBentLeg.a},
        {"target on the start joint, straight", kStraightLeg, kStraightLeg.a},
        {"zero-length upper bone", {{0, 1, 0}, {0, 1, 0}, {0, 0.5f, 0}}, {0.3f, 0.8f, 0}},
        {"zero-length lower bone", {{0, 1, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}}, {0.3f, 0.8f, 0}},
        {"all joints in one point", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {1, 1, 1}},
        {"end folded onto the start", {{0, 1, 0}, {0, 0.5f, 0}, {0, 1, 0}}, {0, 0.2f, 0}},
        {"target on the end joint", kBentLeg, kBentLeg.c},
    };
    for (const Case& c : cases) {
        // Solve also expects Run to succeed, so these limbs must be accepted, not refused.
        // Reaching the target isn't checked, because several of them cannot.
        Limb out = Solve(c.limb, c.target);
        EXPECT_TRUE(Finite(out.b) && Finite(out.c)) << c.name;
        float l1 = (c.limb.b - c.limb.a).magnitude(), l2 = (c.limb.c - c.limb.b).magnitude();
        EXPECT_NEAR((out.b - out.a).magnitude(), l1, kTol) << c.name;
        EXPECT_NEAR((out.c - out.b).magnitude(), l2, kTol) << c.name;
    }
    // A one-bone chain aims its bone at the target.
    Limb one = Solve({{0, 1, 0}, {0, 1, 0}, {0, 0.5f, 0}}, {0.3f, 0.8f, 0});
    // The 0.5 bone overshoots a target about 0.36 away, so only its direction can be compared.
    EXPECT_LT(Vec3::Angle(one.c - one.b, Vec3{0.3f, 0.8f, 0} - one.b), 0.01f);
    // A target on the end joint changes nothing.
    Limb same = Solve(kBentLeg, kBentLeg.c);
    // The knee is checked because the end could stay in place even if the bend plane had turned.
    EXPECT_NEAR(Vec3::Distance(same.b, kBentLeg.b), 0, kTol);
}

TEST(TwoBoneIK, ValidateRefusesMissingOutputsAndNonFiniteInput) {
    Quat qs, qm;
    TwoBoneIKJob job;
    job.startCorrection = &qs;
    EXPECT_FALSE(job.Validate());
    job.midCorrection = &qm;
    EXPECT_TRUE(job.Validate());
    job.target = {NAN, 0, 0};
    EXPECT_FALSE(job.Validate());
    EXPECT_FALSE(job.Run());
    // Restore a finite target so that the infinite weight is the only reason left to refuse.
    job.target = {};
    job.weight = INFINITY;
    EXPECT_FALSE(job.Run());
}

}  // namespace
}  // namespace rd
