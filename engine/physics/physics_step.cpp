// The moving part of the physics step: bodies, contacts and the impulse solver.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"

namespace rd {
namespace {

// Penetration that is left alone (metres), so resting contacts do not jitter.
constexpr float kSlop = 0.005f;
// Share of the remaining penetration removed per sub-step.
constexpr float kBaumgarte = 0.2f;
// Gap (metres) within which a sleeping body still counts as supported.
constexpr float kSupportMargin = 0.01f;
// Fastest that a collider moved by game code is taken to move, m/s.
constexpr float kMaxSurfaceSpeed = 30.0f;

Shape Inflated(const Shape& s, float m) {
    Shape o = s;
    o.radius += m;
    o.halfExtents += Vec3{m, m, m};
    return o;
}

// Most contacts of a burst are lone spheres: kept apart from the general case so the
// sphere path stays inlined in the solver loops.
[[gnu::noinline]] Vec3 RotatedInvInertiaTimes(Vec3 invI, Quat rot, Vec3 v) {
    return rot * Vec3::Scale(invI, Quat::Inverse(rot) * v);
}

inline Vec3 InvInertiaTimes(const Rigidbody* b, Vec3 invI, Quat rot, Vec3 v) {
    if (!b) return {};
    if (invI.x == invI.y && invI.y == invI.z)
        return v * invI.x;  // a ball: turning is the same about every axis
    return RotatedInvInertiaTimes(invI, rot, v);
}

inline Vec3 InvInertiaTimes(const PhysicsMotion& m, Vec3 v) {
    if (m.isotropic) return v * m.invInertia.x;
    return RotatedInvInertiaTimes(m.invInertia, m.rotation, v);
}

// How many touching spheres at least as big as itself one lone sphere takes per sub-step. Equal
// balls that do not overlap can touch at most 12 others, so settled piles never reach it; only
// shapes spawned inside one another do, and they are pushed apart by their first dozen overlaps
// per sub-step rather than by all of them (the work of a burst's first step stays linear).
constexpr int kMaxSphereNeighbours = 12;
// Two lone spheres overlapping by more than this share of the smaller radius were put inside one
// another (a burst spawns its shards at one point). Such pairs are pushed apart in one pass
// rather than solved as contacts; resting contacts stay far below it (kSlop plus what one
// sub-step adds).
constexpr float kSpawnOverlap = 0.5f;
// Longest a body counts as part of the burst it was spawned with (seconds of simulated time):
// a pile pushed apart at the depenetration speed is clear well within it.
constexpr double kBurstSeconds = 0.25;
// A change of velocity below this (m/s) within one solver iteration counts as none.
constexpr float kSettledSpeed = 1e-5f;

void Perpendiculars(Vec3 n, Vec3& t1, Vec3& t2) {
    Vec3 hint = std::fabs(n.x) < 0.57f ? Vec3::right() : Vec3::up();
    t1 = Vec3::Cross(n, hint).normalized();
    t2 = Vec3::Cross(n, t1);
}

}  // namespace

void Physics::ResolveBodies() {
    for (Collider* c : colliders_)
        if (c) c->body_ = c->FindInParents<Rigidbody>();
    membershipChanged_ = false;
}

void Physics::PrepareBody(Rigidbody& b) {
    Transform* t = b.transform();
    if (t->version() == b.writtenVersion_) return;
    bool first = b.writtenVersion_ == ~0ull;
    b.origin_ = t->position();
    b.rotation_ = t->rotation();
    b.writtenVersion_ = t->version();
    if (!first) b.WakeUp();  // game code moved it: start over from there
}

void Physics::BuildProxies(float dt) {
    simulated_.clear();
    for (Rigidbody* b : bodies_) {
        if (!b) continue;
        b->slot_ = -1;
        if (!b->simulated()) continue;
        b->slot_ = static_cast<int>(simulated_.size());
        simulated_.push_back(b);
        if (b->lastStep_ + 1 != steps_)
            b->burst_ = steps_, b->burstEnds_ = simulatedSeconds_ + kBurstSeconds;
        b->lastStep_ = steps_;
        PrepareBody(*b);
    }
    info_.assign(simulated_.size(), BodyInfo{});

    // A proxy stays from the last step while the same collider holds its place in the list: its
    // shape is built again only when something moved it, and what it is built from is the same
    // as before, so a kept shape is the one a rebuild would give.
    size_t count = 0;
    for (Collider* c : colliders_) {
        if (!c || !c->TakesPart()) continue;
        if (count == proxies_.size()) proxies_.emplace_back();
        Proxy& p = proxies_[count++];
        const bool same = p.collider == c;
        p.collider = c;
        p.layer = c->sceneObject()->layer & 31;
        p.trigger = c->isTrigger;
        p.moved = false;
        p.velocity = {};
        Rigidbody* b = c->body_;
        const unsigned long long version = c->transform()->version();
        if (b && b->slot_ >= 0) {
            const Collider::ShapeKey key = c->shapeKey();
            if (c->bodyLocalFor_ == b && c->bodyLocalVersion_ == version &&
                c->bodyLocalKey_ == key) {
                const bool placed = same && p.body == b && p.placedAt == b->origin_ &&
                                    p.placedRotation == b->rotation_;
                if (!placed) {
                    p.local = c->bodyLocal_;
                    p.localBox = Bounds(p.local);
                    p.world = Transformed(p.local, b->origin_, b->rotation_);
                    p.box = Bounds(p.world);
                }
            } else {
                p.world = c->worldShape();
                p.box = c->cachedBounds_;
                Quat inv = Quat::Inverse(b->rotation_);
                p.local = Transformed(p.world, -(inv * b->origin_), inv);
                p.localBox = Bounds(p.local);
                c->bodyLocal_ = p.local;
                c->bodyLocalKey_ = key;
                c->bodyLocalFor_ = b;
                c->bodyLocalVersion_ = version;
            }
            p.body = b;
            p.placedAt = b->origin_;
            p.placedRotation = b->rotation_;
            if (!p.trigger) {
                BodyInfo& info = info_[b->slot_];
                info.box = info.shapes == 0 ? p.localBox : info.box.Union(p.localBox);
                info.comSum += p.local.center;
                info.sphereRadius = p.local.type == ShapeType::Sphere ? p.local.radius : 0;
                ++info.shapes;
            }
        } else {
            p.body = nullptr;
            p.world = c->worldShape();  // kept by the collider while its transform stays
            p.box = c->cachedBounds_;
            bool seen = c->stepVersion_ != ~0ull;
            p.moved = version != c->stepVersion_;
            if (p.moved && seen && dt > 0) {
                // A jump (a teleport) should not fling what it lands on.
                p.velocity =
                    Vec3::ClampMagnitude((p.world.center - c->stepCenter_) / dt, kMaxSurfaceSpeed);
            }
            c->stepVersion_ = version;
            c->stepCenter_ = p.world.center;
        }
    }
    proxies_.resize(count);

    for (Rigidbody* b : simulated_) {
        const BodyInfo& info = info_[b->slot_];
        float m = b->mass > 1e-6f ? b->mass : 1e-6f;
        Vec3 inertia;
        if (info.shapes == 0) {
            b->comLocal_ = {};
            inertia = Vec3{0.1f, 0.1f, 0.1f} * m;  // a ball of 0.5 m radius
        } else if (info.shapes == 1 && info.sphereRadius > 0) {
            b->comLocal_ = info.comSum;
            float i = 0.4f * m * info.sphereRadius * info.sphereRadius;
            inertia = {i, i, i};
        } else {
            b->comLocal_ = info.comSum / static_cast<float>(info.shapes);
            Vec3 s = info.box.size();
            inertia = Vec3{s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y} *
                      (m / 12.0f);
        }
        float floor = 1e-5f * m;
        b->invInertia_ = {1.0f / std::max(inertia.x, floor), 1.0f / std::max(inertia.y, floor),
                          1.0f / std::max(inertia.z, floor)};
    }

    bool sameSet = orderFor_.size() == proxies_.size() && order_.size() == proxies_.size();
    for (size_t i = 0; sameSet && i < proxies_.size(); ++i)
        sameSet = orderFor_[i] == proxies_[i].collider;
    if (sameSet) return;
    orderFor_.resize(proxies_.size());
    order_.resize(proxies_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        orderFor_[i] = proxies_[i].collider;
        order_[i] = static_cast<int>(i);
    }
}

void Physics::SortOrder() {
    auto less = [this](int a, int b) {
        float ax = proxies_[a].box.min.x, bx = proxies_[b].box.min.x;
        return ax != bx ? ax < bx : a < b;
    };
    // Shapes move little between two sorts, so insertion from the last order is close to linear;
    // when it turns out to be moving a lot (a new set, a burst flying apart) a full sort finishes.
    // Either way the result is the one total order, so contacts come in the same sequence.
    const size_t n = order_.size(), budget = 8 * n + 64;
    size_t moves = 0;
    for (size_t i = 1; i < n && moves <= budget; ++i) {
        int v = order_[i];
        size_t j = i;
        for (; j > 0 && less(v, order_[j - 1]); --j, ++moves) order_[j] = order_[j - 1];
        order_[j] = v;
    }
    if (moves > budget) std::sort(order_.begin(), order_.end(), less);
}

void Physics::UpdateMovingShapes() {
    for (Proxy& p : proxies_) {
        if (!p.body || p.body->asleep_) continue;
        if (p.local.type == ShapeType::Sphere) {
            // Most moving shapes are a burst's balls: the same as Transformed and Bounds give.
            const float r = p.local.radius;
            p.world.center = p.body->origin_ + p.body->rotation_ * p.local.center;
            p.box = {p.world.center - Vec3{r, r, r}, p.world.center + Vec3{r, r, r}};
        } else {
            p.world = Transformed(p.local, p.body->origin_, p.body->rotation_);
            p.box = Bounds(p.world);
        }
        p.placedAt = p.body->origin_;
        p.placedRotation = p.body->rotation_;
    }
}

void Physics::SubStep(float h) {
    for (Rigidbody* b : simulated_) {
        if (b->asleep_) continue;
        float invM = 1.0f / std::max(b->mass, 1e-6f);
        Vec3 accel = b->force_ * invM + (b->useGravity ? gravity : Vec3{});
        b->velocity_ += accel * h;
        b->angularVelocity_ += InvInertiaTimes(b, b->invInertia_, b->rotation_, b->torque_) * h;
        b->force_ = b->torque_ = Vec3{};
        b->velocity_ *= 1.0f / (1.0f + std::max(0.0f, b->drag) * h);
        b->angularVelocity_ *= 1.0f / (1.0f + std::max(0.0f, b->angularDrag) * h);
    }
    // Moving shapes are current here: placed by BuildProxies, then by the previous sub-step.
    simulatedSeconds_ += h;
    CollectContacts();
    Separate(h);
    SolveContacts(h);
    Integrate(h);
    UpdateMovingShapes();
}

void Physics::Integrate(float h) {
    const float lin2 = sleepLinearSpeed * sleepLinearSpeed;
    const float ang2 = sleepAngularSpeed * sleepAngularSpeed;
    for (Rigidbody* b : simulated_) {
        if (b->asleep_) continue;
        // A ball centred on its origin (a shard) turns about it: no lever to rotate.
        const bool centred = b->comLocal_ == Vec3{};
        Vec3 com =
            (centred ? b->origin_ : b->origin_ + b->rotation_ * b->comLocal_) + b->velocity_ * h;
        Vec3 w = b->angularVelocity_;
        Quat spin{w.x, w.y, w.z, 0};
        Quat dq = spin * b->rotation_;
        Quat& q = b->rotation_;
        q = Quat{q.x + dq.x * 0.5f * h, q.y + dq.y * 0.5f * h, q.z + dq.z * 0.5f * h,
                 q.w + dq.w * 0.5f * h}
                .normalized();
        b->origin_ = centred ? com : com - q * b->comLocal_;
        info_[b->slot_].moved = true;

        if (b->velocity_.sqrMagnitude() < lin2 && w.sqrMagnitude() < ang2) {
            b->restTime_ += h;
            if (b->restTime_ >= sleepDelay) b->Sleep();
        } else {
            b->restTime_ = 0;
        }
    }
}

void Physics::CollectContacts() {
    contactCount_ = 0;
    separations_.clear();
    for (BodyInfo& info : info_)
        info.touched = false, info.sphereNeighbours = 0, info.inBurst = false;
    SortOrder();
    auto loneSphere = [this](const Rigidbody* b) {
        const BodyInfo& info = info_[b->slot_];
        return info.shapes == 1 && info.sphereRadius > 0;
    };
    const float lin2 = sleepLinearSpeed * sleepLinearSpeed;
    auto restless = [lin2](const Rigidbody* b) { return b->velocity_.sqrMagnitude() > lin2; };
    ContactPoint points[kMaxContacts];

    // Sweep positions still open: a lone sphere that has taken its kMaxSphereNeighbours is
    // closed for the rest of the sub-step (skipped from then on, whatever the other shape), so a
    // pile spawned at one point costs a few pairs per shard instead of every pair in the pile.
    // What the pair filters read, side by side in sweep order: a dense pile walks many
    // candidates, and the full proxies are only fetched for pairs whose boxes meet. Triggers
    // push nothing and have their own search: they are left out (wide ones would be walked past
    // by every shape under them).
    sweep_.clear();
    sweepProxy_.clear();
    for (int k : order_) {
        const Proxy& p = proxies_[k];
        if (p.trigger) continue;
        const Vec3 m{kSupportMargin, kSupportMargin, kSupportMargin};
        sweep_.push_back({p.box.min.x,
                          {p.box.min - m, p.box.max + m},
                          p.layer,
                          p.body ? SweepBox::kBody : SweepBox::kStatic});
        sweepProxy_.push_back(k);
    }
    const size_t n = sweep_.size();
    open_.resize(n + 1);
    for (size_t k = 0; k <= n; ++k) open_[k] = static_cast<uint32_t>(k);
    bool anyClosed = false;  // until a sphere fills up, every position is open
    auto next = [this, &anyClosed](size_t k) {
        if (!anyClosed) return k;
        size_t r = k;
        while (open_[r] != r) r = open_[r];
        while (open_[k] != k) {  // shorten the path for the next walk
            size_t after = open_[k];
            open_[k] = static_cast<uint32_t>(r);
            k = after;
        }
        return r;
    };
    auto full = [&](const Proxy& p) {
        return p.body && loneSphere(p.body) &&
               info_[p.body->slot_].sphereNeighbours >= kMaxSphereNeighbours;
    };
    for (size_t i = next(0); i < n; i = next(i + 1)) {
        const int pi = sweepProxy_[i];
        const SweepBox& si = sweep_[i];
        const Aabb box = proxies_[pi].box;
        const float reach = box.max.x + kSupportMargin;
        for (size_t j = next(i + 1); j < n; j = next(j + 1)) {
            const SweepBox& sj = sweep_[j];
            if (sj.minX > reach) break;
            // In a pile most boxes of the x band miss along z or y: those comparisons come
            // first. They are the six of Aabb::Overlaps against sj widened by the margin, so
            // the same pairs pass.
            if (!(box.min.z <= sj.wide.max.z && sj.wide.min.z <= box.max.z)) continue;
            if (!(box.min.y <= sj.wide.max.y && sj.wide.min.y <= box.max.y)) continue;
            if (!(box.min.x <= sj.wide.max.x && sj.wide.min.x <= box.max.x)) continue;
            if (si.kind == SweepBox::kStatic && sj.kind == SweepBox::kStatic) continue;
            if (!LayersCollide(si.layer, sj.layer)) continue;
            int a = pi, b = sweepProxy_[j];
            const Proxy& P = proxies_[a];
            const Proxy& Q = proxies_[b];
            if (P.body == Q.body) continue;
            // Make `a` the awake body, if there is one.
            bool awakeP = P.body && !P.body->asleep_, awakeQ = Q.body && !Q.body->asleep_;
            if (!awakeP && (awakeQ || !P.body)) std::swap(a, b);
            const Proxy& A = proxies_[a];
            const Proxy& B = proxies_[b];
            Rigidbody* ba = A.body;
            Rigidbody* bb = B.body;
            if (!ba->asleep_ && bb && bb->asleep_ && restless(ba)) bb->WakeUp();
            if (ba->asleep_ && !bb && B.moved) ba->WakeUp();
            if (ba->asleep_ && bb && bb->asleep_ && B.moved) ba->WakeUp();
            if (ba->asleep_) {
                // Both still: only note that they hold each other up.
                if (Collide(Inflated(A.world, kSupportMargin), B.world, points) > 0) {
                    info_[ba->slot_].touched = true;
                    if (bb) info_[bb->slot_].touched = true;
                }
                continue;
            }
            // Between two lone spheres the smaller one (both when equal) keeps the count.
            BodyInfo* counted[2] = {nullptr, nullptr};
            if (bb && loneSphere(ba) && loneSphere(bb)) {
                float ra = info_[ba->slot_].sphereRadius, rb = info_[bb->slot_].sphereRadius;
                if (ra <= rb) counted[0] = &info_[ba->slot_];
                if (rb <= ra) counted[1] = &info_[bb->slot_];
            }
            int count = Collide(A.world, B.world, points);
            if (count == 0) continue;
            info_[ba->slot_].touched = true;
            if (bb) info_[bb->slot_].touched = true;
            bool outerFull = false;
            if (counted[0] || counted[1]) {
                for (BodyInfo* info : counted)
                    if (info) ++info->sphereNeighbours;
                outerFull = full(proxies_[pi]);
                if (outerFull) open_[i] = static_cast<uint32_t>(i + 1), anyClosed = true;
                if (full(proxies_[sweepProxy_[j]]))
                    open_[j] = static_cast<uint32_t>(j + 1), anyClosed = true;
            }
            // Two balls of one burst are pushed apart in the one pass until each is clear of its
            // burst, whatever their overlap: a pile spawned at one point separates as it would
            // as contacts, without the solver's iterations over every pair in it.
            const bool sameBurst = bb && ba->burst_ != 0 && ba->burst_ == bb->burst_;
            if (sameBurst && (counted[0] || counted[1]))
                info_[ba->slot_].inBurst = info_[bb->slot_].inBurst = true;
            if ((counted[0] || counted[1]) && !bb->asleep_ &&
                (sameBurst ||
                 points[0].depth > kSpawnOverlap * std::min(info_[ba->slot_].sphereRadius,
                                                            info_[bb->slot_].sphereRadius)))
                separations_.push_back({ba->slot_, bb->slot_, points[0].normal, points[0].depth});
            else
                AddContacts(a, b, points, count);
            if (outerFull) break;
        }
    }

    if (groundEnabled) {
        for (size_t i = 0; i < proxies_.size(); ++i) {
            const Proxy& P = proxies_[i];
            if (!P.body || P.trigger) continue;
            if (P.box.min.y > groundHeight + kSupportMargin) continue;
            if (P.body->asleep_) {
                info_[P.body->slot_].touched = true;
                continue;
            }
            int count = CollideGround(P.world, groundHeight, points);
            if (count == 0) continue;
            info_[P.body->slot_].touched = true;
            AddContacts(static_cast<int>(i), -1, points, count);
        }
    }

    for (Rigidbody* b : simulated_) {
        if (b->asleep_ && b->useGravity && !info_[b->slot_].touched) b->WakeUp();
        // Clear of its burst (or past its time): for good.
        if (!info_[b->slot_].inBurst || simulatedSeconds_ >= b->burstEnds_) b->burst_ = 0;
    }
}

void Physics::AddContacts(int pa, int pb, const ContactPoint* points, int n) {
    const Proxy& A = proxies_[pa];
    const Collider* ca = A.collider;
    float friction = pb >= 0 ? proxies_[pb].collider->friction : groundFriction;
    float bounce = pb >= 0 ? proxies_[pb].collider->bounciness : groundBounciness;
    Rigidbody* bb = pb >= 0 ? proxies_[pb].body : nullptr;
    Vec3 surface = pb >= 0 && !bb ? proxies_[pb].velocity : Vec3{};
    if (bb && bb->asleep_) bb = nullptr;  // a sleeper under a slow body holds like a floor
    const int slotA = A.body->slot_, slotB = bb ? bb->slot_ : -1;
    const float invMassA = 1.0f / std::max(A.body->mass, 1e-6f);
    const float invMassB = bb ? 1.0f / std::max(bb->mass, 1e-6f) : 0.0f;
    for (int i = 0; i < n; ++i) {
        // Records stay allocated from step to step and every field the solver reads is set
        // before it reads it: a contact is ~300 bytes, too many to clear for each.
        if (contactCount_ == contacts_.size()) contacts_.emplace_back();
        Contact& c = contacts_[contactCount_++];
        c.a = slotA;
        c.b = slotB;
        c.invMassA = invMassA;
        c.invMassB = invMassB;
        c.point = points[i].point;
        c.normal = points[i].normal;
        c.depth = points[i].depth;
        c.surfaceVelocity = surface;
        c.friction = std::max(0.0f, (ca->friction + friction) * 0.5f);
        c.bounce = std::clamp((ca->bounciness + bounce) * 0.5f, 0.0f, 1.0f);
    }
}

void Physics::SolveContacts(float h) {
    if (contactCount_ == 0) return;
    motion_.resize(simulated_.size());
    for (size_t i = 0; i < simulated_.size(); ++i) {
        const Rigidbody* b = simulated_[i];
        PhysicsMotion& m = motion_[i];
        m.velocity = b->velocity_;
        m.angularVelocity = b->angularVelocity_;
        m.invInertia = b->invInertia_;
        m.rotation = b->rotation_;
        m.com = b->origin_ + b->rotation_ * b->comLocal_;
        m.isotropic = m.invInertia.x == m.invInertia.y && m.invInertia.y == m.invInertia.z;
    }
    PhysicsMotion* M = motion_.data();
    // Relative speed of side a against side b along a row's direction, m/s.
    auto speed = [M](const Contact& c, const Contact::Row& r) {
        const PhysicsMotion& a = M[c.a];
        float v = Vec3::Dot(a.velocity, r.dir) + Vec3::Dot(a.angularVelocity, r.crossA);
        if (c.b >= 0)
            v -= Vec3::Dot(M[c.b].velocity, r.dir) + Vec3::Dot(M[c.b].angularVelocity, r.crossB);
        else
            v -= Vec3::Dot(c.surfaceVelocity, r.dir);
        return v;
    };
    auto apply = [M](const Contact& c, const Contact::Row& r, float impulse) {
        PhysicsMotion& a = M[c.a];
        a.velocity += r.dir * (impulse * c.invMassA);
        a.angularVelocity += r.spinA * impulse;
        if (c.b < 0) return;
        PhysicsMotion& b = M[c.b];
        b.velocity -= r.dir * (impulse * c.invMassB);
        b.angularVelocity -= r.spinB * impulse;
    };

    // A contact whose bodies kept their velocities since its last turn would only repeat it:
    // it waits until one of them is changed (by more than kSettledSpeed) by another contact.
    // lastChange_[slot] is the last iteration in which that body's velocity changed.
    // A lone sphere's contact also waits when the last change to its body was its own turn.
    lastChange_.assign(simulated_.size(), -1);
    lastChanger_.assign(simulated_.size(), -1);
    int* changed = lastChange_.data();
    int* changer = lastChanger_.data();
    bool anyChanged = true;
    auto turn = [&](Contact& c, int self, int it) {
        float moveA = 0, moveB = 0;  // N·s applied to each side this turn
        Contact::Row& n = c.rows[0];
        float total = std::max(n.acc + (c.target - speed(c, n)) * n.mass, 0.0f);
        apply(c, n, total - n.acc);
        moveA = moveB = std::fabs(total - n.acc);
        n.acc = total;
        float limit = c.friction * n.acc;
        for (int k = 1; k < 3; ++k) {
            Contact::Row& t = c.rows[k];
            float next = std::clamp(t.acc - speed(c, t) * t.mass, -limit, limit);
            apply(c, t, next - t.acc);
            moveA = moveB = std::max(moveA, std::fabs(next - t.acc));
            t.acc = next;
        }
        if (moveA * c.invMassA > kSettledSpeed)
            changed[c.a] = it, changer[c.a] = self, anyChanged = true;
        if (c.b >= 0 && moveB * c.invMassB > kSettledSpeed)
            changed[c.b] = it, changer[c.b] = self, anyChanged = true;
    };
    // A lone sphere's only contact, on a static surface, shares its body with no other contact:
    // its single turn is taken as soon as it is set up, and the iterations walk the rest. Every
    // body still sees the same turns in the same order.
    touches_.assign(simulated_.size(), 0);
    for (size_t ci = 0; ci < contactCount_; ++ci) {
        const Contact& c = contacts_[ci];
        ++touches_[c.a];
        if (c.b >= 0) ++touches_[c.b];
    }
    pending_.clear();
    // Most contacts share a normal (the track's up): its friction directions are made once.
    Vec3 lastNormal{kInfinity, 0, 0}, lastT1, lastT2;
    for (size_t ci = 0; ci < contactCount_; ++ci) {
        Contact& c = contacts_[ci];
        const PhysicsMotion& ma = M[c.a];
        c.rows[0].dir = c.normal;
        if (!(c.normal == lastNormal)) {
            lastNormal = c.normal;
            Perpendiculars(c.normal, lastT1, lastT2);
        }
        c.rows[1].dir = lastT1;
        c.rows[2].dir = lastT2;
        const BodyInfo& info = info_[c.a];
        c.solvedAlone = c.b < 0 && ma.isotropic && info.shapes == 1 && info.sphereRadius > 0;
        if (solverIterations > 0 && c.solvedAlone && touches_[c.a] == 1) {
            SolveLone(c, M[c.a], h);
            continue;
        }
        Vec3 ra = c.point - ma.com;
        Vec3 rb = c.b >= 0 ? c.point - M[c.b].com : Vec3{};
        for (Contact::Row& r : c.rows) {
            r.crossA = Vec3::Cross(ra, r.dir);
            r.spinA = InvInertiaTimes(ma, r.crossA);
            float k = c.invMassA + Vec3::Dot(r.crossA, r.spinA);
            if (c.b >= 0) {
                r.crossB = Vec3::Cross(rb, r.dir);
                r.spinB = InvInertiaTimes(M[c.b], r.crossB);
                k += c.invMassB + Vec3::Dot(r.crossB, r.spinB);
            }
            r.mass = k > 1e-12f ? 1.0f / k : 0.0f;
            r.acc = 0;
        }
        float vn = speed(c, c.rows[0]);
        float bounce = vn < -bounceThreshold ? -c.bounce * vn : 0.0f;
        float push =
            std::min(kBaumgarte / h * std::max(0.0f, c.depth - kSlop), maxDepenetrationVelocity);
        c.target = std::max(bounce, push);
        pending_.push_back(static_cast<uint32_t>(ci));
    }
    for (int it = 0; it < solverIterations && anyChanged; ++it) {
        // Once an iteration changes no body, every later contact would wait: the rest are done.
        anyChanged = false;
        for (uint32_t ci : pending_) {
            Contact& c = contacts_[ci];
            const int self = static_cast<int>(ci);
            if (it > 0 && changed[c.a] < it - 1 && (c.b < 0 || changed[c.b] < it - 1)) continue;
            if (it > 0 && c.solvedAlone && changed[c.a] == it - 1 && changer[c.a] == self) continue;
            turn(c, self, it);
        }
    }
    if (rollingFriction > 0) BrakeRolling();
    for (size_t i = 0; i < simulated_.size(); ++i) {
        simulated_[i]->velocity_ = motion_[i].velocity;
        simulated_[i]->angularVelocity_ = motion_[i].angularVelocity;
    }
}

void Physics::Separate(float h) {
    // One pass, each pair given the separating speed a resting contact would be pushed out at
    // (no friction, no iterations): a burst's pile flies apart as before at a fraction of the
    // work of solving every overlap as a contact.
    for (const Separation& s : separations_) {
        Rigidbody* a = simulated_[s.a];
        Rigidbody* b = simulated_[s.b];
        float ima = 1.0f / std::max(a->mass, 1e-6f), imb = 1.0f / std::max(b->mass, 1e-6f);
        float target =
            std::min(kBaumgarte / h * std::max(0.0f, s.depth - kSlop), maxDepenetrationVelocity);
        float vn = Vec3::Dot(a->velocity_ - b->velocity_, s.normal);
        if (vn >= target) continue;
        float impulse = (target - vn) / (ima + imb);
        a->velocity_ += s.normal * (impulse * ima);
        b->velocity_ -= s.normal * (impulse * imb);
    }
}

// The same arithmetic, in the same order, as a turn of the general path followed by the rolling
// brake (with the static side's terms kept, so every result is bitwise the one that path gives),
// without storing rows that nothing reads again: the body has no other contact, so nothing
// between its turn and its brake can change it.
void Physics::SolveLone(Contact& c, PhysicsMotion& a, float h) const {
    Vec3 crossA[3], spinA[3];
    float mass[3];
    for (int k = 0; k < 3; ++k) {
        const Vec3 dir = c.rows[k].dir;
        crossA[k] = Vec3::Cross(c.point - a.com, dir);
        spinA[k] = crossA[k] * a.invInertia.x;
        float kk = c.invMassA + Vec3::Dot(crossA[k], spinA[k]);
        mass[k] = kk > 1e-12f ? 1.0f / kk : 0.0f;
    }
    auto speed = [&](int k) {
        const Vec3 dir = c.rows[k].dir;
        float v = Vec3::Dot(a.velocity, dir) + Vec3::Dot(a.angularVelocity, crossA[k]);
        return v - Vec3::Dot(c.surfaceVelocity, dir);
    };
    auto apply = [&](int k, float impulse) {
        a.velocity += c.rows[k].dir * (impulse * c.invMassA);
        a.angularVelocity += spinA[k] * impulse;
    };
    const float vn = speed(0);
    const float bounce = vn < -bounceThreshold ? -c.bounce * vn : 0.0f;
    const float push =
        std::min(kBaumgarte / h * std::max(0.0f, c.depth - kSlop), maxDepenetrationVelocity);
    c.target = std::max(bounce, push);
    // The velocities are untouched since vn was read: speed(0) would give it again.
    const float normal = std::max(0.0f + (c.target - vn) * mass[0], 0.0f);
    apply(0, normal - 0.0f);
    c.rows[0].acc = normal;
    const float limit = c.friction * normal;
    for (int k = 1; k < 3; ++k) {
        float next = std::clamp(0.0f - speed(k) * mass[k], -limit, limit);
        apply(k, next - 0.0f);
    }
    if (rollingFriction <= 0) return;
    Vec3 spin = a.angularVelocity - Vec3{};
    float rate = spin.magnitude();
    if (rate < 1e-6f || normal <= 0) return;
    Vec3 axis = spin / rate;
    Vec3 ia = InvInertiaTimes(a, axis);
    float k = Vec3::Dot(axis, ia) + Vec3::Dot(axis, Vec3{});
    if (k <= 1e-12f) return;
    float lever = (c.point - a.com).magnitude();
    float impulse = std::min(rollingFriction * normal * lever, rate / k);
    a.angularVelocity -= ia * impulse;
}

void Physics::BrakeRolling() {
    PhysicsMotion* M = motion_.data();
    // Lone contacts were braked with their turn.
    for (uint32_t ci : pending_) {
        Contact& c = contacts_[ci];
        PhysicsMotion& a = M[c.a];
        Vec3 spin = a.angularVelocity - (c.b >= 0 ? M[c.b].angularVelocity : Vec3{});
        float rate = spin.magnitude();
        if (rate < 1e-6f || c.rows[0].acc <= 0) continue;
        Vec3 axis = spin / rate;
        Vec3 ia = InvInertiaTimes(a, axis);
        Vec3 ib = c.b >= 0 ? InvInertiaTimes(M[c.b], axis) : Vec3{};
        float k = Vec3::Dot(axis, ia) + Vec3::Dot(axis, ib);
        if (k <= 1e-12f) continue;
        float lever = (c.point - a.com).magnitude();
        // Never more than what stops the relative turning: the brake does not reverse it.
        float impulse = std::min(rollingFriction * c.rows[0].acc * lever, rate / k);
        a.angularVelocity -= ia * impulse;
        if (c.b >= 0) M[c.b].angularVelocity += ib * impulse;
    }
}

void Physics::WriteBack() {
    for (Rigidbody* b : simulated_) {
        if (!info_[b->slot_].moved) continue;
        b->transform()->SetPositionAndRotation(b->origin_, b->rotation_);
        b->writtenVersion_ = b->transform()->version();
    }
    // Our own writes leave every collider where it sits on its body.
    for (const Proxy& p : proxies_)
        if (p.body && info_[p.body->slot_].moved)
            p.collider->bodyLocalVersion_ = p.collider->transform()->version();
}

}  // namespace rd
