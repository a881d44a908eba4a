#include "engine/ik/biped_ik_job.h"

#include <algorithm>
#include <cmath>

#include "engine/ik/two_bone_ik.h"
#include "engine/math/scalar.h"

namespace rd {

namespace {

constexpr float kTiny = 1e-6f;

bool Finite(float f) {
    return std::isfinite(f);
}
bool Finite(Vec3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(Quat q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}
bool Finite(const PointGoal& g) {
    return Finite(g.target) && Finite(g.positionWeight);
}
bool Finite(const LimbGoal& g) {
    return Finite(g.target) && Finite(g.targetRotation) && Finite(g.positionWeight) &&
           Finite(g.rotationWeight) && Finite(g.pole);
}
bool Finite(const HeadGoal& g) {
    return Finite(g.target) && Finite(g.targetRotation) && Finite(g.positionWeight) &&
           Finite(g.rotationWeight) && Finite(g.bendWeight);
}

float Weight(float w) {
    return Clamp01(w);
}

BipedBone Offset(BipedBone b, int by) {
    return static_cast<BipedBone>(Index(b) + by);
}

// Turn from identity towards `q` by `t` along the shortest arc.
Quat Part(Quat q, float t) {
    return Quat::Slerp(Quat::identity(), q, t);
}

class Solver {
public:
    Solver(const BipedIKJob& job) : job_(job), layout_(job.layout), pose_(*job.modelPose) {
        for (int i = 0; i < kBipedBoneCount; ++i) {
            auto b = static_cast<BipedBone>(i);
            present_ |= layout_.Has(b) ? 1u << i : 0u;
            subtree_[static_cast<size_t>(i)] = layout_.Has(b) ? layout_.Subtree(b) : 0u;
        }
    }

    void SolveAll() {
        SolveBody();
        SolveThighs();
        SolveShoulders();
        SolveHead();
        SolveLimb(BipedBone::LeftUpperArm, job_.leftHand, job_.elbowHint);
        SolveLimb(BipedBone::RightUpperArm, job_.rightHand, job_.elbowHint);
        SolveLimb(BipedBone::LeftThigh, job_.leftFoot, job_.kneeHint);
        SolveLimb(BipedBone::RightThigh, job_.rightFoot, job_.kneeHint);
        // Only what moved is renormalised, so an untouched bone leaves bit-exact.
        for (int i = 0; i < kBipedBoneCount; ++i)
            if (touched_ & (1u << i))
                pose_.bones[static_cast<size_t>(i)].rotation =
                    pose_.bones[static_cast<size_t>(i)].rotation.normalized();
    }

    const BipedPose& pose() const { return pose_; }

private:
    Vec3 At(BipedBone b) const { return pose_[b].position; }

    void Translate(Vec3 d) {
        for (int i = 0; i < kBipedBoneCount; ++i)
            if (present_ & (1u << i)) pose_.bones[static_cast<size_t>(i)].position += d;
    }

    // Turns the subtree of `b` by `q` about `pivot`.
    void Rotate(BipedBone b, Quat q, Vec3 pivot) {
        std::uint32_t mask = subtree_[static_cast<size_t>(Index(b))];
        for (int i = 0; i < kBipedBoneCount; ++i) {
            if (!(mask & (1u << i))) continue;
            BonePose& p = pose_.bones[static_cast<size_t>(i)];
            p.position = pivot + q * (p.position - pivot);
            p.rotation = q * p.rotation;
        }
        touched_ |= mask;
    }
    void RotateAbout(BipedBone b, Quat q) { Rotate(b, q, At(b)); }

    void SolveBody() {
        float w = Weight(job_.body.positionWeight);
        if (w > 0) Translate((job_.body.target - At(BipedBone::Pelvis)) * w);
    }

    // The pelvis carries both thigh joints rigidly: it slides by the weighted mean of their pulls
    // (scaled by the stronger weight, so one effector at 1 is reached exactly) and, when both
    // pull, turns the thigh-to-thigh line towards the target line.
    void SolveThighs() {
        const PointGoal& l = job_.leftThigh;
        const PointGoal& r = job_.rightThigh;
        float wl = Weight(l.positionWeight), wr = Weight(r.positionWeight);
        float sum = wl + wr;
        if (sum <= 0) return;
        Vec3 pl = At(BipedBone::LeftThigh), pr = At(BipedBone::RightThigh);
        Vec3 shift = ((l.target - pl) * wl + (r.target - pr) * wr) * (std::max(wl, wr) / sum);
        Translate(shift);
        if (wl <= 0 || wr <= 0) return;
        Vec3 pivot = (pl * wl + pr * wr) / sum + shift;
        Rotate(BipedBone::Pelvis,
               Part(Quat::FromToRotation(pr - pl, r.target - l.target), std::min(wl, wr)), pivot);
    }

    // The upper-arm joints ride on the chest, which cannot slide: the chest turns the shoulder
    // line towards the target line, then the spine bends their weighted centre towards the
    // targets' weighted centre.
    void SolveShoulders() {
        const PointGoal& l = job_.leftShoulder;
        const PointGoal& r = job_.rightShoulder;
        float wl = Weight(l.positionWeight), wr = Weight(r.positionWeight);
        float sum = wl + wr;
        if (sum <= 0) return;
        if (wl > 0 && wr > 0) {
            Vec3 line = At(BipedBone::RightUpperArm) - At(BipedBone::LeftUpperArm);
            RotateAbout(layout_.Chest(),
                        Part(Quat::FromToRotation(line, r.target - l.target), std::min(wl, wr)));
        }
        Vec3 centre = (At(BipedBone::LeftUpperArm) * wl + At(BipedBone::RightUpperArm) * wr) / sum;
        Vec3 goal = (l.target * wl + r.target * wr) / sum;
        BendSpine(centre, goal, std::max(wl, wr));
    }

    void SolveHead() {
        const HeadGoal& h = job_.head;
        float wp = Weight(h.positionWeight), wr = Weight(h.rotationWeight);
        float wb = Weight(h.bendWeight);
        if (wp > 0) {
            Vec3 goal = Vec3::LerpUnclamped(At(BipedBone::Head), h.target, wp);
            if (wb > 0) BendSpine(At(BipedBone::Head), goal, wb);
            if (layout_.hasNeck) {
                Vec3 neck = At(BipedBone::Neck);
                Vec3 from = At(BipedBone::Head) - neck, to = goal - neck;
                if (from.sqrMagnitude() > kTiny * kTiny && to.sqrMagnitude() > kTiny * kTiny)
                    RotateAbout(BipedBone::Neck, Quat::FromToRotation(from, to));
            }
        }
        if (wr > 0) {
            BonePose& head = pose_[BipedBone::Head];
            head.rotation = Quat::Slerp(head.rotation, h.targetRotation.normalized(), wr);
            touched_ |= 1u << Index(BipedBone::Head);
        }
    }

    // Bends the spine so that `point` (carried by the chest) turns about the first spine joint
    // by `weight` of the way towards `goal`. The first spine bone and the chest take half the
    // turn each (a middle spine bone keeps its animated curve, so the distance from the first
    // spine joint to the chest joint holds); the halves pivot on different joints and land the
    // point a little off, which a two-bone correction (first spine joint, chest joint, point)
    // then takes out exactly.
    void BendSpine(Vec3 point, Vec3 goal, float weight) {
        const Vec3 base = At(BipedBone::Spine1);
        Vec3 from = point - base, to = goal - base;
        if (from.sqrMagnitude() < kTiny * kTiny || to.sqrMagnitude() < kTiny * kTiny) return;
        Quat turn = Part(Quat::FromToRotation(from, to), weight);
        const Vec3 wanted = base + turn * from;
        if (layout_.spineCount == 1) {
            RotateAbout(BipedBone::Spine1, turn);
            return;
        }
        const BipedBone chest = layout_.Chest();
        const Quat half = Part(turn, 0.5f);
        for (BipedBone bone : {BipedBone::Spine1, chest}) {
            Vec3 pivot = At(bone);
            RotateAbout(bone, half);
            point = pivot + half * (point - pivot);
        }
        Quat startTurn, chestTurn;
        TwoBoneIKJob fix;
        fix.startJoint = base;
        fix.midJoint = At(chest);
        fix.endJoint = point;
        fix.target = wanted;
        fix.bendHint = Vec3{0, 0, 1};
        fix.startCorrection = &startTurn;
        fix.midCorrection = &chestTurn;
        if (!fix.Run()) return;
        RotateAbout(chest, chestTurn);
        RotateAbout(BipedBone::Spine1, startTurn);
    }

    void SolveLimb(BipedBone upper, const LimbGoal& g, Vec3 hint) {
        BipedBone mid = Offset(upper, 1), end = Offset(upper, 2);
        float wp = Weight(g.positionWeight), wr = Weight(g.rotationWeight);
        if (wp > 0) {
            Quat startTurn, midTurn;
            TwoBoneIKJob limb;
            limb.startJoint = At(upper);
            limb.midJoint = At(mid);
            limb.endJoint = At(end);
            limb.target = g.target;
            limb.weight = wp;
            limb.pole = g.pole;
            limb.bendHint = hint;
            limb.startCorrection = &startTurn;
            limb.midCorrection = &midTurn;
            if (limb.Run()) {
                RotateAbout(mid, midTurn);
                RotateAbout(upper, startTurn);
            }
        }
        if (wr > 0) {
            BonePose& p = pose_[end];
            p.rotation = Quat::Slerp(p.rotation, g.targetRotation.normalized(), wr);
            touched_ |= 1u << Index(end);
        }
    }

    const BipedIKJob& job_;
    const BipedLayout& layout_;
    BipedPose pose_;
    std::uint32_t present_ = 0;
    std::uint32_t touched_ = 0;
    std::array<std::uint32_t, kBipedBoneCount> subtree_{};
};

}  // namespace

bool BipedIKJob::Validate() const {
    if (!modelPose || !modelPoseOut) return false;
    if (layout.spineCount < 1 || layout.spineCount > 3) return false;
    for (int i = 0; i < kBipedBoneCount; ++i) {
        auto b = static_cast<BipedBone>(i);
        if (!layout.Has(b)) continue;
        if (!Finite((*modelPose)[b].position) || !Finite((*modelPose)[b].rotation)) return false;
    }
    return Finite(body) && Finite(leftShoulder) && Finite(rightShoulder) && Finite(leftThigh) &&
           Finite(rightThigh) && Finite(leftHand) && Finite(rightHand) && Finite(leftFoot) &&
           Finite(rightFoot) && Finite(head) && Finite(elbowHint) && Finite(kneeHint);
}

bool BipedIKJob::Run() const {
    if (!Validate()) return false;
    Solver solver(*this);
    solver.SolveAll();
    *modelPoseOut = solver.pose();
    return true;
}

}  // namespace rd
