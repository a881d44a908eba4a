#pragma once
// The burst of a struck rider: the blast's FXEffect throws shards at the struck part, then at
// eight bones of the rider's solver.
#include <array>
#include <initializer_list>
#include <string>

#include "engine/core/engine.h"

namespace rd {
class BipedIK;
}  // namespace rd

namespace riderduel {

class FXEffect;

// The bones burst at, in this order: pelvis, left hand, right hand, left foot, right foot, head,
// left upper arm, right upper arm. Null where the solver (or a bone) is missing.
std::array<rd::Transform*, 8> BurstBones(const rd::BipedIK* solver);

// Logs an error naming `rider` for each of the eight bones its solver lacks.
void CheckBurstBones(const rd::BipedIK* solver, const std::string& rider);

// The FXEffect of a blast instance (on its root or beneath it), or null.
FXEffect* BlastFX(rd::SceneObject* blast);

// Breaks every held item that is still whole, in the given order: its pieces fall and the item
// removes itself after its DestroyTime. Empty slots and items without a Weapon are skipped.
void BreakHeldItems(std::initializer_list<const rd::Ref<rd::SceneObject>*> items);

// One burst without trails at each bone of `solver`, in BurstBones order.
void BurstAtBones(FXEffect& fx, const rd::BipedIK* solver, bool isPlayer);

}  // namespace riderduel
