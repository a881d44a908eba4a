#pragma once
// A headless world (made in SetUp, so a test may make a fresh one) on the common game test
// state (fixtures/game_test.h): fresh memory store, captured log, the game's components
// registered. RiderWorld is the other scene on that base: a posed duel with its own templates.
#include <functional>
#include <memory>
#include <string>

#include "engine/data/template.h"
#include "fixtures/game_test.h"

namespace riderduel::testing {

class GameWorld : public fixtures::GameTest {
protected:
    void SetUp() override {
        ResetGameState();
        world = std::make_unique<rd::World>();
    }
    // The world goes before the store closes and the clock resets (the base's destructor).
    void TearDown() override { world.reset(); }

    // Builds a template from JSON text; fails the test on a parse error.
    rd::SceneObject* Build(const std::string& json, const std::string& source = "test template") {
        rd::TemplateParse p = rd::Template::ParseText(json, source);
        EXPECT_TRUE(p.ok()) << p.error;
        if (!p.ok()) return nullptr;
        parsed.push_back(p.value);
        return rd::CreateInstance(*p.value);
    }
    // Runs frames of `dt` real seconds.
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world->Step(dt);
    }
    // Runs frames of 1/60 s until `done` holds, for at most `seconds` of them.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 20) {
        return StepUntil(*world, done, static_cast<int>(seconds * 60));
    }
    // Runs frames until `seconds` of real time have passed.
    void Run(float seconds, float dt = 1.0f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) world->Step(dt);
    }

    std::unique_ptr<rd::World> world;
    std::vector<std::shared_ptr<const rd::Template>> parsed;
};

}  // namespace riderduel::testing
