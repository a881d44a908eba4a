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

// The choice goes into the level's settings before the walks start, because the slots read their
// wishes from there and not from these arguments. Without settings each slot wants 0 and nothing
// is loaded.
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
    // Both routines run side by side, so weapons and shields can arrive in any order.
    StartRoutine(CreateWeapons(), "CreateWeapons");
    StartRoutine(CreateShields(), "CreateShields");
}

// The order matters: the handle's point gets the item's anchor as its bone, the item is moved to
// the hand, and only then is the handle snapped to that anchor. A hand remembers one item, so when
// a weapon and a shield share it, the later arrival takes over the handle.
void PlayerController::Hold(SceneObject& item, Hand hand, int anchorChild,
                            const std::string& path) {
    CharacterIKController* ik = characterIKController.get();
    if (!ik) return;
    const bool right = hand == Hand::Right;
    (right ? ik->weaponRight : ik->weaponLeft) = &item;
    Transform* handle = right ? ik->targetTransform.RightWeaponTarget.get()
                              : ik->targetTransform.LeftWeaponTarget.get();
    // A template without the anchor child leaves the bone null, and ItemAnchor logs the path.
    if (RigPoint* point = handle ? handle->sceneObject()->GetComponent<RigPoint>() : nullptr)
        point->bone = ItemAnchor(item, anchorChild, path);
    // Into the hand first: snapped to the anchor of an item still at its template placement,
    // the handle would land metres from the rider, off the screen and out of reach.
    const Transform* handHandle = right ? ik->targetTransform.RightHandTarget.get()
                                        : ik->targetTransform.LeftHandTarget.get();
    // Inside this statement `hand` is the bone's transform and hides the parameter of the same
    // name, which is why `right` was worked out earlier.
    if (const Transform* hand = BoneOf(handHandle)) item.transform()->SetPosition(hand->position());
    ik->SnapHandleToBone(handle);
}

namespace {

// Marks an item instance as the player's, when it is an item at all.
void MarkMine(SceneObject& item) {
    if (Weapon* weapon = item.GetComponent<Weapon>()) weapon->isMyCharacter = true;
}

}  // namespace

// Not a coroutine itself: it builds the walk and returns the routine of LoadItemSlots. The
// callbacks capture `this`, which is sound only because that routine stops after a load if the
// owner reference is empty. Neither slot sets emptyEndsRow, so a rider with no first weapon still
// gets the second.
rd::Routine PlayerController::CreateWeapons() {
    ItemWalk weapons = WeaponWalk({
        {SlotWants(links::PlayerSettings, &CharacterSettings::firstWeapon),
         [this](SceneObject& item, const std::string& path) {
             Hold(item, Hand::Right, kWeaponAnchorChild, path);
             MarkMine(item);
             // Remembered so that DestroyWeapon can break it when the rider bursts.
             weapon1Temp = &item;
         }},
        {SlotWants(links::PlayerSettings, &CharacterSettings::secondWeapon),
         [this](SceneObject& item, const std::string& path) {
             Hold(item, Hand::Left, kWeaponAnchorChild, path);
             MarkMine(item);
             weapon2Temp = &item;
         }},
    });
    return LoadItemSlots(Ref<rd::Component>(this), {std::move(weapons)}, "PlayerController",
                         [this] {
                             // Hold has snapped the weapon handles to the items' anchors; this
                             // puts both back where they stood at start. It runs once after the
                             // whole walk, even for a hand that got no weapon.
                             CharacterIKController* ik = characterIKController.get();
                             if (!ik) return;
                             if (Transform* t = ik->targetTransform.RightWeaponTarget.get())
                                 t->SetPosition(weaponRightTargetStartPosition);
                             if (Transform* t = ik->targetTransform.LeftWeaponTarget.get())
                                 t->SetPosition(weaponLeftTargetStartPosition);
                         });
}

// The hands are the reverse of the weapons': the first shield goes left and the second right, so a
// first weapon and a first shield don't compete for a hand. No final step is passed, so this walk
// does not itself return the handles to their start positions.
rd::Routine PlayerController::CreateShields() {
    ItemWalk shields = ShieldWalk({
        {SlotWants(links::PlayerSettings, &CharacterSettings::firstShield),
         [this](SceneObject& item, const std::string& path) {
             Hold(item, Hand::Left, kShieldAnchorChild, path);
             MarkMine(item);
             shield1Temp = &item;
         }},
        {SlotWants(links::PlayerSettings, &CharacterSettings::secondShield),
         [this](SceneObject& item, const std::string& path) {
             Hold(item, Hand::Right, kShieldAnchorChild, path);
             MarkMine(item);
             shield2Temp = &item;
         }},
    });
    return LoadItemSlots(Ref<rd::Component>(this), {std::move(shields)}, "PlayerController");
}

}  // namespace riderduel
