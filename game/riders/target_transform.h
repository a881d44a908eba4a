#pragma once
// The eight handles of one rider, set in the rider template. Each is an object with a `RigPoint`.
// The solver's head, body, hand and foot effectors follow the six body handles; the two weapon
// handles are no solver targets, they aim the held items.
#include <array>

#include "engine/core/engine.h"
#include "game/catalogue/level_records.h"
#include "game/riders/rig_point.h"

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

// The one index order of the eight handles in code: `RigPoints`' values. (The template's
// `targetObjects` keep the designers' marker order, `RigSettings` its stored field order.)
inline constexpr std::array<RigPoints, 8> kRigPointOrder{
    RigPoints::Head,     RigPoints::Body,      RigPoints::LeftFoot,   RigPoints::RightFoot,
    RigPoints::LeftHand, RigPoints::RightHand, RigPoints::LeftWeapon, RigPoints::RightWeapon};

const rd::Ref<rd::Transform>& HandleOf(const TargetTransform& t, RigPoints point);

// Where the designers' `RigSettings` keep one handle: body, hand and foot handles by local
// position, the head by local Euler angles, the weapon handles by world Euler angles.
struct RigSettingsField {
    enum class Space { LocalPosition, LocalEuler, WorldEuler };
    rd::Vec3 RigSettings::*value;
    Space space;
};
RigSettingsField RigSettingsFieldOf(RigPoints point);

// A rig's handles into `settings` (a missing handle leaves its field as it is), and back.
void ReadRigSettings(const TargetTransform& t, RigSettings& settings);
void WriteRigSettings(const RigSettings& settings, const TargetTransform& t);

}  // namespace riderduel
