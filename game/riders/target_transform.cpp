/*
 * Copies a rig's pose between its eight handles and a stored RigSettings. HandleOf maps a handle's
 * enum value to its transform, and RigSettingsFieldOf maps the same value to the stored field and
 * the space it is kept in. ReadRigSettings and WriteRigSettings walk kRigPointOrder through both
 * maps, so a pose read from a rig and written back uses the same field and space for each handle.
 */
#include "game/riders/target_transform.h"

namespace riderduel {

// RightWeapon leaves the switch and shares the final return, so every path returns a reference.
// That reference points into `t` and is valid only as long as `t` is.
const rd::Ref<rd::Transform>& HandleOf(const TargetTransform& t, RigPoints point) {
    switch (point) {
        case RigPoints::Head:
            return t.HeadTarget;
        case RigPoints::Body:
            return t.BodyTarget;
        case RigPoints::LeftFoot:
            return t.LeftFootTarget;
        case RigPoints::RightFoot:
            return t.RightFootTarget;
        case RigPoints::LeftHand:
            return t.LeftHandTarget;
        case RigPoints::RightHand:
            return t.RightHandTarget;
        case RigPoints::LeftWeapon:
            return t.LeftWeaponTarget;
        case RigPoints::RightWeapon:
            break;
    }
    return t.RightWeaponTarget;
}

// The member pointer names a field without needing a RigSettings object, which lets one table
// serve both reading and writing. A new handle needs a case here and in HandleOf, or it falls
// through to the right weapon.
RigSettingsField RigSettingsFieldOf(RigPoints point) {
    using Space = RigSettingsField::Space;
    switch (point) {
        case RigPoints::Head:
            return {&RigSettings::HeadTargetRot, Space::LocalEuler};
        case RigPoints::Body:
            return {&RigSettings::BodyTargetPos, Space::LocalPosition};
        case RigPoints::LeftFoot:
            return {&RigSettings::LeftFootTargetPos, Space::LocalPosition};
        case RigPoints::RightFoot:
            return {&RigSettings::RightFootTargetPos, Space::LocalPosition};
        case RigPoints::LeftHand:
            return {&RigSettings::LeftHandTargetPos, Space::LocalPosition};
        case RigPoints::RightHand:
            return {&RigSettings::RightHandTargetPos, Space::LocalPosition};
        case RigPoints::LeftWeapon:
            return {&RigSettings::LeftWeaponTargetRot, Space::WorldEuler};
        case RigPoints::RightWeapon:
            break;
    }
    return {&RigSettings::RightWeaponTargetRot, Space::WorldEuler};
}

void ReadRigSettings(const TargetTransform& t, RigSettings& settings) {
    for (RigPoints point : kRigPointOrder) {
        const rd::Transform* handle = HandleOf(t, point).get();
        if (!handle) continue;
        const RigSettingsField f = RigSettingsFieldOf(point);
        // A reference, so the assignments below land directly in `settings`.
        rd::Vec3& value = settings.*f.value;
        switch (f.space) {
            case RigSettingsField::Space::LocalPosition:
                value = handle->localPosition();
                break;
            case RigSettingsField::Space::LocalEuler:
                value = handle->localEulerAngles();
                break;
            // The space must match the one used for writing. Under a parent turned 90 degrees
            // about y, an unturned handle reads 90 here; writing that back as a local angle would
            // turn it to 180 in the world.
            case RigSettingsField::Space::WorldEuler:
                value = handle->eulerAngles();
                break;
        }
    }
}

// Mirrors ReadRigSettings case by case, so a change to one switch needs the same change in the
// other. Missing handles are skipped.
void WriteRigSettings(const RigSettings& settings, const TargetTransform& t) {
    for (RigPoints point : kRigPointOrder) {
        rd::Transform* handle = HandleOf(t, point).get();
        if (!handle) continue;
        const RigSettingsField f = RigSettingsFieldOf(point);
        const rd::Vec3 value = settings.*f.value;
        switch (f.space) {
            case RigSettingsField::Space::LocalPosition:
                handle->SetLocalPosition(value);
                break;
            case RigSettingsField::Space::LocalEuler:
                handle->SetLocalEulerAngles(value);
                break;
            case RigSettingsField::Space::WorldEuler:
                handle->SetEulerAngles(value);
                break;
        }
    }
}

}  // namespace riderduel
