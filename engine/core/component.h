#pragma once
// Behaviour attached to a game object. The world calls the lifecycle callbacks:
//   OnWake      once, when the component is created on an active object or its object first
//              becomes active in the hierarchy;
//   OnEnabled   each time it becomes enabled and active in the hierarchy;
//   Start      once, before its first Update (the frame after creation for objects made in Update);
//   Update, AfterUpdate every frame while enabled and active;
//   OnTriggerBegin when a trigger contact begins (physics phase);
//   OnDisabled  when it stops being enabled and active (also before OnDestroy);
//   OnDestroy  when it is deleted at the end of the frame, if it was ever awoken;
//   OnAppPause(true/false) when the platform loses or regains focus.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace rd {

class SceneObject;
class Transform;
class Collider;
class World;

class Component : public Object {
public:
    ~Component() override;

    SceneObject* sceneObject() const { return sceneObject_; }
    Transform* transform() const;
    World& world() const;

    // Own enabled flag (a disabled component gets no Update, AfterUpdate or contacts).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void OnWake() {}
    virtual void OnEnabled() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void AfterUpdate() {}
    virtual void OnTriggerBegin(Collider&) {}
    virtual void OnDisabled() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool) {}

    // Runs `routine` at once up to its first wait; it then belongs to this component.
    // Refused with a warning when the object is inactive.
    RoutineHandle StartRoutine(Routine routine, std::string name = "routine");
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* FindInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindAllInChildren(bool includeInactive = false) const;
    template <class T>
    T* FindInParents() const;
    bool HasTag(const std::string& tag) const;

private:
    friend class World;
    friend class SceneObject;
    SceneObject* sceneObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabled_ = false;  // OnEnabled was called and OnDisabled not since
};

}  // namespace rd
