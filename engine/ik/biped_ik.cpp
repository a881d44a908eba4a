/*
 * Bends a biped skeleton towards weighted goals and writes the result back to its transforms.
 * While enabled, a BipedIK is registered with the world's IKSystem. Solve binds the bones,
 * recovers the animated pose, converts bones and goals to the root's space, runs a BipedIKJob and
 * applies what changed. The per-bone arrays share one index order and carry state between solves:
 * the pose written last time shows whether a bone has been animated since. Binding must therefore
 * come before reading the pose, and recording the written pose comes last.
 */
#include "engine/ik/biped_ik.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ik/head_effector.h"
#include "engine/ik/ik_system.h"

namespace rd {

namespace {

// The table is indexed by the enum value, so its order has to follow BipedBone.
const char* BoneName(BipedBone b) {
    static const char* const names[kBipedBoneCount] = {
        "Pelvis",       "Spine1",      "Spine2",   "Spine3",        "Neck",         "Head",
        "LeftUpperArm", "LeftForearm", "LeftHand", "RightUpperArm", "RightForearm", "RightHand",
        "LeftThigh",    "LeftCalf",    "LeftFoot", "RightThigh",    "RightCalf",    "RightFoot"};
    return names[Index(b)];
}

std::string Named(BipedBone b, const Transform* t) {
    return Str(BoneName(b), " bone '", t->sceneObject()->name, "'");
}

}  // namespace

const char* EffectorName(EffectorType type) {
    static const char* const names[kEffectorCount] = {"Body",      "LeftShoulder", "RightShoulder",
                                                      "LeftThigh", "RightThigh",   "LeftHand",
                                                      "RightHand", "LeftFoot",     "RightFoot"};
    return names[static_cast<int>(type)];
}

// Gives each effector the type of its slot, so that it can be named when it is met in a plain loop
// over the array.
BipedIK::BipedIK() {
    for (int i = 0; i < kEffectorCount; ++i)
        effectors_[static_cast<size_t>(i)].type = static_cast<EffectorType>(i);
}

void BipedIK::OnEnabled() {
    world().System<IKSystem>().Add(this);
}

void BipedIK::OnDisabled() {
    // Uses the lookup that may return null, so disabling also works in a world without an
    // IKSystem.
    if (IKSystem* s = world().FindSystem<IKSystem>()) s->Remove(this);
}

Transform* BipedIK::Root() const {
    Transform* r = references.root.get();
    return r ? r : transform();
}

// Returns an empty string when the skeleton is usable, otherwise the first problem found. Bones
// are visited in index order, parents first, so the parent used in a later check has already been
// found to be set.
std::string BipedIK::CheckReferences() const {
    const BipedReferences& r = references;
    // Tested before anything else, because Bones has just three spine slots and would leave out
    // further entries.
    if (r.spine.empty() || r.spine.size() > 3)
        return Str("the spine needs 1 to 3 bones (has ", r.spine.size(), ")");
    const BipedLayout layout = Layout();
    const std::array<Transform*, kBipedBoneCount> bones = Bones();
    const Transform* root = Root();
    for (int i = 0; i < kBipedBoneCount; ++i) {
        auto b = static_cast<BipedBone>(i);
        // An unset neck or an unused spine slot is not an error; the layout says which bones this
        // skeleton has.
        if (!layout.Has(b)) continue;
        const Transform* t = bones[static_cast<size_t>(i)];
        if (!t) return Str("no ", BoneName(b), " bone is set");
        if (b == BipedBone::Pelvis) {
            // The separate equality test refuses the root itself as pelvis, whether or not
            // IsChildOf counts a transform as its own child.
            if (t == root || !t->IsChildOf(root))
                return Str(Named(b, t), " is not below the skeleton root '",
                           root->sceneObject()->name, "'");
            continue;
        }
        const Transform* parent = bones[static_cast<size_t>(Index(layout.Parent(b)))];
        if (t == parent || !t->IsChildOf(parent))
            return Str(Named(b, t), " is not below the ", Named(layout.Parent(b), parent));
    }
    return {};
}

BipedLayout BipedIK::Layout() const {
    return {static_cast<int>(references.spine.size()), static_cast<bool>(references.neck)};
}

// The order has to match BipedBone, since the result is indexed by it. Spine slots past the end of
// the list become null.
std::array<Transform*, kBipedBoneCount> BipedIK::Bones() const {
    const BipedReferences& r = references;
    auto spine = [&](size_t i) { return i < r.spine.size() ? r.spine[i].get() : nullptr; };
    return {r.pelvis.get(),
            spine(0),
            spine(1),
            spine(2),
            r.neck.get(),
            r.head.get(),
            r.leftUpperArm.get(),
            r.leftForearm.get(),
            r.leftHand.get(),
            r.rightUpperArm.get(),
            r.rightForearm.get(),
            r.rightHand.get(),
            r.leftThigh.get(),
            r.leftCalf.get(),
            r.leftFoot.get(),
            r.rightThigh.get(),
            r.rightCalf.get(),
            r.rightFoot.get()};
}

bool BipedIK::Bind() {
    std::string problem = CheckReferences();
    if (!problem.empty()) {
        // Logs only when the problem text changes, since a broken setup would otherwise repeat the
        // error on each solve. Success clears the text, so the same problem is reported again if
        // it returns.
        if (problem != lastProblem_)
            Log::Error(Str("BipedIK on '", sceneObject()->name, "': ", problem, "; IK skipped"));
        lastProblem_ = problem;
        return false;
    }
    lastProblem_.clear();
    layout_ = Layout();
    bones_ = Bones();
    return true;
}

// Keeps the solver from feeding on its own output. Suppose a bone was animated to 10 degrees and
// the solver turned it to 30. If it still stands at 30 on the next solve, nothing animated it, so
// the 10 is put back and solving starts from there. If it stands anywhere else, the new pose is
// taken as animation.
void BipedIK::ReadAnimatedPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i];
        if (!t) continue;
        // The comparison is exact, and the stored transform must match too, because the slot may
        // have been given another bone since the last solve.
        bool unanimated = writtenBones_[i] == t && t->localRotation() == written_[i].rotation &&
                          t->localPosition() == written_[i].position;
        if (unanimated && !(written_[i].rotation == read_[i].rotation &&
                            written_[i].position == read_[i].position)) {
            t->SetLocalRotation(read_[i].rotation);
            t->SetLocalPosition(read_[i].position);
        }
        // Taken after any restoring, so read_ holds the solver's input and not its output.
        read_[i] = {t->localPosition(), t->localRotation()};
    }
}

