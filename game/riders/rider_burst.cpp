/*
 * Looks up the eight burst bones of a rider's solver and uses that one list both to check a
 * rider's set-up and to throw the shards. It also finds the effect on a blast instance and breaks
 * the items a struck rider still holds.
 */
#include "game/riders/rider_burst.h"

#include "engine/ik/biped_ik.h"
#include "game/riders/fx_effect.h"
#include "game/riders/weapon.h"

namespace riderduel {

// A null solver yields eight null pointers, so callers need only test each bone.
std::array<rd::Transform*, 8> BurstBones(const rd::BipedIK* solver) {
    if (!solver) return {};
    const rd::BipedReferences& r = solver->references;
    return {r.pelvis.get(),    r.leftHand.get(), r.rightHand.get(),    r.leftFoot.get(),
            r.rightFoot.get(), r.head.get(),     r.leftUpperArm.get(), r.rightUpperArm.get()};
}

void CheckBurstBones(const rd::BipedIK* solver, const std::string& rider) {
    // Must stay in BurstBones order, since the index of a missing bone picks its name here.
    static const char* const kNames[8] = {"pelvis",         "left hand",      "right hand",
                                          "left foot",      "right foot",     "head",
                                          "left upper arm", "right upper arm"};
    if (!solver) {
        rd::Log::Error(rd::Str("rider '", rider, "' has no BipedIK: it bursts at no bone"));
        return;
    }
    const std::array<rd::Transform*, 8> bones = BurstBones(solver);
    for (size_t i = 0; i < bones.size(); ++i)
        if (!bones[i])
            rd::Log::Error(rd::Str("rider '", rider, "': its BipedIK has no ", kNames[i], " bone"));
}

FXEffect* BlastFX(rd::SceneObject* blast) {
    return blast ? blast->FindInChildren<FXEffect>(true) : nullptr;
}

void BreakHeldItems(std::initializer_list<const rd::Ref<rd::SceneObject>*> items) {
    for (const rd::Ref<rd::SceneObject>* item : items) {
        rd::SceneObject* go = item->get();
        Weapon* weapon = go ? go->GetComponent<Weapon>() : nullptr;
        if (!weapon || weapon->isBroken) continue;
        // Set before the model is swapped, as SetNonBroken expects. It also makes a later call
        // skip this item, so its removal is not scheduled twice.
        weapon->isBroken = true;
        weapon->SetNonBroken(false);
    }
}

void BurstAtBones(FXEffect& fx, const rd::BipedIK* solver, bool isPlayer) {
    for (rd::Transform* bone : BurstBones(solver))
        if (bone)
            fx.BlastEffect(bone->position(), {.isPlayerTemp = isPlayer, .hasTrailTemp = false});
}

}  // namespace riderduel
