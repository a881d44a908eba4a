#pragma once
// Full-body biped IK as a stateless job: the animated pose and the effector goals in, the solved
// pose out. Every position and rotation here is in model space (the skeleton root's space).
//
// The solve, in order:
//   1. body: the pelvis (and everything on it) slides towards the body target;
//   2. thighs: the pelvis slides and turns so the thigh joints move towards their targets;
//   3. shoulders: the chest turns and the spine bends so the upper-arm joints move towards theirs;
//   4. head: the spine bends towards the head goal by the bend weight, the neck (when there is
//      one) aims the head at it, and the head turns towards the target rotation;
//   5. limbs: each arm and leg reaches for its target with an analytic two-bone solve; hands and
//      feet then turn towards their target rotations.
// With every weight 0 the output equals the input exactly. Weights are clamped to [0, 1].
#include "engine/ik/biped_pose.h"

namespace rd {

// A goal for a limb root or the pelvis: a model-space point and how strongly it pulls.
struct PointGoal {
    Vec3 target;
    float positionWeight = 0;  // [0, 1]
};

// A goal for a hand or a foot.
struct LimbGoal {
    Vec3 target;               // model space
    Quat targetRotation;       // model space; reached by the end bone at rotationWeight 1
    float positionWeight = 0;  // [0, 1]
    float rotationWeight = 0;  // [0, 1]
    // Optional model-space direction for the elbow / knee; zero keeps the animated bend plane.
    Vec3 pole;
};

struct HeadGoal {
    Vec3 target;               // model space
    Quat targetRotation;       // model space
    float positionWeight = 0;  // [0, 1]: how far the head goal lies towards the target
    float rotationWeight = 0;  // [0, 1]: how far the head turns towards targetRotation
    float bendWeight = 0;      // [0, 1]: how much of the turn towards the goal the spine takes
};

struct BipedIKJob {
    // Inputs.
    BipedLayout layout;
    const BipedPose* modelPose = nullptr;  // the animated pose
    PointGoal body;
    PointGoal leftShoulder, rightShoulder;
    PointGoal leftThigh, rightThigh;
    LimbGoal leftHand, rightHand;
    LimbGoal leftFoot, rightFoot;
    HeadGoal head;
    // Directions the elbows and knees bend towards when the animated limb is straight.
    Vec3 elbowHint{0, 0, -1};
    Vec3 kneeHint{0, 0, 1};

    // Output (may be the same object as modelPose).
    BipedPose* modelPoseOut = nullptr;

    // False when a pose pointer is missing, the layout is out of range, or an input is not
    // finite.
    bool Validate() const;
    // Runs Validate first; on failure writes nothing and returns false.
    bool Run() const;
};

}  // namespace rd
