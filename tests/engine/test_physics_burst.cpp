// A burst's shards spawned inside one another: they fly apart, land and rest on the track, the
// same inputs replay the same, and triggers that report only some layers find the same contacts
// whichever way the pairs are searched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace rd {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kShardLayer = 9, kRiderLayer = 8, kVolumeLayer = 10;

struct Burst {
    World world;
    Physics& physics = world.System<Physics>();
    std::vector<Rigidbody*> shards;

    // `count` shards of radius 0.05 m inside a 0.2 m cube 1.5 m above a static track box, each
    // thrown by an impulse of 5..10 N·s, after `framesBefore` frames of the track alone. Pooled:
    // the shards are made inactive first and activated, placed and thrown then.
    explicit Burst(int count, uint64_t seed = 5, bool pooled = false, int framesBefore = 0) {
        physics.groundEnabled = false;
        SceneObject* track = world.CreateObject("track");
        track->transform()->SetPosition({0, -0.5f, 0});
        track->AddComponent<BoxCollider>()->size = {300, 1, 300};  // rolling shards go far
        std::vector<SceneObject*> pool;
        for (int i = 0; pooled && i < count; ++i) {
            SceneObject* go = world.CreateObject("shard");
            go->SetActivated(false);
            go->layer = kShardLayer;
            go->AddComponent<SphereCollider>()->radius = 0.05f;
            go->AddComponent<Rigidbody>();
            pool.push_back(go);
        }
        for (int i = 0; i < framesBefore; ++i) world.Step(kDt);
        Random::InitState(seed);
        for (int i = 0; i < count; ++i) {
            SceneObject* go = pooled ? pool[static_cast<size_t>(i)] : world.CreateObject("shard");
            go->layer = kShardLayer;
            go->transform()->SetPosition({Random::Range(-0.1f, 0.1f),
                                          1.5f + Random::Range(-0.1f, 0.1f),
                                          Random::Range(-0.1f, 0.1f)});
            if (pooled) go->SetActivated(true);
            if (!pooled) go->AddComponent<SphereCollider>()->radius = 0.05f;
            Rigidbody* body =
                pooled ? go->GetComponent<Rigidbody>() : go->AddComponent<Rigidbody>();
            Vec3 dir{Random::Range(-1.0f, 1.0f), Random::Range(0.2f, 1.0f),
                     Random::Range(-1.0f, 1.0f)};
            body->AddForce(dir.normalized() * Random::Range(5.0f, 10.0f), ForceMode::Impulse);
            shards.push_back(body);
        }
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.Step(kDt);
    }
};

TEST(BurstSpawn, PileSpawnedAtOnePointFliesApartAndRestsOnTheTrack) {
    for (int count : {12, 180}) {
        SCOPED_TRACE(Str(count, " shards"));
        Burst burst(count);
        burst.Run(0.25f);
        // A quarter second later no two shards are still deep inside each other.
        int deep = 0;
        for (size_t i = 0; i < burst.shards.size(); ++i)
            for (size_t j = i + 1; j < burst.shards.size(); ++j)
                deep += Vec3::Distance(burst.shards[i]->transform()->position(),
                                       burst.shards[j]->transform()->position()) < 0.05f;
        EXPECT_EQ(deep, 0);
        burst.Run(6);
        for (Rigidbody* s : burst.shards) {
            Vec3 p = s->transform()->position();
            EXPECT_GT(p.y, 0.04f) << "sank through the track";
            EXPECT_LT(p.y, 0.5f) << "still in the air or stacked high";
        }
    }
}

TEST(BurstSpawn, TheSameBurstReplaysTheSameAndAnotherSeedDoesNot) {
    auto hash = [](uint64_t seed) {
        Burst burst(180, seed);
        burst.Run(1);
        return burst.physics.StateHash();
    };
    EXPECT_EQ(hash(5), hash(5));
    EXPECT_NE(hash(5), hash(6));
}

