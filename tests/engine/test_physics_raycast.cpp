// Ray casts: through a screen point of the main camera against a layer mask, triggers, colliders
// that do not take part, and a ray against one given collider (dragging on a wall).
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace rd {
namespace {

// Checks ray casts against colliders in a small world seen by one main camera. Each test places
// colliders along a line of sight, turns a world or screen point into a ray through the camera,
// casts it, and checks which collider is reported and where. Most casts go through the static
// Physics queries, which pick among the colliders by layer, trigger setting and distance. The
// dragging test asks a single collider instead, and the last test reads the recorded casts back as
// debug lines.
constexpr float kTol = 1e-3f;
constexpr int kWall = 8, kHandle = 9;

// gtest builds a new fixture for every test, so each one starts with a world that holds just the
// camera.
class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pixel positions used below depend on this size: {360, 640} is the middle of the
        // screen.
        Screen::Set(720, 1280);
        SceneObject* camObj = world.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform()->SetPosition({0, 1, -10});
        camera = camObj->AddComponent<Camera>();
    }
    // Returns the collider rather than its object, so a test can set the shape's fields directly
    // and still reach the object through sceneObject().
    template <class C>
    C* Add(const std::string& name, Vec3 pos, int layer) {
        SceneObject* go = world.CreateObject(name);
        go->transform()->SetPosition(pos);
        go->layer = layer;
        return go->AddComponent<C>();
    }
    // The main camera's ray through the screen point where `world` appears.
    Ray RayAt(Vec3 worldPoint) {
        // Projecting the point and casting back through the same pixel gives a ray from the camera
        // that passes through worldPoint, whatever the field of view.
        return Camera::main()->ScreenPointToRay(Camera::main()->WorldToScreenPoint(worldPoint));
    }

    World world;
    Camera* camera = nullptr;
};

TEST_F(RaycastTest, NearestColliderOfTheMaskOnly) {
    auto* nearHandle = Add<SphereCollider>("nearHandle", {0.5f, 1.5f, -2}, kHandle);
    auto* farHandle = Add<SphereCollider>("farHandle", {0.5f, 1.5f, 2}, kHandle);
    auto* wall = Add<BoxCollider>("wall", {0, 0, 5}, kWall);
    // The front face lies at z = 5 - 0.2 / 2 = 4.9, the hit depth expected below.
    wall->size = {20, 20, 0.2f};
    auto* blocker = Add<BoxCollider>("blocker", {0.5f, 1.5f, -5}, 0);  // in front, other layer
    (void)blocker;
    nearHandle->radius = farHandle->radius = 0.3f;

    // Aimed at the far handle, the ray passes z = -2 at about (0.33, 1.33). That is 0.24 from the
    // near handle's centre, inside its radius of 0.3, so both handles lie on the ray and distance
    // has to decide.
    Ray ray = RayAt({0.5f, 1.5f, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, kInfinity, LayerMask::Bit(kHandle), hit));
    EXPECT_EQ(hit.collider, nearHandle);
    EXPECT_NEAR(hit.distance, Vec3::Distance(ray.origin, hit.point), kTol);
    EXPECT_NEAR((hit.point - Vec3{0.5f, 1.5f, -2}).magnitude(), 0.3f, kTol);
    EXPECT_LT(Vec3::Dot(hit.normal, ray.direction), 0);

    // The wall stands behind both handles, so it is reported only if the mask drops them before
    // the nearest hit is chosen.
    ASSERT_TRUE(Physics::Raycast(ray, kInfinity, LayerMask::Bit(kWall), hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.point.z, 4.9f, kTol);
    EXPECT_NEAR(hit.normal.z, -1, kTol);

    // Everything: the blocker in front wins; nothing within 1 m.
    ASSERT_TRUE(Physics::Raycast(ray, kInfinity, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.collider, blocker);
    EXPECT_FALSE(Physics::Raycast(ray, 1.0f, LayerMask::kEverything, hit));
    // No collider here is on layer 3, so an unlimited ray still finds nothing.
    EXPECT_FALSE(Physics::Raycast(ray, kInfinity, LayerMask::Bit(3), hit));

    // The same through the main camera's pointer shorthand.
    Vec3 px = camera->WorldToScreenPoint({0.5f, 1.5f, 2});
    ASSERT_TRUE(RaycastFromMainCamera({px.x, px.y}, LayerMask::Bit(kHandle), hit));
    EXPECT_EQ(hit.collider, nearHandle);
    // With its only camera disabled, the shorthand has no ray to cast and must report a miss.
    camera->SetEnabled(false);
    EXPECT_FALSE(RaycastFromMainCamera({px.x, px.y}, LayerMask::Bit(kHandle), hit));
}

TEST_F(RaycastTest, CollidersThatDoNotTakePartAreSkipped) {
    auto* front = Add<SphereCollider>("front", {0, 1, -3}, kHandle);
    auto* back = Add<SphereCollider>("back", {0, 1, 3}, kHandle);
    Ray ray = RayAt({0, 1, 0});
    RaycastHit hit;
    unsigned mask = LayerMask::Bit(kHandle);

    // The front ball is taken out in three ways: object inactive, collider disabled, object
    // destroyed. It is restored between them, so each cast tests one cause alone.
    front->sceneObject()->SetActivated(false);
    ASSERT_TRUE(Physics::Raycast(ray, kInfinity, mask, hit));
    EXPECT_EQ(hit.collider, back);
    front->sceneObject()->SetActivated(true);
    front->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(ray, kInfinity, mask, hit));
    EXPECT_EQ(hit.collider, back);
    front->SetEnabled(true);
    // No step runs between Destroy and the cast, so a destroyed object must drop out of queries at
    // once.
    Destroy(front->sceneObject());
    ASSERT_TRUE(Physics::Raycast(ray, kInfinity, mask, hit));
    EXPECT_EQ(hit.collider, back);
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheCallOrSettingSaysOtherwise) {
    auto* zone = Add<BoxCollider>("zone", {0, 1, 0}, 0);
    zone->isTrigger = true;
    auto* solid = Add<SphereCollider>("solid", {0, 1, 4}, 0);
    Ray ray = RayAt({0, 1, 0});
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, zone);
    // The argument of the call beats the setting both ways: Ignore skips the zone while the
    // setting lets triggers be hit, and Collide finds it after the setting is turned off.
    ASSERT_TRUE(
        Physics::Raycast(ray, kInfinity, LayerMask::kEverything, hit, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, solid);
    Physics::Current().queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, solid);
    ASSERT_TRUE(
        Physics::Raycast(ray, kInfinity, LayerMask::kEverything, hit, QueryTriggers::Collide));
    EXPECT_EQ(hit.collider, zone);
}

