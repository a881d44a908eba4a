// The whole game frame at the burst, without rendering: both riders (animators and IK), physics
// with the 180 shards of a struck rider (9 bursts of 20), the match flow's routines and tweens,
// the camera follow and the gameplay screen's UI layout and draw list. Target: under 1 ms.
//
// The duel runs as `riderduel --duel` does, from the game scene document under assets/: the
// opponent is presented, the ordinary loadout applied, the fight button pressed; one second into
// the charge the opponent is struck. Each iteration is one frame of 1/60 s.
#include <benchmark/benchmark.h>

#include "bench/game_bench.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/font.h"
#include "game/app/duel_mode.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "game/riders/ai_character_controller.h"
#include "game/ui/ui_gameplay.h"

namespace {

using namespace rd;
using namespace riderduel;

constexpr float kDt = 1.0f / 60;

// Steps frames until `done` or `seconds` of game time; false on the limit.
template <class F>
bool StepUntil(World& world, F done, float seconds) {
    for (float t = 0; t < seconds; t += kDt) {
        if (done()) return true;
        world.Step(kDt);
    }
    return done();
}

void DuelFrameAtBurst(benchmark::State& state) {
    bench::PrepareGameBench();
    Random::InitState(1);

    auto world = std::make_unique<World>();
    world->scenes().Register("Game", GameScene(true));
    world->scenes().LoadScene("Game");
    world->Step(kDt);

    UIGamePlay* screen = nullptr;
    bool posing = StepUntil(
        *world,
        [&] {
            screen = world->FindObjectOfType<UIGamePlay>();
            return screen && screen->fightButton && screen->fightButton->activated();
        },
        10);
    if (!posing) {
        state.SkipWithError("the duel never reached the posing screen (is the game scene there?)");
        return;
    }
    screen->SetFightButton();
    GameManager* gm = GameManager::Instance;
    StepUntil(
        *world, [&] { return gm->GAMESTART; }, 2);
    StepUntil(
        *world, [] { return false; }, 1);  // one second into the charge

    AICharacterController* ai = gm->opponent();
    if (!ai) {
        state.SkipWithError("no opponent on the track");
        return;
    }
    SceneObject* struck = ai->AICharacterObject.get();
    for (SceneObject* part : world->FindObjectsWithTag("Enemy"))
        if (part->transform()->IsChildOf(ai->transform())) struck = part;
    gm->GAMESTART = false;
    ai->StartRoutine(ai->Fail(struck), "bench.Fail");
    StepUntil(
        *world, [] { return false; }, 0.2f);  // the struck part's burst, then the bones'

    size_t bodies = world->FindObjectsOfType<Rigidbody>().size();
    for (auto _ : state) world->Step(kDt);
    state.counters["rigidbodies"] = static_cast<double>(bodies);
    state.counters["objects"] = static_cast<double>(world->objectCount());
    world.reset();
    Prefs::Close();
}

BENCHMARK(DuelFrameAtBurst)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
