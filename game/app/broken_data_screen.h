#pragma once
// The screen shown when the game's own data cannot be read (a manager template is missing or
// malformed): built in code, so it needs nothing from the damaged assets but the font.
#include <string>

#include "engine/core/engine.h"

namespace riderduel {

// A full-screen canvas on top of everything, telling the player the data is damaged; `detail`
// names what failed. Returns its root object.
rd::SceneObject* ShowBrokenDataScreen(rd::World& world, const std::string& detail);

// Whether a run ends when the screen is shown (a run without a window has nobody to read it),
// and with which exit code; 0 keeps running. The game sets it from its options.
inline int brokenDataExitCode = 0;

// `document` (a scene read from the assets) wrapped so that a scene that cannot be read or
// built shows the damaged-data screen naming `path` instead of an empty world.
rd::SceneSource ShowBrokenDataIfUnbuilt(rd::SceneSource document, const std::string& path);

}  // namespace riderduel
