#pragma once
// The browser's input events to `InputFeed`. Events arrive between animation frames and are fed in
// the Input phase (after `Input::NewFrame`), so "down this frame" means "since the previous frame".
// Positions become canvas buffer pixels with y up. On a touch screen the first finger down is the
// primary pointer and every further finger is ignored until it lifts; the browser's scrolling,
// zooming and the mouse events it would make up from touches are cancelled. Mouse: the left,
// right and middle buttons; a drag that leaves the canvas keeps reporting until the button is up.
#include <string>

#include "engine/input/input_queue.h"
#include "engine/math/vec.h"

namespace rd::web {

// The lower-case key name of engine/input/input.h for a KeyboardEvent.code ("KeyA" -> "a",
// "ArrowLeft" -> "left", "ControlLeft" -> "left ctrl"), or "" for keys the game has no name for.
std::string KeyNameFromCode(const std::string& code);

class WebInput {
public:
    // Registers the page's event handlers (once; they stay for the life of the page).
    WebInput();
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Feeds what was queued since the last call.
    void Flush() { queue.Flush(); }

    // Filled by the page's handlers.
    InputQueue queue;
    // The browser's id of the finger that is the primary pointer (-1: none down).
    long primaryFinger = -1;
    // Milliseconds (page clock) of the last touch: mouse events right after one are the browser's
    // copies of it and are dropped.
    double lastTouchMs = -1e9;
};

// Client (CSS) coordinates of the page to canvas buffer pixels, y up.
Vec2 CanvasPoint(double clientX, double clientY);

}  // namespace rd::web
