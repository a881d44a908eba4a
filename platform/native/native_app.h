#pragma once
// The windowed run on the desktop: an SDL2 window with an OpenGL ES 3 context, OpenAL sound and
// SDL input around the game's frame loop. Also runs with SDL_VIDEODRIVER=offscreen (no X: EGL),
// which draws the same pixels without showing anything.
#include "engine/run/options.h"
#include "engine/run/runner.h"

namespace rd {

// Runs until the window closes, Ctrl+Q, the game quits or the frame budget is spent. Returns the
// process exit code (1 when no window or GL context could be made).
int RunWindowed(const RunOptions& options, GameEntry entry);

}  // namespace rd
