// The first frame a run draws: the first scene already stands in it (a load asked for before any
// frame must not leave frame 1 to the bare sky), and a later load still waits for its frame's end.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/run/runner.h"

using namespace rd;

TEST(RunnerFirstFrame, TheFirstSceneIsInPlaceWhenTheFirstFrameIsDrawn) {
    RunOptions options;
    options.headless = true;
    GameEntry entry;
    entry.setup = [](World& world, const RunOptions&) {
        world.scenes().Register("Start", [](World& w) { w.CreateObject("Cover"); });
        world.scenes().Register("Next", [](World& w) { w.CreateObject("Menu"); });
    };
    entry.firstScene = "Start";
    Runner runner(options, std::move(entry));
    std::vector<std::string> drawn;  // per frame: what the render step found
    runner.world().AddHook(Phase::Render, "test.what-is-drawn", [&runner, &drawn] {
        World& w = runner.world();
        drawn.push_back(w.Find("Menu") ? "Menu" : w.Find("Cover") ? "Cover" : "nothing");
    });
    runner.Frame(1.0 / 60);
    runner.world().scenes().LoadScene("Next");
    runner.Frame(1.0 / 60);
    runner.Frame(1.0 / 60);
    EXPECT_EQ(drawn, (std::vector<std::string>{"Cover", "Cover", "Menu"}));
    Time::Reset();
}
