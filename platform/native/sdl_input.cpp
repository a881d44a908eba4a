/*
 * Turns SDL mouse, wheel, key and finger events into queued input events, with positions in
 * drawable pixels measured from the bottom left. Handle picks the event kind, converts the
 * position or key name and pushes the result; it returns true even for events of these types that
 * it drops, and false for other types. Finger ids persist between calls in `fingers_`, where a
 * slot's index is the id and -1 marks a free slot.
 */
#include "platform/native/sdl_input.h"

#include "engine/input/input.h"

namespace rd {
namespace {

struct NamedKey {
    SDL_Keycode code;
    const char* name;
};
constexpr NamedKey kKeys[] = {
    {SDLK_SPACE, "space"},
    {SDLK_RETURN, "return"},
    {SDLK_ESCAPE, "escape"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LALT, "left alt"},
    {SDLK_RALT, "right alt"},
    {SDLK_DELETE, "delete"},
    {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_MINUS, "-"},
    {SDLK_EQUALS, "="},
    {SDLK_COMMA, ","},
    {SDLK_PERIOD, "."},
    {SDLK_SLASH, "/"},
};

}  // namespace

// Letters, digits and F1 to F12 are computed from their offset in a contiguous keycode range, so
// SDLK_F1 + 4 gives "f5"; other keys come from the table. A key without a name gives "", which
// Handle drops.
std::string KeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9)
        return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        std::string name = std::to_string(1 + (key - SDLK_F1));
        name.insert(name.begin(), 'f');
        return name;
    }
    for (const NamedKey& k : kKeys)
        if (k.code == key) return k.name;
    return "";
}

// With either hint on, SDL makes a second event of the other kind, and one tap or click could be
// queued twice.
void SdlInput::ConfigureHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// SDL gives mouse positions in window units with y growing downwards, and the drawable can be
// larger on high-DPI screens. With an 800x600 window and a 1600x1200 drawable, (100, 50) becomes
// (200, 1100).
Vec2 SdlInput::FromWindow(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    float sx = ww > 0 ? static_cast<float>(dw) / ww : 1,
          sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
    return {x * sx, static_cast<float>(dh) - y * sy};
}

// Touch positions are fractions of the window, so no window size is needed: (0.25, 0.25) on a
// 1600x1200 drawable gives (400, 900).
Vec2 SdlInput::FromTouch(float nx, float ny) const {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return {nx * static_cast<float>(dw), (1 - ny) * static_cast<float>(dh)};
}

int SdlInput::FingerId(SDL_FingerID finger) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == finger) return static_cast<int>(i);
    // A free slot is taken only after the whole table was searched, or a finger held in a later
    // slot would get a second id. If fingers hold 0 and 1 and the first lifts, the next new finger
    // gets 0 while the other keeps 1.
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == -1) {
            fingers_[i] = finger;
            return static_cast<int>(i);
        }
    }
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size() - 1);
}

bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (button < 0) return true;
            queue_.PressedBy(false);
            Kind kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
            Push(kind, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                 button);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Push(Kind::PointerMove,
                 FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEWHEEL: {
            float notches = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign; negating it gives both settings the same
            // direction.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            Push(Kind::Wheel, {}, 0, notches);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key queues a single KeyDown.
            if (e.key.repeat) return true;
            std::string name = KeyName(e.key.keysym.sym);
            if (name.empty()) return true;
            Push(e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, {}, 0, 0, name);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            queue_.PressedBy(true);
            int id = FingerId(e.tfinger.fingerId);
            Kind kind = e.type == SDL_FINGERDOWN     ? Kind::TouchDown
                        : e.type == SDL_FINGERMOTION ? Kind::TouchMove
                                                     : Kind::TouchUp;
            Push(kind, FromTouch(e.tfinger.x, e.tfinger.y), id);
            // The slot is released only when the finger lifts, which keeps its id the same from
            // TouchDown through each TouchMove.
            if (kind == Kind::TouchUp) fingers_[static_cast<size_t>(id)] = -1;
            return true;
        }
        default:
            return false;
    }
}

void SdlInput::Flush() {
    queue_.Flush();
}

}  // namespace rd
