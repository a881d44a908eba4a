// The opponent's loadout: one walk over the weapons, then the shields, each item placed at its
// anchor with the world rotation of the level's pose.
#include "engine/data/assets.h"
#include "game/catalogue/level_records.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/item_loading.h"
#include "game/riders/rider_links.h"
#include "game/riders/weapon.h"

namespace riderduel {

using rd::Ref;
using rd::SceneObject;
using rd::Transform;
using rd::Vec3;

namespace {

// A layer belongs to one object and is not inherited, so the walk sets it on the object and on
// every descendant.
void SetLayerBelow(Transform& t, int layer) {
    t.sceneObject()->layer = layer;
    for (Transform* child : t.children()) SetLayerBelow(*child, layer);
}

}  // namespace

// Ownership is cleared before the layer lookup, so an item is marked as not mine even when the
// layer name is unknown.
void AICharacterController::MarkOpponents(SceneObject& item) {
    if (Weapon* weapon = item.GetComponent<Weapon>()) weapon->isMyCharacter = false;
    const std::string name = links::LayerEnemy();
    const int layer = rd::LayerMask::NameToLayer(name);
    // A negative index means the name was not found. Returning here leaves the item's layers as
    // they were instead of writing an invalid one.
    if (layer < 0) {
        rd::Log::Error(
            rd::Str("AICharacterController: no layer named \"", name, "\" for '", item.name, "'"));
        return;
    }
    SetLayerBelow(*item.transform(), layer);
}

// Detaching comes first, so the position and angles set afterwards are not affected by a former
// parent. With no anchor the item is still detached and turned, but gets no new position.
void AICharacterController::PlaceWeapon(SceneObject& item, const Transform* anchor,
                                        Vec3 eulerAngles) {
    Transform* t = item.transform();
    t->SetParent(nullptr);
    if (anchor) t->SetPosition(anchor->position());
    t->SetEulerAngles(eulerAngles);
}

void AICharacterController::PlaceShield(SceneObject& item, const Transform* anchor,
                                        Vec3 eulerAngles) {
    Transform* t = item.transform();
    if (anchor) t->SetPosition(anchor->position());
    // This zero rotation lasts only until the world angles are set below, which decide the final
    // pose.
    t->SetLocalEulerAngles(Vec3::zero());
    t->SetParent(nullptr);
    t->SetEulerAngles(eulerAngles);  // world, since it has no parent now
}

// Not a coroutine itself: it builds both walks at once and returns the routine that runs them. The
// callbacks run later, as each item arrives.
rd::Routine AICharacterController::CreateWeaponAndShield() {
    // Each item lands at its anchor with the world rotation the level's pose gives its hand.
    auto rotation = [](Vec3 RigSettings::*field) {
        // The settings are read when an item is placed, not when the walks are built. Without
        // settings the item gets a default `Vec3`.
        const CharacterSettings* settings = links::OpponentSettings();
        return settings ? settings->rigSettings.*field : Vec3{};
    };
    ItemWalk weapons = WeaponWalk({
        {SlotWants(links::OpponentSettings, &CharacterSettings::firstWeapon),
         [this, rotation](SceneObject& item, const std::string&) {
             PlaceWeapon(item, ParentWeapon1.get(), rotation(&RigSettings::RightWeaponTargetRot));
             // From this assignment on, Update moves the item with its anchor.
             weapon1Temp = &item;
             MarkOpponents(item);
         },
         // While the first weapon slot is empty the second one is never looked at.
         true},
        {SlotWants(links::OpponentSettings, &CharacterSettings::secondWeapon),
         [this, rotation](SceneObject& item, const std::string&) {
             PlaceWeapon(item, ParentWeapon2.get(), rotation(&RigSettings::LeftWeaponTargetRot));
             weapon2Temp = &item;
             MarkOpponents(item);
         }},
    });
    ItemWalk shields = ShieldWalk({
        {SlotWants(links::OpponentSettings, &CharacterSettings::firstShield),
         [this, rotation](SceneObject& item, const std::string&) {
             // Shields take the hands in the opposite order to weapons: the first shield uses the
             // left-hand rotation, as the second weapon does, and the second shield the right-hand
             // one.
             PlaceShield(item, ParentShield1.get(), rotation(&RigSettings::LeftWeaponTargetRot));
             shield1Temp = &item;
             MarkOpponents(item);
         }},
        {SlotWants(links::OpponentSettings, &CharacterSettings::secondShield),
         [this, rotation](SceneObject& item, const std::string&) {
             PlaceShield(item, ParentShield2.get(), rotation(&RigSettings::RightWeaponTargetRot));
             shield2Temp = &item;
             MarkOpponents(item);
         }},
    });
    return LoadItemSlots(Ref<rd::Component>(this), {std::move(weapons), std::move(shields)},
                         "AICharacterController");
}

}  // namespace riderduel
