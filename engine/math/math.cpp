/*
 * Implements the larger vector angle, quaternion and 4x4 matrix operations as pure functions with
 * no shared state. Rotations build on each other: Euler multiplies three AngleAxis turns,
 * LookRotation makes three perpendicular axes and hands them to FromMatrixColumns, and TRS rotates
 * scaled axes into matrix columns. Angles are degrees at the interface and radians only around the
 * trigonometric calls. Many degenerate inputs, such as a zero axis or a singular matrix, give
 * identity instead of a division by zero.
 */
#include <algorithm>
#include <cmath>

#include "engine/math/mat4.h"
#include "engine/math/scalar.h"

namespace rd {

float Vec3::Angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    float c = Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

// A quaternion stores the half angle: 90 degrees about +y has h = 45 degrees and gives (0, 0.707,
// 0, 0.707).
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// The rightmost factor acts first. eulerAngles takes apart exactly this product, so the two must
// change together.
Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::up()) * AngleAxis(xDeg, Vec3::right()) *
           AngleAxis(zDeg, Vec3::forward());
}

Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

// Expects perpendicular unit columns that form a rotation, without mirroring. Each branch computes
// one component from the diagonal and divides the rest by s, which is four times that component.
// Choosing w for a positive trace, and otherwise the axis with the largest diagonal entry, keeps s
// at 2 or more. A half turn about x has diagonal (1, -1, -1) and trace -1, so the second branch
// gets s = 4 and x = 1.
Quat Quat::FromMatrixColumns(Vec3 c0, Vec3 c1, Vec3 c2) {
    // Rotation matrix with the given columns (m[row][col]).
    float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// The order of the cross products sets the handedness: up +y and forward +z give right +x. A zero
// up also ends in the fallback, since its cross product is zero.
Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Up hint parallel to forward: fall back to another hint so the result stays defined.
        Vec3 hint = std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward();
        if (std::fabs(Vec3::Dot(hint, f)) > 0.99f) hint = Vec3::right();
        r = Vec3::Cross(hint, f);
    }
    r = r.normalized();
    // Already unit length, because f and r are unit vectors at right angles.
    Vec3 u = Vec3::Cross(f, r);
    return FromMatrixColumns(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    float d = Clamp(Vec3::Dot(a, b), -1.0f, 1.0f);
    // Turns below a few hundredths of a degree collapse to identity here.
    if (d > 1.0f - 1e-7f) return identity();
    // Opposite vectors leave the turning axis open and make the general formula below vanish, so
    // any axis perpendicular to a will do; +y replaces +x when a lies along x.
    if (d < -1.0f + 1e-7f) {
        Vec3 axis = Vec3::Cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product carries sin(angle) and 1 + d is 2cos²(half), so normalising leaves the
    // half-angle quaternion without any trigonometry. From +x to +y this is (0, 0, 1, 1) before
    // scaling, a 90 degree turn about z.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quat::Angle(Quat a, Quat b) {
    // atan2 of the relative rotation stays accurate for tiny angles, where acos of a dot does not.
    Quat r = Inverse(a.normalized()) * b.normalized();
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // q and -q are the same rotation; the absolute value of w picks the smaller angle, so the
    // result stays within 180.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRadToDeg;
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    if (d < 0) {
        // Negating b keeps its rotation but puts it on the nearer side, which gives the shorter
        // arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations would divide by a sine close to zero below, and a straight blend is
    // practically the same there.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(std::fmin(d, 1.0f));
    float s = std::sin(theta);
    // With theta = 60 degrees and t = 0.5 both weights are 0.577. A t outside [0, 1] carries on
    // along the same arc past a or b.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

// Follows the chord instead of the arc: same path and ends as Slerp, but the turning speed varies
// along the way.
Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Matrix entries here are named row first, unlike Mat4::m. For qy * qx * qz this one is
    // -sin(x), while m02 and m22 are sin(y) and cos(y) times cos(x), and m10 and m11 the same for
    // z.
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float sx = Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near 90 degrees cos(x) approaches zero and both atan2 calls would work on rounding noise.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2 * (q.x * q.z + q.w * q.y), m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z), m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z is folded into y.
        float m20 = 2 * (q.x * q.z - q.w * q.y), m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        ex = sx > 0 ? kPi / 2 : -kPi / 2;
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {WrapAngle360(ex * kRadToDeg), WrapAngle360(ey * kRadToDeg),
            WrapAngle360(ez * kRadToDeg)};
}

// Each column is a scaled axis after rotation, so a point is scaled first, then rotated, then
// moved. Quat's vector product assumes r has unit length.
Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
    Mat4 o;
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    o.m[0][0] = cx.x;
    o.m[0][1] = cx.y;
    o.m[0][2] = cx.z;
    o.m[0][3] = 0;
    o.m[1][0] = cy.x;
    o.m[1][1] = cy.y;
    o.m[1][2] = cy.z;
    o.m[1][3] = 0;
    o.m[2][0] = cz.x;
    o.m[2][1] = cz.y;
    o.m[2][2] = cz.z;
    o.m[2][3] = 0;
    o.m[3][0] = t.x;
    o.m[3][1] = t.y;
    o.m[3][2] = t.z;
    o.m[3][3] = 1;
    return o;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 o;
    float t = 1.0f / std::tan(fovYDeg * kDegToRad * 0.5f);
    // A new Mat4 is identity, and the 1 left in m[3][3] would spoil w = z.
    for (auto& c : o.m) std::fill(c, c + 4, 0.0f);
    o.m[0][0] = t / aspect;
    o.m[1][1] = t;
    // View space looks along +z: clip w = z.
    o.m[2][2] = (f + n) / (f - n);
    o.m[2][3] = 1.0f;
    // Together with m[2][2] this maps near to -1 and far to 1 after the divide. With n = 1 and f =
    // 3 the terms are 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3.
    o.m[3][2] = -2.0f * f * n / (f - n);
    return o;
}

// The product applies b first, then this matrix.
Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][r] * b.m[c][k];
            o.m[c][r] = s;
        }
    return o;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 r = *this * Vec4(p, 1.0f);
    // A point in the eye plane has w = 0; it gets huge coordinates instead of a division by zero.
    float w = std::fabs(r.w) < 1e-12f ? 1e-12f : r.w;
    return {r.x / w, r.y / w, r.z / w};
}

// Assumes a bottom row of (0, 0, 0, 1) and ignores what is there, so projections need
// MultiplyPoint.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::transpose() const {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) o.m[c][r] = m[r][c];
    return o;
}

// For a TRS matrix this is the product of the scales, so scale (2, 3, -1) gives -6; a negative
// value means mirroring.
float Mat4::determinant3x3() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
           m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
           m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
}

// Divides the adjugate by the determinant. Reading m as a flat array in column order is fine,
// since inverting a transposed matrix gives the transposed inverse.
Mat4 Mat4::inverse() const {
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute, so a uniform scale of 1e-11, with determinant 1e-33, counts as
    // singular too. Callers can't tell this identity from a real inverse.
    if (std::fabs(det) < 1e-30f) return Identity();
    Mat4 o;
    float* d = &o.m[0][0];
    for (int i = 0; i < 16; ++i) d[i] = inv[i] / det;
    return o;
}

}  // namespace rd