TEST(BurstSpawn, ShardsActivatedFromAPoolMoveExactlyAsShardsMadeAtTheBurst) {
    // Joining the simulation is what makes a burst, whether the shards are made then or only
    // activated: at the world's first step or later.
    for (int framesBefore : {0, 30}) {
        SCOPED_TRACE(Str(framesBefore, " frames before the burst"));
        Burst made(180, 5, false, framesBefore), pooled(180, 5, true, framesBefore);
        made.Run(1);
        pooled.Run(1);
        EXPECT_EQ(pooled.physics.StateHash(), made.physics.StateHash());
    }
}

TEST(BurstSpawn, BallsOfOneBurstArePushedApartWithoutRubbingOnEachOther) {
    // Shards spawned inside one another separate by a push along their centres only: while they
    // are still clearing one another nothing else touches them, so none of them turns.
    Burst burst(40);
    burst.Run(2.0f / 60);
    for (Rigidbody* s : burst.shards) {
        if (s->transform()->position().y < 1.0f) continue;  // reached the track meanwhile
        EXPECT_EQ(s->angularVelocity(), Vec3{});
    }
}

class Counter : public Component {
public:
    int enters = 0;
    void OnTriggerBegin(Collider&) override { ++enters; }
};

// The riders' volumes see riders only; `extraVolumes` more that see everything make the search
// switch from the per-layer lists to one sweep over all shapes.
int VolumeEnters(int extraVolumes) {
    World world;
    Physics& physics = world.System<Physics>();
    physics.groundEnabled = false;
    Physics::IgnoreLayerCollision(kVolumeLayer, kShardLayer);
    Physics::IgnoreLayerCollision(kVolumeLayer, 0);
    Physics::IgnoreLayerCollision(kVolumeLayer, kVolumeLayer);
    std::vector<Counter*> counters;
    auto volume = [&](Vec3 at, int layer) {
        SceneObject* go = world.CreateObject("volume");
        go->layer = layer;
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {2, 2, 1};
        box->isTrigger = true;
        counters.push_back(go->AddComponent<Counter>());
    };
    for (int i = 0; i < 4; ++i) volume({0, 1, -3.0f + 2.0f * static_cast<float>(i)}, kVolumeLayer);
    for (int i = 0; i < extraVolumes; ++i)
        volume({5.0f + static_cast<float>(i), 1, 0}, kVolumeLayer + 1);
    SceneObject* rider = world.CreateObject("rider");
    rider->layer = kRiderLayer;
    rider->transform()->SetPosition({0, 1, -6});
    rider->AddComponent<Rigidbody>()->isKinematic = true;
    rider->AddComponent<BoxCollider>()->size = {0.5f, 1, 1};
    for (int i = 0; i < 60; ++i) {  // shards the riders' volumes must not report
        SceneObject* go = world.CreateObject("shard");
        go->layer = kShardLayer;
        go->transform()->SetPosition({0.1f * static_cast<float>(i % 7), 0.5f, -3.0f + 0.1f * i});
        go->AddComponent<SphereCollider>()->radius = 0.05f;
        go->AddComponent<Rigidbody>()->useGravity = false;
    }
    for (int f = 0; f < 120; ++f) {
        rider->transform()->Translate({0, 0, 6 * kDt});
        world.Step(kDt);
    }
    Physics::IgnoreLayerCollision(kVolumeLayer, kShardLayer, false);
    Physics::IgnoreLayerCollision(kVolumeLayer, 0, false);
    Physics::IgnoreLayerCollision(kVolumeLayer, kVolumeLayer, false);
    int total = 0;
    for (int i = 0; i < 4; ++i) total += counters[i]->enters;
    return total;
}

TEST(BurstTriggers, RiderOnlyVolumesReportTheRiderOnceEachWhicheverSearchRuns) {
    EXPECT_EQ(VolumeEnters(0), 4);   // a few triggers: tested per layer they report
    EXPECT_EQ(VolumeEnters(60), 4);  // many triggers: one sweep over every shape
}

}  // namespace
}  // namespace rd
