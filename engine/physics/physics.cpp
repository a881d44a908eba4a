/*
 * Runs one world's physics from a per-frame hook and answers ray queries against its colliders.
 * Step() resolves bodies when membership has changed, builds proxies, runs fixed-length sub-steps,
 * writes back, and last finds and delivers new trigger overlaps. Leaving only blanks a slot in the
 * collider or body list, so other entries keep their places until the next Step() compacts them.
 * Trigger pairs are kept as collider ids, not pointers, and looked up again at delivery because
 * handlers can remove colliders.
 */
#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_internal.h"

namespace rd {
namespace {

bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < LayerMask::kLayerCount) return true;
    Log::Error(Str("Physics::", what, ": layer ", layer, " is outside 0..31"));
    return false;
}

// Takes the running hash and returns the new one, so calls can be chained. The multiplication
// after each byte makes the result depend on byte order, and unsigned overflow simply wraps.
uint64_t HashBytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

Physics::Physics(World& world) : world_(world) {
    // Every layer collides with every other until IgnoreLayerCollision() clears bits.
    std::fill(std::begin(collides_), std::end(collides_), LayerMask::kEverything);
    hook_ = world_.AddHook(Phase::Physics, "physics", [this] { Step(Time::delta); });
}

Physics::~Physics() {
    // The hook's lambda captures this, so it has to go before the object does. The back pointers
    // are cleared next, so that colliders and bodies that outlive this object do not call
    // Unregister() on it.
    world_.RemoveHook(hook_);
    for (Collider* c : colliders_)
        if (c) c->physics_ = nullptr;
    for (Rigidbody* b : bodies_)
        if (b) b->physics_ = nullptr;
}

Physics& Physics::Current() {
    return World::Current().System<Physics>();
}

void Physics::Register(Collider* c) {
    // A second call changes nothing, so a collider is listed once and keeps its id. One that
    // leaves and joins again gets a new, higher id.
    if (c->physics_) return;
    c->physics_ = this;
    c->id_ = nextColliderId_++;
    colliders_.push_back(c);
    membershipChanged_ = true;
}

void Physics::Unregister(Collider* c) {
    if (c->physics_ != this) return;
    c->physics_ = nullptr;
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    // Blanking instead of erasing keeps the other positions unchanged, which is why loops over
    // this list test for null.
    if (it != colliders_.end()) *it = nullptr;
    membershipChanged_ = true;
}

void Physics::Register(Rigidbody* b) {
    if (b->physics_) return;
    b->physics_ = this;
    bodies_.push_back(b);
    membershipChanged_ = true;
}

void Physics::Unregister(Rigidbody* b) {
    if (b->physics_ != this) return;
    b->physics_ = nullptr;
    std::replace(bodies_.begin(), bodies_.end(), b, static_cast<Rigidbody*>(nullptr));
    membershipChanged_ = true;
}

// Counts the live entries, since the list may hold blanks between steps.
size_t Physics::colliderCount() const {
    return static_cast<size_t>(std::count_if(colliders_.begin(), colliders_.end(),
                                             [](const Collider* c) { return c != nullptr; }));
}

size_t Physics::bodyCount() const {
    return static_cast<size_t>(std::count_if(bodies_.begin(), bodies_.end(),
                                             [](const Rigidbody* b) { return b != nullptr; }));
}

void Physics::Compact() {
    // std::remove keeps the relative order of what is left. Ray ties and StateHash() both depend
    // on that joining order.
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
}

