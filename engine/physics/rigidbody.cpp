/*
 * Holds a body's state between physics steps and turns calls from game code into changes of it.
 * OnWake registers the first body on an object with Physics, which as a friend reads and writes
 * the private fields. Velocity changes act at once, while forces gather in force_ for the next
 * sub-step; both wake the body.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace rd {

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(this);
}

void Rigidbody::OnWake() {
    // A second body added through a template slips past AddComponent: it never takes part.
    for (Rigidbody* other : sceneObject()->GetComponents<Rigidbody>()) {
        // Reaching itself first means no earlier body exists; without this break the first body
        // would destroy itself over a later one.
        if (other == this) break;
        Log::Warning(
            Str("'", sceneObject()->name, "' already has a Rigidbody; the extra one is removed"));
        world().Destroy(this);
        return;
    }
    world().System<Physics>().Register(this);
}

void Rigidbody::OnDestroy() {
    if (physics_) physics_->Unregister(this);
}

bool Rigidbody::simulated() const {
    if (isKinematic || !isActiveAndEnabled() || destroyRequested()) return false;
    // A destroy request on any ancestor also stops the body.
    for (const Transform* t = transform(); t; t = t->parent())
        if (t->sceneObject()->destroyRequested()) return false;
    return true;
}

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    WakeUp();
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    WakeUp();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // A version mismatch means origin_ and rotation_ are stale, so the live transform is used.
    if (writtenVersion_ != transform()->version())
        return transform()->TransformPoint(comLocal_);  // moved since the last step
    return origin_ + rotation_ * comLocal_;
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    // The floor keeps the impulse division finite when mass is zero or negative.
    float m = mass > 1e-6f ? mass : 1e-6f;
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            force_ += f * m;
            break;
        case ForceMode::Impulse:
            velocity_ += f / m;
            break;
        case ForceMode::VelocityChange:
            velocity_ += f;
            break;
    }
    WakeUp();
}

void Rigidbody::AddExplosionForce(float explosionForce, Vec3 explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    Vec3 com = worldCenterOfMass();
    float d = Vec3::Distance(com, explosionPosition);
    if (explosionRadius > 0 && d > explosionRadius) return;
    // With force 100, radius 8 and d 2 the falloff is 0.75, giving 75. At d equal to the radius it
    // is 0, yet AddForce still wakes the body.
    float falloff = explosionRadius > 0 ? 1.0f - d / explosionRadius : 1.0f;
    Vec3 lowered = explosionPosition - Vec3::up() * upwardsModifier;
    Vec3 dir = (com - lowered).normalized();
    if (dir.sqrMagnitude() == 0) dir = Vec3::up();
    AddForce(dir * (explosionForce * falloff), mode);
}

void Rigidbody::Sleep() {
    asleep_ = true;
    // Forces queued for the next sub-step are dropped too.
    velocity_ = angularVelocity_ = force_ = torque_ = Vec3{};
}

void Rigidbody::WakeUp() {
    asleep_ = false;
    restTime_ = 0;
}

Rigidbody* GetOrAddRigidbody(SceneObject* go) {
    if (!go) return nullptr;
    if (Rigidbody* existing = go->GetComponent<Rigidbody>()) return existing;
    return static_cast<Rigidbody*>(go->AddComponent(std::make_unique<Rigidbody>()));
}

template <>
Rigidbody* SceneObject::AddComponent<Rigidbody>() {
    // Checking first spares the caller a pointer to a body that OnWake would destroy.
    if (Rigidbody* existing = GetComponent<Rigidbody>()) {
        Log::Warning(Str("'", name, "' already has a Rigidbody; AddComponent returns it"));
        return existing;
    }
    return static_cast<Rigidbody*>(AddComponent(std::make_unique<Rigidbody>()));
}

}  // namespace rd
