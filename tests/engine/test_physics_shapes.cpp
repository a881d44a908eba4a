// Collision geometry: overlap tests, ray hits and contacts of spheres, capsules and boxes, and
// colliders' world shapes under scaled and turned transforms.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"

namespace rd {
namespace {

// Checks the geometry under the physics: whether two shapes overlap, where a ray meets a shape,
// which contacts a pair produces, and how far a point lies from a surface. The first part works on
// bare Shape values without a world, mostly through tables of named cases that run one
// parameterised test each. The last tests build colliders on scene objects and check that
// worldShape() turns their fields and transforms into those same shapes. Many cases sit just
// either side of touching, so a small error in the geometry flips the result.
constexpr float kTol = 1e-4f;

// Shape::Box takes half extents, so 0.5 gives a cube with sides of 1 whose faces lie 0.5 from c.
Shape UnitBox(Vec3 c, Quat r = Quat::identity()) {
    return Shape::Box(c, r, {0.5f, 0.5f, 0.5f});
}

struct OverlapCase {
    const char* name;
    Shape a, b;
    bool overlaps;
};

// gtest finds this by argument lookup and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeOverlap : public ::testing::TestWithParam<OverlapCase> {};

// Swapping the arguments must not change the answer, so a pair of different kinds is tested from
// both sides.
TEST_P(ShapeOverlap, BothOrdersAgree) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(Overlap(c.a, c.b), c.overlaps) << c.name;
    EXPECT_EQ(Overlap(c.b, c.a), c.overlaps) << c.name << " (swapped)";
}

// Angles are in degrees. A 45° turn points an edge of the unit box along an axis, so it reaches
// 0.5 * √2 = 0.707 from the centre instead of 0.5.
const Quat k45y = Quat::Euler(0, 45, 0);
const Quat k45z = Quat::Euler(0, 0, 45);
const Quat k45x = Quat::Euler(45, 0, 0);

// Most pairs bracket the touching distance. The sphere off the box corner is 0.3 away on each
// axis, but 0.3 * √3 = 0.52 in a straight line, beyond its radius of 0.5, so testing the axes
// separately would be wrong. The turned box at 1.15 reaches back to 0.443, inside the face at 0.5;
// at 1.25 it reaches only 0.543. The crossed edges meet while the centres are under 2 * 0.707 =
// 1.414 apart, hence 1.3 and 1.45. Names become test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlap,
    ::testing::Values(
        OverlapCase{"spheres_touching", Shape::Sphere({0, 0, 0}, 0.5f),
                    Shape::Sphere({0.99f, 0, 0}, 0.5f), true},
        OverlapCase{"spheres_apart", Shape::Sphere({0, 0, 0}, 0.5f),
                    Shape::Sphere({1.01f, 0, 0}, 0.5f), false},
        OverlapCase{"sphere_near_box_corner_outside", Shape::Sphere({0.8f, 0.8f, 0.8f}, 0.5f),
                    UnitBox({0, 0, 0}), false},
        OverlapCase{"sphere_near_box_face", Shape::Sphere({0.9f, 0, 0}, 0.5f), UnitBox({0, 0, 0}),
                    true},
        OverlapCase{"sphere_inside_box", Shape::Sphere({0.1f, 0, 0}, 0.1f), UnitBox({0, 0, 0}),
                    true},
        OverlapCase{"sphere_beside_turned_box", Shape::Sphere({0.9f, 0, 0}, 0.25f),
                    UnitBox({0, 0, 0}, k45y), true},
        OverlapCase{"capsule_side_meets_sphere", Shape::Capsule({0, -1, 0}, {0, 1, 0}, 0.2f),
                    Shape::Sphere({0.6f, 0.5f, 0}, 0.45f), true},
        OverlapCase{"capsule_end_misses_sphere", Shape::Capsule({0, -1, 0}, {0, 1, 0}, 0.2f),
                    Shape::Sphere({0, 1.8f, 0}, 0.5f), false},
        OverlapCase{"crossed_capsules", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
                    Shape::Capsule({0, -1, 0.15f}, {0, 1, 0.15f}, 0.1f), true},
        OverlapCase{"parallel_capsules_apart", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
                    Shape::Capsule({-1, 0.25f, 0}, {1, 0.25f, 0}, 0.1f), false},
        OverlapCase{"capsule_through_box", Shape::Capsule({-3, 0, 0}, {3, 0, 0}, 0.1f),
                    UnitBox({0, 0, 0}), true},
        OverlapCase{"capsule_over_box", Shape::Capsule({-3, 0.65f, 0}, {3, 0.65f, 0}, 0.1f),
                    UnitBox({0, 0, 0}), false},
        OverlapCase{"capsule_end_on_box", Shape::Capsule({0.55f, 0, 0}, {3, 0, 0}, 0.1f),
                    UnitBox({0, 0, 0}), true},
        OverlapCase{"boxes_face_to_face", UnitBox({0, 0, 0}), UnitBox({0.99f, 0, 0}), true},
        OverlapCase{"boxes_apart", UnitBox({0, 0, 0}), UnitBox({1.01f, 0, 0}), false},
        // A box turned 45° about y reaches 0.707 along x: it overlaps here only because it is
        // turned.
        OverlapCase{"turned_box_reaches", UnitBox({0, 0, 0}), UnitBox({1.15f, 0, 0}, k45y), true},
        OverlapCase{"turned_box_short", UnitBox({0, 0, 0}), UnitBox({1.25f, 0, 0}, k45y), false},
        // Edge against edge: no corner of either lies inside the other.
        OverlapCase{"edge_crossing_edge", UnitBox({0, 0, 0}, k45z), UnitBox({0, 1.3f, 0}, k45x),
                    true},
        OverlapCase{"edge_clear_of_edge", UnitBox({0, 0, 0}, k45z), UnitBox({0, 1.45f, 0}, k45x),
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RayCase {
    const char* name;
    Shape shape;
    Ray ray;
    bool hits;
    // Measured from the ray's origin. This and the normal are placeholders in cases that miss.
    float distance;
    Vec3 normal;
};

void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeRay : public ::testing::TestWithParam<RayCase> {};

TEST_P(ShapeRay, HitDistanceAndNormal) {
    const RayCase& c = GetParam();
    float d = -1;
    Vec3 n;
    // The limit of 100 is well beyond every distance in the table, so range never decides these
    // cases. A wrong hit or miss ends the test here, before d and n are compared.
    ASSERT_EQ(RaycastShape(c.shape, c.ray, 100, d, n), c.hits) << c.name;
    if (!c.hits) return;
    EXPECT_NEAR(d, c.distance, kTol) << c.name;
    EXPECT_NEAR(n.x, c.normal.x, kTol) << c.name;
    EXPECT_NEAR(n.y, c.normal.y, kTol) << c.name;
    EXPECT_NEAR(n.z, c.normal.z, kTol) << c.name;
}

// Distances follow from the near surface: the box face is at 3 - 0.5 = 2.5 and the capsule's side
// at 4 - 0.5 = 3.5. The turned box has its near edge at z = 3 - 0.7071; the ray runs 0.1 beside
// it, and on a 45° face that adds 0.1 of depth, giving 3.1 - 0.7071 = 2.3929. Rays that start
// inside a sphere or capsule count as misses.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeRay,
    ::testing::Values(
        RayCase{"sphere_front",
                Shape::Sphere({0, 0, 5}, 1),
                Ray({0, 0, 0}, {0, 0, 1}),
                true,
                4,
                {0, 0, -1}},
        RayCase{
            "sphere_behind", Shape::Sphere({0, 0, -5}, 1), Ray({0, 0, 0}, {0, 0, 1}), false, 0, {}},
        RayCase{"sphere_from_inside",
                Shape::Sphere({0, 0, 0}, 1),
                Ray({0, 0, 0}, {0, 0, 1}),
                false,
                0,
                {}},
        RayCase{"box_face", UnitBox({0, 0, 3}), Ray({0, 0, 0}, {0, 0, 1}), true, 2.5f, {0, 0, -1}},
        RayCase{"box_top_from_above",
                UnitBox({0, 0, 0}),
                Ray({0.2f, 5, 0}, {0, -1, 0}),
                true,
                4.5f,
                {0, 1, 0}},
        RayCase{"box_missed", UnitBox({0, 0, 3}), Ray({0.6f, 0, 0}, {0, 0, 1}), false, 0, {}},
        RayCase{"turned_box_face",
                UnitBox({0, 0, 3}, k45y),
                Ray({0.1f, 0, 0}, {0, 0, 1}),
                true,
                3.1f - 0.70710678f,
                {0.70710678f, 0, -0.70710678f}},
        RayCase{"capsule_side",
                Shape::Capsule({0, -1, 4}, {0, 1, 4}, 0.5f),
                Ray({0, 0.5f, 0}, {0, 0, 1}),
                true,
                3.5f,
                {0, 0, -1}},
        RayCase{"capsule_cap",
                Shape::Capsule({0, 0, 4}, {0, 0, 6}, 0.5f),
                Ray({0, 0, 0}, {0, 0, 1}),
                true,
                3.5f,
                {0, 0, -1}},
        RayCase{"capsule_from_inside",
                Shape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
                Ray({0, 0, 0}, {0, 0, 1}),
                false,
                0,
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeRay, MaxDistanceCutsTheRayShort) {
    float d;
    Vec3 n;
    // The sphere's near surface is 5 - 1 = 4 away, so a limit of 3.9 stops short of it and 4.1
    // reaches it.
    EXPECT_FALSE(RaycastShape(Shape::Sphere({0, 0, 5}, 1), Ray({0, 0, 0}, {0, 0, 1}), 3.9f, d, n));
    EXPECT_TRUE(RaycastShape(Shape::Sphere({0, 0, 5}, 1), Ray({0, 0, 0}, {0, 0, 1}), 4.1f, d, n));
}

TEST(ShapeContacts, NormalPointsFromSecondToFirstWithThePenetration) {
    // The caller owns the buffer. Collide fills it from the front and returns how many entries
    // hold contacts, so only those may be read.
    ContactPoint pts[kMaxContacts];
    // A sphere sunk 0.1 m into the top of a box.
    ASSERT_EQ(Collide(Shape::Sphere({0, 0.9f, 0}, 0.5f), UnitBox({0, 0, 0}), pts), 1);
    EXPECT_NEAR(pts[0].normal.y, 1, kTol);
    // The sphere's lowest point is at 0.9 - 0.5 = 0.4 and the box's top at 0.5, which leaves 0.1
    // of overlap.
    EXPECT_NEAR(pts[0].depth, 0.1f, kTol);
    // Same pair the other way round: the normal turns.
    ASSERT_EQ(Collide(UnitBox({0, 0, 0}), Shape::Sphere({0, 0.9f, 0}, 0.5f), pts), 1);
    EXPECT_NEAR(pts[0].normal.y, -1, kTol);
    // A box resting 0.05 m into a wide slab touches with its four lower corners.
    Shape slab = Shape::Box({0, -1, 0}, Quat::identity(), {5, 1, 5});
    // The cube's underside is at 0.45 - 0.5 = -0.05 and the slab's top at -1 + 1 = 0, so all four
    // corners are equally deep.
    int n = Collide(UnitBox({0, 0.45f, 0}), slab, pts);
    // Stops the test on a wrong count, so the loop reads only the four contacts it expects.
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(pts[i].normal.y, 1, kTol);
        EXPECT_NEAR(pts[i].depth, 0.05f, kTol);
    }
    // A capsule lying on the ground touches at both ends.
    EXPECT_EQ(CollideGround(Shape::Capsule({-1, 0.45f, 0}, {1, 0.45f, 0}, 0.5f), 0, pts), 2);
    // The second argument is the ground's height. The sphere's lowest point is 0.51 - 0.5 = 0.01
    // above it, and a near miss makes no contact.
    EXPECT_EQ(CollideGround(Shape::Sphere({0, 0.51f, 0}, 0.5f), 0, pts), 0);
}

struct SpherePairCase {
    const char* name;
    Shape a, b;
    // The count Collide must return. With 0 the normal and depth are not looked at.
    int contacts;
    Vec3 normal;  // from b towards a
    // The sum of the radii less the distance between the centres.
    float depth;
};

void PrintTo(const SpherePairCase& c, std::ostream* os) {
    *os << c.name;
}

class SpherePair : public ::testing::TestWithParam<SpherePairCase> {};

// Pairs of balls near the edge of touching, and one centred on the other; the contact sits on
// a's surface, opposite the normal.
TEST_P(SpherePair, ContactNormalAndDepth) {
    const SpherePairCase& c = GetParam();
    ContactPoint pts[kMaxContacts];
    ASSERT_EQ(Collide(c.a, c.b, pts), c.contacts) << c.name;
    if (c.contacts == 0) return;
    EXPECT_NEAR(pts[0].normal.x, c.normal.x, kTol) << c.name;
    EXPECT_NEAR(pts[0].normal.y, c.normal.y, kTol) << c.name;
    EXPECT_NEAR(pts[0].normal.z, c.normal.z, kTol) << c.name;
    // Tighter than kTol because the shallowest case is only 1e-5 deep: a tolerance of 1e-4 would
    // accept a depth of zero there.
    EXPECT_NEAR(pts[0].depth, c.depth, 1e-6f) << c.name;
    // The normal points from b to a, so going back along it by a's radius reaches the point of a
    // that is deepest in b. For the diagonal pair that is (0.3, 0.4) - 0.5 * (0.6, 0.8) = (0, 0).
    Vec3 onA = c.a.center - c.normal * c.a.radius;
    EXPECT_NEAR(Vec3::Distance(pts[0].point, onA), 0, kTol) << c.name;
}

// The diagonal pair has its centres 0.5 apart and radii adding up to 0.75, so the depth is 0.25.
// The two pairs at ten micrometres lie on either side of the 0.1 at which those balls touch. When
// the centres coincide there is no direction between them to normalise, so the normal falls back
// to straight up, with the full 0.1 + 0.3 = 0.4 as depth.
INSTANTIATE_TEST_SUITE_P(Cases, SpherePair,
                         ::testing::Values(SpherePairCase{"sunk_along_a_diagonal",
                                                          Shape::Sphere({0.3f, 0.4f, 0}, 0.5f),
                                                          Shape::Sphere({0, 0, 0}, 0.25f),
                                                          1,
                                                          {0.6f, 0.8f, 0},
                                                          0.25f},
                                           SpherePairCase{"overlapping_by_ten_micrometres",
                                                          Shape::Sphere({0, 0, 0.09999f}, 0.05f),
                                                          Shape::Sphere({0, 0, 0}, 0.05f),
                                                          1,
                                                          {0, 0, 1},
                                                          1e-5f},
                                           SpherePairCase{"apart_by_ten_micrometres",
                                                          Shape::Sphere({0, 0, 0.10001f}, 0.05f),
                                                          Shape::Sphere({0, 0, 0}, 0.05f),
                                                          0,
                                                          {},
                                                          0},
                                           SpherePairCase{"apart_by_far",
                                                          Shape::Sphere({-3, 2, 1}, 0.05f),
                                                          Shape::Sphere({0, 0, 0}, 0.05f),
                                                          0,
                                                          {},
                                                          0},
                                           SpherePairCase{"one_centre_on_the_other_pushes_up",
                                                          Shape::Sphere({1, 1, 1}, 0.1f),
                                                          Shape::Sphere({1, 1, 1}, 0.3f),
                                                          1,
                                                          {0, 1, 0},
                                                          0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeQuery, SignedDistanceInsideAndOutsideABox) {
    Shape box = Shape::Box({0, 0, 0}, Quat::identity(), {1, 2, 3});
    // The +x face is at 1, so a point at 3 is 2 outside; outside distances are positive.
    SurfacePoint out = QueryPoint(box, {3, 0, 0});
    EXPECT_NEAR(out.distance, 2, kTol);
    EXPECT_NEAR(out.normal.x, 1, kTol);
    // Inside, the distance is negative and the nearest face decides. The point is 0.5 from the +y
    // face, 1 from the x faces and 3 from the z faces, so +y wins. The normal still points
    // outwards and the surface point is on that face, at y = 2.
    SurfacePoint in = QueryPoint(box, {0, 1.5f, 0});
    EXPECT_NEAR(in.distance, -0.5f, kTol);
    EXPECT_NEAR(in.normal.y, 1, kTol);
    EXPECT_NEAR(in.point.y, 2, kTol);
}

TEST(ColliderShape, FollowsTransformWithWorldScale) {
    World world;
    SceneObject* parent = world.CreateObject("parent");
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetPosition({10, 0, 0});
    // The child's world scale is the parent's 2 times its own (1, 3, 1), so (2, 6, 2). All the
    // sizes below come from that.
    SceneObject* go = world.CreateObject("child", parent->transform());
    go->transform()->SetLocalScale({1, 3, 1});
    go->transform()->SetLocalEulerAngles({0, 90, 0});

    auto* box = go->AddComponent<BoxCollider>();
    box->center = {0, 0, 1};
    box->size = {1, 1, 2};
    // The later checks call worldShape() again after each change instead of reading this
    // reference.
    const Shape& b = box->worldShape();
    // Local +z turns to world +x; the parent's scale doubles the offset.
    EXPECT_NEAR(b.center.x, 12, kTol);
    // Half extents are along the box's own axes, so the turn does not swap them: 1 * 2 / 2 = 1, 1
    // * 6 / 2 = 3 and 2 * 2 / 2 = 2.
    EXPECT_NEAR(b.halfExtents.x, 1, kTol);
    EXPECT_NEAR(b.halfExtents.y, 3, kTol);
    EXPECT_NEAR(b.halfExtents.z, 2, kTol);

    // A sphere cannot stretch under uneven scale, so a single factor has to serve all axes.
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    EXPECT_NEAR(sphere->worldShape().radius, 3, kTol);  // largest axis scale, 6

    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 1;
    capsule->direction = CapsuleCollider::Y;
    const Shape& c = capsule->worldShape();
    EXPECT_NEAR(c.radius, 0.5f, kTol);                  // 0.25 * cross scale 2
    // The points a and b are the centres of the caps, not the tips. The scaled height is 6 and
    // each cap takes 0.5 of it, leaving 5 between them.
    EXPECT_NEAR((c.b - c.a).magnitude(), 6 - 1, kTol);  // height 1 * 6, less the two caps

    // Moving the transform or editing a field reshapes the collider at once.
    parent->transform()->SetPosition({0, 0, 0});
    // With the parent at the origin only the box's own offset is left: 1, doubled by the parent's
    // scale.
    EXPECT_NEAR(box->worldShape().center.x, 2, kTol);
    box->size = {1, 1, 4};
    EXPECT_NEAR(box->worldShape().halfExtents.z, 4, kTol);
    // The box's long axis lies along world x. Its centre is at 2 and its half length is now 4, so
    // it spans x from -2 to 6, and a point inside comes back unchanged.
    EXPECT_EQ(box->ClosestPoint({0.5f, 0, 0}), (Vec3{0.5f, 0, 0}));  // inside
    // Only y lies outside the box, so x is kept and y is clamped to the top face at 3.
    Vec3 onTop = box->ClosestPoint({0.5f, 10, 0});
    EXPECT_NEAR(onTop.x, 0.5f, kTol);
    EXPECT_NEAR(onTop.y, 3, kTol);
}

TEST(ColliderShape, CapsuleWithAnUnknownAxisWarnsAndRunsAlongY) {
    World world;
    SceneObject* go = world.CreateObject("lance");
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->direction = 7;
    // The warning is raised when the shape is built, not when the field is set, so the capture has
    // to be open before worldShape() is called.
    Log::Capture log;
    const Shape& c = capsule->worldShape();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "CapsuleCollider on 'lance': direction 7"));
    // The length along y shows which axis was used: a capsule lying along x or z would have both
    // cap centres at the same height. The absolute value leaves open which end is a.
    EXPECT_NEAR(std::fabs(c.b.y - c.a.y), 1, kTol);
}

}  // namespace
}  // namespace rd
