#pragma once
// 4x4 matrices, column-major (m[col][row]) as GL expects.
#include "engine/math/quat.h"

namespace rd {

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Translate(Vec3 t) { return TRS(t, Quat::identity(), Vec3::one()); }
    static Mat4 Scale(Vec3 s) { return TRS(Vec3::zero(), Quat::identity(), s); }
    // Left-handed view space (+z forward) to GL clip space (depth -1..1). fovY in degrees.
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);

    Mat4 operator*(const Mat4& b) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 MultiplyPoint(Vec3 p) const;     // with the perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;  // affine
    Vec3 MultiplyVector(Vec3 v) const;    // ignores translation
    Mat4 inverse() const;                 // general inverse; identity if singular
    Mat4 transpose() const;
    Vec3 GetColumn3(int c) const { return {m[c][0], m[c][1], m[c][2]}; }
    Vec3 translation() const { return GetColumn3(3); }
    float determinant3x3() const;
};

}  // namespace rd
