/*
 * Turns the browser's touch, mouse, wheel and key events into entries of one WebInput's queue. The
 * constructor registers the handlers and publishes itself through a file-level pointer, which the
 * handlers use to reach the queue and the touch state. Each handler filters its event, converts
 * the position with CanvasPoint or the key with KeyNameFromCode, and pushes the result; nothing
 * reaches the game until Flush is called. Touch and mouse share lastTouchMs, so that a tap is not
 * counted a second time as a click.
 */
#include "platform/web/web_input.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "engine/input/input.h"

// clang-format off
EM_JS(void, rd_canvas_rect, (float* out), {
    var c = document.getElementById("canvas");
    var r = c.getBoundingClientRect();
    HEAPF32[(out >> 2) + 0] = r.left;
    HEAPF32[(out >> 2) + 1] = r.top;
    HEAPF32[(out >> 2) + 2] = r.width || 1;
    HEAPF32[(out >> 2) + 3] = r.height || 1;
    HEAPF32[(out >> 2) + 4] = c.width;
    HEAPF32[(out >> 2) + 5] = c.height;
});
// clang-format on

namespace rd::web {
namespace {

constexpr const char* kCanvas = "#canvas";
// Mouse events this soon after a touch are the browser's copies of it.
constexpr double kTouchEchoMs = 800;

// Pairs a KeyboardEvent.code with the game's key name, for keys whose name does not follow from a
// rule. Letters, digits and F1 to F12 are worked out in KeyNameFromCode instead.
struct NamedCode {
    const char* code;
    const char* name;
};
constexpr NamedCode kCodes[] = {
    {"Space", "space"},
    {"Enter", "return"},
    {"NumpadEnter", "enter"},
    {"Escape", "escape"},
    {"Backspace", "backspace"},
    {"Tab", "tab"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"ArrowUp", "up"},
    {"ArrowDown", "down"},
    {"ControlLeft", "left ctrl"},
    {"ControlRight", "right ctrl"},
    {"ShiftLeft", "left shift"},
    {"ShiftRight", "right shift"},
    {"AltLeft", "left alt"},
    {"AltRight", "right alt"},
    {"Delete", "delete"},
    {"Insert", "insert"},
    {"Home", "home"},
    {"End", "end"},
    {"PageUp", "page up"},
    {"PageDown", "page down"},
    {"Minus", "-"},
    {"Equal", "="},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
};

// The instance the handlers write to. They stay registered after it is destroyed, so each one
// checks for null before touching it.
WebInput* input = nullptr;

// Follows one finger from down to up. The finger that goes down while primaryFinger is -1 is
// adopted, and its identifier picks out its later moves and its end. A finger that was already
// down when the primary one lifts is not promoted: only a new touchstart can claim the role.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!input) return EM_TRUE;
    input->lastTouchMs = emscripten_get_now();
    input->queue.PressedBy(true);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did nothing this time; without this test, a resting
        // finger would be queued again whenever another one moves.
        if (!t.isChanged) continue;
        Vec2 p = CanvasPoint(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        InputQueue::Event ev;
        ev.position = p;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (input->primaryFinger != -1) continue;  // a second finger: not ours
            input->primaryFinger = t.identifier;
            ev.kind = InputQueue::Kind::TouchDown;
        } else if (t.identifier != input->primaryFinger) {
            continue;
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            ev.kind = InputQueue::Kind::TouchMove;
        } else {
            ev.kind = InputQueue::Kind::TouchUp;
            // A cancel also ends the press and frees the primary slot, but is marked so that it
            // can be told from a real lift.
            ev.canceled = type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
            input->primaryFinger = -1;
        }
        input->queue.Push(std::move(ev));
    }
    return EM_TRUE;  // no scrolling, zooming or made-up mouse events
}

// The DOM numbers the middle button 1 and the right one 2; the game has them the other way round.
// Further buttons give -1, which OnMouse drops.
int ButtonOf(unsigned short domButton) {
    switch (domButton) {
        case 0:
            return 0;
        case 2:
            return 1;
        case 1:
            return 2;
        default:
            return -1;
    }
}

