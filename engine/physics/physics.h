#pragma once
// The physics of one world: colliders, triggers, rigid bodies, the ground and ray casts.
//
// The step runs in the world's physics phase (World::System<Physics>() creates it; colliders and
// bodies create it when they wake):
//   1. every collider taking part takes its shape from its transform; bodies moved by game code
//      since the last step start from their new place;
//   2. bodies advance in fixed sub-steps of `subStep` seconds of game time (the frame's game
//      time is accumulated, so the same frame times give the same motion on every run);
//   3. bodies write their transforms;
//   4. trigger contacts that began are collected, then delivered one after another.
//
// Trigger contacts: a pair of colliders overlaps when their shapes touch. A pair counts when at
// least one of the two is a trigger, both take part, they are on different objects and do not
// belong to the same body, and the layer matrix lets their layers collide. A pair that begins to
// overlap gets one OnTriggerBegin on each side; it has to stop overlapping (or stop counting)
// before it can enter again. Order: the pairs that began in one step go in order of (lower collider
// id, higher collider id), collider ids being the order in which colliders joined. For each pair
// the lower id's object is told first, then the other's; on each side every enabled component of
// the collider's object, in component order, gets OnTriggerBegin(the other collider). Just before
// each call the pair is checked again (both still take part, layers still collide, one is still a
// trigger) and the receiving component must still be enabled and active, so what one handler
// changes is seen by the next.
//
// Ray casts see colliders as their transforms stand at the moment of the call.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/debug_lines.h"
#include "engine/physics/shapes.h"

namespace rd {

class Collider;
class Rigidbody;
struct PhysicsMotion;

enum class QueryTriggers { UseGlobal, Ignore, Collide };

// Every layer but "Ignore Raycast" (2).
constexpr unsigned kDefaultRaycastLayers = ~LayerMask::Bit(2);

class Physics final : public WorldSystem {
public:
    explicit Physics(World& world);
    ~Physics() override;

    // Settings of this world's physics.
    Vec3 gravity{0, -9.81f, 0};  // m/s²
    float subStep = 1.0f / 120;  // seconds of game time per sub-step
    int maxSubSteps = 8;         // per frame; time beyond that is dropped
    int solverIterations = 6;
    bool groundEnabled = true;  // an endless floor at y = groundHeight for bodies of every
                                // layer (no collider: ray casts and triggers do not see it)
    float groundHeight = 0.0f;  // metres
    float groundFriction = 0.6f;
    float groundBounciness = 0.0f;
    float bounceThreshold = 1.0f;  // m/s: slower approaches do not bounce
    // Rolling resistance: a touching body's turning is braked by a torque of this share of the
    // contact force times the lever from its centre of mass (a ball slows by about 0.7 * this * g).
    float rollingFriction = 0.05f;
    float sleepLinearSpeed = 0.05f;          // m/s
    float sleepAngularSpeed = 0.1f;          // radians/s
    float sleepDelay = 0.5f;                 // seconds below both speeds before a body sleeps
    float maxDepenetrationVelocity = 10.0f;  // m/s
    // Whether ray casts hit triggers when a call says QueryTriggers::UseGlobal.
    bool queriesHitTriggers = true;
    // Records every ray cast (and what it hit) for DebugShapes until the next physics step.
    bool debugRecordRays = false;

    // The current world's physics.
    static Physics& Current();

    // Nearest hit within maxDistance metres among the colliders taking part whose layer is in
    // layerMask. Triggers are hit by default (queriesHitTriggers). A ray that starts inside a
    // collider does not hit that collider.
    static bool Raycast(const Ray& ray, float maxDistance, unsigned layerMask, RaycastHit& hit,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        unsigned layerMask = kDefaultRaycastLayers) {
        return Raycast(ray, maxDistance, layerMask, hit);
    }
    // Whether colliders on layers a and b report contacts and push each other (all do at first).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // One physics phase over `gameDeltaSeconds` of game time (the world's hook passes
    // Time::delta; tests and benchmarks may call it directly).
    void Step(float gameDeltaSeconds);
    // Every collider (static green, trigger yellow, moving body blue, sleeping grey) and the rays
    // recorded since the last step (red, the hit normal in white), as line segments.
    std::vector<DebugLine> DebugShapes() const;
    // A hash of every body's position, rotation and velocities, to compare replays.
    uint64_t StateHash() const;
    // Game seconds not yet simulated (less than one sub-step): a replay restores it so that its
    // sub-steps fall where the recorded run's did.
    double stepRemainder() const { return accumulator_; }
    void SetStepRemainder(double seconds) { accumulator_ = seconds; }
    size_t colliderCount() const;
    size_t bodyCount() const;

