#pragma once
// One rig handle: which of the eight handles it is and what it rests on.
#include "engine/core/engine.h"

namespace riderduel {

enum class RigPoints : int {
    Head = 0,
    Body = 1,
    LeftFoot = 2,
    RightFoot = 3,
    LeftHand = 4,
    RightHand = 5,
    LeftWeapon = 6,
    RightWeapon = 7,
};

// On every handle. A handle also carries a collider on the layer "TargetObject" so that the
// pointer ray can pick it.
class RigPoint : public rd::Component {
public:
    RigPoints rigPoints = RigPoints::Head;
    // Body-part handles: the matching bone (template). Weapon handles: the anchor child of the
    // held item, written when the item is created; none while the hand is empty.
    rd::Ref<rd::Transform> bone;

    template <class V>
    void fields(V& v) {
        v("rigPoints", rigPoints);
        v("bone", bone);
    }
};

}  // namespace riderduel
