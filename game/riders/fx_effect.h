#pragma once
// On the blast template: a burst of coloured shards with an explosion push. A struck rider calls
// BlastEffect nine times: once with trails at the struck part, then at eight bones.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace rd {
class Asset;
class Template;
}  // namespace rd

namespace riderduel {

class ShardPool;

class FXEffect : public rd::Component {
public:
    int spawnSphereCount = 20;  // shards per burst
    // Asset path of the shard template (a model with a MeshRenderer, a TrailRenderer and a
    // Rigidbody), e.g. "Prefabs/Shard".
    std::string spherePrefab;
    bool hasTrail = false;  // the latest burst's shards show their trail
    float explosionForce = 50;
    float explosionRadius = 3;  // metres
    float minExplosionUpwards = 10;
    float maxExplosionUpwards = 20;
    rd::Material playerMaterial;
    rd::Material enemyMaterial;
    bool isPlayer = false;  // the latest burst was the player's

    template <class V>
    void fields(V& v) {
        v("spawnSphereCount", spawnSphereCount);
        v("spherePrefab", spherePrefab);
        v("hasTrail", hasTrail);
        v("explosionForce", explosionForce);
        v("explosionRadius", explosionRadius);
        v("minExplosionUpwards", minExplosionUpwards);
        v("maxExplosionUpwards", maxExplosionUpwards);
        v("playerMaterial", playerMaterial);
        v("enemyMaterial", enemyMaterial);
        v("isPlayer", isPlayer);
    }

    // Where the shards come from: taken from this pool while it has any, made from spherePrefab
    // after that (or without a pool). Not designer data: the duel's set-up hands it over.
    rd::Ref<ShardPool> pool;

    // Whose burst it is (the player's shards take `playerMaterial`) and whether shards draw trails;
    // both are kept as `isPlayer` and `hasTrail`.
    struct BlastOptions {
        bool isPlayerTemp = false;
        bool hasTrailTemp = false;
    };
    // `spawnSphereCount` shards around `spawnPosition` (world, metres), each removed 5 s later.
    void BlastEffect(rd::Vec3 spawnPosition, BlastOptions options);

    // Seconds of game time a shard lives.
    static constexpr float kShardLifetime = 5;
    // Seconds of game time a blast object lives: past the last shard of a rider's burst, whose
    // bone bursts come 0.1 s after the first. Without it every duel would leave one behind.
    static constexpr float kBlastLifetime = kShardLifetime + 1;
    // Half the edge of the cube (metres) the shards start in.
    static constexpr float kSpawnJitter = 0.1f;
    // Bursts of one struck rider: the struck part, then eight bones.
    static constexpr int kBurstsPerRider = 9;

private:
    const rd::Template* ShardTemplate();
    std::shared_ptr<const rd::Asset> shardAsset_;  // holds the shard template while in use
    bool shardReported_ = false;
};

// The shards of one duel's burst, made inactive when the duel is set up so that the strike's frame
// pays for no object creation: a burst activates them in the order they were made. A shard is
// taken once and never comes back (it is removed after its lifetime like a made one). Inactive
// shards have not woken, so their bodies and colliders join the physics only when taken: the
// collider ids, and with them the simulation, are the same as for shards made at the burst.
// The shards belong to the scene like any object: they go with it, not with the pool.
class ShardPool : public rd::Component {
public:
    // Replaces the pool with the shards of one rider's bursts from the blast template at
    // `blastPath` (its FXEffect's spherePrefab, kBurstsPerRider * spawnSphereCount of them).
    // Untaken shards of an earlier fill are destroyed. Logs an error naming the template and
    // leaves the pool empty when it is not a blast template.
    void Fill(const std::string& blastPath);
    // The next untaken shard, inactive, or null once every shard is taken (or destroyed).
    rd::SceneObject* Take();
    size_t available() const;

private:
    void Clear();
    std::shared_ptr<const rd::Asset> shardAsset_;  // the shards' template, kept while they live
    std::vector<rd::Ref<rd::SceneObject>> shards_;
    size_t next_ = 0;
};

}  // namespace riderduel
