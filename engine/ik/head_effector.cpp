/*
 * While enabled, occupies the single head slot of a BipedIK and supplies the head goal, taken from
 * the followed transform when there is one. The last effector enabled holds the slot.
 */
#include "engine/ik/head_effector.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ik/biped_ik.h"

namespace rd {

Vec3 HeadEffector::TargetPosition() const {
    Transform* t = target.get();
    return t ? t->position() : position;
}

Quat HeadEffector::TargetRotation() const {
    Transform* t = target.get();
    return t ? t->rotation() : rotation;
}

void HeadEffector::OnEnable() {
    if (!solver) solver = GetComponentInParent<BipedIK>();
    if (!solver) solver = GetComponentInChildren<BipedIK>(true);
    BipedIK* ik = solver.get();
    if (!ik) {
        Log::Warning(Str("HeadEffector on '", gameObject()->name, "' found no BipedIK to drive"));
        return;
    }
    if (ik->head_ && ik->head_.get() != this)
        Log::Warning(Str("BipedIK on '", ik->gameObject()->name, "' already has a head effector; '",
                         gameObject()->name, "' replaces it"));
    ik->head_ = this;
}

void HeadEffector::OnDisable() {
    BipedIK* ik = solver.get();
    // An effector that was replaced no longer holds the slot, so disabling it must leave its
    // successor attached.
    if (ik && ik->head_.get() == this) ik->head_.reset();
}

}  // namespace rd
