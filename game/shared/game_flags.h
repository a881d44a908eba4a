#pragma once
// The command-line flags the game adds to the runner's own. Declared here so the usage text and
// the parser know them; the game reads their values from `RunOptions::game`.
#include <vector>

#include "engine/run/options.h"

namespace riderduel {

// Start straight in a duel: riders built, opponent presented, loadout applied.
inline constexpr const char* kDuelFlag = "--duel";
// Start at the main menu through the screen manager (developer shortcut).
inline constexpr const char* kMenuFlag = "--menu";
// Start in the renderer's bootstrap test scene instead of the game.
inline constexpr const char* kBootSceneFlag = "--boot-scene";
// Whether the local rewarded-video service has a video: always (default), never or random.
inline constexpr const char* kAdsFillFlag = "--ads-fill";

std::vector<rd::GameFlag> GameFlags();

}  // namespace riderduel
