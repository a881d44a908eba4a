#include "engine/ik/two_bone_ik.h"

#include <cmath>

#include "engine/math/scalar.h"

namespace rd {

namespace {

constexpr float kTiny = 1e-6f;

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Unit vector perpendicular to unit `axis`, leaning towards `lean`; empty when `lean` is
// (nearly) parallel to the axis.
Vec3 PerpendicularTowards(Vec3 axis, Vec3 lean) {
    Vec3 p = lean - axis * Vec3::Dot(lean, axis);
    float m = p.magnitude();
    return m > kTiny * (1.0f + lean.magnitude()) ? p / m : Vec3{};
}

// Any unit vector perpendicular to unit `axis`.
Vec3 AnyPerpendicular(Vec3 axis) {
    Vec3 other = std::fabs(axis.x) < 0.9f ? Vec3::right() : Vec3::up();
    return Vec3::Cross(axis, other).normalized();
}

// The turn about unit `axis` that takes `from` to `to` (both perpendicular to the axis).
Quat TwistAbout(Vec3 axis, Vec3 from, Vec3 to) {
    float c = Clamp(Vec3::Dot(from, to), -1.0f, 1.0f);
    if (c < -1.0f + 1e-6f) return Quat::AngleAxis(180.0f, axis);
    return Quat::FromToRotation(from, to);
}

}  // namespace

bool TwoBoneIKJob::Validate() const {
    if (!startCorrection || !midCorrection) return false;
    return Finite(startJoint) && Finite(midJoint) && Finite(endJoint) && Finite(target) &&
           Finite(pole) && Finite(bendHint) && std::isfinite(weight);
}

bool TwoBoneIKJob::Run() const {
    if (!Validate()) return false;
    *startCorrection = Quat::identity();
    *midCorrection = Quat::identity();
    if (reached) *reached = true;
    float w = Clamp01(weight);
    if (w <= 0) return true;

    const Vec3 goal = Vec3::LerpUnclamped(endJoint, target, w);
    const Vec3 upper = midJoint - startJoint;
    const Vec3 lower = endJoint - midJoint;
    const float l1 = upper.magnitude();
    const float l2 = lower.magnitude();
    const Vec3 toGoal = goal - startJoint;
    const float d = toGoal.magnitude();

    // A zero-length bone leaves a one-bone chain: aim the other one.
    if (l1 < kTiny && l2 < kTiny) return true;
    if (l1 < kTiny || l2 < kTiny) {
        Vec3 pivot = l1 < kTiny ? midJoint : startJoint;
        Vec3 bone = l1 < kTiny ? lower : upper;
        Vec3 aim = goal - pivot;
        if (aim.sqrMagnitude() > kTiny * kTiny) {
            Quat turn = Quat::FromToRotation(bone, aim);
            (l1 < kTiny ? *midCorrection : *startCorrection) = turn;
        }
        if (reached) *reached = std::fabs(aim.magnitude() - bone.magnitude()) < 1e-4f * (l1 + l2);
        return true;
    }

    const float minReach = std::fabs(l1 - l2);
    const float maxReach = l1 + l2;
    if (reached) *reached = d >= minReach - 1e-5f * maxReach && d <= maxReach + 1e-5f * maxReach;
    // A target on the start joint has no direction: keep the limb's own.
    Vec3 axis = d > kTiny * maxReach ? toGoal / d : Vec3{};
    if (axis == Vec3{}) axis = (endJoint - startJoint).normalized();
    if (axis == Vec3{}) axis = upper / l1;
    const float reach = Clamp(d, std::fmax(minReach, 1e-4f * maxReach), maxReach);

    // 1. Hinge at the mid joint so the start-to-end distance becomes `reach`.
    const Vec3 toStart = -upper / l1;
    Vec3 side = PerpendicularTowards(toStart, lower);
    if (side == Vec3{}) {
        // Straight (or folded) limb: bend away from where the mid joint should end up, so that
        // after the aim below the mid joint lands on the pole / hint side.
        Vec3 lean = pole.sqrMagnitude() > 0 ? pole : bendHint;
        side = -PerpendicularTowards(upper / l1, lean);
        if (side == Vec3{}) side = AnyPerpendicular(upper / l1);
    }
    float cosInner = Clamp((l1 * l1 + l2 * l2 - reach * reach) / (2 * l1 * l2), -1.0f, 1.0f);
    float sinInner = std::sqrt(std::fmax(0.0f, 1 - cosInner * cosInner));
    Vec3 newLower = (toStart * cosInner + side * sinInner) * l2;
    Quat hinge = Quat::FromToRotation(lower, newLower);

    // 2. Aim the start joint so the end lands on the goal line.
    Vec3 endAfterHinge = midJoint + newLower;
    Quat aim = Quat::FromToRotation(endAfterHinge - startJoint, axis);
    Quat start = aim;

    // 3. Turn about the aim line so the mid joint points at the pole.
    if (pole.sqrMagnitude() > 0) {
        Vec3 midNow = PerpendicularTowards(axis, aim * upper);
        Vec3 wanted = PerpendicularTowards(axis, pole);
        if (midNow != Vec3{} && wanted != Vec3{}) start = TwistAbout(axis, midNow, wanted) * aim;
    }
    *midCorrection = hinge;
    *startCorrection = start.normalized();
    return true;
}

}  // namespace rd
