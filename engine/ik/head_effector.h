#pragma once
// The head effector of a BipedIK: pulls the head towards a target, bending the spine by
// `bendWeight`, and turns the head towards the target's rotation by `rotationWeight`.
// It drives `solver` when set; otherwise the first BipedIK on its own object or above it, or
// else below it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/quat.h"

namespace rd {

class BipedIK;
class Transform;

class HeadEffector final : public Component {
public:
    float positionWeight = 0;  // [0, 1]
    float rotationWeight = 0;  // [0, 1]
    float bendWeight = 0;      // [0, 1]
    Ref<Transform> target;     // followed when set
    Vec3 position;             // world-space target while `target` is unset
    Quat rotation;             // world-space target rotation while `target` is unset
    Ref<BipedIK> solver;

    template <class V>
    void fields(V& v) {
        v("positionWeight", positionWeight);
        v("rotationWeight", rotationWeight);
        v("bendWeight", bendWeight);
        v("target", target);
        v("position", position);
        v("rotation", rotation);
        v("solver", solver);
    }

    Vec3 TargetPosition() const;
    Quat TargetRotation() const;

    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace rd
