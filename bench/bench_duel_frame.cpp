// The whole game frame at the burst, without rendering: both riders (animators and IK), physics
// with the 180 shards of a struck rider (9 bursts of 20), the match flow's routines and tweens,
// the camera follow and the gameplay screen's UI layout and draw list. Target: under 1 ms.
//
// The duel runs as `riderduel --duel` does, from the game scene document under assets/: the
// opponent is presented, the ordinary loadout applied, the fight button pressed; one second into
// the charge the opponent is struck. Each iteration is one frame of 1/60 s.
//
// DuelSpawnFrame times the frame of the bones' burst (160 shards join at once), each iteration a
// fresh duel; `pooled` 1 is the game's way (the shards made inactive at the duel's set-up), 0
// takes the pool away before the strike so that the burst makes its shards.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>

#include "bench/game_bench.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/font.h"
#include "game/app/duel_mode.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/fx_effect.h"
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

// A duel one second into its charge, or null (with the benchmark skipped) when it cannot get
// there. Its struck part comes back in `struck`.
std::unique_ptr<World> DuelAtCharge(benchmark::State& state, SceneObject*& struck) {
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
        return nullptr;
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
        return nullptr;
    }
    struck = ai->AICharacterObject.get();
    for (SceneObject* part : world->FindObjectsWithTag("Enemy"))
        if (part->transform()->IsChildOf(ai->transform())) struck = part;
    return world;
}

void Strike(World& world, SceneObject* struck) {
    GameManager* gm = GameManager::Instance;
    AICharacterController* ai = gm->opponent();
    gm->GAMESTART = false;
    ai->StartRoutine(ai->Fail(struck), "bench.Fail");
    (void)world;
}

void DuelFrameAtBurst(benchmark::State& state) {
    SceneObject* struck = nullptr;
    std::unique_ptr<World> world = DuelAtCharge(state, struck);
    if (!world) return;
    Strike(*world, struck);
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

void DuelSpawnFrame(benchmark::State& state) {
    const bool pooled = state.range(0) != 0;
    using Clock = std::chrono::steady_clock;
    std::vector<double> spawns;
    for (auto _ : state) {
        SceneObject* struck = nullptr;
        std::unique_ptr<World> world = DuelAtCharge(state, struck);
        if (!world) return;
        if (!pooled)
            if (auto* pool = GameManager::Instance->GetComponent<ShardPool>()) Destroy(pool);
        world->Step(kDt);
        Strike(*world, struck);
        // The frame in which the most bodies join the physics is the bones' burst.
        Physics& physics = world->System<Physics>();
        double worst = 0;
        size_t most = 0;
        for (float t = 0; t < 0.3f; t += kDt) {
            const size_t before = physics.bodyCount();
            const Clock::time_point start = Clock::now();
            world->Step(kDt);
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            const size_t joined = physics.bodyCount() - before;
            if (joined > most) most = joined, worst = us;
        }
        // The same with and without the pool: a behaviour check, not a figure.
        state.counters["state_hash_low"] = static_cast<double>(physics.StateHash() & 0xffffff);
        state.SetIterationTime(worst * 1e-6);
        spawns.push_back(worst);
        state.counters["shards_joined"] = static_cast<double>(most);
        world.reset();
        Prefs::Close();
    }
    std::sort(spawns.begin(), spawns.end());
    state.counters["spawn_us"] = spawns.empty() ? 0 : spawns[spawns.size() / 2];
}

BENCHMARK(DuelSpawnFrame)
    ->ArgName("pooled")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
