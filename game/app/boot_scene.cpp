#include "game/app/boot_scene.h"

#include "game/game.h"

namespace riderduel {

using namespace rd;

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
    entry.setup = [](World& world, const RunOptions&) {
        world.scenes().Register("Boot", BuildBootScene);
    };
    entry.firstScene = "Boot";
    return entry;
}

}  // namespace riderduel
