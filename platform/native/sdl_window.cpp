/*
 * Creates and tears down an SDL window with an OpenGL ES context. Open starts SDL video if nobody
 * has, sets the context attributes, fits the size to the display, then makes the window, the
 * context and the swap interval in that order. A failure on the way fills the error text, and
 * whatever was already made is released through Close.
 */
#include "platform/native/sdl_window.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "platform/native/sdl_input.h"

namespace rd {

NativeWindow::~NativeWindow() {
    Close();
}

bool NativeWindow::Open(const WindowDesc& desc, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SdlInput::ConfigureHints();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = Str("SDL video: ", SDL_GetError());
            return false;
        }
        // Remembered so that Close shuts down only the video subsystem this object started.
        ownsVideo_ = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::strcmp(driver, "offscreen") == 0;

    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    int w = desc.width, h = desc.height;
    SDL_Rect usable;
    if (!offscreen_ && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        // A portrait window taller than the display is shrunk, keeping its aspect.
        float fit = std::min(1.0f, std::min(static_cast<float>(usable.w) / w,
                                            static_cast<float>(usable.h) * 0.95f / h));
        // With 720x1280 wanted and 1920x1000 usable, fit is 950 / 1280 = 0.742, giving 534x950.
        // The floor of 64 wins over the aspect for extreme shapes.
        w = std::max(64, static_cast<int>(w * fit));
        h = std::max(64, static_cast<int>(h * fit));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ =
        SDL_CreateWindow(desc.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        error = Str("SDL window: ", SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = Str("OpenGL ES 3.0 context: ", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    vsync_ = !offscreen_ && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return true;
}

void NativeWindow::Close() {
    // The context goes before its window. Clearing the pointers and the flag makes a second Close
    // harmless, such as the destructor's after a failed Open.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ownsVideo_ = false;
}

void NativeWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void NativeWindow::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace rd
