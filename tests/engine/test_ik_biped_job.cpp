// The full-body job on plain data: what Validate refuses, exact pass-through at weight 0,
// weights outside [0, 1], aliasing input and output, and a skeleton collapsed to one point.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ik/biped_ik_job.h"

namespace rd {
namespace {

// A standing biped in model space, every bone unrotated.
BipedPose Standing() {
    BipedPose p;
    auto set = [&](BipedBone b, Vec3 at) { p[b] = {at, Quat::identity()}; };
    set(BipedBone::Pelvis, {0, 1, 0});
    set(BipedBone::Spine1, {0, 1.1f, 0});
    set(BipedBone::Spine2, {0, 1.3f, 0});
    set(BipedBone::Spine3, {0, 1.5f, 0});
    set(BipedBone::Neck, {0, 1.65f, 0});
    set(BipedBone::Head, {0, 1.75f, 0});
    // The sign mirrors x, so -1 gives the left limbs and 1 the right ones. Elbows sit slightly
    // behind and knees slightly in front of the line through their limb, so no limb is straight
    // and each has a plane to bend in.
    for (float s : {-1.0f, 1.0f}) {
        bool left = s < 0;
        set(left ? BipedBone::LeftUpperArm : BipedBone::RightUpperArm, {0.2f * s, 1.6f, 0});
        set(left ? BipedBone::LeftForearm : BipedBone::RightForearm, {0.45f * s, 1.45f, -0.05f});
        set(left ? BipedBone::LeftHand : BipedBone::RightHand, {0.6f * s, 1.25f, 0.1f});
        set(left ? BipedBone::LeftThigh : BipedBone::RightThigh, {0.1f * s, 0.95f, 0});
        set(left ? BipedBone::LeftCalf : BipedBone::RightCalf, {0.1f * s, 0.5f, 0.08f});
        set(left ? BipedBone::LeftFoot : BipedBone::RightFoot, {0.1f * s, 0.08f, 0});
    }
    return p;
}

// Looks at every slot of the pose, including those the layout does not use, so a NaN written to an
// unused bone counts too.
bool Finite(const BipedPose& p) {
    for (const BonePose& b : p.bones)
        for (float f : {b.position.x, b.position.y, b.position.z, b.rotation.x, b.rotation.y,
                        b.rotation.z, b.rotation.w})
            if (!std::isfinite(f)) return false;
    return true;
}

// Every effector pulling somewhere else with `w`.
void PullEverything(BipedIKJob& job, float w) {
    job.body = {{0.1f, 0.9f, 0.2f}, w};
    job.leftShoulder = {{-0.25f, 1.55f, 0.1f}, w};
    job.rightShoulder = {{0.25f, 1.5f, 0.1f}, w};
    job.leftThigh = {{-0.1f, 0.9f, 0.1f}, w};
    job.rightThigh = {{0.12f, 0.9f, 0.1f}, w};
    job.leftHand = {{-0.4f, 1.2f, 0.4f}, Quat::Euler(0, 40, 0), w, w, {}};
    // Out of reach on purpose: about 7.7 units from the right shoulder joint, while the arm is
    // about 0.59 long.
    job.rightHand = {{5, 5, 5}, Quat::Euler(30, 0, 0), w, w, {}};
    job.leftFoot = {{-0.2f, 0.2f, 0.3f}, Quat::identity(), w, w, {}};
    job.rightFoot = {{0.1f, 1.0f, 0}, Quat::identity(), w, w, {}};  // on the thigh joint
    job.head = {{0.2f, 1.7f, 0.3f}, Quat::Euler(0, 60, 0), w, w, w};
}

// Run has to agree with Validate in each case, so a caller who skips Validate still gets false for
// bad data. A spine needs one to three bones, and pointers, bones, targets and weights are all
// checked.
TEST(BipedIKJob, ValidateRefusesWhatCannotBeSolved) {
    BipedPose in = Standing(), out;
    struct Case {
        const char* name;
        void (*spoil)(BipedIKJob&, BipedPose&);
        bool valid;
    } cases[] = {
        {"complete", [](BipedIKJob&, BipedPose&) {}, true},
        {"no input", [](BipedIKJob& j, BipedPose&) { j.modelPose = nullptr; }, false},
        {"no output", [](BipedIKJob& j, BipedPose&) { j.modelPoseOut = nullptr; }, false},
        {"no spine", [](BipedIKJob& j, BipedPose&) { j.layout.spineCount = 0; }, false},
        {"four spine bones", [](BipedIKJob& j, BipedPose&) { j.layout.spineCount = 4; }, false},
        {"NaN bone", [](BipedIKJob&, BipedPose& p) { p[BipedBone::LeftCalf].position.y = NAN; },
         false},
        {"NaN in an unused slot",
         [](BipedIKJob& j, BipedPose& p) {
             // With the neck switched off its slot is not part of the skeleton, so a NaN there
             // must not make the job invalid.
             j.layout.hasNeck = false;
             p[BipedBone::Neck].position.y = NAN;
         },
         true},
        {"infinite target", [](BipedIKJob& j, BipedPose&) { j.leftFoot.target.x = INFINITY; },
         false},
        {"NaN weight", [](BipedIKJob& j, BipedPose&) { j.head.bendWeight = NAN; }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one case's damage out of the next. The job points at this
        // copy, so what spoil writes into it is what the job reads.
        BipedPose pose = in;
        BipedIKJob job;
        job.layout = {3, true};
        job.modelPose = &pose;
        job.modelPoseOut = &out;
        c.spoil(job, pose);
        EXPECT_EQ(job.Validate(), c.valid) << c.name;
        EXPECT_EQ(job.Run(), c.valid) << c.name;
    }
}

TEST(BipedIKJob, ZeroWeightsPassThePoseThroughExactly) {
    const BipedPose in = Standing();
    BipedPose out;
    BipedIKJob job;
    job.layout = {3, true};
    job.modelPose = &in;
    job.modelPoseOut = &out;
    // A negative weight must act as 0. Taken as it is, -0.5 would push the bones away from their
    // goals.
    for (float w : {0.0f, -0.5f}) {
        PullEverything(job, w);
        ASSERT_TRUE(job.Run());
        for (size_t i = 0; i < in.bones.size(); ++i) {
            EXPECT_EQ(out.bones[i].position, in.bones[i].position) << "bone " << i << " w " << w;
            EXPECT_EQ(out.bones[i].rotation, in.bones[i].rotation) << "bone " << i << " w " << w;
        }
    }
}

// Three runs are compared: weight 1, weight 1.5, and weight 1.5 solved in place. Without a limit,
// 1.5 would overshoot each goal by half the distance. The results must be identical, not just
// close.
TEST(BipedIKJob, WeightsAboveOneActAsOneAndOutputMayAliasInput) {
    const BipedPose in = Standing();
    BipedPose atOne, above;
    BipedIKJob job;
    job.layout = {3, true};
    job.modelPose = &in;
    job.modelPoseOut = &atOne;
    PullEverything(job, 1);
    ASSERT_TRUE(job.Run());
    PullEverything(job, 1.5f);
    job.modelPoseOut = &above;
    ASSERT_TRUE(job.Run());
    BipedPose inPlace = in;
    // Input and output are the same pose, so a solver that read a bone after overwriting it would
    // continue from a solved value and differ from the separate run.
    job.modelPose = job.modelPoseOut = &inPlace;
    ASSERT_TRUE(job.Run());
    for (size_t i = 0; i < in.bones.size(); ++i) {
        EXPECT_EQ(above.bones[i].position, atOne.bones[i].position) << "bone " << i;
        EXPECT_EQ(inPlace.bones[i].position, atOne.bones[i].position) << "bone " << i;
        EXPECT_EQ(inPlace.bones[i].rotation, atOne.bones[i].rotation) << "bone " << i;
    }
    EXPECT_TRUE(Finite(atOne));
}

// With all bones at one point each length is 0, and a plain normalise would divide 0 by 0. The
// input is finite, so Validate accepts it and the solver itself has to cope. Six layouts run: one
// to three spine bones, with and without a neck.
TEST(BipedIKJob, CollapsedSkeletonGivesAFiniteResult) {
    for (bool neck : {false, true})
        for (int spine = 1; spine <= 3; ++spine) {
            BipedPose in;  // every bone at the origin, unrotated
            BipedPose out;
            BipedIKJob job;
            job.layout = {spine, neck};
            job.modelPose = &in;
            job.modelPoseOut = &out;
            PullEverything(job, 1);
            ASSERT_TRUE(job.Run());
            EXPECT_TRUE(Finite(out)) << spine << " spine bones, neck " << neck;
        }
}

// Parent skips bones the layout lacks: with one spine bone and no neck, the head hangs directly
// from Spine1. Arms hang from the topmost spine bone present, Spine3 or Spine1 here.
TEST(BipedIKJob, LayoutTopology) {
    BipedLayout full{3, true}, short_{1, false};
    EXPECT_EQ(full.Parent(BipedBone::Head), BipedBone::Neck);
    EXPECT_EQ(short_.Parent(BipedBone::Head), BipedBone::Spine1);
    EXPECT_EQ(short_.Parent(BipedBone::LeftUpperArm), BipedBone::Spine1);
    EXPECT_EQ(full.Parent(BipedBone::RightUpperArm), BipedBone::Spine3);
    EXPECT_EQ(full.Parent(BipedBone::RightFoot), BipedBone::RightCalf);
    // Subtree returns a mask with one bit per bone, and the starting bone is included: the left
    // forearm gives its own bit and the hand's.
    auto bit = [](BipedBone b) { return 1u << Index(b); };
    EXPECT_EQ(full.Subtree(BipedBone::LeftForearm),
              bit(BipedBone::LeftForearm) | bit(BipedBone::LeftHand));
    // In the full layout everything hangs below the pelvis, so all kBipedBoneCount low bits are
    // set. In the short one the missing Spine2 must not appear.
    EXPECT_EQ(full.Subtree(BipedBone::Pelvis), (1u << kBipedBoneCount) - 1);
    EXPECT_FALSE(short_.Subtree(BipedBone::Pelvis) & bit(BipedBone::Spine2));
    EXPECT_TRUE(short_.Subtree(BipedBone::Spine1) & bit(BipedBone::Head));
}

}  // namespace
}  // namespace rd
