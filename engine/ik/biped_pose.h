#pragma once
// The bones of a biped as the IK job sees them: fixed slots in parent-before-child order, a pose
// of model-space transforms (model space = the skeleton root's local space) and the topology.
#include <array>
#include <cstdint>

#include "engine/math/quat.h"

namespace rd {

enum class BipedBone : std::uint8_t {
    Pelvis,
    Spine1,
    Spine2,  // optional
    Spine3,  // optional
    Neck,    // optional
    Head,
    LeftUpperArm,
    LeftForearm,
    LeftHand,
    RightUpperArm,
    RightForearm,
    RightHand,
    LeftThigh,
    LeftCalf,
    LeftFoot,
    RightThigh,
    RightCalf,
    RightFoot,
};
inline constexpr int kBipedBoneCount = 18;

constexpr int Index(BipedBone b) {
    return static_cast<int>(b);
}

// Which optional slots a skeleton fills. The spine has 1..3 bones; the last one (the chest)
// carries the upper arms, the neck (when present) and the head.
struct BipedLayout {
    int spineCount = 1;
    bool hasNeck = false;

    bool Has(BipedBone b) const;
    BipedBone Chest() const {
        return static_cast<BipedBone>(Index(BipedBone::Spine1) + spineCount - 1);
    }
    // The bone this one hangs from in the solve (anything between them moves rigidly with the
    // parent). The pelvis has none and returns itself.
    BipedBone Parent(BipedBone b) const;
    // Bit i set for every present bone in the subtree of `b`, `b` included.
    std::uint32_t Subtree(BipedBone b) const;
};

// One bone's transform in model space: position (model units) and rotation.
struct BonePose {
    Vec3 position;
    Quat rotation;
};

struct BipedPose {
    std::array<BonePose, kBipedBoneCount> bones{};
    BonePose& operator[](BipedBone b) { return bones[static_cast<size_t>(b)]; }
    const BonePose& operator[](BipedBone b) const { return bones[static_cast<size_t>(b)]; }
};

}  // namespace rd
