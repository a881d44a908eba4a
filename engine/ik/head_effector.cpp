/*
 * Claims the solver's single head slot while enabled, and supplies the head goal in world space
 * from the target transform or the stored values.
 */
#include "engine/ik/head_effector.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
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

void HeadEffector::OnEnabled() {
    // The result stays in the field, so a later enable skips the search while it is set.
    if (!solver) solver = FindInParents<BipedIK>();
    if (!solver) solver = FindInChildren<BipedIK>(true);
    BipedIK* ik = solver.get();
    if (!ik) {
        Log::Warning(Str("HeadEffector on '", sceneObject()->name, "' found no BipedIK to drive"));
        return;
    }
    if (ik->head_ && ik->head_.get() != this)
        Log::Warning(Str("BipedIK on '", ik->sceneObject()->name,
                         "' already has a head effector; '", sceneObject()->name, "' replaces it"));
    ik->head_ = this;
}

void HeadEffector::OnDisabled() {
    BipedIK* ik = solver.get();
    // A replaced effector must not clear its successor's registration.
    if (ik && ik->head_.get() == this) ik->head_.reset();
}

}  // namespace rd
