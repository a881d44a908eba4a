/*
 * Switches an item between its intact and its broken model; breaking also frees the pieces and
 * starts the countdown to the item's removal.
 */
#include "game/riders/weapon.h"

#include "engine/physics/rigidbody.h"

namespace riderduel {

void Weapon::Awake() {
    SetNonBroken(true);
}

void Weapon::SetNonBroken(bool isDefault) {
    if (rd::GameObject* intact = defaultMesh.get()) intact->SetActive(isDefault);
    if (rd::GameObject* broken = brokenMesh.get()) broken->SetActive(!isDefault);
    if (!isDefault) FXBroken();
}

void Weapon::FXBroken() {
    if (rd::GameObject* broken = brokenMesh.get()) {
        for (rd::Transform* piece : broken->transform()->children()) {
            rd::GameObject* go = piece->gameObject();
            // Pieces that already have a body keep it, so a repeated call adds no second one.
            if (!go->GetComponent<rd::Rigidbody>()) go->AddComponent<rd::Rigidbody>();
        }
    }
    rd::Destroy(gameObject(), DestroyTime);
}

}  // namespace riderduel
