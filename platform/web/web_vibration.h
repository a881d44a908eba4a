#pragma once
// Haptic cues in a browser: the phone's vibration motor (navigator.vibrate, which knows no
// strength: a cue vibrates for its length) and the rumble motors of connected gamepads
// (Gamepad.vibrationActuator, both motors' strengths). Browsers without either take nothing,
// and a phone's browser refuses vibration until the page has been tapped.
#include "engine/services/haptics.h"

namespace rd::web {

class WebVibration : public RumbleBackend {
public:
    // `controllerId` -1: the phone and every gamepad; otherwise the gamepad of that index.
    // Returns how many took the cue.
    int Play(const Rumble& rumble, int controllerId) override;
};

}  // namespace rd::web
