#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mat4.h"
#include "engine/math/scalar.h"

using namespace rd;

namespace {

constexpr float kAngleTol = 1e-3f;  // degrees

// Two Euler triples name the same rotation.
bool SameRotation(Quat a, Quat b) {
    return Quat::Angle(a, b) < 0.01f;
}

// Angles compared on the circle: 359.9999 and 0 are the same reading.
void ExpectAngles(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(DeltaAngle(a.x, b.x), 0, tol) << a.x << " vs " << b.x;
    EXPECT_NEAR(DeltaAngle(a.y, b.y), 0, tol) << a.y << " vs " << b.y;
    EXPECT_NEAR(DeltaAngle(a.z, b.z), 0, tol) << a.z << " vs " << b.z;
}

void ExpectVec(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Euler, AppliesZThenXThenY) {
    // q = qy * qx * qz: z first, then x, then y, all about the world axes.
    Quat q = Quat::Euler(30, 40, 50);
    Quat manual = Quat::AngleAxis(40, Vec3::up()) * Quat::AngleAxis(30, Vec3::right()) *
                  Quat::AngleAxis(50, Vec3::forward());
    EXPECT_TRUE(SameRotation(q, manual));
    // A positive turn about +y carries forward to the right (left-handed, clockwise from above).
    ExpectVec(Quat::Euler(0, 90, 0) * Vec3::forward(), Vec3::right(), 1e-5f);
    // A positive turn about +x carries forward downwards.
    ExpectVec(Quat::Euler(90, 0, 0) * Vec3::forward(), Vec3::down(), 1e-5f);
}

TEST(Euler, ReadsBackFoldedIntoTheCanonicalRanges) {
    struct Case {
        Vec3 in, expected;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, -350, 0}, {0, 10, 0}},
        {{89, 0, 0}, {89, 0, 0}},
        {{271, 45, 0}, {271, 45, 0}},
        // x outside [0, 90] u [270, 360) folds: the same rotation with y and z turned half way.
        {{100, 0, 0}, {80, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{200, 30, 10}, {340, 210, 190}},
    };
    for (const auto& c : cases) {
        Vec3 out = Quat::Euler(c.in).eulerAngles();
        SCOPED_TRACE(testing::Message() << "in " << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectAngles(out, c.expected, kAngleTol);
        EXPECT_TRUE(SameRotation(Quat::Euler(out), Quat::Euler(c.in)));
        EXPECT_TRUE((out.x >= 0 && out.x <= 90 + kAngleTol) ||
                    (out.x >= 270 - kAngleTol && out.x < 360));
    }
}

TEST(Euler, RoundTripsOverAGridOfAngles) {
    for (float x = -170; x <= 170; x += 37)
        for (float y = -350; y <= 350; y += 71)
            for (float z = -350; z <= 350; z += 83) {
                Quat q = Quat::Euler(x, y, z);
                EXPECT_TRUE(SameRotation(Quat::Euler(q.eulerAngles()), q))
                    << x << "," << y << "," << z;
            }
}

TEST(Euler, GimbalLockStillReadsBackTheSameRotation) {
    for (float x : {90.0f, 270.0f, -90.0f}) {
        Quat q = Quat::Euler(x, 30, 20);
        Vec3 e = q.eulerAngles();
        EXPECT_NEAR(DeltaAngle(e.z, 0), 0, kAngleTol);
        EXPECT_TRUE(SameRotation(Quat::Euler(e), q)) << x;
    }
}

TEST(Angles, ShortestArcHelpers) {
    struct Case {
        float a, b, delta;
    } cases[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 181, -179}, {720, 0, 0}, {-90, 90, 180},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << "->" << c.b;
    // 350 -> 10 goes up through 360, not down through 180.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(LerpAngle(350, 10, 0.25f), 355, 1e-4f);
    EXPECT_NEAR(LerpAngle(350, 10, 2.0f), 370, 1e-4f);  // t clamped to 1
    EXPECT_NEAR(WrapAngle360(-10), 350, 1e-4f);
    EXPECT_NEAR(WrapAngle360(720), 0, 1e-4f);
    EXPECT_NEAR(Lerp(2, 4, -1), 2, 0);
    EXPECT_NEAR(InverseLerp(2, 4, 3), 0.5f, 1e-6f);
}

TEST(Quaternions, LookRotationAndUpHint) {
    Quat q = Quat::LookRotation({1, 0, 0});
    ExpectVec(q * Vec3::forward(), {1, 0, 0}, 1e-5f);
    ExpectVec(q * Vec3::up(), {0, 1, 0}, 1e-5f);
    // The up hint tilts the result's y about its forward.
    Quat rolled = Quat::LookRotation({0, 0, 1}, {1, 1, 0});
    ExpectVec(rolled * Vec3::forward(), {0, 0, 1}, 1e-5f);
    ExpectVec(rolled * Vec3::up(), Vec3{1, 1, 0}.normalized(), 1e-5f);
    // Forward parallel to the hint, or zero, stays defined.
    Quat up = Quat::LookRotation({0, 1, 0});
    ExpectVec(up * Vec3::forward(), {0, 1, 0}, 1e-5f);
    EXPECT_TRUE(SameRotation(Quat::LookRotation({0, 0, 0}), Quat::identity()));
}

TEST(Quaternions, InterpolationAndAngles) {
    Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(a, b), 90, 1e-3f);
    EXPECT_NEAR(Quat::Angle(a, Quat::Lerp(a, b, 0.5f)), 45, 0.5f);
    EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, b, 0.5f)), 45, 1e-3f);
    // Normalised lerp clamps its factor and takes the short way even across the double cover.
    EXPECT_TRUE(SameRotation(Quat::Lerp(a, b, 3), b));
    Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Quat::Angle(a, Quat::Lerp(a, negB, 0.5f)), 45, 0.5f);
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {-1, 0, 0}), 180, 1e-3f);
    EXPECT_NEAR(Vec3::Angle({0, 0, 0}, {1, 0, 0}), 0, 0);
    Quat ft = Quat::FromToRotation({1, 0, 0}, {0, 0, 1});
    ExpectVec(ft * Vec3{1, 0, 0}, {0, 0, 1}, 1e-5f);
    ExpectVec(Quat::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vec3{1, 0, 0}, {-1, 0, 0}, 1e-5f);
}

TEST(Matrices, TrsInverseAndProjection) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, -1, 0.5f});
    Vec3 p{0.3f, -4, 7};
    ExpectVec(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
    // Perspective: a point on the near plane maps to depth -1, on the far plane to +1.
    Mat4 proj = Mat4::Perspective(60, 0.5f, 0.3f, 100);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, 0.3f}).z, -1, 1e-4f);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, 100}).z, 1, 1e-3f);
    // The top edge of the view at distance d is d * tan(fov / 2).
    float top = 10 * std::tan(30 * kDegToRad);
    EXPECT_NEAR(proj.MultiplyPoint({0, top, 10}).y, 1, 1e-4f);
}
