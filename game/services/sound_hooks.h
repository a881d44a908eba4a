#pragma once
// One-line calls for code that makes a sound where something happens. Each does nothing while no
// SoundManager lives (bare test scenes), so callers need no guard of their own.
#include "game/services/sound_id.h"

namespace riderduel {

// The click of a screen or popup change.
void PlayUiClick();
// Any effect by identity.
void PlaySoundEffect(SoundID soundID);
// The livelier loop while a duel is charged and fought; the calm one everywhere else.
void PlayDuelMusic();
void PlayMenuMusic();

}  // namespace riderduel
