/*
 * Turns a collider's local fields and its transform into a world-space shape, and answers point
 * and ray queries against that shape. worldShape() asks the subclass to build it and keeps the
 * result until the transform's version or the subclass's key changes. OnWake() joins the world's
 * Physics; OnDestroy() or the destructor leaves it, whichever runs first.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace rd {
namespace {

// A mirrored object has negative scale, which would otherwise produce negative extents and radii.
Vec3 AbsScale(const Transform& t) {
    Vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

}  // namespace

Collider::~Collider() {
    // The pointer is null if the collider never joined, has already left, or its Physics was
    // destroyed first.
    if (physics_) physics_->Unregister(this);
}

void Collider::OnWake() {
    world().System<Physics>().Register(this);
}

void Collider::OnDestroy() {
    if (physics_) physics_->Unregister(this);
}

bool Collider::TakesPart() const {
    if (!isActiveAndEnabled() || destroyRequested()) return false;
    for (const Transform* t = transform(); t; t = t->parent())
        if (t->sceneObject()->destroyRequested()) return false;
    return true;
}

const Shape& Collider::worldShape() const {
    unsigned long long version = transform()->version();
    // Editing a field such as size does not touch the transform's version, so the key must hold
    // every field that BuildWorldShape() reads; one left out would leave a stale shape.
    ShapeKey key = shapeKey();
    if (version != cachedVersion_ || !(key == cachedKey_)) {
        cached_ = BuildWorldShape();
        cachedBounds_ = Bounds(cached_);
        cachedVersion_ = version;
        cachedKey_ = key;
    }
    return cached_;
}

Vec3 Collider::ClosestPoint(Vec3 point) const {
    SurfacePoint q = QueryPoint(worldShape(), point);
    return q.distance <= 0 ? point : q.point;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float d;
    Vec3 n;
    // On a miss, hit keeps whatever it held before.
    if (!RaycastShape(worldShape(), ray, maxDistance, d, n)) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.distance = d;
    hit.point = ray.GetPoint(d);
    hit.normal = n;
    return true;
}

Shape BoxCollider::BuildWorldShape() const {
    const Transform& t = *transform();
    Vec3 half =
        Vec3::Scale(Vec3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}, AbsScale(t)) *
        0.5f;
    return Shape::Box(t.TransformPoint(center), t.rotation(), half);
}

Collider::ShapeKey BoxCollider::shapeKey() const {
    return {center, size};
}

Shape SphereCollider::BuildWorldShape() const {
    const Transform& t = *transform();
    Vec3 s = AbsScale(t);
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 2, 4)
    // becomes 2.
    return Shape::Sphere(t.TransformPoint(center), std::fabs(radius) * std::max({s.x, s.y, s.z}));
}

Collider::ShapeKey SphereCollider::shapeKey() const {
    return {center, {}, radius};
}

Shape CapsuleCollider::BuildWorldShape() const {
    const Transform& t = *transform();
    Vec3 s = AbsScale(t);
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::WarningOnce(Str("CapsuleCollider on '", sceneObject()->name, "': direction ",
                             direction, " is not 0 (x), 1 (y) or 2 (z); using y"));
        axis = Y;
    }
    float cross = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::fabs(radius) * cross;
    // The half height includes a cap, so it cannot be less than r. At scale 1, radius 0.5 and
    // height 0.6 give max(0.3, 0.5) = 0.5; along is then zero and the capsule becomes a sphere.
    float halfHeight = std::max(std::fabs(height) * s[axis] * 0.5f, r);
    Vec3 local;
    local[axis] = 1;
    Vec3 along = t.rotation() * local * (halfHeight - r);
    Vec3 c = t.TransformPoint(center);
    return Shape::Capsule(c - along, c + along, r);
}

Collider::ShapeKey CapsuleCollider::shapeKey() const {
    return {center, {}, radius, height, direction};
}

}  // namespace rd
