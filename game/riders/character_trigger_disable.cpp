/*
 * Passes a part's disabling on to its listed pieces, skipping any already gone.
 */
#include "game/riders/character_trigger_disable.h"

namespace riderduel {

void CharacterTriggerDisable::OnDisable() {
    for (const rd::Ref<rd::GameObject>& piece : meshRenderer)
        if (rd::GameObject* go = piece.get()) go->SetActive(false);
}

}  // namespace riderduel
