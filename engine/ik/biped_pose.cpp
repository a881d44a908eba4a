/*
 * Derives a biped's topology from spineCount and hasNeck alone: which slots are filled, which bone
 * each hangs from and, by combining the two, which bones a turn carries along.
 */
#include "engine/ik/biped_pose.h"

namespace rd {

bool BipedLayout::Has(BipedBone b) const {
    switch (b) {
        case BipedBone::Spine2:
            return spineCount >= 2;
        case BipedBone::Spine3:
            return spineCount >= 3;
        case BipedBone::Neck:
            return hasNeck;
        default:
            return true;
    }
}

BipedBone BipedLayout::Parent(BipedBone b) const {
    switch (b) {
        case BipedBone::Pelvis:
            return BipedBone::Pelvis;
        case BipedBone::Spine1:
            return BipedBone::Pelvis;
        case BipedBone::Spine2:
            return BipedBone::Spine1;
        case BipedBone::Spine3:
            return BipedBone::Spine2;
        case BipedBone::Neck:
            return Chest();
        case BipedBone::Head:
            return hasNeck ? BipedBone::Neck : Chest();
        case BipedBone::LeftUpperArm:
        case BipedBone::RightUpperArm:
            return Chest();
        case BipedBone::LeftThigh:
        case BipedBone::RightThigh:
            return BipedBone::Pelvis;
        default:
            // Limb slots run from root to tip, so the parent is the slot before: LeftHand (8)
            // gives LeftForearm (7). Reordering the enum would break this.
            return static_cast<BipedBone>(Index(b) - 1);  // forearm, hand, calf, foot
    }
}

std::uint32_t BipedLayout::Subtree(BipedBone root) const {
    // Slots are in parent-before-child order, so one forward pass finds every descendant.
    std::uint32_t mask = 1u << Index(root);
    for (int i = Index(root) + 1; i < kBipedBoneCount; ++i) {
        auto b = static_cast<BipedBone>(i);
        // Parent also answers for absent slots: without a neck, Neck still maps to the chest, so
        // Has must keep it out of the mask.
        if (Has(b) && (mask & (1u << Index(Parent(b))))) mask |= 1u << i;
    }
    return mask;
}

}  // namespace rd
