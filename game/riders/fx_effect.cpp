#include "game/riders/fx_effect.h"

#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"

namespace riderduel {

using rd::Vec3;

const rd::Template* FXEffect::ShardTemplate() {
    if (shardAsset_) return shardAsset_->AsTemplate();
    if (spherePrefab.empty()) {
        if (!shardReported_)
            rd::Log::Error(rd::Str("FXEffect on '", sceneObject()->name,
                                   "': spherePrefab names no shard template"));
        shardReported_ = true;
        return nullptr;
    }
    shardAsset_ = rd::Assets::Load(spherePrefab);
    const rd::Template* t = shardAsset_ ? shardAsset_->AsTemplate() : nullptr;
    if (!t && !shardReported_)
        rd::Log::Error(rd::Str("FXEffect on '", sceneObject()->name, "': spherePrefab '",
                               spherePrefab, "' is not a template"));
    if (!t) shardReported_ = true;
    return t;
}

void FXEffect::BlastEffect(Vec3 spawnPosition, BlastOptions options) {
    isPlayer = options.isPlayerTemp;
    hasTrail = options.hasTrailTemp;
    if (spawnSphereCount <= 0) return;
    const rd::Template* shardTemplate = ShardTemplate();
    if (!shardTemplate) return;
    const rd::Material& material = isPlayer ? playerMaterial : enemyMaterial;
    for (int i = 0; i < spawnSphereCount; ++i) {
        // Drawn in this order so that a seeded run throws the same shards.
        const float x =
            rd::Random::Range(spawnPosition.x - kSpawnJitter, spawnPosition.x + kSpawnJitter);
        const float y =
            rd::Random::Range(spawnPosition.y - kSpawnJitter, spawnPosition.y + kSpawnJitter);
        const float z =
            rd::Random::Range(spawnPosition.z - kSpawnJitter, spawnPosition.z + kSpawnJitter);
        const float upwards = rd::Random::Range(minExplosionUpwards, maxExplosionUpwards);

        rd::SceneObject* shard =
            rd::CreateInstance(*shardTemplate, Vec3{x, y, z}, rd::Quat::identity());
        auto* renderer = shard->FindInChildren<rd::MeshRenderer>(true);
        auto* trail = shard->FindInChildren<rd::TrailRenderer>(true);
        auto* body = shard->GetComponent<rd::Rigidbody>();
        if ((!renderer || !trail || !body) && !shardReported_) {
            rd::Log::Error(rd::Str("shard template '", spherePrefab,
                                   "' needs a MeshRenderer, a TrailRenderer and a Rigidbody"));
            shardReported_ = true;
        }
        if (trail && hasTrail) trail->SetEnabled(true);
        if (renderer) renderer->material = material;
        if (trail) trail->material = material;
        if (body)
            body->AddExplosionForce(explosionForce, shard->transform()->position(), explosionRadius,
                                    upwards);
        rd::Destroy(shard, kShardLifetime);
    }
}

}  // namespace riderduel
