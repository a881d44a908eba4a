#pragma once
// Facts about the screen and device, written by the platform backend and read by the game.
// Sizes are pixels; rectangles have their origin at the bottom-left (y up).
#include <string>
#include <utility>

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
    // A simulated notch (`--safe-area`), as fractions of the screen so it follows resizes.
    // Zero width: none, the whole screen is safe.
    static inline Rect simulatedSafeArea{0, 0, 0, 0};
    static void Set(int w, int h) {
        width = w;
        height = h;
        const Rect& f = simulatedSafeArea;
        if (f.width > 0 && f.height > 0)
            safeArea = {f.x * w, f.y * h, f.width * w, f.height * h};
        else
            safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
    // Simulates a safe area given in pixels of a w x h screen.
    static void SimulateSafeArea(Rect pixels, int w, int h) {
        if (w <= 0 || h <= 0) return;
        simulatedSafeArea = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
        Set(width, height);
    }

    // True when the game fills the device's own screen (a handheld: the page on a phone or a
    // tablet); false for a window on a desktop, whose size says nothing about the device.
    static inline bool deviceScreen = false;

    // The resolution the game asked for (0: none). It never resizes the window: the whole frame
    // (3D scene and UI) is drawn at `renderScale()` of the drawable and stretched to it, and
    // `width`/`height` keep reporting the drawable. The request takes effect from the next frame.
    // RenderQuality (engine/render/render_quality.h) scales the frame the same way.
    static inline int requestedWidth = 0;
    static inline int requestedHeight = 0;
    static inline bool fullScreen = false;
    static void SetResolution(int w, int h, bool fullscreen) {
        requestedWidth = w > 0 ? w : 0;
        requestedHeight = h > 0 ? h : 0;
        fullScreen = fullscreen;
    }
    // Fraction of the drawable the scene is rendered at: 1 without a request, never above 1,
    // never below 0.25. A request is held against the screen in the request's own orientation:
    // a phone turned since asked for portrait pixels is capped as in portrait, not squeezed to
    // the portrait width across its long side.
    static float renderScale() {
        if (requestedWidth <= 0 || requestedHeight <= 0 || width <= 0 || height <= 0) return 1;
        int w = requestedWidth, h = requestedHeight;
        if ((w > h) != (width > height)) std::swap(w, h);
        float sx = static_cast<float>(w) / static_cast<float>(width);
        float sy = static_cast<float>(h) / static_cast<float>(height);
        float s = sx < sy ? sx : sy;
        return s > 1 ? 1.0f : (s < 0.25f ? 0.25f : s);
    }
};

}  // namespace rd
