#pragma once
// Analytic two-bone IK (upper arm / forearm / hand, thigh / calf / foot) as a stateless job.
//
//   TwoBoneIKJob job;
//   job.startJoint = ...; job.midJoint = ...; job.endJoint = ...; job.target = ...;
//   job.startCorrection = &qs; job.midCorrection = &qm;
//   if (job.Validate()) job.Run();
//   // apply qm to the mid joint's subtree about the mid joint, then qs to the start joint's
//   // subtree about the start joint (both are rotations in the same space as the inputs).
//
// Every input is in one space of the caller's choosing (the biped job uses model space). The
// limb keeps its bone lengths. A target beyond reach gives a fully stretched limb pointing at it;
// one closer than |upper - lower| gives the limb folded as far as it goes towards it.
#include "engine/math/quat.h"

namespace rd {

struct TwoBoneIKJob {
    // Inputs. Joint positions of the animated limb.
    Vec3 startJoint;
    Vec3 midJoint;
    Vec3 endJoint;
    // Where the end joint should go.
    Vec3 target;
    // 0 leaves the limb as it is, 1 puts the end joint on the target (when reachable); in
    // between the goal slides along the straight line from the end joint to the target.
    float weight = 1;
    // Where the mid joint (knee, elbow) should point, seen from the start-to-target line. Zero:
    // keep the animated limb's own bend plane, carried along by the smallest turn of the limb.
    Vec3 pole;
    // The bend plane used when the animated limb is straight and no pole is given: the
    // direction the mid joint bends towards (need not be unit or perpendicular).
    Vec3 bendHint{0, 0, 1};

    // Outputs: rotations (in the inputs' space) to turn the mid joint's subtree about the mid
    // joint, and then the start joint's subtree about the start joint.
    Quat* startCorrection = nullptr;
    Quat* midCorrection = nullptr;
    // Optional: set to whether the target was within reach.
    bool* reached = nullptr;

    // False when an output is missing or an input is not finite.
    bool Validate() const;
    // Runs Validate first; on failure writes nothing and returns false.
    bool Run() const;
};

}  // namespace rd
