#pragma once
// Scenes: named builders (code now, documents later). A load completes on a later frame, reports
// progress 0..1 and keeps the objects marked KeepAcrossScenes running.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace rd {

class World;

struct AsyncOperation {
    float progress = 0;  // 0..1
    bool isDone = false;
    std::string error;  // set when the load could not happen (isDone is true then too)
    std::function<void()> completed;
};

// What a scene is made of. `prepare` (optional) is polled once per frame of an asynchronous load
// until it reports 1 (for reading documents in the background); `build` then creates the scene's
// objects, reading synchronously whatever `prepare` did not.
struct SceneSource {
    std::function<float()> prepare;
    std::function<bool(World&)> build;
};

struct Scene {
    int id = 0;
    std::string name;
};

class SceneManager {
public:
    static constexpr int kPersistentScene = -1;

    explicit SceneManager(World& world) : world_(world) {}

    void Register(const std::string& name, SceneSource source);
    void Register(const std::string& name, std::function<void(World&)> build);
    bool Has(const std::string& name) const { return sources_.count(name) != 0; }

    // Replaces the active scene at the end of this frame.
    std::shared_ptr<AsyncOperation> LoadScene(const std::string& name);
    // Replaces the active scene on a later frame, after its source is prepared.
    std::shared_ptr<AsyncOperation> LoadSceneInBackground(const std::string& name);
    const Scene& activeScene() const { return active_; }
    bool loading() const { return pending_ != nullptr; }

    // Called by the world at the end of every frame.
    void Tick();

private:
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        bool async;
        long long requestFrame;
        bool prepared = false;
    };
    std::shared_ptr<AsyncOperation> Request(const std::string& name, bool async);
    void Complete(Pending& p);

    World& world_;
    std::map<std::string, SceneSource> sources_;
    Scene active_{0, "Untitled"};
    int nextId_ = 1;
    std::unique_ptr<Pending> pending_;
};

}  // namespace rd
