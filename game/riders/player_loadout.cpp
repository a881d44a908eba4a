// The player's loadout: the two walks over the catalogue that load and hold the items.
#include "engine/data/assets.h"
#include "game/catalogue/level_records.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/item_loading.h"
#include "game/riders/player_controller.h"
#include "game/riders/rider_links.h"
#include "game/riders/weapon.h"

namespace riderduel {

using rd::Ref;
using rd::SceneObject;
using rd::Transform;

void PlayerController::SetMyCharacterWeaponsAndShields(WeaponList weaponList1,
                                                       WeaponList weaponList2,
                                                       ShieldList shieldList1,
                                                       ShieldList shieldList2) {
    if (CharacterSettings* settings = links::PlayerSettings()) {
        settings->firstWeapon = weaponList1;
        settings->secondWeapon = weaponList2;
        settings->firstShield = shieldList1;
        settings->secondShield = shieldList2;
    }
    StartRoutine(CreateWeapons(), "CreateWeapons");
    StartRoutine(CreateShields(), "CreateShields");
}

void PlayerController::Hold(SceneObject& item, Hand hand, int anchorChild,
                            const std::string& path) {
    CharacterIKController* ik = characterIKController.get();
    if (!ik) return;
    const bool right = hand == Hand::Right;
    (right ? ik->weaponRight : ik->weaponLeft) = &item;
    Transform* handle = right ? ik->targetTransform.RightWeaponTarget.get()
                              : ik->targetTransform.LeftWeaponTarget.get();
    if (RigPoint* point = handle ? handle->sceneObject()->GetComponent<RigPoint>() : nullptr)
        point->bone = ItemAnchor(item, anchorChild, path);
    // Into the hand first: snapped to the anchor of an item still at its template placement,
    // the handle would land metres from the rider, off the screen and out of reach.
    const Transform* handHandle = right ? ik->targetTransform.RightHandTarget.get()
                                        : ik->targetTransform.LeftHandTarget.get();
    if (const Transform* hand = BoneOf(handHandle)) item.transform()->SetPosition(hand->position());
    ik->SnapHandleToBone(handle);
}

namespace {

// Marks an item instance as the player's, when it is an item at all.
void MarkMine(SceneObject& item) {
    if (Weapon* weapon = item.GetComponent<Weapon>()) weapon->isMyCharacter = true;
}

}  // namespace

rd::Routine PlayerController::CreateWeapons() {
    Ref<PlayerController> self(this);
    // The table and the settings are read afresh at every step: a wait lies between steps.
    for (size_t i = 0; i < links::WeaponTable().size(); ++i) {
        const Weapons row = links::WeaponTable()[i];
        const std::string path = ItemPath(links::WeaponsFolder(), row.WeaponResourceName);
        CharacterSettings* settings = links::PlayerSettings();
        if (settings && settings->firstWeapon != WeaponList::None &&
            settings->firstWeapon == row.WeaponID) {
            auto request = rd::Assets::LoadAsync(path);
            while (!request->isDone()) co_await rd::NextFrame();
            if (!self) co_return;
            if (SceneObject* item = CreateLoadedItem(*request, "PlayerController")) {
                Hold(*item, Hand::Right, kWeaponAnchorChild, path);
                MarkMine(*item);
                weapon1Temp = item;
            }
        }
        settings = links::PlayerSettings();
        if (settings && settings->secondWeapon != WeaponList::None &&
            settings->secondWeapon == row.WeaponID) {
            auto request = rd::Assets::LoadAsync(path);
            while (!request->isDone()) co_await rd::NextFrame();
            if (!self) co_return;
            if (SceneObject* item = CreateLoadedItem(*request, "PlayerController")) {
                Hold(*item, Hand::Left, kWeaponAnchorChild, path);
                MarkMine(*item);
                weapon2Temp = item;
            }
        }
    }
    CharacterIKController* ik = characterIKController.get();
    if (!ik) co_return;
    if (Transform* t = ik->targetTransform.RightWeaponTarget.get())
        t->SetPosition(weaponRightTargetStartPosition);
    if (Transform* t = ik->targetTransform.LeftWeaponTarget.get())
        t->SetPosition(weaponLeftTargetStartPosition);
}

rd::Routine PlayerController::CreateShields() {
    Ref<PlayerController> self(this);
    for (size_t i = 0; i < links::ShieldTable().size(); ++i) {
        const Shields row = links::ShieldTable()[i];
        const std::string path = ItemPath(links::ShieldsFolder(), row.ShieldResourceName);
        CharacterSettings* settings = links::PlayerSettings();
        if (settings && settings->firstShield != ShieldList::None &&
            settings->firstShield == row.ShieldID) {
            auto request = rd::Assets::LoadAsync(path);
            while (!request->isDone()) co_await rd::NextFrame();
            if (!self) co_return;
            if (SceneObject* item = CreateLoadedItem(*request, "PlayerController")) {
                Hold(*item, Hand::Left, kShieldAnchorChild, path);
                MarkMine(*item);
                shield1Temp = item;
            }
        }
        settings = links::PlayerSettings();
        if (settings && settings->secondShield != ShieldList::None &&
            settings->secondShield == row.ShieldID) {
            auto request = rd::Assets::LoadAsync(path);
            while (!request->isDone()) co_await rd::NextFrame();
            if (!self) co_return;
            if (SceneObject* item = CreateLoadedItem(*request, "PlayerController")) {
                Hold(*item, Hand::Right, kShieldAnchorChild, path);
                MarkMine(*item);
                shield2Temp = item;
            }
        }
    }
}

}  // namespace riderduel
