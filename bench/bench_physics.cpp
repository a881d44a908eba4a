// Physics figures for a rider's burst: one frame (1/60 s, two 1/120 s sub-steps) with 180 awake
// shards among 40 static and trigger colliders, and a ray cast against 50 colliders.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace rd {
namespace {

// Nine bursts of 20 shards along a rider, over a track box, among trigger and static volumes.
struct BurstScene {
    World world;
    // Runs parallel to spawn: shards[i] starts at spawn[i] and returns there on each throw. The
    // world owns the bodies, and nothing here destroys them.
    std::vector<Rigidbody*> shards;
    std::vector<Vec3> spawn;

    BurstScene() {
        // A fixed seed gives the same jitter and throws on each run, which keeps the figures
        // comparable.
        Random::InitState(1);
        SceneObject* track = world.CreateObject("track");
        track->transform()->SetPosition({0, -0.5f, 0});
        // One unit high and centred at y = -0.5, so the top face lies at y = 0.
        track->AddComponent<BoxCollider>()->size = {40, 1, 4};
        // With the track these make the 40 colliders that are not shards. Kind and row both follow
        // i % 3: trigger capsules at z = -0.8, solid boxes at 0, trigger spheres at 0.8, 13 of
        // each, with x running from -10 to 9.
        for (int i = 0; i < 39; ++i) {
            SceneObject* go = world.CreateObject("volume");
            go->transform()->SetPosition(
                {-10.0f + 0.5f * static_cast<float>(i), 1.2f, (i % 3 - 1) * 0.8f});
            if (i % 3 == 0) {
                auto* c = go->AddComponent<CapsuleCollider>();
                c->radius = 0.1f;
                c->height = 0.8f;
                c->isTrigger = true;
            } else if (i % 3 == 1) {
                go->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
            } else {
                auto* s = go->AddComponent<SphereCollider>();
                s->radius = 0.15f;
                s->isTrigger = true;
            }
        }
        for (int burst = 0; burst < 9; ++burst) {
            // Centres lie 0.5 apart in x and a shard reaches at most 0.1 + 0.05 from its own, so
            // neighbouring bursts start clear of each other. Burst 4, for example, is centred at
            // (0, 1.1, 0).
            Vec3 centre{-2.0f + 0.5f * static_cast<float>(burst),
                        1.0f + 0.1f * static_cast<float>(burst % 3), 0};
            for (int i = 0; i < 20; ++i) {
                Vec3 p = centre + Vec3{Random::Range(-0.1f, 0.1f), Random::Range(-0.1f, 0.1f),
                                       Random::Range(-0.1f, 0.1f)};
                SceneObject* go = world.CreateObject("shard");
                go->transform()->SetPosition(p);
                go->AddComponent<SphereCollider>()->radius = 0.05f;
                shards.push_back(go->AddComponent<Rigidbody>());
                spawn.push_back(p);
            }
        }
        Throw();
    }
    void Throw() {
        for (size_t i = 0; i < shards.size(); ++i) {
            shards[i]->transform()->SetPosition(spawn[i]);
            // Cleared before the new force, otherwise speed left from the previous throw would add
            // to it.
            shards[i]->SetVelocity({});
            shards[i]->AddExplosionForce(50, spawn[i], 3, Random::Range(10.0f, 20.0f));
        }
    }
};

void BM_PhysicsFrame180Shards(benchmark::State& state) {
    BurstScene scene;
    // The loop steps this system directly instead of the world, so the figure leaves out the rest
    // of a world frame.
    Physics& physics = scene.world.System<Physics>();
    int frame = 0;
    for (auto _ : state) {
        physics.Step(1.0f / 60);
        // Every second of game time the shards are thrown again, so they stay awake and colliding.
        if (++frame % 60 == 0) {
            state.PauseTiming();
            scene.Throw();
            state.ResumeTiming();
        }
    }
    // The scene builds 220: 180 shards, 39 volumes and the track.
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}
BENCHMARK(BM_PhysicsFrame180Shards)->Unit(benchmark::kMicrosecond);

void BM_Raycast50Colliders(benchmark::State& state) {
    World world;
    Random::InitState(2);
    for (int i = 0; i < 50; ++i) {
        SceneObject* go = world.CreateObject("c");
        go->transform()->SetPosition(
            {Random::Range(-3.0f, 3.0f), Random::Range(-3.0f, 3.0f), Random::Range(2.0f, 20.0f)});
        go->transform()->SetEulerAngles(
            {Random::Range(0.0f, 90.0f), Random::Range(0.0f, 90.0f), 0});
        go->layer = i % 4;
        switch (i % 3) {
            case 0:
                go->AddComponent<SphereCollider>()->radius = 0.3f;
                break;
            case 1:
                go->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
                break;
            default:
                go->AddComponent<CapsuleCollider>()->radius = 0.2f;
                break;
        }
    }
    // Runs once before the loop, so first-frame work is not charged to a cast.
    world.Step(1.0f / 60);
    // Over the depth of the field the ray drifts little: at z = 20 it is at x = 1, y = 0.4, still
    // well inside the ±3 spread of the colliders.
    Ray ray({0, 0, 0}, {0.05f, 0.02f, 1});
    RaycastHit hit;
    for (auto _ : state) {
        bool found = Physics::Raycast(ray, kInfinity, LayerMask::kEverything, hit);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Raycast50Colliders)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace rd

BENCHMARK_MAIN();
