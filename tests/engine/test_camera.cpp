// Cameras: which one is main, the matrices, and screen <-> world conversions agreeing with each
// other under turned cameras and off-centre viewports.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"

namespace rd {
namespace {

constexpr float kTol = 1e-3f;

// Checks each axis separately, so a failure shows which one is off; the label says which
// conversion it came from.
void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The screen size is global and one test changes it, so each test starts again from 720 x 1280.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Set(720, 1280); }
    // The tag is set before the camera is added, so the camera never exists on an object with the
    // wrong tag.
    Camera* MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
        SceneObject* go = world.CreateObject(name);
        go->tag = tag;
        return go->AddComponent<Camera>();
    }
    World world;
};

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("first");
    Camera* tagged = MakeCamera("tagged", "MainCamera");
    Camera* other = MakeCamera("other");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->sceneObject()->SetActivated(false);
    // The tagged camera is disabled and the first one's object is off, so the third is the only
    // one left to choose.
    EXPECT_EQ(Camera::main(), other);
    first->sceneObject()->SetActivated(true);
    EXPECT_EQ(Camera::main(), first);  // creation order, not enabling order
    tagged->SetEnabled(true);
    Destroy(tagged->sceneObject());
    EXPECT_EQ(Camera::main(), first);  // destroyed counts as gone at once
}

TEST_F(CameraTest, AllCamerasInDepthOrder) {
    Camera* a = MakeCamera("a");
    Camera* b = MakeCamera("b");
    Camera* c = MakeCamera("c");
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    // Lowest depth first; a and c tie at 2 and stay in creation order.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
}

TEST_F(CameraTest, AspectFollowsTheScreenAndRect) {
    Camera* cam = MakeCamera("cam");
    EXPECT_NEAR(cam->aspect(), 720.0f / 1280.0f, 1e-6f);
    Screen::Set(1280, 720);
    EXPECT_NEAR(cam->aspect(), 1280.0f / 720.0f, 1e-6f);
    // Half the width at full height: 1280 * 0.5 = 640 by 720.
    cam->rect = {0, 0, 0.5f, 1};
    EXPECT_NEAR(cam->aspect(), 640.0f / 720.0f, 1e-6f);
}

TEST_F(CameraTest, MatricesProjectAPointAheadToTheScreenCentre) {
    Camera* cam = MakeCamera("cam");
    cam->transform()->SetPosition({1, 2, 3});
    // A quarter turn about y swings forward from +z to +x. The point at x = 11 is then 10 units
    // ahead of the camera at x = 1, which gives view space (0, 0, 10).
    cam->transform()->SetEulerAngles({0, 90, 0});  // looks along +x
    Vec3 ahead{11, 2, 3};
    Vec3 view = cam->worldToCameraMatrix().MultiplyPoint3x4(ahead);
    ExpectNear(view, {0, 0, 10}, kTol, "view space +z forward");
    // MultiplyPoint also divides by w, which a perspective matrix needs; the view matrix above has
    // no perspective and does without.
    Vec3 ndc = cam->projectionMatrix().MultiplyPoint(view);
    EXPECT_NEAR(ndc.x, 0, kTol);
    EXPECT_NEAR(ndc.y, 0, kTol);
    ExpectNear(cam->WorldToScreenPoint(ahead), {360, 640, 10}, kTol, "screen centre");
    // The top edge of the view lies at half the vertical field of view.
    float up = 10 * std::tan(30 * kDegToRad);
    // Half of a 60 degree view is 30 degrees, so at depth 10 the top edge is 10 * tan 30 = 5.77
    // above the centre. It lands on y = 1280, so screen y counts upwards from the bottom.
    EXPECT_NEAR(cam->WorldToScreenPoint({11, 2 + up, 3}).y, 1280, 0.01f);
    // Near and far planes land on the ends of GL's depth range.
    EXPECT_NEAR(cam->projectionMatrix().MultiplyPoint({0, 0, cam->nearClipPlane}).z, -1, kTol);
    EXPECT_NEAR(cam->projectionMatrix().MultiplyPoint({0, 0, cam->farClipPlane}).z, 1, kTol);
}