// Null means that the collider has left. Ids come from a counter that only rises, so an old id
// does not find a newer collider.
Collider* Physics::FindCollider(uint64_t id) const {
    for (Collider* c : colliders_)
        if (c && c->id_ == id) return c;
    return nullptr;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
    Physics& p = Current();
    if (ignore) {
        // Both directions are written so that the table stays symmetric and a pair gives the same
        // answer whichever layer is named first.
        p.collides_[a] &= ~LayerMask::Bit(b);
        p.collides_[b] &= ~LayerMask::Bit(a);
    } else {
        p.collides_[a] |= LayerMask::Bit(b);
        p.collides_[b] |= LayerMask::Bit(a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // An invalid layer is logged and reported as not ignored.
    if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision"))
        return false;
    return !Current().LayersCollide(a, b);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, unsigned layerMask, RaycastHit& hit,
                      QueryTriggers triggers) {
    Physics& p = Current();
    // UseGlobal defers to the current world's setting; of the explicit choices, only Collide
    // includes triggers.
    bool hitTriggers = triggers == QueryTriggers::UseGlobal ? p.queriesHitTriggers
                                                            : triggers == QueryTriggers::Collide;
    return p.CastRay(ray, maxDistance, layerMask, hit, hitTriggers);
}

bool Physics::CastRay(const Ray& ray, float maxDistance, unsigned layerMask, RaycastHit& hit,
                      bool hitTriggers) {
    // Shrinks with each accepted hit and bounds both the box test and the shape test, so later
    // colliders that lie farther away are rejected early.
    float best = maxDistance;
    Collider* found = nullptr;
    Vec3 normal;
    const Vec3 dir = ray.direction;
    const Vec3 inv{1.0f / dir.x, 1.0f / dir.y,
                   1.0f / dir.z};  // ±inf on an axis the ray runs across
    // Whether the ray meets a box within the best distance so far (the slab test).
    auto meets = [&](const Aabb& box) {
        // Starting at 0 rejects boxes behind the origin, and starting at best rejects those too
        // far away. With the ray along +x from 0 and a box spanning 2 to 4, enter becomes 2; if
        // best is 1.5, leave is 1.5 and the box is skipped.
        float enter = 0, leave = best;
        for (int i = 0; i < 3; ++i) {
            // On an axis the ray does not move along, an origin exactly on a face would multiply
            // zero by infinity and give NaN, so the origin is compared with the slab directly.
            if (dir[i] == 0) {
                if (ray.origin[i] < box.min[i] || ray.origin[i] > box.max[i]) return false;
                continue;
            }
            float t1 = (box.min[i] - ray.origin[i]) * inv[i],
                  t2 = (box.max[i] - ray.origin[i]) * inv[i];
            // A negative direction meets the max face first: from 5 along -1, a slab from 2 to 4
            // gives 3 and 1, swapped to enter at 1 and leave at 3.
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
            if (enter > leave) return false;
        }
        return true;
    };
    for (Collider* c : colliders_) {
        if (!c || (c->isTrigger && !hitTriggers)) continue;
        if (!(layerMask & LayerMask::Bit(c->sceneObject()->layer)) || !c->TakesPart()) continue;
        // The cheap box test spares most exact shape tests for colliders away from the ray.
        if (!meets(c->bounds())) continue;
        float d;
        Vec3 n;
        // Strictly nearer only: on a tie the collider that joined first wins.
        if (RaycastShape(c->worldShape(), ray, best, d, n) && (d < best || !found)) {
            best = d;
            normal = n;
            found = c;
        }
    }
    // Misses are recorded as well, with the full maxDistance as their length. Step() clears the
    // list, so it holds the rays cast since the last step began.
    if (debugRecordRays)
        rays_.push_back(
            {ray, found ? best : maxDistance, found != nullptr, ray.GetPoint(best), normal});
    if (!found) return false;
    hit.collider = found;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    hit.normal = normal;
    return true;
}

// At least one side must be a trigger. Delivery asks this again before each handler call, as an
// earlier handler may have disabled a collider or changed its layer.
bool Physics::PairCounts(const Collider& a, const Collider& b) const {
    if (!a.isTrigger && !b.isTrigger) return false;
    if (!a.TakesPart() || !b.TakesPart()) return false;
    return LayersCollide(a.sceneObject()->layer, b.sceneObject()->layer);
}

void Physics::FindTriggerPairs(std::vector<TriggerPair>& out) {
    out.clear();
    // Triggers are few and usually report a few layers: each is tested against the shapes of
    // the layers it reports. When that would be more work than one sweep over every shape (many
    // triggers, or triggers that see everything) the sweep runs instead; both find the same set.
    triggerProxies_.clear();
    for (auto& bucket : layerProxies_) bucket.clear();
    // Sorts proxy indexes into one bucket per layer, so that a trigger can skip the layers it does
    // not report.
    for (size_t i = 0; i < proxies_.size(); ++i) {
        layerProxies_[proxies_[i].layer].push_back(static_cast<int>(i));
        if (proxies_[i].trigger) triggerProxies_.push_back(static_cast<int>(i));
    }
    size_t work = 0;
    for (int t : triggerProxies_)
        for (int layer = 0; layer < LayerMask::kLayerCount; ++layer)
            if (LayersCollide(proxies_[t].layer, layer)) work += layerProxies_[layer].size();
    // With 200 proxies the limit is 864: three triggers that see everything cost 600 tests and
    // stay here, while five cost 1000 and use the sweep.
    if (work > 4 * proxies_.size() + 64) return SweepTriggerPairs(out);
    for (int t : triggerProxies_) {
        const Proxy& p = proxies_[t];
        for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
            if (!LayersCollide(p.layer, layer)) continue;
            for (int qi : layerProxies_[layer]) {
                const Proxy& q = proxies_[qi];
                // A pair of triggers is found from its lower index only.
                if (qi == t || (q.trigger && qi < t)) continue;
                if (p.collider->sceneObject() == q.collider->sceneObject()) continue;
                // The null check matters: two colliders without a body both hold null and must not
                // count as parts of the same one.
                if (p.collider->body_ && p.collider->body_ == q.collider->body_) continue;
                if (!p.box.Overlaps(q.box) || !Overlap(p.world, q.world)) continue;
                uint64_t a = p.collider->id_, b = q.collider->id_;
                // Putting the lower id first gives a pair the same form however it was found, so
                // it can be matched against the previous step's list.
                out.push_back({std::min(a, b), std::max(a, b)});
            }
        }
    }
    std::sort(out.begin(), out.end());
}

// Needs order_ sorted by each box's min x. With p spanning 0 to 2, a q that starts at 3 ends the
// inner loop, because every later box starts at 3 or beyond; unsorted input would lose pairs.
void Physics::SweepTriggerPairs(std::vector<TriggerPair>& out) const {
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[order_[i]];
        for (size_t j = i + 1; j < n; ++j) {
            const Proxy& q = proxies_[order_[j]];
            if (q.box.min.x > p.box.max.x) break;
            if (!p.trigger && !q.trigger) continue;
            // An object does not touch itself, nor a body its own parts.
            if (p.collider->sceneObject() == q.collider->sceneObject()) continue;
            if (p.collider->body_ && p.collider->body_ == q.collider->body_) continue;
            if (!LayersCollide(p.layer, q.layer) || !p.box.Overlaps(q.box)) continue;
            if (!Overlap(p.world, q.world)) continue;
            uint64_t a = p.collider->id_, b = q.collider->id_;
            out.push_back({std::min(a, b), std::max(a, b)});
        }
    }
    std::sort(out.begin(), out.end());
}

