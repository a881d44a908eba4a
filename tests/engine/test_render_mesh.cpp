// Primitive mesh generation: closed solids, outward unit normals, the counts and bounds each
// kind promises.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/render/mesh.h"

namespace rd {
namespace {

// Positions welded to a grid so that shared corners of separate faces count as one point.
using Key = std::tuple<long, long, long>;
// Each coordinate is rounded to a step of 1e-4: 0.5 becomes 5000, and 0.50001 becomes 5000 as
// well, so the two count as one point. Features smaller than a step collapse, so test shapes must
// be larger than that.
Key Weld(Vec3 p) {
    auto q = [](float v) { return std::lround(v * 1e4f); };
    return {q(p.x), q(p.y), q(p.z)};
}

// Forward counts walks from the smaller key to the larger, backward the opposite way.
struct EdgeUse {
    int forward = 0, backward = 0;
};

// Every undirected edge of a closed, consistently wound surface is used once in each direction.
::testing::AssertionResult IsClosed(const MeshData& m) {
    std::map<std::pair<Key, Key>, EdgeUse> edges;
    // Three indices are read per step, so the index count must be a multiple of three. An empty
    // mesh has no edges and passes, which is why callers also check the triangle count or the
    // bounds.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            Key a = Weld(m.vertices[m.indices[t + e]].position);
            Key b = Weld(m.vertices[m.indices[t + (e + 1) % 3]].position);
            if (a == b)
                return ::testing::AssertionFailure() << "degenerate edge in triangle " << t / 3;
            // Both triangles at an edge must share one map entry, so the smaller key goes first
            // and the walking direction picks the counter. If one triangle walks A to B and its
            // neighbour B to A, the entry ends as 1+1.
            if (a < b)
                ++edges[{a, b}].forward;
            else
                ++edges[{b, a}].backward;
        }
    }
    // A count of 1+0 is a hole, 2+0 means two neighbours are wound opposite ways, and larger
    // counts mean surfaces overlap.
    for (auto& [edge, use] : edges)
        if (use.forward != 1 || use.backward != 1)
            return ::testing::AssertionFailure()
                   << "edge used " << use.forward << "+" << use.backward << " times";
    return ::testing::AssertionSuccess();
}

struct Case {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* label;
    PrimitiveDesc desc;
    size_t triangles;  // expected count
    bool closed;
};

class PrimitiveMesh : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveMesh, IsClosedWithOutwardUnitNormalsAndFitsItsSize) {
    const Case& c = GetParam();
    MeshData m = BuildPrimitive(c.desc);
    EXPECT_EQ(m.triangleCount(), c.triangles);
    // These are asserts, not expects, because the loops below index the vertices without checking.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    if (c.closed) {
        EXPECT_TRUE(IsClosed(m));
    }

    // The mean of the distinct corners lies inside every convex solid.
    std::map<Key, Vec3> corners;
    // Corners repeated for separate faces overwrite each other here, so each position weighs once
    // in the mean.
    for (const MeshVertex& v : m.vertices) corners[Weld(v.position)] = v.position;
    Vec3 inside;
    for (auto& [key, p] : corners) inside += p;
    inside /= static_cast<float>(corners.size());
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
             d = m.vertices[m.indices[t + 2]].position;
        // The cross product depends on the index order alone, so this tests the winding and not
        // the stored normals. A triangle without area gives 0 and fails too.
        Vec3 face = Vec3::Cross(b - a, d - a);
        Vec3 mid = (a + b + d) / 3.0f;
        // All our solids are convex: every face looks away from a point inside.
        Vec3 away = c.closed ? mid - inside : Vec3::up();
        EXPECT_GT(Vec3::Dot(face, away), 0) << "triangle " << t / 3 << " faces inward";
    }
    // Shapes are centred on the origin: size {1, 2, 3} must stay within 0.5, 1 and 1.5 on either
    // side.
    Vec3 half = c.desc.size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(m.boundsMax[axis], half[axis] + 1e-4f) << "axis " << axis;
        EXPECT_GE(m.boundsMin[axis], -half[axis] - 1e-4f) << "axis " << axis;
        // Round kinds only touch their box sideways when the segments fall on the axes.
        bool touches = axis == 1 || c.desc.segments == 0 || c.desc.segments % 4 == 0;
        // With 3 or 6 segments only the height must reach the box exactly; the sides are merely
        // held inside it by the checks above.
        if (!touches || c.desc.kind == PrimitiveKind::Plane) continue;
        EXPECT_NEAR(m.boundsMax[axis], half[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(m.boundsMin[axis], -half[axis], 1e-4f) << "axis " << axis;
    }
}

PrimitiveDesc Shape(PrimitiveKind kind, Vec3 size, int segments = 0, int rings = 0) {
    return {kind, size, segments, rings, Color::white()};
}

