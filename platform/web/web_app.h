#pragma once
// The game in a page: a WebGL 2 context on the page's canvas drawn by the desktop's GL ES 3
// renderer, OpenAL sound (emscripten's, on Web Audio), the page's input, and the frame loop on
// the browser's animation frame. The game counts as paused while the page is hidden (another
// tab, the phone locked, the page put in the back/forward cache) or while the graphics are lost.
#include "engine/run/options.h"
#include "engine/run/runner.h"

namespace rd::web {

// Starts the loop and returns at once: the browser calls each frame from then on. False (with a
// message on the page) when there is no WebGL 2 context to draw with.
bool StartPageGame(const RunOptions& options, GameEntry entry);

}  // namespace rd::web