void Physics::DeliverTriggers(const std::vector<TriggerPair>& began) {
    for (const TriggerPair& pair : began) {
        // Looked up only when the pair's turn comes, since handlers of an earlier pair may have
        // removed either collider.
        Ref<Collider> low = FindCollider(pair.low), high = FindCollider(pair.high);
        auto tell = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
            SceneObject* go = self->sceneObject();
            // Handlers may add components: re-read the count on every turn.
            for (size_t i = 0; i < go->components().size(); ++i) {
                // The previous handler may have destroyed, disabled or moved either side to
                // another layer; the remaining components are then not told.
                if (!low || !high || !PairCounts(*low, *high)) return;
                Component* c = go->components()[i].get();
                if (c == go->transform() || !c->isActiveAndEnabled() || c->destroyRequested())
                    continue;
                c->OnTriggerBegin(*other);
            }
        };
        if (!low || !high) continue;
        tell(low, high);
        // Handlers on the first side can remove a collider, in which case the second side hears
        // nothing.
        if (!low || !high) continue;
        tell(high, low);
    }
}

std::vector<DebugLine> Physics::DebugShapes() const {
    std::vector<DebugLine> out;
    const Color staticColor{0.2f, 0.9f, 0.3f}, triggerColor{1.0f, 0.85f, 0.1f};
    const Color bodyColor{0.3f, 0.5f, 1.0f}, sleepColor{0.55f, 0.55f, 0.55f};
    for (Collider* c : colliders_) {
        if (!c || !c->TakesPart()) continue;
        Rigidbody* b = c->body_;
        // The first match decides: a trigger on a sleeping body still gets the trigger colour, and
        // a body that is not simulated is drawn as static.
        Color color = c->isTrigger            ? triggerColor
                      : !b || !b->simulated() ? staticColor
                      : b->IsSleeping()       ? sleepColor
                                              : bodyColor;
        AppendShapeLines(c->worldShape(), color, out);
    }
    const Color rayColor{1.0f, 0.2f, 0.2f}, normalColor{1, 1, 1};
    for (const RecordedRay& r : rays_) {
        // Rays may be cast with infinite length, which would give an end point that cannot be
        // drawn.
        float len = std::min(r.length, 1000.0f);
        out.push_back({r.ray.origin, r.ray.GetPoint(len), rayColor});
        if (r.hit) out.push_back({r.point, r.point + r.normal * 0.25f, normalColor});
    }
    return out;
}

