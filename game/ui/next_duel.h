#pragma once
#include "engine/core/engine.h"

namespace riderduel {

// The continuation of a result screen: the next duel's set-up, run by the match flow so that it
// outlives the screen that started it (a second call while one runs replaces it: one pair of
// riders). Logged when the scene has no match flow.
void StartNextDuelSetup();

// True while something covers the result screen: a replay of the duel or a rewarded video. Its
// timers (the no-thanks delay, the failed screen's countdown) stand still meanwhile, so nothing
// continues the game behind the player's back.
bool ResultScreenHeld();

// A result screen's late button: activates `button` after `seconds` of game time, the clock
// standing still while the screen is held (see ResultScreenHeld).
rd::Routine ShowAfterResultDelay(rd::Ref<rd::SceneObject> button, float seconds);

}  // namespace riderduel
