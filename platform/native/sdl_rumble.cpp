/*
 * Plays haptic cues on the connected game controllers through SDL. Opened handles live in a map
 * keyed by joystick instance id, which Refresh brings up to date before a cue is played or
 * controllers are counted. If the SDL subsystem failed to start, both calls return 0 without
 * touching SDL.
 */
#include "platform/native/sdl_rumble.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"

namespace rd {

SdlRumble::SdlRumble() {
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_)
        Log::Warning(
            Str("haptics: game controllers unavailable (", SDL_GetError(), "); cues are not felt"));
}

SdlRumble::~SdlRumble() {
    // Handles are closed while the subsystem that owns them is still running.
    for (auto& [id, c] : open_) SDL_GameControllerClose(c);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumble::Refresh() {
    for (auto it = open_.begin(); it != open_.end();) {
        if (SDL_GameControllerGetAttached(it->second)) {
            ++it;
            continue;
        }
        SDL_GameControllerClose(it->second);
        it = open_.erase(it);
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (open_.count(id)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) open_[id] = c;
    }
}

int SdlRumble::connected() {
    if (!ready_) return 0;
    Refresh();
    return static_cast<int>(open_.size());
}

int SdlRumble::Play(const Rumble& rumble, int controllerId) {
    if (!ready_) return 0;
    Refresh();
    auto strength = [](float v) {
        return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f);
    };
    auto ms = static_cast<Uint32>(std::max(0.0f, rumble.seconds) * 1000);
    int played = 0, index = 0;
    for (auto& [id, c] : open_) {
        // A negative id plays on every open controller. Otherwise it is a position in instance id
        // order: with ids 3 and 7 open, 1 picks 7.
        if (controllerId >= 0 && index++ != controllerId) continue;
        if (SDL_GameControllerRumble(c, strength(rumble.lowFrequency),
                                     strength(rumble.highFrequency), ms) == 0)
            ++played;
    }
    return played;
}

}  // namespace rd
