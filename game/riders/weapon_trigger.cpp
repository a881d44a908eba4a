/*
 * Decides what happens when an item's trigger volume touches something during a duel. Start finds
 * the Weapon on the item's root, and OnTriggerBegin uses its side and broken state to tell a
 * strike on a rider from a clash of items. A strike clears the game-start flag, which makes later
 * contacts return at once, and then starts the struck rider's Fail routine. A clash leaves the
 * flag set and breaks only this trigger's own item.
 */
#include "game/riders/weapon_trigger.h"

#include "engine/physics/collider.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/hit_spark.h"
#include "game/riders/player_controller.h"
#include "game/riders/rider_links.h"
#include "game/riders/weapon.h"
#include "game/services/sound_hooks.h"

namespace riderduel {

void WeaponTrigger::Start() {
    // Items are created without a parent, so the top-most ancestor is the item's root.
    rd::SceneObject* root = transform()->root()->sceneObject();
    weapon = root->GetComponent<Weapon>();
    if (!weapon)
        rd::Log::Error(rd::Str("WeaponTrigger on '", sceneObject()->name, "': the item root '",
                               root->name, "' has no Weapon; its contacts are ignored"));
}

// Uses the two objects' positions, not their surfaces: origins at x 2 and x 3 give 2.5.
rd::Vec3 WeaponTrigger::ContactPoint(const rd::Collider& other) const {
    return (transform()->position() + other.transform()->position()) * 0.5f;
}

// Dereferences `weapon` unchecked, so call it only once OnTriggerBegin has found it non-null.
void WeaponTrigger::ShowStrike(const rd::Collider& other) {
    const rd::Vec3 at = ContactPoint(other);
    HitSpark::Spawn(at, kStrikeColor, kStrikeSparks);
    ItemHighlight::Light(*weapon->sceneObject());
    links::CountStrike(at);
}

void WeaponTrigger::OnTriggerBegin(rd::Collider& other) {
    if (!links::GameStart()) return;
    Weapon* own = weapon.get();
    if (!own) return;
    rd::SceneObject* struck = other.sceneObject();
    rd::SceneObject* struckRoot = other.transform()->root()->sceneObject();

    const std::string& ownName = own->sceneObject()->name;
    // The tag is read from the touched part, while the controller is looked up on its root. Fail
    // receives the part, not the root.
    if (struck->HasTag(links::TagPlayer()) && !own->isMyCharacter) {
        links::ClearGameStart();
        if (auto* player = struckRoot->GetComponent<PlayerController>()) {
            links::NoteStrike(false, ownName);
            ShowStrike(other);
            StartRoutine(player->Fail(struck), "PlayerController.Fail");
        }
    }
    if (struck->HasTag(links::TagEnemy()) && own->isMyCharacter) {
        links::ClearGameStart();
        if (auto* opponent = struckRoot->GetComponent<AICharacterController>()) {
            links::NoteStrike(true, ownName);
            ShowStrike(other);
            StartRoutine(opponent->Fail(struck), "AICharacterController.Fail");
        }
    }
    if (struck->HasTag(links::TagWeapon()) && !own->isBroken) {
        // Only the item owning this trigger breaks; the other breaks through its own triggers.
        Weapon* theirs = struckRoot->GetComponent<Weapon>();
        // Items of the same side, such as one rider's two weapons, pass through each other without
        // breaking.
        if (!theirs || theirs->isMyCharacter == own->isMyCharacter) return;
        rd::Log::Info("444444");
        const std::string& theirName = theirs->sceneObject()->name;
        if (own->isMyCharacter)
            links::NoteClash(ownName, theirName);
        else
            links::NoteClash(theirName, ownName);
        // When both items get the callback, the first side finds the other whole and plays the
        // sound; it then marks itself broken, so the second side stays silent. Each side still
        // throws its own sparks.
        if (!theirs->isBroken) PlaySoundEffect(SoundID::Clash);  // once per clash, not per side
        HitSpark::Spawn(ContactPoint(other), kClashColor, kClashSparks);
        own->isBroken = true;
        own->SetNonBroken(false);
    }
}

}  // namespace riderduel