// Reads input without a check, so callers must test it first. After a touch at 5000 ms, a mouse
// event at 5300 is an echo and one at 5800 is not. The large negative start value of lastTouchMs
// lets mouse events through before the first touch.
bool TouchEcho() {
    return emscripten_get_now() - input->lastTouchMs < kTouchEchoMs;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!input || TouchEcho()) return EM_FALSE;
    InputQueue::Event ev;
    ev.position = CanvasPoint(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        ev.kind = InputQueue::Kind::PointerMove;
        input->queue.Push(std::move(ev));
        return EM_FALSE;
    }
    int button = ButtonOf(e->button);
    if (button < 0) return EM_FALSE;
    input->queue.PressedBy(false);
    ev.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputQueue::Kind::PointerDown
                                                 : InputQueue::Kind::PointerUp;
    ev.id = button;
    input->queue.Push(std::move(ev));
    // A press on the canvas selects nothing and opens no menu; a release elsewhere is the page's.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    if (!input) return EM_FALSE;
    // A notch is 100 pixels (Chromium, Firefox in pixel mode) or 3 lines; positive away from the
    // user, where the page's deltaY is positive towards them.
    double notches = e->deltaMode == DOM_DELTA_LINE   ? e->deltaY / 3
                     : e->deltaMode == DOM_DELTA_PAGE ? e->deltaY
                                                      : e->deltaY / 100;
    InputQueue::Event ev;
    ev.kind = InputQueue::Kind::Wheel;
    ev.amount = static_cast<float>(-notches);
    input->queue.Push(std::move(ev));
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    // A held key makes the browser send keydown again and again; only the first is queued, so
    // holding does not look like repeated presses.
    if (!input || e->repeat) return EM_FALSE;
    std::string name = KeyNameFromCode(e->code);
    if (name.empty()) return EM_FALSE;
    InputQueue::Event ev;
    ev.kind =
        type == EMSCRIPTEN_EVENT_KEYDOWN ? InputQueue::Kind::KeyDown : InputQueue::Kind::KeyUp;
    ev.key = std::move(name);
    input->queue.Push(std::move(ev));
    return EM_FALSE;  // the browser's own keys (reload, zoom, devtools) keep working
}

}  // namespace

// Works from the key's physical place, not the character typed, so the result does not change with
// the keyboard layout.
std::string KeyNameFromCode(const std::string& code) {
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return std::string(1, static_cast<char>(code[3] - 'A' + 'a'));
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
        return std::string(1, code[5]);
    // The length limit leaves one or two digits: "F12" gives 1, then 12, and returns "f12", while
    // "F13" is out of range and returns "".
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (size_t i = 1; i < code.size(); ++i) {
            if (code[i] < '0' || code[i] > '9') return "";
            n = n * 10 + (code[i] - '0');
        }
        return n >= 1 && n <= 12 ? "f" + std::to_string(n) : "";
    }
    for (const NamedCode& c : kCodes)
        if (code == c.code) return c.name;
    return "";
}

// Measures the canvas on each call, so scrolling and resizing need no bookkeeping. With a 400 by
// 300 CSS box at (10, 20) and an 800 by 600 buffer, client (110, 70) scales by 2 to (200, 100)
// from the top, and the flip returns (200, 500).
Vec2 CanvasPoint(double clientX, double clientY) {
    float r[6] = {};
    rd_canvas_rect(r);
    // rd_canvas_rect reports a zero width or height as 1, so a collapsed canvas does not divide by
    // zero.
    float sx = r[4] / r[2], sy = r[5] / r[3];
    float x = static_cast<float>(clientX - r[0]) * sx;
    float y = static_cast<float>(clientY - r[1]) * sy;
    return {x, r[5] - y};
}

WebInput::WebInput() {
    input = this;
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    // Moves and releases are taken from the window, not the canvas, because a drag may end outside
    // it; otherwise the button would seem stuck down.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
}

WebInput::~WebInput() {
    // A newer instance may have replaced this one; its pointer must then stay.
    if (input == this) input = nullptr;
}

}  // namespace rd::web
