#pragma once
// Command-line options of the one executable. The runner's own flags are parsed here; the game
// declares its flags (`GameFlag`) and finds their values in `RunOptions::game`.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/screen.h"

namespace rd {

// A flag the game declares to the runner. A switch has no `valueName`; a flag with a value
// takes the next argument, and `check` (optional) returns what is wrong with it ("" when fine).
struct GameFlag {
    std::string name;       // with the dashes: "--duel"
    std::string valueName;  // shown in the usage text: "N", "PATH"; empty for a switch
    std::string help;       // one line for the usage text
    std::function<std::string(const std::string&)> check;
    // Flags of one group exclude each other (e.g. the ways a run starts); "" for none.
    std::string group;
};

// The game's flags as given on the command line: name -> value ("" for a switch).
class GameFlagValues {
public:
    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    // The value given, or `fallback` when the flag was not given.
    std::string Value(const std::string& name, const std::string& fallback = "") const;
    void Set(const std::string& name, std::string value) { values_[name] = std::move(value); }

private:
    std::map<std::string, std::string> values_;
};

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
    std::string shotsDir;  // where a script's relative screenshot paths land ("": as given)
    std::string assetsDir;
    std::string safeArea;  // "X,Y,W,H" in pixels, simulates a notch
    // The analytics collector ("http://host:port"); "" not given, "none" forgets the stored one.
    std::string collectorUrl;
    GameFlagValues game;  // the flags the game declared
    bool help = false;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // what was wrong, naming the flag and the value
};

ParseResult ParseArgs(const std::vector<std::string>& args, RunOptions& out,
                      const std::vector<GameFlag>& gameFlags = {});
// An http(s) address without spaces or quotes, or "none".
bool ValidCollectorUrl(const std::string& url);
// The runner's flags, then the game's, then --help.
std::string UsageText(const std::vector<GameFlag>& gameFlags = {});
// "X,Y,W,H" in pixels (y up from the bottom) inside a window of width x height: false with
// `error` naming the value when it is malformed, empty or reaches outside the window.
bool ParseSafeArea(const std::string& text, int width, int height, Rect& out, std::string& error);

}  // namespace rd
