#pragma once
// Collision geometry in world space: spheres, capsules and oriented boxes, with the queries the
// physics step and ray casts are built on. Metres throughout.
#include "engine/math/quat.h"
#include "engine/physics/ray.h"

namespace rd {

struct Aabb {
    Vec3 min, max;
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    Aabb Union(const Aabb& o) const { return {Vec3::Min(min, o.min), Vec3::Max(max, o.max)}; }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

enum class ShapeType { Sphere, Capsule, Box };

struct Shape {
    ShapeType type = ShapeType::Sphere;
    Vec3 center;       // every type: the middle of the shape
    Quat rotation;     // box orientation
    Vec3 halfExtents;  // box: half the size along its own axes
    Vec3 a, b;         // capsule: centres of the two end spheres
    float radius = 0;  // sphere and capsule

    static Shape Sphere(Vec3 c, float r);
    static Shape Capsule(Vec3 a, Vec3 b, float r);
    static Shape Box(Vec3 c, Quat rot, Vec3 halfExtents);
};

Aabb Bounds(const Shape& s);
// The shape moved by a rigid placement (rotation about the origin, then translation). Fields its
// type does not use (a sphere's rotation, a box's end points) are copied unchanged.
Shape Transformed(const Shape& s, Vec3 position, Quat rotation);

struct SurfacePoint {
    Vec3 point;      // nearest point on the surface
    Vec3 normal;     // outward unit normal there
    float distance;  // signed: negative when the query point lies inside
};
SurfacePoint QueryPoint(const Shape& s, Vec3 p);

bool Overlap(const Shape& a, const Shape& b);

// Nearest entry of the ray into the shape within maxDistance. A ray that starts inside the
// shape does not hit it.
bool RaycastShape(const Shape& s, const Ray& ray, float maxDistance, float& distance, Vec3& normal);

struct ContactPoint {
    Vec3 point;   // world
    Vec3 normal;  // unit, from the second shape towards the first
    float depth;  // penetration, metres (> 0)
};
constexpr int kMaxContacts = 16;
// Penetrating contacts of `a` against `b`; returns how many were written (at most kMaxContacts).
// Box against box is found from the corners of each inside the other (no edge-edge contacts).
int Collide(const Shape& a, const Shape& b, ContactPoint* out);
// Contacts of `a` against the horizontal ground plane y = height (normal +y).
int CollideGround(const Shape& a, float height, ContactPoint* out);

// Closest points of segments p1-q1 and p2-q2.
void ClosestSegmentPoints(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2);
Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p);

}  // namespace rd
