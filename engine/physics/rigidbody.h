#pragma once
// A rigid body: moves its object under gravity, forces and contacts with colliders and the
// ground. Its shape is every collider on its object and below it (down to another body).
// The centre of mass is the mean of those colliders' centres; inertia is that of a solid box
// (or sphere, for a lone sphere collider) of the body's mass.
//
// One body per object: AddComponent<Rigidbody>() on an object that already has one logs a
// warning and returns the existing body (GetOrAddRigidbody does the same without the warning).
#include <cstdint>

#include "engine/core/scene_object.h"
#include "engine/math/quat.h"

namespace rd {

class Physics;

enum class ForceMode {
    Force,           // newtons, spread over the next sub-step (mass matters)
    Acceleration,    // m/s², spread over the next sub-step (mass ignored)
    Impulse,         // N·s, applied at once (mass matters)
    VelocityChange,  // m/s, applied at once (mass ignored)
};

class Rigidbody final : public Component {
public:
    float mass = 1.0f;          // kilograms (> 0)
    float drag = 0.0f;          // linear damping per second: v *= 1 / (1 + drag * dt)
    float angularDrag = 0.05f;  // angular damping per second, same form
    bool useGravity = true;
    // A kinematic body is moved by its transform only, like a static collider that may move.
    bool isKinematic = false;

    template <class V>
    void fields(V& v) {
        v("mass", mass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
    }

    Vec3 velocity() const { return velocity_; }                // m/s, world
    Vec3 angularVelocity() const { return angularVelocity_; }  // radians/s, world
    void SetVelocity(Vec3 v);
    void SetAngularVelocity(Vec3 w);
    // World centre of mass as of the last physics step (before its first step: the object's
    // origin, as the colliders have not been measured yet).
    Vec3 worldCenterOfMass() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The push of an explosion at `explosionPosition` (world) reaching `explosionRadius` metres.
    //   d = distance from explosionPosition to this body's centre of mass
    //   nothing happens when explosionRadius > 0 and d > explosionRadius
    //   magnitude = explosionForce * (1 - d / explosionRadius)   (explosionRadius <= 0: no
    //   fall-off) direction = normalised(centre of mass - (explosionPosition - up *
    //   upwardsModifier)),
    //               straight up when the body sits exactly at that lowered centre
    // so a positive upwardsModifier lifts everything it throws. The result goes through AddForce
    // with `mode`.
    void AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const { return asleep_; }
    void Sleep();
    void WakeUp();

    void OnWake() override;
    void OnDestroy() override;
    ~Rigidbody() override;

private:
    friend class Physics;
    // Dynamic: moved by the physics step (enabled, not kinematic, taking part).
    bool simulated() const;

    Physics* physics_ = nullptr;
    Vec3 velocity_, angularVelocity_;
    Vec3 force_, torque_;  // accumulated for the next sub-step (Force, Acceleration × mass)
    bool asleep_ = false;
    float restTime_ = 0;  // seconds of game time spent below the sleep speeds
    // Filled by the physics step.
    Vec3 comLocal_;    // centre of mass relative to the object's origin, object axes
    Vec3 invInertia_;  // inverse principal inertia in object axes, 1/(kg·m²)
    Vec3 origin_;      // world position of the object's origin
    Quat rotation_;
    unsigned long long writtenVersion_ = ~0ull;  // transform version after our last write
    int slot_ = -1;                              // index among this step's bodies
    // The step the body joined the simulation in (made, or active again after a pause) while it
    // still overlaps a body that joined in the same step (a burst spawned at one point), else 0;
    // it ends by burstEnds_ (simulated seconds) at the latest, so balls placed touching at a
    // level's start come to rest as contacts.
    unsigned long long burst_ = 0;
    double burstEnds_ = 0;
    unsigned long long lastStep_ = ~0ull;  // the last step that simulated it
};

// The object's body, added with default settings when it has none.
Rigidbody* GetOrAddRigidbody(SceneObject* go);

template <>
Rigidbody* SceneObject::AddComponent<Rigidbody>();

}  // namespace rd
