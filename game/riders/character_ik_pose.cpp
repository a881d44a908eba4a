// Applying a stored pose with the swing rule, and fading the solver's weights by tween.
#include "engine/ik/biped_ik.h"
#include "engine/ik/head_effector.h"
#include "engine/tween/tween.h"
#include "game/catalogue/level_records.h"
#include "game/riders/character_ik_controller.h"

namespace riderduel {

using rd::Ref;
using rd::Transform;
using rd::Vec3;

// Pitch wraps at 360, so level is two ranges joined by "or": 357 and 2 both count, while exactly 5
// or 355 already chops. For example p = 2, y = 90 gives -45° about up, and p = 300 gives +60°
// about right whatever y is.
SwingStep SwingOf(float p, float y) {
    // Held level (within 5° of horizontal): sweep sideways; otherwise chop.
    if (p > 355 || p < 5) return {Vec3::up(), y < 180 ? -45.0f : 45.0f};
    return {Vec3::right(), p < 180 ? -60.0f : 60.0f};
}

void CharacterIKController::SwingWeaponHandle(Transform& handle) {
    const Vec3 e = handle.eulerAngles();
    const SwingStep step = SwingOf(e.x, e.y);
    // Multiplying on the left turns the handle about the world axis; on the right it would turn
    // about the handle's own axis. The turn adds to the present rotation, so a second call swings
    // it again.
    handle.SetRotation(rd::Quat::AngleAxis(step.degrees, step.axis) * handle.rotation());
}

void CharacterIKController::SetCharacterRigs(const RigSettings& rigSettings,
                                             const TargetTransform& targets) {
    // The stored pose has to be written first, because each swing is chosen from the handle's
    // angles at that moment and added to them.
    WriteRigSettings(rigSettings, targets);
    Transform* left = targets.LeftWeaponTarget.get();
    Transform* right = targets.RightWeaponTarget.get();
    if (right) SwingWeaponHandle(*right);
    if (left) SwingWeaponHandle(*left);
}

namespace {

// Tweens one weight of a solver from its value now; the tween dies with the solver.
template <class Owner>
void FadeWeight(Owner* owner, float* weight, float to, float seconds, rd::Ease ease) {
    // `weight` points into the solver, so the setter checks this reference before each write;
    // without it, a tween step after the solver is gone would write through a dangling pointer.
    Ref<Owner> alive(owner);
    rd::Tweens()
        .FloatFrom(
            *weight,
            [alive, weight](float v) {
                if (alive) *weight = v;
            },
            to, seconds)
        .SetEase(ease)
        .SetTarget(owner);
}

}  // namespace

void CharacterIKController::SetEffectorsWeightToZero(rd::BipedIK* fullBodyBiped,
                                                     rd::HeadEffector* fBBIKHead, float time) {
    // Shoulders and thighs are included here but skipped by SetEffectorsWeightToOne, so once faded
    // out they stay at 0 when the others are raised again.
    if (fullBodyBiped)
        for (rd::IKEffector& e : fullBodyBiped->effectors())
            FadeWeight(fullBodyBiped, &e.positionWeight, 0, time, rd::kDefaultEase);
    // The handles turn at once, not over `time`, and before the early return below, so they are
    // reset even when there is no head effector.
    if (Transform* t = targetTransform.LeftWeaponTarget.get()) t->SetEulerAngles(Vec3::zero());
    if (Transform* t = targetTransform.RightWeaponTarget.get()) t->SetEulerAngles(Vec3::zero());
    if (!fBBIKHead) return;
    FadeWeight(fBBIKHead, &fBBIKHead->positionWeight, 0, time, rd::kDefaultEase);
    FadeWeight(fBBIKHead, &fBBIKHead->rotationWeight, 0, time, rd::kDefaultEase);
    FadeWeight(fBBIKHead, &fBBIKHead->bendWeight, 0, time, rd::kDefaultEase);
}

void CharacterIKController::SetEffectorsWeightToOne(rd::BipedIK* fullBodyBiped,
                                                    rd::HeadEffector* fBBIKHead, float time) {
    if (fullBodyBiped)
        for (rd::IKEffector& e : fullBodyBiped->effectors())
            if (!e.isShoulderOrThigh())
                FadeWeight(fullBodyBiped, &e.positionWeight, 1, time, rd::Ease::Linear);
    if (!fBBIKHead) return;
    FadeWeight(fBBIKHead, &fBBIKHead->positionWeight, 1, time, rd::kDefaultEase);
    FadeWeight(fBBIKHead, &fBBIKHead->rotationWeight, 0.3f, time, rd::kDefaultEase);
    FadeWeight(fBBIKHead, &fBBIKHead->bendWeight, 0.6f, time, rd::kDefaultEase);
}

}  // namespace riderduel
