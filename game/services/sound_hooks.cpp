/*
 * Forwards sound requests to the living SoundManager, looked up on each call; the music calls pass
 * the manager's own DuelMusic or MenuMusic entry, so the clip is chosen there.
 */
#include "game/services/sound_hooks.h"

#include "game/services/sound_manager.h"

namespace riderduel {

void PlayUiClick() {
    PlaySoundEffect(SoundID::Click);
}

void PlaySoundEffect(SoundID soundID) {
    if (SoundManager::Instance) SoundManager::Instance->CreateSoundPrefab(soundID);
}

void PlayDuelMusic() {
    if (SoundManager::Instance) SoundManager::Instance->PlayLoop(SoundManager::Instance->DuelMusic);
}

void PlayMenuMusic() {
    if (SoundManager::Instance) SoundManager::Instance->PlayLoop(SoundManager::Instance->MenuMusic);
}

}  // namespace riderduel
