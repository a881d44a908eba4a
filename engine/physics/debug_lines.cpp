/*
 * Converts a collision shape into coloured world-space segments and appends them to the caller's
 * list, which is not cleared, so several shapes can share one. Spheres and capsules are built from
 * Arc(), with Perpendiculars() giving a capsule's ring plane, and a box from its eight corners.
 */
#include "engine/physics/debug_lines.h"

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/physics/shapes.h"

namespace rd {
namespace {

constexpr int kSegments = 16;

// An arc of `turns` full circles (0.5 for a half) about `centre` in the plane of u and v.
void Arc(Vec3 centre, Vec3 u, Vec3 v, float radius, float turns, Color c,
         std::vector<DebugLine>& out) {
    // A full circle gets 16 segments and a half circle 8. u and v must be perpendicular unit
    // vectors, or the arc comes out distorted.
    int steps = static_cast<int>(kSegments * turns);
    Vec3 prev = centre + u * radius;
    for (int i = 1; i <= steps; ++i) {
        float t = 2 * kPi * turns * static_cast<float>(i) / static_cast<float>(steps);
        Vec3 p = centre + (u * std::cos(t) + v * std::sin(t)) * radius;
        out.push_back({prev, p, c});
        prev = p;
    }
}

// Two unit vectors perpendicular to `axis` and to each other.
void Perpendiculars(Vec3 axis, Vec3& u, Vec3& v) {
    // The cross product of nearly parallel vectors almost vanishes, so an axis close to vertical
    // uses right as the hint instead of up.
    Vec3 hint = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
    u = Vec3::Cross(hint, axis).normalized();
    v = Vec3::Cross(axis, u);
}

}  // namespace

void AppendShapeLines(const Shape& s, Color c, std::vector<DebugLine>& out) {
    switch (s.type) {
        case ShapeType::Sphere:
            Arc(s.center, Vec3::right(), Vec3::up(), s.radius, 1, c, out);
            Arc(s.center, Vec3::up(), Vec3::forward(), s.radius, 1, c, out);
            Arc(s.center, Vec3::forward(), Vec3::right(), s.radius, 1, c, out);
            return;
        case ShapeType::Capsule: {
            Vec3 axis = (s.b - s.a).normalized();
            // When both ends coincide there is no direction to normalize, and any axis will do for
            // what is then a sphere.
            if (axis.sqrMagnitude() == 0) axis = Vec3::up();
            Vec3 u, v;
            Perpendiculars(axis, u, v);
            Arc(s.a, u, v, s.radius, 1, c, out);
            Arc(s.b, u, v, s.radius, 1, c, out);
            for (Vec3 side : {u, v, -u, -v})
                out.push_back({s.a + side * s.radius, s.b + side * s.radius, c});
            // Each half circle runs from one side over the tip to the opposite side; the caps at a
            // use -axis so that they bulge outward.
            Arc(s.b, u, axis, s.radius, 0.5f, c, out);
            Arc(s.b, v, axis, s.radius, 0.5f, c, out);
            Arc(s.a, u, -axis, s.radius, 0.5f, c, out);
            Arc(s.a, v, -axis, s.radius, 0.5f, c, out);
            return;
        }
        case ShapeType::Box:
            break;
    }
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index pick the sign of x, y and z: corner 5 (binary 101) is +x,
        // -y, +z.
        Vec3 local{(i & 1) ? s.halfExtents.x : -s.halfExtents.x,
                   (i & 2) ? s.halfExtents.y : -s.halfExtents.y,
                   (i & 4) ? s.halfExtents.z : -s.halfExtents.z};
        corner[i] = s.center + s.rotation * local;
    }
    // Corners that differ in exactly one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) out.push_back({corner[i], corner[i | bit], c});
}

}  // namespace rd
