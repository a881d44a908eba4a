#pragma once
// Drives a world frame by frame for a platform. The headless platform needs nothing else; the
// windowed platforms call Frame() from their own loops.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/run/options.h"
#include "engine/run/script.h"

namespace rd {

struct GameEntry {
    // Registers the game's scenes and systems in a fresh world.
    std::function<void(World&, const RunOptions&)> setup;
    // The scene to load first.
    std::string firstScene;
    // The game's own command-line flags (parsed with the runner's, listed in the usage text).
    std::vector<GameFlag> flags;
};

// What a run reads from outside, checked before anything is opened or written (the store, the
// window): the assets root must be a readable folder and the script, when one is given, must
// read and parse. False with `error` naming the flag, the path and what is wrong.
bool CheckRunInputs(const RunOptions& options, const std::string& assetsRoot, std::string& error);

class Runner {
public:
    Runner(const RunOptions& options, GameEntry entry);
    ~Runner();

    World& world() { return *world_; }
    const RunOptions& options() const { return options_; }
    // Runs one frame of `realDt` seconds (the fixed step replaces it when one was asked for).
    void Frame(double realDt);
    // True once the frame budget is spent or the game asked to quit.
    bool finished() const;
    long long framesRun() const { return framesRun_; }
    // Call once after the last frame (windowed loops too): settles a script the frame budget cut
    // short and returns the process exit code (2: the script did not parse; 1: a step failed).
    int Finish();

    // The whole headless run; returns the process exit code.
    int RunHeadless();

private:
    void ReadAssetsForTheClock();

    RunOptions options_;
    GameEntry entry_;
    std::unique_ptr<World> world_;
    long long framesRun_ = 0;
    std::unique_ptr<ScriptRunner> script_;
};

}  // namespace rd
