#pragma once
// Unit quaternions for rotations. Euler angles are degrees applied z, then x, then y
// (q = qy * qx * qz); read back each in [0, 360) with x folded into [0, 90] u [270, 360).
#include "engine/math/vec.h"

namespace rd {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // Rotation of `degrees` about `axis` (clockwise looking along the axis, left-handed).
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    // Rotation whose +z looks along `forward` and whose +y leans towards `up`.
    // A zero forward gives identity; an up parallel to forward picks another hint.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations, [0, 180].
    static float Angle(Quat a, Quat b);
    // Spherical interpolation along the shortest arc; t clamped to [0, 1].
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    // Normalised linear interpolation along the shortest arc; t clamped to [0, 1].
    static Quat Lerp(Quat a, Quat b, float t);
    static Quat FromMatrixColumns(Vec3 xAxis, Vec3 yAxis, Vec3 zAxis);

    Quat normalized() const;
    // Euler angles in degrees, each in [0, 360), x folded into [0, 90] u [270, 360).
    Vec3 eulerAngles() const;

    Quat operator*(Quat b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
};

}  // namespace rd
