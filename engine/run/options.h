#pragma once
// Command-line options of the one executable.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/screen.h"

namespace rd {

struct RunOptions {
    bool headless = false;  // no window, no sound, same game and frame order
    long long frames = -1;  // stop after this many frames (-1: run until asked to quit)
    double dt = 0;          // fixed step in seconds (0: measure real time)
    std::optional<unsigned long long> seed;
    std::string storePath;  // the persistent store ("" = the user's data folder)
    std::string logPath;
    int width = 720, height = 1280;  // window size in pixels
    std::string scriptPath;
    std::string screenshotPath;
    std::string assetsDir;
    std::string safeArea;    // "X,Y,W,H" in pixels, simulates a notch
    bool duel = false;       // start straight in a duel
    bool menu = false;       // start at the main menu (developer shortcut)
    bool bootScene = false;  // start in the bootstrap test scene instead of the game
    bool help = false;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // what was wrong, naming the flag and the value
};

ParseResult ParseArgs(const std::vector<std::string>& args, RunOptions& out);
std::string UsageText();
// "X,Y,W,H" in pixels (y up from the bottom) inside a window of width x height: false with
// `error` naming the value when it is malformed, empty or reaches outside the window.
bool ParseSafeArea(const std::string& text, int width, int height, Rect& out, std::string& error);

}  // namespace rd
