#pragma once
// Input state of one frame: the primary pointer (left mouse button, or the first finger on a touch
// screen), touches, keys and the named axes. Positions are pixels with y up from the bottom.
//
// Backends (SDL, the browser, automation scripts) feed events through `InputFeed` during the
// Input phase; `Input::NewFrame()` runs first in that phase, so "down this frame" means "since the
// previous frame". A press and a release inside one frame report both Down and Up.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"

namespace rd {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;          // pixels, y up
    Vec2 deltaPosition;     // pixels moved since the previous frame
    float sinceChange = 0;  // seconds since this touch last changed
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Mouse button 0 is the primary pointer (also the first finger on a touch screen).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();

    static int touchCount();
    static Touch GetTouch(int index);  // index < touchCount()
    static const std::vector<Touch>& touches();

    // Keys by lower-case name: "a".."z", "0".."9", "space", "return", "escape", "backspace",
    // "tab", "left", "right", "up", "down", "f1".."f12", "left ctrl", "left shift", ...
    static bool GetKeyDown(std::string_view key);
    static bool GetKey(std::string_view key);
    static bool GetKeyUp(std::string_view key);

    // "Mouse X", "Mouse Y": pointer movement this frame in pixels times 0.1;
    // "Mouse ScrollWheel": wheel notches this frame (positive away from the user). Others: 0,
    // with a warning once.
    static float GetAxis(std::string_view name);

    // True when the pointer comes from a touch screen (phones, tablets).
    static bool isHandheld();

    // Start of the Input phase: what was "this frame" becomes the past.
    static void NewFrame(float realDelta);
    static void Reset();
};

// What backends call. Each call is one event, applied at once to this frame's state.
namespace InputFeed {
void PointerDown(Vec2 position, int button = 0);
void PointerMove(Vec2 position);
void PointerUp(Vec2 position, int button = 0);
void Wheel(float notches);
void KeyDown(std::string_view key);
void KeyUp(std::string_view key);
// Touches: the first finger down also drives the primary pointer.
void TouchDown(int fingerId, Vec2 position);
void TouchMove(int fingerId, Vec2 position);
void TouchUp(int fingerId, Vec2 position, bool canceled = false);
void SetHandheld(bool handheld);
}  // namespace InputFeed

}  // namespace rd
