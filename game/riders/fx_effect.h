#pragma once
// On the blast template: a burst of coloured shards with an explosion push. A struck rider calls
// BlastEffect nine times: once with trails at the struck part, then at eight bones.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace rd {
class Asset;
class Template;
}  // namespace rd

namespace riderduel {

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

private:
    const rd::Template* ShardTemplate();
    std::shared_ptr<const rd::Asset> shardAsset_;  // holds the shard template while in use
    bool shardReported_ = false;
};

}  // namespace riderduel
