#pragma once
// A headless world with a fresh memory store, captured log and the game's components registered.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/data/template.h"
#include "engine/prefs/prefs.h"
#include "game/register_game.h"

namespace riderduel::testing {

class GameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = [] {
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        rd::Time::Reset();
        rd::Prefs::SetBackend(nullptr);
        rd::Random::InitState(1);
        world = std::make_unique<rd::World>();
    }
    void TearDown() override {
        world.reset();
        rd::Prefs::Close();
        rd::Time::Reset();
    }

    // Builds a template from JSON text; fails the test on a parse error.
    rd::GameObject* Build(const std::string& json, const std::string& source = "test template") {
        rd::TemplateParse p = rd::Template::ParseText(json, source);
        EXPECT_TRUE(p.ok()) << p.error;
        if (!p.ok()) return nullptr;
        parsed.push_back(p.value);
        return rd::Instantiate(*p.value);
    }
    // Runs frames of `dt` real seconds.
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world->Step(dt);
    }
    // Runs frames until `done` holds or `realSeconds` of wall-clock time pass. For what arrives
    // from the asset worker thread: a frame count would depend on how busy the machine is.
    bool FramesUntil(const std::function<bool()>& done, double realSeconds = 20) {
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(realSeconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            world->Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return done();
    }
    // Runs frames until `seconds` of real time have passed.
    void Run(float seconds, float dt = 1.0f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) world->Step(dt);
    }

    rd::Log::Capture log;
    std::unique_ptr<rd::World> world;
    std::vector<std::shared_ptr<const rd::Template>> parsed;
};

}  // namespace riderduel::testing
