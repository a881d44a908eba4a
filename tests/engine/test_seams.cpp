// The seams lower modules are reached through: the renderer draws whatever UI installed itself
// in the world, and input starts its frame from a hook of its own, ahead of every other input
// hook, in every world.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/ui_draw_source.h"
#include "engine/ui/ui_system.h"

namespace rd {
namespace {

TEST(Seams, TheRendererDrawsTheUiThatInstalledItself) {
    {
        World world;
        // The render system is created before any UI, so the later Collect only finds the UI if it
        // looks the source up at that time.
        RenderSystem& render = world.System<RenderSystem>();
        EXPECT_EQ(render.Collect().ui, nullptr) << "no UI in this world";
        UiSystem& ui = world.System<UiSystem>();
        EXPECT_EQ(render.Collect().ui, &ui.drawList());
    }
    {
        World world;
        UiDrawList other;
        world.System<UiDrawSource>().current = [&other] { return &other; };
        EXPECT_EQ(world.System<RenderSystem>().Collect().ui, &other) << "any front end may draw";
        UiDrawList own;
        // A source set directly on the renderer takes precedence over the one installed in the
        // world.
        world.System<RenderSystem>().SetUiSource([&own] { return &own; });
        EXPECT_EQ(world.System<RenderSystem>().Collect().ui, &own) << "the renderer's own wins";
    }
}

TEST(Seams, InputStartsEachFrameBeforeEveryOtherInputHookInEveryWorld) {
    // The second round shows that the hook is added for each world, not once per process.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        World world;
        EXPECT_FALSE(Input::GetMouseButton(0)) << "a new world starts with nothing held";
        std::vector<bool> downSeenFirst;
        // Lower orders run earlier; INT_MIN + 1 leaves only INT_MIN ahead of this hook. It runs
        // before the press in frame 1 and after the clearing in frame 2, so it sees false twice.
        // If clearing came later, the second value would be true.
        world.AddHook(
            Phase::Input, "earliest game hook",
            [&] { downSeenFirst.push_back(Input::GetMouseButtonDown(0)); }, INT_MIN + 1);
        world.AddHook(Phase::Input, "press", [] {
            if (Time::frame == 1) InputFeed::PointerDown({10, 20});
        });
        world.Step(1 / 60.0f);
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        world.Step(1 / 60.0f);
        EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the new frame cleared this-frame state";
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_EQ(downSeenFirst, (std::vector<bool>{false, false}))
            << "the earliest hook already sees the new frame";
        // Input is static, so the button is released here rather than left held for the next
        // round.
        InputFeed::PointerUp({10, 20});
    }
}

}  // namespace
}  // namespace rd
