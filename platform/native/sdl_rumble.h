#pragma once
// Haptic cues as gamepad rumble through SDL's game controllers. Controllers are opened when
// first needed and again whenever one is plugged in (checked at each cue, so no event handling
// is needed); a controller without rumble motors is skipped.
#include <map>

#include "engine/services/haptics.h"

struct _SDL_GameController;

namespace rd {

class SdlRumble : public RumbleBackend {
public:
    SdlRumble();
    ~SdlRumble() override;
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    int Play(const Rumble& rumble, int controllerId) override;
    int connected();

private:
    void Refresh();
    bool ready_ = false;
    std::map<int, _SDL_GameController*> open_;  // by joystick instance id
};

}  // namespace rd