TEST_F(RaycastTest, DefaultMaskSkipsIgnoreRaycastAndRaysSeeCurrentTransforms) {
    auto* ball = Add<SphereCollider>("ball", {0, 1, 0}, 2);
    // The same ray serves all three casts, and no step runs between them, so the results change
    // only through the ball's layer and position.
    Ray ray = RayAt({0, 1, 0});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    ball->sceneObject()->layer = 0;
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    // Moved by game code after the last physics step: the ray sees the new place.
    ball->transform()->SetPosition({50, 1, 0});
    EXPECT_FALSE(Physics::Raycast(ray, hit));
}

TEST_F(RaycastTest, RayStartingInsideAColliderPassesThroughIt) {
    // The room is centred on the camera, so the ray starts inside it and must not report the far
    // wall on its way out.
    auto* room = Add<BoxCollider>("room", {0, 1, -10}, 0);
    room->size = {4, 4, 4};
    auto* target = Add<SphereCollider>("target", {0, 1, 0}, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(RayAt({0, 1, 0}), hit));
    EXPECT_EQ(hit.collider, target);
}

TEST_F(RaycastTest, DraggingAlongOneGivenCollider) {
    auto* wall = Add<BoxCollider>("Wall", {0, 0, 3}, kWall);
    wall->size = {10, 10, 0.1f};
    auto* other = Add<SphereCollider>("inFront", {0, 1, 0}, 0);
    (void)other;
    // Pointer positions across the screen map onto the wall's front face under the pointer.
    for (Vec2 px : {Vec2{360, 640}, Vec2{100, 900}, Vec2{650, 200}}) {
        Ray ray = camera->ScreenPointToRay(px);
        RaycastHit hit;
        // This asks the wall alone, so the ball in front of it cannot block the drag. The front
        // face is at 3 - 0.1 / 2 = 2.95.
        ASSERT_TRUE(wall->Raycast(ray, hit, kInfinity));
        EXPECT_EQ(hit.collider, wall);
        EXPECT_NEAR(hit.point.z, 2.95f, kTol);
        Vec3 back = camera->WorldToScreenPoint(hit.point);
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
    }
    RaycastHit miss;
    // The wall is at positive z and this ray runs towards negative z.
    EXPECT_FALSE(wall->Raycast(Ray({0, 0, 0}, {0, 0, -1}), miss));
    // A plane laid on the wall's front face must give the same depth as the collider; enter is the
    // distance along the ray.
    Plane plane({0, 0, -1}, {0, 0, 2.95f});
    float enter = 0;
    ASSERT_TRUE(plane.Raycast(camera->ScreenPointToRay(Vec2{360, 640}), enter));
    EXPECT_NEAR(camera->ScreenPointToRay(Vec2{360, 640}).GetPoint(enter).z, 2.95f, kTol);
}

TEST_F(RaycastTest, RecordedRaysAndCollidersComeOutAsDebugLines) {
    Physics& physics = Physics::Current();
    auto* box = Add<BoxCollider>("box", {0, 1, 0}, 0);
    (void)box;
    // Has to be set before the cast, as rays are recorded while they are cast.
    physics.debugRecordRays = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(RayAt({0, 1, 0}), hit));
    std::vector<DebugLine> lines = physics.DebugShapes();
    EXPECT_EQ(lines.size(), 12u + 2u);  // box edges, the ray and its hit normal
    EXPECT_NEAR(lines[12].to.z, hit.point.z, kTol);
    world.Step(1.0f / 60);  // recorded rays last until the next step
    EXPECT_EQ(physics.DebugShapes().size(), 12u);
}

}  // namespace
}  // namespace rd
