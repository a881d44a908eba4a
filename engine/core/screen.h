#pragma once
// Facts about the screen and device, written by the platform backend and read by the game.
// Sizes are pixels; rectangles have their origin at the bottom-left (y up).
#include <string>

namespace rd {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    constexpr bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

struct Screen {
    static inline int width = 720;
    static inline int height = 1280;
    static inline float dpi = 96;
    // The part of the screen not covered by notches or rounded corners.
    static inline Rect safeArea{0, 0, 720, 1280};
    static void Set(int w, int h) {
        width = w;
        height = h;
        safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
};

}  // namespace rd
