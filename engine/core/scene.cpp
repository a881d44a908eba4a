/*
 * Keeps a table of named scene sources and swaps the world's active scene for a requested one. A
 * load only fills the single pending slot; Tick, run at the end of a frame, carries it out, at
 * once for a plain load or over several frames for a background one. Complete then tears down the
 * old scene, builds the new one and reports through the shared operation.
 */
#include "engine/core/scene.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace rd {

void SceneManager::Register(const std::string& name, SceneSource source) {
    sources_[name] = std::move(source);
}

void SceneManager::Register(const std::string& name, std::function<void(World&)> build) {
    SceneSource src;
    // The wrapped builder has no result to report, so a scene registered this way counts as built.
    src.build = [build = std::move(build)](World& w) {
        build(w);
        return true;
    };
    Register(name, std::move(src));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name) {
    return Request(name, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneInBackground(const std::string& name) {
    return Request(name, true);
}

std::shared_ptr<AsyncOperation> SceneManager::Request(const std::string& name, bool async) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Has(name)) {
        op->error = Str("Scene '", name, "' is not known");
        op->isDone = true;
        Log::Error(op->error);
        return op;
    }
    if (pending_) {
        Log::Warning(
            Str("Scene '", pending_->name, "' is still loading; '", name, "' replaces it"));
        pending_->op->error = "replaced by a later load";
        pending_->op->isDone = true;
    }
    pending_ = std::make_unique<Pending>(Pending{name, op, async, Time::frame});
    return op;
}

void SceneManager::Tick() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (!p.async) {
        Complete(p);
        return;
    }
    // An asynchronous load never completes in the frame that asked for it.
    if (Time::frame <= p.requestFrame) return;
    const SceneSource& src = sources_[p.name];
    if (!p.prepared) {
        float ready = src.prepare ? src.prepare() : 1.0f;
        if (ready < 0) ready = 0;
        if (ready > 1) ready = 1;
        // A source that is half ready shows 0.45; the last tenth is left for Complete, which sets
        // 1.
        p.op->progress = 0.9f * ready;
        if (ready < 1.0f) return;
        p.prepared = true;
        return;  // activation happens on the following frame, after progress was seen
    }
    Complete(p);
}

void SceneManager::Complete(Pending& p) {
    // Moving the pointer keeps `p` valid to the end while freeing the slot, so a load requested by
    // a teardown, a builder or `completed` is queued instead of replacing this one.
    std::unique_ptr<Pending> keep = std::move(pending_);
    int old = active_.id;
    world_.DestroySceneNow(old);
    active_ = Scene{nextId_++, p.name};
    const SceneSource& src = sources_[p.name];
    // A synchronous load skips `prepare`: `build` reads whatever it still needs itself.
    world_.BeginBatch();
    bool ok = src.build(world_);
    world_.EndBatch();
    if (!ok) p.op->error = Str("Scene '", p.name, "' failed to build");
    p.op->progress = 1;
    p.op->isDone = true;
    if (p.op->completed) p.op->completed();
}

}  // namespace rd