// Zero segments and rings are expected to give 16 and 8. A sphere has 2 * segments * (rings - 1)
// triangles, as each pole band has one per segment and the others two: 6 segments and 4 rings give
// 36. A cylinder has two per segment on its side and one on each cap. The capsule asked for 5
// rings is expected to have the count of 6.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrimitiveMesh,
    ::testing::Values(
        Case{"box", Shape(PrimitiveKind::Box, {1, 2, 3}), 12, true},
        Case{"plane", Shape(PrimitiveKind::Plane, {4, 0, 2}), 2, false},
        Case{"wedge", Shape(PrimitiveKind::Wedge, {1, 0.5f, 2}), 8, true},
        Case{"sphere", Shape(PrimitiveKind::Sphere, {1, 1, 1}), 2 * 16 * 7, true},
        Case{"ellipsoid", Shape(PrimitiveKind::Sphere, {2, 1, 0.5f}, 6, 4), 2 * 6 * 3, true},
        Case{"cylinder", Shape(PrimitiveKind::Cylinder, {1, 2, 1}), 4 * 16, true},
        Case{"thin_cylinder", Shape(PrimitiveKind::Cylinder, {0.1f, 3, 0.1f}, 3), 4 * 3, true},
        Case{"cone", Shape(PrimitiveKind::Cone, {1, 1.5f, 1}), 2 * 16, true},
        // A capsule doubles its equator ring: one more band than a sphere of the same rings.
        Case{"capsule", Shape(PrimitiveKind::Capsule, {0.5f, 2, 0.5f}), 2 * 16 * 8, true},
        Case{"capsule_odd_rings", Shape(PrimitiveKind::Capsule, {0.5f, 2, 0.5f}, 8, 5), 2 * 8 * 6,
             true},
        // Shorter than wide: the straight part vanishes and the capsule is a squashed sphere.
        Case{"capsule_squat", Shape(PrimitiveKind::Capsule, {1, 0.6f, 1}, 8, 4), 2 * 8 * 3, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PrimitiveMeshTest, ZeroSizeIsClampedInsteadOfDegenerating) {
    // The clamped size must also be big enough for neighbouring corners to stay apart on the weld
    // grid, or IsClosed reports a degenerate edge.
    MeshData m = BuildPrimitive(Shape(PrimitiveKind::Sphere, {0, 0, 0}));
    EXPECT_GT(m.boundsMax.x - m.boundsMin.x, 0);
    EXPECT_TRUE(IsClosed(m));
}

TEST(PrimitiveMeshTest, VertexColoursComeFromTheDescription) {
    PrimitiveDesc d = Shape(PrimitiveKind::Cone, {1, 1, 1});
    d.color = {0.25f, 0.5f, 0.75f, 1};
    // The loop keeps the temporary mesh alive, since it binds directly to its member.
    for (const MeshVertex& v : BuildPrimitive(d).vertices) EXPECT_EQ(v.color, d.color);
}

TEST(PrimitiveMeshTest, KindNamesRoundTripAndUnknownNamesAreRefused) {
    for (PrimitiveKind k : {PrimitiveKind::Box, PrimitiveKind::Sphere, PrimitiveKind::Capsule,
                            PrimitiveKind::Cylinder, PrimitiveKind::Cone, PrimitiveKind::Wedge,
                            PrimitiveKind::Plane}) {
        PrimitiveKind back = PrimitiveKind::Box;
        ASSERT_TRUE(ParsePrimitiveKind(PrimitiveKindName(k), back));
        EXPECT_EQ(back, k);
    }
    // Starts as something other than Box, so that a refused name resetting the output would show.
    PrimitiveKind out = PrimitiveKind::Cone;
    EXPECT_FALSE(ParsePrimitiveKind("Cube", out));
    EXPECT_EQ(out, PrimitiveKind::Cone);
}

TEST(PrimitiveMeshTest, KeysTellShapesApart) {
    PrimitiveDesc a = Shape(PrimitiveKind::Box, {1, 1, 1});
    PrimitiveDesc b = a;
    EXPECT_EQ(PrimitiveKey(a), PrimitiveKey(b));
    b.size.y = 1.5f;
    EXPECT_NE(PrimitiveKey(a), PrimitiveKey(b));
    // Back to the base shape, so that only the kind differs in the next comparison.
    b = a;
    b.kind = PrimitiveKind::Sphere;
    EXPECT_NE(PrimitiveKey(a), PrimitiveKey(b));
}

TEST(PrimitiveMeshTest, IdsShareNearlyEqualShapesAndTellOthersApart) {
    const PrimitiveDesc base = Shape(PrimitiveKind::Capsule, {0.2f, 0.6f, 0.2f});
    // Hides the outer Case within this test. Each change is applied to a fresh copy of the base
    // shape, so the rows don't affect each other.
    struct Case {
        const char* change;
        void (*apply)(PrimitiveDesc&);
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](PrimitiveDesc&) {}, true},
        {"a float's last bits", [](PrimitiveDesc& d) { d.size.y = std::nextafter(d.size.y, 1.f); },
         true},
        {"0.01 mm of height", [](PrimitiveDesc& d) { d.size.y += 1e-5f; }, true},
        {"1 mm of height", [](PrimitiveDesc& d) { d.size.y += 1e-3f; }, false},
        {"width and depth swapped with height",
         [](PrimitiveDesc& d) { std::swap(d.size.x, d.size.y); }, false},
        {"the kind", [](PrimitiveDesc& d) { d.kind = PrimitiveKind::Cylinder; }, false},
        {"segments", [](PrimitiveDesc& d) { d.segments = 24; }, false},
        {"rings", [](PrimitiveDesc& d) { d.rings = 12; }, false},
        {"red", [](PrimitiveDesc& d) { d.color.r = 0.5f; }, false},
        {"alpha", [](PrimitiveDesc& d) { d.color.a = 0.5f; }, false},
    };
    PrimitiveIdHash hash;
    for (const Case& c : cases) {
        PrimitiveDesc other = base;
        c.apply(other);
        PrimitiveId a = PrimitiveIdOf(base), b = PrimitiveIdOf(other);
        EXPECT_EQ(a == b, c.same) << c.change;
        // Equal ids must hash equally for hashed containers to work. Unequal ids could collide in
        // principle, so the rows marked false also demand that this hash separates them, including
        // the swap, which keeps the same numbers in another order.
        EXPECT_EQ(hash(a) == hash(b), c.same) << c.change;
    }
}

}  // namespace
}  // namespace rd