// A target transform, when set, takes precedence over the effector's stored position.
Vec3 BipedIK::TargetPosition(const IKEffector& e) const {
    Transform* t = e.target.get();
    return t ? t->position() : e.position;
}

Quat BipedIK::TargetRotation(const IKEffector& e) const {
    Transform* t = e.target.get();
    return t ? t->rotation() : e.rotation;
}

void BipedIK::Solve() {
    if (!Bind()) return;
    ReadAnimatedPose();

    Transform* root = Root();
    // The job works in the root's local space, so the result does not depend on where the
    // character stands or faces.
    const Mat4 toModel = root->worldToLocalMatrix();
    const Quat rootRotation = root->rotation();
    const Quat toModelRotation = Quat::Inverse(rootRotation);
    BipedPose in;
    // Slots without a bone keep their default pose.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (Transform* t = bones_[i])
            in.bones[i] = {toModel.MultiplyPoint3x4(t->position()),
                           toModelRotation * t->rotation()};

    auto point = [&](EffectorType type) {
        const IKEffector& e = effector(type);
        PointGoal g;
        g.positionWeight = e.positionWeight;
        // The target is looked up and converted only when it has weight; otherwise the goal keeps
        // its default.
        if (g.positionWeight > 0) g.target = toModel.MultiplyPoint3x4(TargetPosition(e));
        return g;
    };
    auto limb = [&](EffectorType type, BipedBone upper) {
        const IKEffector& e = effector(type);
        LimbGoal g;
        g.positionWeight = e.positionWeight;
        g.rotationWeight = e.rotationWeight;
        if (g.positionWeight > 0) g.target = toModel.MultiplyPoint3x4(TargetPosition(e));
        if (g.rotationWeight > 0) g.targetRotation = toModelRotation * TargetRotation(e);
        // The pole is an offset from the upper bone, not a point. With the upper arm at (0, 1, 0)
        // and the bend goal at (0, 1, 2) in model space, it is (0, 0, 2).
        if (const Transform* bend = e.bendGoal.get(); bend && g.positionWeight > 0)
            g.pole = toModel.MultiplyPoint3x4(bend->position()) - in[upper].position;
        return g;
    };
    BipedIKJob job;
    job.layout = layout_;
    job.modelPose = &in;
    BipedPose out;
    job.modelPoseOut = &out;
    job.elbowHint = elbowHint;
    job.kneeHint = kneeHint;
    job.body = point(EffectorType::Body);
    job.leftShoulder = point(EffectorType::LeftShoulder);
    job.rightShoulder = point(EffectorType::RightShoulder);
    job.leftThigh = point(EffectorType::LeftThigh);
    job.rightThigh = point(EffectorType::RightThigh);
    job.leftHand = limb(EffectorType::LeftHand, BipedBone::LeftUpperArm);
    job.rightHand = limb(EffectorType::RightHand, BipedBone::RightUpperArm);
    job.leftFoot = limb(EffectorType::LeftFoot, BipedBone::LeftThigh);
    job.rightFoot = limb(EffectorType::RightFoot, BipedBone::RightThigh);
    // Without an active, enabled head effector the head goal keeps its defaults.
    if (const HeadEffector* h = head_.get(); h && h->isActiveAndEnabled()) {
        job.head.positionWeight = h->positionWeight;
        job.head.rotationWeight = h->rotationWeight;
        job.head.bendWeight = h->bendWeight;
        job.head.target = toModel.MultiplyPoint3x4(h->TargetPosition());
        job.head.targetRotation = toModelRotation * h->TargetRotation();
    }
    // On failure nothing is written, so the bones stay in the pose that ReadAnimatedPose left.
    if (!job.Run()) {
        Log::WarningOnce(Str("BipedIK on '", sceneObject()->name,
                             "': a bone or target is not a finite number; IK skipped"));
        return;
    }

    // Parents come before children, so each bone is written under its parent's new placement.
    // A bone under a rewritten parent is rewritten too, even if its own model rotation held.
    std::uint32_t rewritten = 0;
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i];
        if (!t) continue;
        auto bone = static_cast<BipedBone>(i);
        // The pelvis is the top of the bone hierarchy, so it has no parent bone to ask the layout
        // about.
        bool parentMoved =
            bone != BipedBone::Pelvis && (rewritten & (1u << Index(layout_.Parent(bone))));
        // A bone that passes neither test is left alone, which keeps its local rotation exact; a
        // trip through world space could round it.
        if (!(out.bones[i].rotation == in.bones[i].rotation) || parentMoved) {
            t->SetRotation(rootRotation * out.bones[i].rotation);
            // Bit i stands for bone i; the 18 bones fit in 32 bits.
            rewritten |= 1u << i;
        }
        // Only the pelvis is moved. The other bones keep their local positions and follow through
        // the rotations above them.
        if (bone == BipedBone::Pelvis && !(out.bones[i].position == in.bones[i].position))
            t->SetPosition(root->TransformPoint(out.bones[i].position));
    }
    // Reads the local values back from the transforms, so the exact comparison on the next solve
    // is against what they really hold.
    for (size_t i = 0; i < bones_.size(); ++i) {
        writtenBones_[i] = bones_[i];
        if (bones_[i]) written_[i] = {bones_[i]->localPosition(), bones_[i]->localRotation()};
    }
}

// Uses the current references and not the cached bones, so it works without a prior solve. With a
// broken skeleton the bone lines are left out but the targets are still listed.
void BipedIK::GetDebugGeometry(IKDebugGeometry& out) const {
    out.Clear();
    std::string problem = CheckReferences();
    if (problem.empty()) {
        BipedLayout layout = Layout();
        std::array<Transform*, kBipedBoneCount> bones = Bones();
        // Starts after the pelvis, which has no parent bone to draw a line from.
        for (int i = 1; i < kBipedBoneCount; ++i) {
            auto b = static_cast<BipedBone>(i);
            if (!layout.Has(b)) continue;
            out.bones.push_back({bones[static_cast<size_t>(Index(layout.Parent(b)))]->position(),
                                 bones[static_cast<size_t>(i)]->position()});
        }
    }
    for (const IKEffector& e : effectors_)
        if (e.positionWeight > 0)
            out.targets.push_back({EffectorName(e.type), TargetPosition(e), e.positionWeight});
    if (const HeadEffector* h = head_.get(); h && h->positionWeight > 0)
        out.targets.push_back({"Head", h->TargetPosition(), h->positionWeight});
}

}  // namespace rd
