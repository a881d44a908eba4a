/*
 * Owns the objects, drives the frame and calls the components' lifecycle methods. Step advances
 * the clock and then runs hooks, updates, routines, deletions and the scene change in a fixed
 * order. Attaching a component lists it in `behaviours_` and wakes it, or queues it while a batch
 * is open. Destroy only marks and queues; ProcessDestroys later runs the callbacks and frees the
 * memory, leaving null slots that it closes at the end. `membershipVersion_` rises with each
 * addition or removal and so expires the search caches.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace rd {

namespace {
World* g_current = nullptr;

std::vector<std::function<void(World&)>>& Installers() {
    static std::vector<std::function<void(World&)>> installers;
    return installers;
}
}  // namespace

void World::InstallInEveryWorld(std::function<void(World&)> installer) {
    Installers().push_back(std::move(installer));
}

World::World() : previous_(g_current) {
    g_current = this;
    Time::Reset();
    for (const auto& install : Installers()) install(*this);
}

World::~World() {
    // Makes ProcessDestroys treat delayed destructions as due whatever their time.
    tearingDown_ = true;
    // Every object goes as at the end of a frame: OnDisabled, OnDestroy, routines ended.
    for (auto& o : objects_)
        if (!o->transform()->parent()) Destroy(o.get());
    ProcessDestroys();
    routines_.StopAll();
    // Systems outlive the objects, so an OnDestroy can still reach them.
    for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) systems_.erase(*it);
    if (g_current == this) g_current = previous_;
}

World& World::Current() {
    assert(g_current && "no World exists");
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

SceneObject* World::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = go.get();
    raw->sceneId_ = scenes_.activeScene().id;
    objects_.push_back(std::move(go));
    ++membershipVersion_;
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

const std::vector<Component*>& World::CandidatesOf(std::type_index type,
                                                   bool (*matches)(Component*)) const {
    TypeCache& cache = typeCache_[type];
    // Any attachment, creation or deletion since the last search forces a full rescan. The list is
    // not filtered by active state or pending destruction.
    if (cache.version == membershipVersion_) return cache.components;
    cache.components.clear();
    for (auto& o : objects_) {
        if (!o) continue;
        for (auto& c : o->components())
            if (matches(c.get())) cache.components.push_back(c.get());
    }
    cache.version = membershipVersion_;
    return cache.components;
}

void World::OnComponentAttached(Component* c) {
    ++membershipVersion_;
    behaviours_.push_back(c);
    if (batchDepth_ > 0) {
        // Left for EndBatch, so OnWake can find objects the builder creates later.
        pendingWake_.push_back(c);
        return;
    }
    if (!c->sceneObject()->activeInTree()) return;  // woken on first activation
    Wake(c);
    // Tested again because OnWake may have disabled or destroyed the component.
    if (c->enabled_ && !c->destroyRequested()) EnableComponent(c);
}

void World::Wake(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    c->OnWake();
}

void World::EnableComponent(Component* c) {
    if (c->onEnabled_ || !c->enabled_) return;
    // The flag is set before the call, so a nested call from OnEnabled does not enable twice.
    c->onEnabled_ = true;
    c->OnEnabled();
}

void World::DisableComponent(Component* c) {
    if (!c->onEnabled_) return;
    c->onEnabled_ = false;
    c->OnDisabled();
}

void World::BeginBatch() {
    ++batchDepth_;
}

void World::EndBatch() {
    assert(batchDepth_ > 0);
    if (--batchDepth_ > 0) return;
    std::vector<Component*> pending;
    pending.swap(pendingWake_);
    for (Component* c : pending) {
        if (c->destroyRequested() || !c->sceneObject()->activeInTree()) continue;
        Wake(c);
        // The active state is read again because OnWake can switch its own object off.
        if (c->enabled_ && c->sceneObject()->activeInTree()) EnableComponent(c);
    }
}

void World::PropagateActivation(SceneObject* go, bool nowActive) {
    // Components may add components or objects while we walk: index loops re-read sizes.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c == go->transform_) continue;
        if (nowActive) {
            // Components not yet woken belong to EndBatch; waking them here would run OnWake
            // before the batch is complete.
            if (batchDepth_ > 0 && !c->awoken_) continue;
            Wake(c);
            if (c->enabled_ && go->activeInTree()) EnableComponent(c);
        } else {
            DisableComponent(c);
            routines_.StopAllOf(c);
        }
    }
    // A copy, as the callbacks may reparent children. A child switched off by its own flag is
    // skipped with its subtree, since its state in the tree does not change.
    std::vector<Transform*> children = go->transform_->children();
    for (Transform* child : children)
        if (child->sceneObject()->activated_) PropagateActivation(child->sceneObject(), nowActive);
}

void World::Destroy(Object* obj) {
    if (!obj || obj->destroyRequested_) return;
    if (dynamic_cast<Transform*>(obj)) {
        Log::Error("Destroying a Transform is not allowed; destroy its SceneObject");
        return;
    }
    // Marks at once, so Find passes over the object and a second Destroy does nothing, while the
    // memory stays until ProcessDestroys.
    obj->destroyRequested_ = true;
    pendingDestroy_.push_back({obj->lifeToken(), obj});
}

void World::Destroy(Object* obj, float seconds) {
    if (!obj) return;
    if (seconds <= 0) return Destroy(obj);
    // Due in game time, so a time scale of 0 holds it back. Until then the object is not marked.
    delayed_.push_back({obj->lifeToken(), obj, Time::time + seconds});
}

void World::KeepAcrossScenes(SceneObject* obj) {
    if (!obj) return;
    if (obj->transform()->parent()) {
        Log::Warning(Str("KeepAcrossScenes only works for root objects: '", obj->name, "'"));
        return;
    }
    // DestroySceneNow collects roots by the active scene's id, which this value does not match.
    obj->sceneId_ = SceneManager::kPersistentScene;
}

int World::AddHook(Phase phase, std::string name, std::function<void()> fn, int order) {
    int id = nextHookId_++;
    Hook h{id, phase, order, std::move(name), std::move(fn)};
    // The list stays sorted by phase, then order. Equal orders keep the order of registration:
    // adding 0 to 0, 10 puts the new hook between them.
    auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    hooks_.insert(pos, std::move(h));
    return id;
}

void World::RemoveHook(int id) {
    hooks_.erase(
        std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
        hooks_.end());
}

void World::RunHooks(Phase phase) {
    // A hook may add or remove hooks: run over the ids present when the phase began.
    std::vector<int> ids;
    for (auto& h : hooks_)
        if (h.phase == phase) ids.push_back(h.id);
    for (int id : ids) {
        auto it =
            std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
        if (it == hooks_.end()) continue;
        auto fn = it->fn;  // the hook may remove itself while it runs
        fn();
    }
}

void World::Step(float realDt) {
    if (realDt < 0) realDt = 0;
    Time::realDelta = realDt;
    // A step of 0.02 at scale 0.5 gives 0.01; a negative scale counts as 0.
    Time::delta = realDt * std::max(0.0f, Time::timeScale);
    Time::time += Time::delta;
    Time::realTime += realDt;
    ++Time::frame;

    RunHooks(Phase::Input);
    RunHooks(Phase::Physics);
    UpdatePhase();
    routines_.RunPhase();
    RunHooks(Phase::Tweens);
    AfterUpdatePhase();
    RunHooks(Phase::Animation);
    RunHooks(Phase::IK);
    RunHooks(Phase::Render);
    // Comes after the Render hooks, so an object destroyed during this frame's updates still
    // exists while they run.
    ProcessDestroys();
    scenes_.Tick();
    RunHooks(Phase::FrameEnd);
}

void World::UpdatePhase() {
    // Components added during this phase start next frame: only those present now take part.
    const size_t n = behaviours_.size();
    // All starts run before the first update, so an Update can rely on what another component's
    // Start set up. A component that is enabled by a Start after this loop has passed it waits a
    // frame, as `started_` is tested below.
    for (size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->onEnabled_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->onEnabled_ && c->started_) c->Update();
    }
}

void World::AfterUpdatePhase() {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        // Components first enabled after the start loop have not started and are left out.
        Component* c = behaviours_[i];
        if (c && c->onEnabled_ && c->started_) c->AfterUpdate();
    }
}

void World::ProcessDestroys() {
    if (!delayed_.empty()) {
        // An entry counts as due 1e-6 seconds early, so rounding in the summed frame times does
        // not cost it a frame.
        std::vector<Delayed> due;
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if (it->life.expired()) {
                it = delayed_.erase(it);
            } else if (Time::time + 1e-6 >= it->due || tearingDown_) {
                due.push_back(*it);
                it = delayed_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& d : due)
            if (!d.life.expired()) Destroy(d.obj);
    }
    bool deletedAny = false;
    // OnDestroy may destroy more: keep going until nothing is pending.
    while (!pendingDestroy_.empty()) {
        std::vector<Pending> batch;
        batch.swap(pendingDestroy_);
        for (const Pending& p : batch) {
            // Gone already: with a parent deleted earlier, or queued by a teardown that deleted it.
            if (p.life.expired()) continue;
            if (auto* go = dynamic_cast<SceneObject*>(p.obj))
                DeleteTree(go);
            else if (auto* c = dynamic_cast<Component*>(p.obj))
                DeleteComponent(c);
            deletedAny = true;
        }
    }
    if (deletedAny) {
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [](const std::unique_ptr<SceneObject>& o) { return !o; }),
                       objects_.end());
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr),
                          behaviours_.end());
    }
}

void World::RetireTree(SceneObject* go) {
    go->destroyRequested_ = true;
    // The object's components are all flagged and disabled before the first OnDestroy, which
    // therefore no longer gets these siblings from GetComponent.
    for (auto& c : go->components_) {
        c->destroyRequested_ = true;
        if (c.get() == go->transform_) continue;
        DisableComponent(c.get());
    }
    // By index: an OnDestroy may add a component to the object it is leaving.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c == go->transform_ || !c->destroyRequested_) continue;
        routines_.StopAllOf(c);
        // A component that never woke gets no OnDestroy, keeping the two paired.
        if (c->awoken_) c->OnDestroy();
        routines_.StopAllOf(c);  // OnDestroy may not start routines that outlive it
    }
    std::vector<Transform*> children = go->transform_->children();
    for (Transform* child : children) RetireTree(child->sceneObject());
}

void World::DeleteTree(SceneObject* root) {
    ++membershipVersion_;
    // Runs while the tree is still linked, so the callbacks can reach parents and children.
    RetireTree(root);
    if (Transform* p = root->transform_->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root->transform_), sib.end());
        root->transform_->parent_ = nullptr;
    }
    // Collect the subtree, then delete children before parents.
    std::vector<SceneObject*> order{root};
    // Breadth first: A with children B and C, and D under B, gives A, B, C, D, and is freed as D,
    // C, B, A.
    for (size_t i = 0; i < order.size(); ++i)
        for (Transform* child : order[i]->transform_->children_)
            order.push_back(child->sceneObject());
    for (SceneObject* go : order)
        for (auto& c : go->components_) {
            // Nulled, not erased, so the index loops over `behaviours_` keep their positions.
            auto it = std::find(behaviours_.begin(), behaviours_.end(), c.get());
            if (it != behaviours_.end()) *it = nullptr;
        }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        for (auto& slot : objects_)
            if (slot.get() == *it) {
                slot.reset();
                break;
            }
    }
}

void World::DeleteComponent(Component* c) {
    ++membershipVersion_;
    SceneObject* go = c->sceneObject_;
    DisableComponent(c);
    routines_.StopAllOf(c);
    // The component is still in its object's list here, so its object and siblings stay usable;
    // the erase below frees it.
    if (c->awoken_) c->OnDestroy();
    routines_.StopAllOf(c);
    auto it = std::find(behaviours_.begin(), behaviours_.end(), c);
    if (it != behaviours_.end()) *it = nullptr;
    auto& list = go->components_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
               list.end());
}

void World::DestroySceneNow(int sceneId) {
    // RootObjects returns its own list. Taking the roots is enough, as children are deleted with
    // them whatever their scene id.
    for (SceneObject* go : RootObjects(sceneId)) Destroy(go);
    // Deletes now instead of at the end of a frame, so the old scene's objects are gone before the
    // next scene is built; other queued destructions go too.
    ProcessDestroys();
}

SceneObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o && o->name == name && o->activeInTree() && !o->destroyRequested()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && o->tag == tag && o->activeInTree() && !o->destroyRequested())
            out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::RootObjects(int sceneId) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform()->parent() && o->sceneId_ == sceneId) out.push_back(o.get());
    return out;
}

void World::BroadcastApplicationPause(bool paused) {
    // The size is read again each time, so an enabled component attached by a callback is told as
    // well.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (c && c->onEnabled_) c->OnAppPause(paused);
    }
}

}  // namespace rd
