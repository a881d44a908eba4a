#pragma once
// Rays, planes and ray hits. World units are metres; distances are along the ray's unit direction.
#include <limits>

#include "engine/math/vec.h"

namespace rd {

class Collider;

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};  // unit length (the constructor normalises)

    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;          // world
    Vec3 normal;         // world, unit, facing back along the ray
    float distance = 0;  // metres from the ray's origin
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An infinite plane: the points p with Dot(normal, p) + distance == 0.
struct Plane {
    Vec3 normal{0, 1, 0};  // unit
    float distance = 0;

    Plane() = default;
    Plane(Vec3 n, Vec3 point) : normal(n.normalized()), distance(-Vec3::Dot(normal, point)) {}
    float GetDistanceToPoint(Vec3 p) const { return Vec3::Dot(normal, p) + distance; }
    // Where the ray crosses the plane, in metres along it: false (enter 0) when the ray runs
    // parallel to the plane, false with a negative enter when the plane lies behind the origin.
    bool Raycast(const Ray& ray, float& enter) const {
        float along = Vec3::Dot(ray.direction, normal);
        float height = GetDistanceToPoint(ray.origin);
        if (along > -1e-7f && along < 1e-7f) {
            enter = 0;
            return false;
        }
        enter = -height / along;
        return enter > 0;
    }
};

}  // namespace rd
