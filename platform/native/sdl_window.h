#pragma once
// An SDL2 window with a current OpenGL ES 3.0 context (high-DPI aware, vsync when offered).
#include <string>

#include <SDL.h>

namespace rd {

struct WindowDesc {
    int width = 720;  // window points; shrunk to fit the display, keeping the aspect
    int height = 1280;
    const char* title = "riderduel";
    bool resizable = true;
};

class NativeWindow {
public:
    NativeWindow() = default;
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Initialises SDL video if needed. On failure says why in `error`.
    bool Open(const WindowDesc& desc, std::string& error);
    void Close();

    SDL_Window* window() const { return window_; }
    void DrawableSize(int& width, int& height) const;
    void Swap() { SDL_GL_SwapWindow(window_); }
    void ToggleFullscreen();
    bool vsync() const { return vsync_; }
    // True under SDL_VIDEODRIVER=offscreen: nothing is shown, nobody waits for frames.
    bool offscreen() const { return offscreen_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    bool offscreen_ = false;
    bool ownsVideo_ = false;
};

}  // namespace rd