struct Pose {
    const char* name;
    Vec3 position, euler;
    float fov;
    Rect rect;
};

// GoogleTest finds this by argument type and prints the pose's name in failures instead of its raw
// bytes.
void PrintTo(const Pose& p, std::ostream* os) {
    *os << p.name;
}

// CameraTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraRoundTrip, ScreenPointRayAndWorldPointAgree) {
    const Pose& pose = GetParam();
    Camera* cam = MakeCamera("cam");
    cam->transform()->SetPosition(pose.position);
    cam->transform()->SetEulerAngles(pose.euler);
    cam->fieldOfView = pose.fov;
    cam->rect = pose.rect;
    const Vec3 forward = cam->transform()->forward();
    const Vec3 right = cam->transform()->right();
    const Vec3 up = cam->transform()->up();
    // Offsets are along the camera's own right, up and forward axes, so z is the expected depth
    // whatever the pose. The last one checks a point close to the camera.
    for (Vec3 offset :
         {Vec3{0, 0, 5}, Vec3{1.5f, -2, 8}, Vec3{-3, 1, 12}, Vec3{0.2f, 0.3f, 0.5f}}) {
        Vec3 world = pose.position + right * offset.x + up * offset.y + forward * offset.z;
        Vec3 screen = cam->WorldToScreenPoint(world);
        // Screen z is the distance along forward and not the straight line to the point: offset
        // (1.5, -2, 8) gives 8, though the point is about 8.38 away.
        EXPECT_NEAR(screen.z, offset.z, kTol) << pose.name;

        Ray ray = cam->ScreenPointToRay(screen);
        Vec3 toPoint = world - ray.origin;
        // How far along the ray the point lies. Taking that much of the direction away leaves the
        // sideways miss, which must be zero; this works only with a unit direction.
        float along = Vec3::Dot(toPoint, ray.direction);
        // The miss alone would also be zero for a ray pointing the opposite way, so the sign is
        // checked as well.
        EXPECT_GT(along, 0) << pose.name;
        EXPECT_NEAR((toPoint - ray.direction * along).magnitude(), 0, kTol) << pose.name;
        // The ray starts on the near plane.
        EXPECT_NEAR(Vec3::Dot(ray.origin - pose.position, forward), cam->nearClipPlane, kTol)
            << pose.name;

        // Goes back from the point just projected, so the two directions must be exact inverses,
        // including the viewport's offset and size.
        ExpectNear(cam->ScreenToWorldPoint(screen), world, kTol, pose.name);
        Vec3 vp = cam->WorldToViewportPoint(world);
        ExpectNear(cam->ViewportToWorldPoint(vp), world, kTol, pose.name);
    }
}

// The last argument names each case after its pose. GoogleTest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    Poses, CameraRoundTrip,
    ::testing::Values(
        Pose{"at_origin", {0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1, 1}},
        Pose{"raised_and_tilted", {2, 5, -8}, {25, 340, 0}, 45, {0, 0, 1, 1}},
        Pose{"rolled", {-1, 1, 1}, {10, 80, 30}, 70, {0, 0, 1, 1}},
        Pose{"off_centre_viewport", {0, 3, -4}, {15, 10, 0}, 50, {0.25f, 0.1f, 0.5f, 0.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ScreenCornersOfAnOffCentreViewport) {
    Camera* cam = MakeCamera("cam");
    // The upper right quarter starts at (360, 640) and is 360 x 640 in size, so its centre is
    // (540, 960), three quarters of the way across and up.
    cam->rect = {0.5f, 0.5f, 0.5f, 0.5f};
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 4});
    EXPECT_NEAR(centre.x, 720 * 0.75f, kTol);
    EXPECT_NEAR(centre.y, 1280 * 0.75f, kTol);
}

}  // namespace
}  // namespace rd