    // Membership, kept by the components themselves.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);

private:
    struct Proxy;
    struct Contact;
    struct BodyInfo;
    struct TriggerPair {
        uint64_t low, high;
        bool operator==(const TriggerPair& o) const { return low == o.low && high == o.high; }
        bool operator<(const TriggerPair& o) const {
            return low != o.low ? low < o.low : high < o.high;
        }
    };

    bool LayersCollide(int a, int b) const { return (collides_[a & 31] >> (b & 31)) & 1u; }
    bool CastRay(const Ray& ray, float maxDistance, unsigned layerMask, RaycastHit& hit,
                 bool hitTriggers);
    void Compact();
    void ResolveBodies();
    void BuildProxies(float gameDeltaSeconds);
    void PrepareBody(Rigidbody& b);
    void UpdateMovingShapes();
    void Integrate(float h);
    void SubStep(float h);
    void CollectContacts();
    void AddContacts(int pa, int pb, const ContactPoint* points, int n);
    void SolveContacts(float h);
    void Separate(float h);
    void SortOrder();
    void BrakeRolling();
    void SolveLone(Contact& c, PhysicsMotion& a, float h) const;
    void WriteBack();
    void FindTriggerPairs(std::vector<TriggerPair>& out);
    void SweepTriggerPairs(std::vector<TriggerPair>& out) const;
    void DeliverTriggers(const std::vector<TriggerPair>& began);
    bool PairCounts(const Collider& a, const Collider& b) const;
    Collider* FindCollider(uint64_t id) const;

    World& world_;
    int hook_ = 0;
    std::vector<Collider*> colliders_;  // id order; nullptr where one left (compacted per step)
    std::vector<Rigidbody*> bodies_;    // registration order, same compaction
    uint64_t nextColliderId_ = 1;
    bool membershipChanged_ = true;
    unsigned collides_[LayerMask::kLayerCount];
    double accumulator_ = 0;
    unsigned long long steps_ = 0;  // Step calls so far: a burst is the bodies first seen in one
    double simulatedSeconds_ = 0;   // sub-step time so far

    std::vector<Rigidbody*> simulated_;  // this step's moving bodies; Rigidbody::slot_ indexes it
    std::vector<BodyInfo> info_;         // per simulated body
    std::vector<Proxy> proxies_;
    std::vector<int> order_;  // proxy indices sorted by bounds.min.x (then index)
    // The colliders behind proxies_ as of the last sort: while they stay the same the order of
    // the previous sort is the starting point of the next (shapes move little between steps).
    std::vector<const Collider*> orderFor_;
    std::vector<Contact> contacts_;  // the first contactCount_ are this sub-step's
    size_t contactCount_ = 0;
    std::vector<PhysicsMotion> motion_;  // per simulated body, during SolveContacts
    std::vector<int> lastChange_;        // per simulated body, during SolveContacts
    std::vector<int> lastChanger_;       // per simulated body: the contact that changed it last
    std::vector<int> touches_;           // per simulated body: its contacts this sub-step
    std::vector<uint32_t> pending_;      // contacts the solver's iterations walk
    // Lone spheres found deep inside one another (spawned so): pushed apart in one pass.
    struct Separation {
        int a, b;     // slots; the normal points from b towards a
        Vec3 normal;  // unit
        float depth;  // metres
    };
    std::vector<Separation> separations_;
    std::vector<uint32_t> open_;  // sweep positions: itself while open, else a later one
    struct SweepBox {
        enum Kind : uint8_t { kStatic, kBody };
        float minX;  // of the proxy's box: the sweep's order and its stop
        Aabb wide;   // the box widened by the support margin, for the pair test
        int layer;
        Kind kind;
    };
    std::vector<SweepBox> sweep_;  // solid proxies in sweep order, during CollectContacts
    std::vector<int> sweepProxy_;  // the proxy behind each entry of sweep_
    std::vector<int> layerProxies_[LayerMask::kLayerCount];  // proxy indices by layer
    std::vector<int> triggerProxies_;
    std::vector<TriggerPair> touching_;  // pairs overlapping after the last step, sorted

    struct RecordedRay {
        Ray ray;
        float length;
        bool hit;
        Vec3 point, normal;
    };
    std::vector<RecordedRay> rays_;
};

}  // namespace rd
