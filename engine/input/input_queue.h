#pragma once
// The input events a platform backend gathers between frames (SDL's event poll, the browser's
// handlers), held until the Input phase and then fed through `InputFeed` in the order they came,
// so "down this frame" means "since the previous frame" on every platform.
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace rd {

class InputQueue {
public:
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Wheel,
        KeyDown,
        KeyUp,
        TouchDown,
        TouchMove,
        TouchUp
    };
    struct Event {
        Kind kind = Kind::PointerMove;
        Vec2 position;          // pixels, y up
        int id = 0;             // mouse button or finger
        float amount = 0;       // wheel notches
        std::string key;        // engine/input/input.h key name
        bool canceled = false;  // a touch the system took away (TouchUp only)
    };

    void Push(Event e) { queue_.push_back(std::move(e)); }
    void Push(Kind kind, Vec2 position, int id = 0, float amount = 0, std::string key = {});
    // Where the last press came from: the game's `Input::isHandheld` follows it at the next Flush.
    void PressedBy(bool touch) { lastFromTouch_ = touch ? 1 : 0; }
    // Feeds everything queued since the last call, then forgets it.
    void Flush();

private:
    std::vector<Event> queue_;
    int lastFromTouch_ = -1;  // 1 touch, 0 mouse, -1 no press yet
};

}  // namespace rd
