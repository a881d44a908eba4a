/*
 * Throws a burst of physics shards for a blast and keeps a stock of ready-made ones for it to draw
 * on. BlastEffect places each shard at a random offset, gives it the player's or the enemy's
 * material, pushes it and schedules its destruction. It takes shards from the pool while there are
 * some and creates new ones after that. ShardPool::Fill learns the number and the template from
 * the FXEffect inside the blast template, so it has to run before the bursts it serves. A shard
 * taken is not returned, so the stock only shrinks until the next Fill.
 */
#include "game/riders/fx_effect.h"

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"

namespace riderduel {

using rd::Vec3;

const rd::Template* FXEffect::ShardTemplate() {
    // An asset that loaded but is no template stays cached and keeps giving null, while a failed
    // load is tried again on the next call. `shardReported_` is shared with the part check in
    // BlastEffect, so one FXEffect logs at most one shard error.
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

        rd::SceneObject* shard = pool ? pool->Take() : nullptr;
        if (shard) {
            // Moved while still inactive, so the shard wakes at the blast and not where Fill left
            // it.
            shard->transform()->SetPositionAndRotation(Vec3{x, y, z}, rd::Quat::identity());
            shard->SetActivated(true);
        } else {
            shard = rd::CreateInstance(*shardTemplate, Vec3{x, y, z}, rd::Quat::identity());
        }
        auto* renderer = shard->FindInChildren<rd::MeshRenderer>(true);
        auto* trail = shard->FindInChildren<rd::TrailRenderer>(true);
        auto* body = shard->GetComponent<rd::Rigidbody>();
        // A missing part is only reported: the shard is still thrown with whatever parts it has.
        if ((!renderer || !trail || !body) && !shardReported_) {
            rd::Log::Error(rd::Str("shard template '", spherePrefab,
                                   "' needs a MeshRenderer, a TrailRenderer and a Rigidbody"));
            shardReported_ = true;
        }
        if (trail && hasTrail) trail->SetEnabled(true);
        if (renderer) renderer->material = material;
        if (trail) trail->material = material;
        // The force is centred on the shard's own position, not on `spawnPosition`, so the jitter
        // does not change how far a shard is from its centre.
        if (body)
            body->AddExplosionForce(explosionForce, shard->transform()->position(), explosionRadius,
                                    upwards);
        rd::Destroy(shard, kShardLifetime);
    }
}

void ShardPool::Fill(const std::string& blastPath) {
    Clear();
    std::shared_ptr<const rd::Asset> blastAsset = rd::Assets::Load(blastPath);
    const rd::Template* blast = blastAsset ? blastAsset->AsTemplate() : nullptr;
    if (!blast) {
        rd::Log::Error(rd::Str("ShardPool: '", blastPath, "' is not a blast template"));
        return;
    }
    rd::World& w = world();
    // Inside one batch an object switched off before the batch ends never wakes: nothing of it
    // registers anywhere until it is activated.
    w.BeginBatch();
    // The probe exists only so that the FXEffect's fields can be read; count and path are copied
    // out before it is destroyed.
    rd::SceneObject* probe = rd::CreateInstance(*blast);
    probe->SetActivated(false);
    w.EndBatch();
    FXEffect* fx = probe->FindInChildren<FXEffect>(true);
    const int count = fx ? fx->spawnSphereCount * FXEffect::kBurstsPerRider : 0;
    const std::string shardPath = fx ? fx->spherePrefab : std::string();
    rd::Destroy(probe);
    if (!fx) {
        rd::Log::Error(rd::Str("ShardPool: '", blastPath, "' has no FXEffect"));
        return;
    }
    if (count <= 0 || shardPath.empty()) return;  // FXEffect reports its own missing template
    shardAsset_ = rd::Assets::Load(shardPath);
    const rd::Template* shard = shardAsset_ ? shardAsset_->AsTemplate() : nullptr;
    if (!shard) return;
    shards_.reserve(static_cast<size_t>(count));
    w.BeginBatch();
    for (int i = 0; i < count; ++i) {
        rd::SceneObject* go = rd::CreateInstance(*shard);
        go->SetActivated(false);
        shards_.emplace_back(go);
    }
    w.EndBatch();
}

// `next_` only moves forward, past shards that are gone or about to be destroyed. If the first of
// three is gone, the call returns the second and leaves `next_` at 2. The shard comes back
// inactive, and null means the caller must create its own.
rd::SceneObject* ShardPool::Take() {
    while (next_ < shards_.size()) {
        rd::SceneObject* go = shards_[next_++].get();
        if (go && !go->destroyRequested()) return go;
    }
    return nullptr;
}

size_t ShardPool::available() const {
    size_t n = 0;
    for (size_t i = next_; i < shards_.size(); ++i)
        if (rd::SceneObject* go = shards_[i].get(); go && !go->destroyRequested()) ++n;
    return n;
}

void ShardPool::Clear() {
    // Starts at `next_` because shards already taken belong to the burst that threw them and have
    // their own timed destruction.
    for (size_t i = next_; i < shards_.size(); ++i)
        if (rd::SceneObject* go = shards_[i].get()) rd::Destroy(go);
    shards_.clear();
    // Has to go back to 0 with the list, or Take would skip the first shards of the next Fill.
    next_ = 0;
}

}  // namespace riderduel
