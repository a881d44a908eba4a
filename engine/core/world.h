#pragma once
// The world: owns every game object, runs the frame in its fixed order and holds the systems
// that later modules plug in (physics, tweens, animation, rendering, ...).
//
// Frame order (Step):
//   1 Input hooks   2 Physics hooks   3 Start, then Update of every running component
//   4 routines      5 Tweens hooks    6 AfterUpdate   7 Animation hooks, then IK hooks
//   8 Render hooks  9 destruction of what was destroyed this frame (and due delayed destroys),
//   then FrameEnd hooks (scene loading, scripted runs, screenshots).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace rd {

enum class Phase { Input, Physics, Tweens, Animation, IK, Render, FrameEnd };

// A per-world service created on first use by World::System<T>(). T is constructed from World&.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game code talks to (the most recently created one still alive).
    static World& Current();
    // A module every world needs at work (input starting its frame, ...) adds itself once; each
    // world made afterwards runs every installer in its constructor, in the order they came.
    static void InstallInEveryWorld(std::function<void(World&)> installer);
    static World* CurrentOrNull();

    SceneObject* CreateObject(std::string name = "SceneObject", Transform* parent = nullptr);
    // Deleted at the end of this frame; a destroyed object's children go with it.
    void Destroy(Object* obj);
    // Deleted at the end of the first frame whose game clock has advanced by `seconds`.
    void Destroy(Object* obj, float seconds);
    void KeepAcrossScenes(SceneObject* obj);

    // Runs one whole frame of `realDeltaSeconds` (scaled by Time::timeScale for game time).
    void Step(float realDeltaSeconds);

    int AddHook(Phase phase, std::string name, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);

    // While a batch is open, new components are not woken; closing the last batch wakes them in
    // creation order (templates are built whole before any OnWake runs).
    void BeginBatch();
    void EndBatch();

    // Every live component of type T (or derived), in object creation order then component order.
    // The candidates per type are cached until a component or object is added or deleted, so a
    // per-frame query costs a walk over the matches, not a cast of every component.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        const std::vector<Component*>& candidates =
            CandidatesOf(std::type_index(typeid(T)),
                         [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
        std::vector<T*> out;
        out.reserve(candidates.size());
        for (Component* c : candidates) {
            if (c->destroyRequested()) continue;
            SceneObject* go = c->sceneObject();
            if (go->destroyRequested() || (!includeInactive && !go->activeInTree())) continue;
            out.push_back(dynamic_cast<T*>(c));
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // The first active object with this name.
    SceneObject* Find(std::string_view name) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    // Root objects of one scene (SceneManager::kPersistentScene for the survivors).
    std::vector<SceneObject*> RootObjects(int sceneId) const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }

    void BroadcastApplicationPause(bool paused);

    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }

    template <class T>
    T& System() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        systems_.emplace(std::type_index(typeid(T)), std::move(sys));
        systemOrder_.push_back(std::type_index(typeid(T)));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Deletes everything of a scene now (used by scene loads at the end of a frame).
    void DestroySceneNow(int sceneId);

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    void OnComponentAttached(Component* c);
    const std::vector<Component*>& CandidatesOf(std::type_index type,
                                                bool (*matches)(Component*)) const;
    void Wake(Component* c);
    void PropagateActivation(SceneObject* go, bool nowActive);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RunHooks(Phase phase);
    void UpdatePhase();
    void AfterUpdatePhase();
    void ProcessDestroys();
    void DeleteTree(SceneObject* root);
    void DeleteComponent(Component* c);
    void RetireTree(SceneObject* go);

    struct Hook {
        int id;
        Phase phase;
        int order;
        std::string name;
        std::function<void()> fn;
    };
    struct Delayed {
        std::weak_ptr<char> life;
        Object* obj;
        double due;
    };

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // FindObjectsOfType's candidates per queried type; valid while membershipVersion_ matches.
    struct TypeCache {
        unsigned long long version = 0;
        std::vector<Component*> components;
    };
    mutable std::map<std::type_index, TypeCache> typeCache_;
    unsigned long long membershipVersion_ = 1;
    std::vector<Component*> behaviours_;  // every non-Transform component, creation order
    // Destroyed objects waiting for the end of the frame, each with the token that says it still
    // lives: an OnDisabled/OnDestroy may queue an object its own batch deletes before it is
    // reached.
    struct Pending {
        std::weak_ptr<char> life;
        Object* obj;
    };
    std::vector<Pending> pendingDestroy_;
    std::vector<Delayed> delayed_;
    std::vector<Component*> pendingWake_;
    int batchDepth_ = 0;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    RoutineScheduler routines_;
    SceneManager scenes_{*this};
    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<std::type_index> systemOrder_;
    World* previous_ = nullptr;
    bool tearingDown_ = false;
};

// Shorthands for game code: they act on World::Current().
inline void Destroy(Object* obj) {
    World::Current().Destroy(obj);
}
inline void Destroy(Object* obj, float seconds) {
    World::Current().Destroy(obj, seconds);
}
inline void KeepAcrossScenes(SceneObject* obj) {
    World::Current().KeepAcrossScenes(obj);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace rd
