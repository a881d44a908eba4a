#pragma once
// The screen shown when the game's own data cannot be read (a manager template is missing or
// malformed): built in code, so it needs nothing from the damaged assets but the font.
#include <string>

#include "engine/core/engine.h"

namespace riderduel {

// A full-screen canvas on top of everything, telling the player the data is damaged; `detail`
// names what failed. Returns its root object.
rd::SceneObject* ShowBrokenDataScreen(rd::World& world, const std::string& detail);

}  // namespace riderduel
