/*
 * Switches an item between its intact and broken models, and on breaking makes the pieces physical
 * and schedules the item's removal.
 */
#include "game/riders/weapon.h"

#include "engine/physics/rigidbody.h"

namespace riderduel {

void Weapon::OnWake() {
    SetNonBroken(true);
}

void Weapon::SetNonBroken(bool isDefault) {
    if (rd::SceneObject* intact = defaultMesh.get()) intact->SetActivated(isDefault);
    if (rd::SceneObject* broken = brokenMesh.get()) broken->SetActivated(!isDefault);
    if (!isDefault) FXBroken();
}

void Weapon::FXBroken() {
    if (rd::SceneObject* broken = brokenMesh.get()) {
        for (rd::Transform* piece : broken->transform()->children()) {
            rd::SceneObject* go = piece->sceneObject();
            // A piece that already has a body keeps it, along with its settings.
            if (!go->GetComponent<rd::Rigidbody>()) go->AddComponent<rd::Rigidbody>();
        }
    }
    // Runs even without a broken model, so such an item is still removed.
    rd::Destroy(sceneObject(), DestroyTime);
}

}  // namespace riderduel
