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

void SetLayerBelow(Transform& t, int layer) {
    t.sceneObject()->layer = layer;
    for (Transform* child : t.children()) SetLayerBelow(*child, layer);
}

}  // namespace

void AICharacterController::MarkOpponents(SceneObject& item) {
    if (Weapon* weapon = item.GetComponent<Weapon>()) weapon->isMyCharacter = false;
    const std::string name = links::LayerEnemy();
    const int layer = rd::LayerMask::NameToLayer(name);
    if (layer < 0) {
        rd::Log::Error(
            rd::Str("AICharacterController: no layer named \"", name, "\" for '", item.name, "'"));
        return;
    }
    SetLayerBelow(*item.transform(), layer);
}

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
    t->SetLocalEulerAngles(Vec3::zero());
    t->SetParent(nullptr);
    t->SetEulerAngles(eulerAngles);  // world, since it has no parent now
}

rd::Routine AICharacterController::CreateWeaponAndShield() {
    Ref<AICharacterController> self(this);
    for (size_t i = 0; i < links::WeaponTable().size(); ++i) {
        const Weapons row = links::WeaponTable()[i];
        const std::string path = ItemPath(links::WeaponsFolder(), row.WeaponResourceName);
        CharacterSettings* settings = links::OpponentSettings();
        // While the first weapon slot is empty the second one is never looked at.
        if (!settings || settings->firstWeapon == WeaponList::None) continue;
        if (settings->firstWeapon == row.WeaponID) {
            auto request = rd::Assets::LoadAsync(path);
            while (!request->isDone()) co_await rd::NextFrame();
            if (!self) co_return;
            if (SceneObject* item = CreateLoadedItem(*request, "AICharacterController")) {
                settings = links::OpponentSettings();
                PlaceWeapon(*item, ParentWeapon1.get(),
                            settings ? settings->rigSettings.RightWeaponTargetRot : Vec3{});
                weapon1Temp = item;
                MarkOpponents(*item);
            }
        }
        settings = links::OpponentSettings();
        if (settings && settings->secondWeapon != WeaponList::None &&
            settings->secondWeapon == row.WeaponID) {
            auto request = rd::Assets::LoadAsync(path);
            while (!request->isDone()) co_await rd::NextFrame();
            if (!self) co_return;
            if (SceneObject* item = CreateLoadedItem(*request, "AICharacterController")) {
                settings = links::OpponentSettings();
                PlaceWeapon(*item, ParentWeapon2.get(),
                            settings ? settings->rigSettings.LeftWeaponTargetRot : Vec3{});
                weapon2Temp = item;
                MarkOpponents(*item);
            }
        }
    }
    for (size_t i = 0; i < links::ShieldTable().size(); ++i) {
        const Shields row = links::ShieldTable()[i];
        const std::string path = ItemPath(links::ShieldsFolder(), row.ShieldResourceName);
        CharacterSettings* settings = links::OpponentSettings();
        if (settings && settings->firstShield != ShieldList::None &&
            settings->firstShield == row.ShieldID) {
            auto request = rd::Assets::LoadAsync(path);
            while (!request->isDone()) co_await rd::NextFrame();
            if (!self) co_return;
            if (SceneObject* item = CreateLoadedItem(*request, "AICharacterController")) {
                settings = links::OpponentSettings();
                PlaceShield(*item, ParentShield1.get(),
                            settings ? settings->rigSettings.LeftWeaponTargetRot : Vec3{});
                shield1Temp = item;
                MarkOpponents(*item);
            }
        }
        settings = links::OpponentSettings();
        if (settings && settings->secondShield != ShieldList::None &&
            settings->secondShield == row.ShieldID) {
            auto request = rd::Assets::LoadAsync(path);
            while (!request->isDone()) co_await rd::NextFrame();
            if (!self) co_return;
            if (SceneObject* item = CreateLoadedItem(*request, "AICharacterController")) {
                settings = links::OpponentSettings();
                PlaceShield(*item, ParentShield2.get(),
                            settings ? settings->rigSettings.RightWeaponTargetRot : Vec3{});
                shield2Temp = item;
                MarkOpponents(*item);
            }
        }
    }
}

}  // namespace riderduel
