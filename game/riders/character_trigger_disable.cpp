/*
 * Switches off each listed piece when the component is disabled, skipping empty references.
 */
#include "game/riders/character_trigger_disable.h"

namespace riderduel {

void CharacterTriggerDisable::OnDisabled() {
    for (const rd::Ref<rd::SceneObject>& piece : meshRenderer)
        if (rd::SceneObject* go = piece.get()) go->SetActivated(false);
}

}  // namespace riderduel
