#pragma once
// SDL events to `InputFeed`. Events polled between frames are queued and fed in the Input phase
// (after `Input::NewFrame`), so "down this frame" means "since the previous frame". Positions
// become drawable pixels with y up. On a touch screen the first finger is the primary pointer
// and SDL's mouse events synthesised from touches (and touches from the mouse) are switched off,
// so nothing is counted twice.
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/input_queue.h"
#include "engine/math/vec.h"

namespace rd {

// The lower-case key name of engine/input/input.h, or "" for keys the game has no name for.
std::string KeyName(SDL_Keycode key);

class SdlInput {
public:
    // Call before SDL_Init: keeps touch and mouse events apart.
    static void ConfigureHints();

    // `window` converts window points to drawable pixels.
    explicit SdlInput(SDL_Window* window) : window_(window) {}
    // Returns true when the event was input (and queued).
    bool Handle(const SDL_Event& event);
    // Feeds what was queued since the last call.
    void Flush();

private:
    using Kind = InputQueue::Kind;
    void Push(Kind kind, Vec2 position, int id = 0, float amount = 0, std::string key = {}) {
        queue_.Push(kind, position, id, amount, std::move(key));
    }
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromTouch(float nx, float ny) const;
    int FingerId(SDL_FingerID finger);

    SDL_Window* window_;
    InputQueue queue_;
    std::vector<SDL_FingerID> fingers_;  // index + 1 is the id the game sees
};

}  // namespace rd
