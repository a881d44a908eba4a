#pragma once
// The step's working records, shared by physics.cpp and physics_step.cpp only.
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace rd {

struct Physics::Proxy {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;  // the simulated body moving this shape, or null
    Shape local;                // body space (relative to the body's origin) when body is set
    Aabb localBox;              // Bounds(local)
    Shape world;
    Aabb box;
    // The body placement `world` was built from: while the body stays there and the collider on
    // it, the next step keeps the shape instead of building it again.
    Vec3 placedAt;
    Quat placedRotation;
    int layer = 0;
    bool trigger = false;
    bool moved = false;  // its transform changed since the last step (wakes sleepers)
    Vec3 velocity;       // static shapes: how fast game code moved it over the frame, m/s
};

struct Physics::Contact {
    int a = -1;  // slot of the simulated body on side a (always set)
    int b = -1;  // slot of the simulated body on side b, or -1 for a static collider or the ground
    float invMassA = 0, invMassB = 0;  // 1/kg (0 for the static side)
    Vec3 point, normal;                // normal from b towards a
    float depth = 0;
    Vec3 surfaceVelocity;  // of the static side, m/s (a collider moved by game code)
    float friction = 0, bounce = 0;
    float target = 0;  // wanted separating speed (bounce or depenetration), m/s
    // A lone sphere on a static surface: its three rows do not disturb one another (the lever
    // runs along the normal), so one turn leaves nothing for a second turn to do.
    bool solvedAlone = false;
    // Rows 0 (normal), 1 and 2 (friction directions), each with its precomputed response.
    struct Row {
        Vec3 dir;
        Vec3 crossA, crossB;  // r × dir for each side
        Vec3 spinA, spinB;    // inverse inertia × (r × dir): turn per unit impulse
        float mass = 0;       // effective mass along dir, kg
        float acc = 0;        // impulse so far this sub-step, N·s
    } rows[3];
};

// The solver's working copy of one simulated body, kept side by side for locality.
struct PhysicsMotion {
    Vec3 velocity, angularVelocity;  // m/s, radians/s
    Vec3 invInertia;                 // object axes, 1/(kg·m²)
    Quat rotation;
    Vec3 com;                // world centre of mass, metres
    bool isotropic = false;  // the same inertia about every axis (a ball)
};

struct Physics::BodyInfo {
    Vec3 comSum;  // sum of the solid colliders' centres, body space
    int shapes = 0;
    Aabb box;                // union of the solid colliders' bounds, body space
    float sphereRadius = 0;  // when the only solid collider is a sphere
    bool moved = false;      // integrated this frame: its transform needs writing
    bool touched = false;    // in contact with anything this sub-step (a sleeper without it falls)
    int sphereNeighbours = 0;  // touching spheres at least its size this sub-step (lone spheres)
    bool inBurst = false;      // overlapped a body of its own burst this sub-step
};

}  // namespace rd
