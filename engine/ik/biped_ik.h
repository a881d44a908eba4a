#pragma once
// BipedIK: the full-body IK job bound to a rider's bone transforms.
//
// Every frame in the IK phase (after the animators), for an enabled component: read the bones'
// animated pose, convert the effector targets from world space into the skeleton root's space
// (with the root's full matrix, so translated, rotated, scaled and mirrored parents all work),
// solve, and write the bones' rotations and the pelvis position back.
//
// The rig fades weights by tween, for instance every effector but the limb roots:
//   for (IKEffector& e : ik->effectors())
//       if (!e.isShoulderOrThigh()) tween e.positionWeight (a plain float) to 1;
//
// A bone that nothing animates still holds last frame's IK result when the next frame starts;
// the component notices (the local value is exactly what it wrote) and solves from the pose it
// read before instead, so a weight of 0.5 stays half way rather than creeping to the target.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ik/biped_ik_job.h"
#include "engine/ik/ik_debug.h"

namespace rd {

class HeadEffector;
class Transform;

enum class EffectorType : std::uint8_t {
    Body,
    LeftShoulder,
    RightShoulder,
    LeftThigh,
    RightThigh,
    LeftHand,
    RightHand,
    LeftFoot,
    RightFoot,
};
inline constexpr int kEffectorCount = 9;
const char* EffectorName(EffectorType type);

struct IKEffector {
    EffectorType type = EffectorType::Body;
    float positionWeight = 0;  // [0, 1]
    float rotationWeight = 0;  // [0, 1]; used by hands and feet
    Ref<Transform> target;     // followed when set
    Vec3 position;             // world-space target while `target` is unset
    Quat rotation;             // world-space target rotation while `target` is unset
    // Hands and feet: when set, the elbow or knee points towards this object; otherwise the
    // limb keeps its animated bend plane.
    Ref<Transform> bendGoal;

    // `type` is the effector's slot and never read from a document.
    template <class V>
    void fields(V& v) {
        v("positionWeight", positionWeight);
        v("rotationWeight", rotationWeight);
        v("target", target);
        v("position", position);
        v("rotation", rotation);
        v("bendGoal", bendGoal);
    }

    bool isShoulderOrThigh() const {
        return type == EffectorType::LeftShoulder || type == EffectorType::RightShoulder ||
               type == EffectorType::LeftThigh || type == EffectorType::RightThigh;
    }
};

// The bones, set by the template or by code. Bones between two of these (a clavicle, a twist
// bone) move rigidly with the upper one. Bones below the root should carry uniform, positive
// scale; any other scale, shear or mirroring belongs on the root or above it.
struct BipedReferences {
    Ref<Transform> root;  // model space is this transform's space; unset: the component's own
    Ref<Transform> pelvis;
    std::vector<Ref<Transform>> spine;  // 1 to 3 bones, from the pelvis up; the last is the chest
    Ref<Transform> neck;                // optional
    Ref<Transform> head;
    Ref<Transform> leftUpperArm, leftForearm, leftHand;
    Ref<Transform> rightUpperArm, rightForearm, rightHand;
    Ref<Transform> leftThigh, leftCalf, leftFoot;
    Ref<Transform> rightThigh, rightCalf, rightFoot;

    template <class V>
    void fields(V& v) {
        v("root", root);
        v("pelvis", pelvis);
        v("spine", spine);
        v("neck", neck);
        v("head", head);
        v("leftUpperArm", leftUpperArm);
        v("leftForearm", leftForearm);
        v("leftHand", leftHand);
        v("rightUpperArm", rightUpperArm);
        v("rightForearm", rightForearm);
        v("rightHand", rightHand);
        v("leftThigh", leftThigh);
        v("leftCalf", leftCalf);
        v("leftFoot", leftFoot);
        v("rightThigh", rightThigh);
        v("rightCalf", rightCalf);
        v("rightFoot", rightFoot);
    }
};

class BipedIK final : public Component {
public:
    BipedIK();

    BipedReferences references;
    // Model-space directions the elbows and knees bend towards when the animated limb is
    // straight (+z is the rider's forward).
    Vec3 elbowHint{0, 0, -1};
    Vec3 kneeHint{0, 0, 1};

    // The effectors go by name, in EffectorType order.
    template <class V>
    void fields(V& v) {
        v("references", references);
        v("elbowHint", elbowHint);
        v("kneeHint", kneeHint);
        v("bodyEffector", effectors_[0]);
        v("leftShoulderEffector", effectors_[1]);
        v("rightShoulderEffector", effectors_[2]);
        v("leftThighEffector", effectors_[3]);
        v("rightThighEffector", effectors_[4]);
        v("leftHandEffector", effectors_[5]);
        v("rightHandEffector", effectors_[6]);
        v("leftFootEffector", effectors_[7]);
        v("rightFootEffector", effectors_[8]);
    }

    // Every effector, in EffectorType order; the weights are plain floats for tweens to drive.
    std::array<IKEffector, kEffectorCount>& effectors() { return effectors_; }
    const std::array<IKEffector, kEffectorCount>& effectors() const { return effectors_; }
    IKEffector& effector(EffectorType type) { return effectors_[static_cast<size_t>(type)]; }
    const IKEffector& effector(EffectorType type) const {
        return effectors_[static_cast<size_t>(type)];
    }
    IKEffector& bodyEffector() { return effector(EffectorType::Body); }
    IKEffector& leftShoulderEffector() { return effector(EffectorType::LeftShoulder); }
    IKEffector& rightShoulderEffector() { return effector(EffectorType::RightShoulder); }
    IKEffector& leftThighEffector() { return effector(EffectorType::LeftThigh); }
    IKEffector& rightThighEffector() { return effector(EffectorType::RightThigh); }
    IKEffector& leftHandEffector() { return effector(EffectorType::LeftHand); }
    IKEffector& rightHandEffector() { return effector(EffectorType::RightHand); }
    IKEffector& leftFootEffector() { return effector(EffectorType::LeftFoot); }
    IKEffector& rightFootEffector() { return effector(EffectorType::RightFoot); }
    float GetPositionWeight(EffectorType type) const { return effector(type).positionWeight; }
    void SetPositionWeight(EffectorType type, float weight) {
        effector(type).positionWeight = weight;
    }

    // The head effector attached to this solver, or null.
    HeadEffector* headEffector() const { return head_.get(); }

    // Empty when the references form a usable biped; otherwise the first problem found.
    std::string CheckReferences() const;
    // Runs one solve now (the IK phase calls this every frame while enabled).
    void Solve();
    // The bones (each joined to the bone it hangs from) and the effector targets, world space.
    void GetDebugGeometry(IKDebugGeometry& out) const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class HeadEffector;
    bool Bind();
    BipedLayout Layout() const;
    std::array<Transform*, kBipedBoneCount> Bones() const;
    Transform* Root() const;
    void ReadAnimatedPose();
    Vec3 TargetPosition(const IKEffector& e) const;
    Quat TargetRotation(const IKEffector& e) const;

    std::array<IKEffector, kEffectorCount> effectors_;
    Ref<HeadEffector> head_;
    // Per solve: the bound bones (null where a slot is unused) and the layout they make.
    std::array<Transform*, kBipedBoneCount> bones_{};
    BipedLayout layout_;
    // Local pose read before the last solve and written by it, to spot bones nobody animates.
    std::array<BonePose, kBipedBoneCount> read_{};
    std::array<BonePose, kBipedBoneCount> written_{};
    std::array<Transform*, kBipedBoneCount> writtenBones_{};
    std::string lastProblem_;
};

}  // namespace rd
