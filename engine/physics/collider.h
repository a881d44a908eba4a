#pragma once
// Colliders: shapes in the object's local space that follow its transform (world scale applied).
// A collider takes part in physics while it is enabled, its object is active in the hierarchy
// and neither it nor any object above it has been destroyed. It belongs to the nearest
// Rigidbody on its own object or above it (that body's compound shape); without one it is static:
// it still follows its transform every frame but nothing pushes it. The body is looked up again
// whenever a collider or body joins or leaves (not when an object is merely re-parented).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/shapes.h"

namespace rd {

class Physics;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerBegin) and never pushes or is pushed.
    bool isTrigger = false;
    // Surface response, each combined with the other side's by averaging.
    float friction = 0.6f;    // Coulomb coefficient, usual 0.4..1
    float bounciness = 0.0f;  // restitution, 0 (no bounce) .. 1 (elastic)
    // Shape centre, local space (metres before scale).
    Vec3 center;

    template <class V>
    void fields(V& v) {
        v("isTrigger", isTrigger);
        v("friction", friction);
        v("bounciness", bounciness);
        v("center", center);
    }

    Rigidbody* attachedRigidbody() const { return body_; }
    // The shape in world space as its transform stands now.
    const Shape& worldShape() const;
    // World bounds of worldShape().
    const Aabb& bounds() const {
        worldShape();
        return cachedBounds_;
    }
    // The nearest point of the shape to `point` (world); `point` itself when it lies inside.
    Vec3 ClosestPoint(Vec3 point) const;
    // This collider alone against a ray (for dragging on a known surface). Ignores layers,
    // triggers and whether the collider takes part; a ray starting inside does not hit.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity) const;
    // Enabled, active in the hierarchy, not destroyed (nor anything above it).
    bool TakesPart() const;
    // The order in which colliders joined the physics of their world (1, 2, ...; 0 before).
    uint64_t id() const { return id_; }

    void OnWake() override;
    void OnDestroy() override;

protected:
    // The shape for the current transform, world space.
    virtual Shape BuildWorldShape() const = 0;
    // The fields that shape the collider (the world shape is rebuilt when they change).
    struct ShapeKey {
        Vec3 center, size;
        float radius = 0, height = 0;
        int direction = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey shapeKey() const = 0;

private:
    friend class Physics;
    Physics* physics_ = nullptr;
    Rigidbody* body_ = nullptr;
    uint64_t id_ = 0;
    mutable Shape cached_;
    mutable unsigned long long cachedVersion_ = ~0ull;
    mutable Aabb cachedBounds_;
    mutable ShapeKey cachedKey_;
    unsigned long long stepVersion_ = ~0ull;  // transform version seen by the last step
    Vec3 stepCenter_;                         // world shape centre at the last step
    // The shape in its body's space, kept while nothing but the step has moved the body: a
    // body's colliders are taken to be rigid with it.
    Shape bodyLocal_;
    ShapeKey bodyLocalKey_;
    const Rigidbody* bodyLocalFor_ = nullptr;
    unsigned long long bodyLocalVersion_ = ~0ull;  // transform version the shape is valid for
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};  // local metres, full edge lengths

    template <class V>
    void fields(V& v) {
        Collider::fields(v);
        v("size", size);
    }

protected:
    Shape BuildWorldShape() const override;
    ShapeKey shapeKey() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  // local metres, scaled by the largest world scale axis

    template <class V>
    void fields(V& v) {
        Collider::fields(v);
        v("radius", radius);
    }

protected:
    Shape BuildWorldShape() const override;
    ShapeKey shapeKey() const override;
};

class CapsuleCollider final : public Collider {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };
    float radius = 0.5f;  // local metres, scaled by the larger of the two cross axes
    float height = 2.0f;  // local metres end to end, caps included; never below 2 * radius
    int direction = Y;    // the local axis the capsule runs along

    template <class V>
    void fields(V& v) {
        Collider::fields(v);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }

protected:
    Shape BuildWorldShape() const override;
    ShapeKey shapeKey() const override;
};

}  // namespace rd
