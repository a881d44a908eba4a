// The burst workload we compare physics engines on, so anyone can rerun it:
//   - a 100 x 1 x 100 m static ground box (top face at y = 0; the built-in floor is off);
//   - two kinematic riders of 15 box and capsule shapes each, charging at each other at 6 m/s;
//   - 4 trigger boxes on the track that report riders only (the layer matrix hides the rest);
//   - at frame 60, N spheres of radius 0.05 m spawned overlapping at the meeting point, each given
//     a random impulse of 5..10 N·s (1 kg each);
//   - 60 Hz frames, 360 in all.
// One benchmark iteration plays the whole run (its own time includes building and tearing down the
// world, so read the counters, not the time column). The figures are the median frame over frames
// 61..360 ("frame_us") and the spawn frame alone ("spawn_us": making the N shards and their first
// step), each the median over the iterations. Arguments: shard count, sub-steps per frame (2 is
// our default of 1/120 s, 1 is one 1/60 s step), pooled (1: the shards are made inactive before
// the run and activated at the burst; 0: made at the burst, as the peer engine does).
//
//   build/release/bench_physics_burst --benchmark_filter='/180/'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace rd {
namespace {

constexpr int kRiderLayer = 8, kShardLayer = 9, kTriggerLayer = 10;
constexpr int kFrames = 360, kSpawnFrame = 60;
constexpr float kFrameSeconds = 1.0f / 60;
constexpr float kRiderSpeed = 6;  // m/s, each
const Vec3 kMeetingPoint{0, 1.5f, 0};

class EnterCounter : public Component {
public:
    int* count = nullptr;
    void OnTriggerBegin(Collider&) override { ++*count; }
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct BurstRun {
    World world;
    Physics& physics = world.System<Physics>();
    Transform* riders[2] = {};
    Pcg32 random{7};
    int enters = 0;

    explicit BurstRun(int subSteps) {
        physics.groundEnabled = false;
        physics.subStep = 1.0f / (60.0f * static_cast<float>(subSteps));
        for (int layer : {0, kShardLayer, kTriggerLayer})
            Physics::IgnoreLayerCollision(kTriggerLayer, layer);
        Physics::IgnoreLayerCollision(kTriggerLayer, kRiderLayer, false);

        SceneObject* ground = world.CreateObject("ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {100, 1, 100};

        for (int i = 0; i < 4; ++i) {
            SceneObject* go = world.CreateObject("volume");
            go->layer = kTriggerLayer;
            go->transform()->SetPosition({0, 1.5f, -4.5f + 3.0f * static_cast<float>(i)});
            auto* box = go->AddComponent<BoxCollider>();
            box->size = {4, 3, 1};
            box->isTrigger = true;
            go->AddComponent<EnterCounter>()->count = &enters;
        }
        riders[0] = MakeRider({-0.7f, 0, -kRiderSpeed * kSpawnFrame * kFrameSeconds});
        riders[1] = MakeRider({0.7f, 0, kRiderSpeed * kSpawnFrame * kFrameSeconds});
    }

    // A horse and its rider: body, neck, head, four legs, tail, saddle; torso, head, two arms,
    // the held item. Kinematic: moved by its transform only.
    Transform* MakeRider(Vec3 position) {
        SceneObject* root = world.CreateObject("rider");
        root->layer = kRiderLayer;
        root->transform()->SetPosition(position);
        root->AddComponent<Rigidbody>()->isKinematic = true;
        auto box = [&](Vec3 at, Vec3 size) {
            SceneObject* go = world.CreateObject("part", root->transform());
            go->layer = kRiderLayer;
            go->transform()->SetLocalPosition(at);
            go->AddComponent<BoxCollider>()->size = size;
        };
        auto capsule = [&](Vec3 at, float radius, float height, int axis) {
            SceneObject* go = world.CreateObject("part", root->transform());
            go->layer = kRiderLayer;
            go->transform()->SetLocalPosition(at);
            auto* c = go->AddComponent<CapsuleCollider>();
            c->radius = radius;
            c->height = height;
            c->direction = axis;
        };
        box({0, 1.1f, 0}, {0.5f, 0.5f, 1.4f});                       // horse body
        capsule({0, 1.5f, 0.75f}, 0.12f, 0.7f, CapsuleCollider::Z);  // neck
        box({0, 1.75f, 1.1f}, {0.2f, 0.25f, 0.45f});                 // horse head
        for (float x : {-0.18f, 0.18f})
            for (float z : {-0.55f, 0.55f}) capsule({x, 0.45f, z}, 0.06f, 0.9f, CapsuleCollider::Y);
        capsule({0, 1.1f, -0.8f}, 0.05f, 0.5f, CapsuleCollider::Z);   // tail
        box({0, 1.4f, -0.1f}, {0.45f, 0.1f, 0.5f});                   // saddle
        capsule({0, 1.85f, -0.1f}, 0.16f, 0.7f, CapsuleCollider::Y);  // torso
        box({0, 2.35f, -0.1f}, {0.22f, 0.25f, 0.22f});                // rider head
        for (float x : {-0.25f, 0.25f}) capsule({x, 1.9f, 0.1f}, 0.05f, 0.6f, CapsuleCollider::Z);
        box({0.3f, 1.9f, 0.9f}, {0.05f, 0.05f, 1.6f});  // the held item
        return root->transform();
    }

    float Range(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random.Next() >> 8) * (1.0f / 16777216.0f);
    }

    // The game's way: the shards are made inactive when the duel is set up and only activated,
    // placed and thrown at the burst.
    std::vector<SceneObject*> pool;
    void PoolShards(int count) {
        for (int i = 0; i < count; ++i) {
            SceneObject* go = world.CreateObject("shard");
            go->SetActivated(false);
            go->layer = kShardLayer;
            go->AddComponent<SphereCollider>()->radius = 0.05f;
            go->AddComponent<Rigidbody>();
            pool.push_back(go);
        }
    }

    void SpawnShards(int count) {
        auto range = [this](float lo, float hi) { return Range(lo, hi); };
        for (int i = 0; i < count; ++i) {
            Vec3 at =
                kMeetingPoint + Vec3{range(-0.1f, 0.1f), range(-0.1f, 0.1f), range(-0.1f, 0.1f)};
            Vec3 dir;
            do dir = {range(-1, 1), range(-1, 1), range(-1, 1)};
            while (dir.sqrMagnitude() > 1 || dir.sqrMagnitude() < 1e-4f);
            if (static_cast<size_t>(i) < pool.size()) {
                SceneObject* go = pool[static_cast<size_t>(i)];
                go->transform()->SetPosition(at);
                go->SetActivated(true);
                go->GetComponent<Rigidbody>()->AddForce(dir.normalized() * range(5, 10),
                                                        ForceMode::Impulse);
                continue;
            }
            SceneObject* go = world.CreateObject("shard");
            go->layer = kShardLayer;
            go->transform()->SetPosition(at);
            go->AddComponent<SphereCollider>()->radius = 0.05f;
            go->AddComponent<Rigidbody>()->AddForce(dir.normalized() * range(5, 10),
                                                    ForceMode::Impulse);
        }
    }

    void MoveRiders() {
        riders[0]->Translate({0, 0, kRiderSpeed * kFrameSeconds});
        riders[1]->Translate({0, 0, -kRiderSpeed * kFrameSeconds});
    }
};

void BM_BurstWorkload(benchmark::State& state) {
    const int shards = static_cast<int>(state.range(0));
    const int subSteps = static_cast<int>(state.range(1));
    const bool pooled = state.range(2) != 0;
    using Clock = std::chrono::steady_clock;
    auto micros = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    };
    std::vector<double> frameMedians, spawns, creates;
    int enters = 0;
    uint64_t hash = 0;
    for (auto _ : state) {
        BurstRun run(subSteps);
        if (pooled) run.PoolShards(shards);
        std::vector<double> frames;
        frames.reserve(kFrames);
        for (int frame = 1; frame <= kFrames; ++frame) {
            Clock::time_point start = Clock::now();
            if (frame == kSpawnFrame) {
                run.SpawnShards(shards);
                creates.push_back(micros(start, Clock::now()));
            }
            run.MoveRiders();
            run.physics.Step(kFrameSeconds);
            double us = micros(start, Clock::now());
            if (frame == kSpawnFrame) spawns.push_back(us);
            if (frame > kSpawnFrame) frames.push_back(us);
        }
        frameMedians.push_back(Median(frames));
        enters = run.enters;
        hash = run.physics.StateHash();
    }
    state.counters["frame_us"] = Median(frameMedians);
    state.counters["spawn_us"] = Median(spawns);
    state.counters["create_us"] = Median(creates);  // the part of spawn_us making the objects
    state.counters["trigger_enters"] = enters;      // the same on every build: a behaviour check
    // The low 24 bits of the final state: equal runs of one build give the same (determinism);
    // a change that only saves work leaves it as it was.
    state.counters["state_low"] = static_cast<double>(hash & 0xffffff);
}
BENCHMARK(BM_BurstWorkload)
    ->ArgNames({"shards", "substeps", "pooled"})
    ->Args({180, 2, 0})
    ->Args({180, 2, 1})
    ->Args({180, 1, 0})
    ->Args({720, 2, 0})
    ->Args({2880, 2, 0})
    ->Args({2880, 2, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rd

BENCHMARK_MAIN();
