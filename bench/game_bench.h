#pragma once
// What the game's benchmarks share before they build a world: the game's components registered
// once, a quiet log, a fresh clock, a memory store and the committed assets, on the 720x1280
// reference screen.
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/font.h"
#include "game/register_game.h"

namespace riderduel::bench {

inline std::string AssetsRoot() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
}

inline void PrepareGameBench() {
    static bool registered = [] {
        RegisterGameComponents();
        return true;
    }();
    (void)registered;
    rd::Log::SetConsole(false);
    rd::Time::Reset();
    rd::Prefs::SetBackend(nullptr);
    rd::Assets::SetRoot(AssetsRoot());
    rd::Font::defaultPath = AssetsRoot() + "/fonts/DejaVuSans.ttf";
    rd::Screen::Set(720, 1280);
}

}  // namespace riderduel::bench