// Hashes the exact bits of each body's pose and velocities in list order. Two runs match only if
// their bodies joined in the same order and agree to the last bit; even 0 and -0 differ.
uint64_t Physics::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    for (Rigidbody* b : bodies_) {
        if (!b) continue;
        Vec3 p = b->transform()->position();
        Quat q = b->transform()->rotation();
        h = HashBytes(h, &p, sizeof p);
        h = HashBytes(h, &q, sizeof q);
        h = HashBytes(h, &b->velocity_, sizeof b->velocity_);
        h = HashBytes(h, &b->angularVelocity_, sizeof b->angularVelocity_);
    }
    return h;
}

void Physics::Step(float gameDeltaSeconds) {
    ++steps_;
    rays_.clear();
    Compact();
    if (membershipChanged_) ResolveBodies();
    BuildProxies(gameDeltaSeconds);

    // A negative frame time counts as zero, so time does not run backwards.
    accumulator_ += std::max(0.0f, gameDeltaSeconds);
    int steps = 0;
    // The floor keeps a zero or negative subStep from making a loop that consumes no time.
    const double h = subStep > 1e-5f ? subStep : 1e-5;
    // A hair of tolerance so that 1/60 s frames give exactly two 1/120 s sub-steps.
    while (accumulator_ + 1e-7 >= h && steps < maxSubSteps) {
        SubStep(static_cast<float>(h));
        // The remainder carries over to the next frame: with 1/120 s sub-steps, a 0.02 s frame
        // runs two and leaves about 0.0033 s.
        accumulator_ -= h;
        ++steps;
    }
    // If the limit was reached with a full sub-step still owed, the backlog is dropped. The
    // simulation then falls behind real time instead of doing more catch-up work in every
    // following frame.
    if (steps == maxSubSteps && accumulator_ >= h) accumulator_ = 0;
    // The tolerance above can take slightly more than was there, leaving a tiny negative
    // remainder.
    if (accumulator_ < 0) accumulator_ = 0;
    WriteBack();

    // Must come before FindTriggerPairs(), whose sweep relies on order_.
    SortOrder();
    std::vector<TriggerPair> now;
    FindTriggerPairs(now);
    std::vector<TriggerPair> began;
    // Keeps the pairs that are touching now but were not before: with 1-2 earlier and 1-2, 1-3
    // now, only 1-3 began. Both lists must be sorted, which FindTriggerPairs() ensures.
    std::set_difference(now.begin(), now.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(began));
    // Stored before delivery, so a pair that stays in contact is announced once, and again only
    // after it has parted and met anew.
    touching_ = std::move(now);
    DeliverTriggers(began);
}

}  // namespace rd
