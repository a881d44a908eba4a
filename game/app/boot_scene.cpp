#include "game/app/boot_scene.h"

#include "game/app/duel_mode.h"
#include "game/game.h"
#include "game/register_game.h"

namespace riderduel {

using namespace rd;

namespace {
const char* const kFirstScene = "Start";
}  // namespace

void BootProbe::Start() {
    Log::Info(Str("boot scene started at frame ", Time::frameCount));
    StartRoutine(Heartbeat(), "BootProbe.Heartbeat");
}

void BootProbe::Update() {
    transform()->Rotate({0, DegreesPerSecond * Time::deltaTime, 0}, Space::World);
}

Routine BootProbe::Heartbeat() {
    for (int second = 1;; ++second) {
        co_await Wait(1.0f);
        Log::Info(Str("boot scene alive: ", second, " s of game time"));
    }
}

void BuildBootScene(World& world) {
    GameObject* probe = world.CreateGameObject("BootProbe");
    probe->AddComponent<BootProbe>();
}

GameEntry MakeGameEntry() {
    GameEntry entry;
    entry.setup = [](World& world, const RunOptions& options) {
        RegisterGameComponents();
        // The first scene: the bootstrap probe, or the game scene straight away for `--duel`.
        if (options.duel)
            world.scenes().Register(kFirstScene, GameScene(true));
        else
            world.scenes().Register(kFirstScene, BuildBootScene);
        world.scenes().Register("Game", GameScene(options.duel));
    };
    entry.firstScene = kFirstScene;
    return entry;
}

}  // namespace riderduel
