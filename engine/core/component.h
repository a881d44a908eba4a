#pragma once
// Behaviour attached to a game object. The world calls the lifecycle callbacks:
//   Awake      once, when the component is created on an active object or its object first
//              becomes active in the hierarchy;
//   OnEnable   each time it becomes enabled and active in the hierarchy;
//   Start      once, before its first Update (the frame after creation for objects made in Update);
//   Update, LateUpdate every frame while enabled and active;
//   OnTriggerEnter when a trigger contact begins (physics phase);
//   OnDisable  when it stops being enabled and active (also before OnDestroy);
//   OnDestroy  when it is deleted at the end of the frame, if it was ever awoken;
//   OnApplicationPause(true/false) when the platform loses or regains focus.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace rd {

class GameObject;
class Transform;
class Collider;
class World;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    World& world() const;

    // Own enabled flag (a disabled component gets no Update, LateUpdate or contacts).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}

    // Runs `routine` at once up to its first wait; it then belongs to this component.
    // Refused with a warning when the object is inactive.
    RoutineHandle StartRoutine(Routine routine, std::string name = "routine");
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    bool CompareTag(const std::string& tag) const;

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabled_ = false;  // OnEnable was called and OnDisable not since
};

}  // namespace rd
