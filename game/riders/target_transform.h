#pragma once
// The eight handles of one rider, set in the rider template. Each is an object with a `RigPoint`.
// The solver's head, body, hand and foot effectors follow the six body handles; the two weapon
// handles are no solver targets, they aim the held items.
#include "engine/core/engine.h"

namespace riderduel {

struct TargetTransform {
    rd::Ref<rd::Transform> HeadTarget;
    rd::Ref<rd::Transform> BodyTarget;
    rd::Ref<rd::Transform> LeftHandTarget;
    rd::Ref<rd::Transform> RightHandTarget;
    rd::Ref<rd::Transform> LeftFootTarget;
    rd::Ref<rd::Transform> RightFootTarget;
    rd::Ref<rd::Transform> LeftWeaponTarget;
    rd::Ref<rd::Transform> RightWeaponTarget;

    template <class V>
    void fields(V& v) {
        v("HeadTarget", HeadTarget);
        v("BodyTarget", BodyTarget);
        v("LeftHandTarget", LeftHandTarget);
        v("RightHandTarget", RightHandTarget);
        v("LeftFootTarget", LeftFootTarget);
        v("RightFootTarget", RightFootTarget);
        v("LeftWeaponTarget", LeftWeaponTarget);
        v("RightWeaponTarget", RightWeaponTarget);
    }
};

}  // namespace riderduel
