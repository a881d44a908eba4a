// Gathering a frame from the world without GL: instanced batches, the static batch, blob
// shadows, trails, the view, and what a backend is handed each frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"

namespace rd {
namespace {

// Records what it was given (stands in for the GL backend).
class RecordingBackend : public RenderBackend {
public:
    // Counts Render calls, so a test can check that one world step hands over one frame.
    int frames = 0;
    std::vector<std::string> screenshots;
    void Render(const RenderFrame&, RenderStats& stats) override {
        ++frames;
        // An arbitrary marker: finding 7 in render.stats() later proves that the backend filled
        // the stats the system exposes.
        stats.drawCalls = 7;
    }
    bool SaveScreenshot(const RenderFrame&, const std::string& path, std::string&) override {
        screenshots.push_back(path);
        return true;
    }
};

// Screen is static state that outlives a test, so the fixture pins the drawable to 720x1280 before
// each test and clears any requested resolution afterwards. Without that reset, the half-size
// request made by the light test would carry over into later tests.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Set(720, 1280); }
    void TearDown() override { Screen::SetResolution(0, 0, false); }

    // Every object gets the same name and a 0.2 cube of space, so its bounds reach 0.1 to each
    // side of its position. The expected bounds below rest on that: a box at x = 5 ends at 5.1,
    // one at x = -3 begins at -3.1.
    MeshRenderer* Shape(Vec3 position, PrimitiveKind kind = PrimitiveKind::Sphere,
                        Color color = Color::white(), bool isStatic = false) {
        SceneObject* go = world.CreateObject("shape");
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->kind = kind;
        r->size = {0.2f, 0.2f, 0.2f};
        r->material.color = color;
        r->isStatic = isStatic;
        return r;
    }
    // Sums over the instanced batches only; renderers merged into the static batch do not show up
    // here.
    size_t Instances() const {
        size_t n = 0;
        for (const MeshBatch& b : render.frame().batches) n += b.instances.size();
        return n;
    }

    World world;
    // Must stay below world: members are initialised in declaration order, and this reference is
    // obtained from the world.
    RenderSystem& render = world.System<RenderSystem>();
};

TEST_F(RenderSystemTest, ManyShardsOfOneShapeShareOneBatchWhateverTheirColour) {
    // Odd indices are red and even ones blue, so instances[1] below must be red. Colour travels
    // with the instance and therefore does not split the batch; only the different mesh of the box
    // opens a second one.
    for (int i = 0; i < 180; ++i)
        Shape({i * 0.1f, 1, 0}, PrimitiveKind::Sphere, i % 2 ? Color{1, 0, 0} : Color{0, 0, 1});
    Shape({0, 1, 0}, PrimitiveKind::Box);
    render.Collect();
    ASSERT_EQ(render.frame().batches.size(), 2u);
    EXPECT_EQ(render.frame().batches[0].instances.size(), 180u);
    EXPECT_EQ(render.frame().batches[0].instances[1].color, (Color{1, 0, 0}));
    EXPECT_EQ(render.frame().batches[1].instances.size(), 1u);
    EXPECT_EQ(render.cachedMeshCount(), 2u);
}

TEST_F(RenderSystemTest, InactiveDisabledAndDestroyedRenderersAreLeftOut) {
    Shape({0, 0, 0});
    Shape({1, 0, 0})->sceneObject()->SetActivated(false);
    Shape({2, 0, 0})->SetEnabled(false);
    // No Step follows, so Collect itself has to skip an object that has been destroyed but whose
    // frame has not ended yet.
    world.Destroy(Shape({3, 0, 0})->sceneObject());
    render.Collect();
    EXPECT_EQ(Instances(), 1u);
}

// Follows one static batch through its life: built, reused while nothing changes, rebuilt after a
// move, and dropped once no static renderer is left.
TEST_F(RenderSystemTest, StaticRenderersAreMergedOnceAndRebuiltWhenOneMoves) {
    MeshRenderer* a = Shape({0, 0, 0}, PrimitiveKind::Box, {1, 0, 0}, true);
    Shape({5, 0, 0}, PrimitiveKind::Box, {0, 1, 0}, true);
    render.Collect();
    MeshHandle first = render.frame().staticBatch;
    ASSERT_TRUE(first);
    // Two boxes of 12 triangles each. They must not be instanced as well, or they would be drawn
    // twice.
    EXPECT_EQ(first->triangleCount(), 24u);
    EXPECT_EQ(Instances(), 0u);
    // Baked to world space with the material colour.
    EXPECT_NEAR(first->boundsMax.x, 5.1f, 1e-4f);
    EXPECT_EQ(first->vertices.front().color, (Color{1, 0, 0}));

    render.Collect();
    // Compares handles, not contents: an equal mesh built anew would fail here.
    EXPECT_EQ(render.frame().staticBatch, first) << "unchanged statics must not be rebuilt";
    a->transform()->SetPosition({-3, 0, 0});
    render.Collect();
    ASSERT_NE(render.frame().staticBatch, first);
    EXPECT_NEAR(render.frame().staticBatch->boundsMin.x, -3.1f, 1e-4f);
    // Both boxes are called "shape". With this one inactive, the batch can only end up empty if
    // Find returns the other one, so the order of these two lines matters.
    a->sceneObject()->SetActivated(false);
    world.Destroy(world.Find("shape"));
    world.Step(0.016f);
    render.Collect();
    EXPECT_FALSE(render.frame().staticBatch);
}

// Six shapes give only two shadows: body and arm share one because they form a single transform
// tree, the high sphere has its own, and the other three are excluded for the reasons given beside
// them.
TEST_F(RenderSystemTest, OneBlobShadowPerMovingTreeFadingWithHeight) {
    MeshRenderer* body = Shape({0, 0.5f, 0});
    MeshRenderer* arm = Shape({0.5f, 0.5f, 0});
    arm->transform()->SetParent(body->transform());
    Shape({4, 3, 0});                                // high up: fainter
    Shape({8, 0.5f, 0})->castShadow = false;         // opted out
    Shape({0, 0, 0}, PrimitiveKind::Box, {}, true);  // static: the ground gets none
    Shape({-4, -5, 0});                              // below the ground
    render.Collect();
    const auto& shadows = render.frame().shadows;
    ASSERT_EQ(shadows.size(), 2u);
    // The order of the shadows is not part of the contract, so they are told apart by position:
    // the tree sits near x = 0.25, the high sphere at x = 4.
    const BlobShadow* low = shadows[0].centre.x < 1 ? &shadows[0] : &shadows[1];
    const BlobShadow* high = low == &shadows[0] ? &shadows[1] : &shadows[0];
    // The tree spans x from -0.1 to 0.6, so its middle is 0.25 and its half width 0.35, which is
    // why the radius has to exceed 0.3.
    EXPECT_NEAR(low->centre.x, 0.25f, 1e-4f) << "centred under the whole tree";
    EXPECT_EQ(low->centre.y, render.settings.groundHeight);
    EXPECT_GT(low->radius, 0.3f);
    EXPECT_GT(low->alpha, high->alpha);
    EXPECT_GT(high->alpha, 0);
}

TEST_F(RenderSystemTest, ViewComesFromTheProviderWithTheDrawableAspect) {
    SceneObject* eye = world.CreateObject("eye");
    eye->transform()->SetPosition({0, 2, -5});
    float seenAspect = 0;
    // The system passes in the aspect and the provider fills the view; the return value says
    // whether there is a view at all. The captured locals are used during Collect, so they must
    // still be alive whenever it runs with this provider installed.
    render.SetViewProvider([&](float aspect, RenderView& v) {
        seenAspect = aspect;
        v = ViewFromTransform(*eye->transform(), 60, 0.3f, 100, aspect);
        return true;
    });
    render.Collect();
    ASSERT_TRUE(render.frame().hasView);
    EXPECT_FLOAT_EQ(seenAspect, 720.0f / 1280.0f);
    // A point straight ahead lands in the middle of the screen, in front of the camera.
    const RenderView& v = render.frame().view;
    // The eye stands at z = -5 without rotation, so this point lies 10 units ahead along +z at the
    // same height. After the divide by w it must land at 0, 0, and a positive w means it is in
    // front of the eye, not behind.
    Vec4 clip = v.projection * (v.view * Vec4{0, 2, 5, 1});
    EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 0, 1e-5f);
    EXPECT_GT(clip.w, 0);
    // A provider that returns false must clear hasView, so the view of the previous frame is not
    // kept as if it were current.
    render.SetViewProvider([](float, RenderView&) { return false; });
    render.Collect();
    EXPECT_FALSE(render.frame().hasView);
}

TEST_F(RenderSystemTest, LightFollowsItsObjectAndRequestedResolutionSetsTheFrameScale) {
    SceneObject* sun = world.CreateObject("sun");
    sun->transform()->SetEulerAngles({90, 0, 0});  // pointing straight down
    // Intensity is folded into the frame's light colour, so the expected red is twice the
    // component's own.
    sun->AddComponent<Light>()->intensity = 2;
    // 360 requested of 720 drawable pixels gives a scale of 0.5, while the frame's width stays at
    // the drawable's 720.
    Screen::SetResolution(360, 640, true);
    render.Collect();
    EXPECT_NEAR(render.frame().light.direction.y, -1, 1e-5f);
    EXPECT_NEAR(render.frame().light.color.r, 2 * sun->GetComponent<Light>()->color.r, 1e-5f);
    EXPECT_FLOAT_EQ(render.frame().renderScale, 0.5f);
    EXPECT_EQ(render.frame().width, 720);
    // The request is larger than the drawable on both axes, so the scale is clamped to 1. This is
    // read straight from Screen, without another Collect.
    Screen::SetResolution(4000, 8000, true);
    EXPECT_FLOAT_EQ(Screen::renderScale(), 1) << "never above the drawable";
}

TEST_F(RenderSystemTest, TheRenderPhaseHandsEachFrameToTheBackendAndScreenshotsGoThroughIt) {
    Log::Capture log;
    // No backend is set yet, so the call has to return false and log the reason. The capture is
    // created first so that it sees that message.
    EXPECT_FALSE(TakeScreenshot("/tmp/none.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no renderer"));

    RecordingBackend backend;
    render.SetBackend(&backend);
    // Collect is not called by hand here: the step's own render phase gathers the frame and passes
    // it on.
    world.Step(0.016f);
    world.Step(0.016f);
    EXPECT_EQ(backend.frames, 2);
    EXPECT_EQ(render.stats().drawCalls, 7);
    EXPECT_TRUE(TakeScreenshot("/tmp/shot.png"));
    EXPECT_EQ(backend.screenshots, std::vector<std::string>{"/tmp/shot.png"});
    // The system holds a plain pointer to a local that dies before the fixture's world does, so it
    // is detached first.
    render.SetBackend(nullptr);
}

TEST_F(RenderSystemTest, UiListAndDebugShapesReachTheFrame) {
    UiDrawList ui;
    // The frame carries the address of the list, as the check against &ui shows, so the list has
    // to outlive the use of the frame.
    render.SetUiSource([&] { return &ui; });
    int shapes = render.AddDebugShapes([](std::vector<DebugLine>& out) {
        out.push_back({{0, 0, 0}, {1, 0, 0}, Color::white()});
    });
    render.DrawLine({0, 0, 0}, {0, 1, 0}, Color::black());
    render.Collect();
    EXPECT_EQ(render.frame().ui, &ui);
    EXPECT_EQ(render.frame().debugLines.size(), 1u) << "providers run only with the overlay on";
    // The count stays 1 but its source changes: the DrawLine from before is gone, and the provider
    // now adds its own line.
    render.debugOverlay = true;
    render.Collect();
    EXPECT_EQ(render.frame().debugLines.size(), 1u) << "a DrawLine lasts one frame";
    render.RemoveDebugShapes(shapes);
    render.Collect();
    EXPECT_TRUE(render.frame().debugLines.empty());
}

// Trails are driven by calling Sample with explicit times, without stepping the world, so point
// ages are exact.
class TrailTest : public ::testing::Test {
protected:
    TrailRenderer* MakeTrail() {
        SceneObject* go = world.CreateObject("trail");
        auto* t = go->AddComponent<TrailRenderer>();
        // A point lives one second and the ribbon tapers from 0.2 at the newest end to 0 at full
        // age. Moves shorter than 0.1 do not lay down a new point.
        t->time = 1;
        t->startWidth = 0.2f;
        t->endWidth = 0;
        t->minVertexDistance = 0.1f;
        return t;
    }
    World world;
};

TEST_F(TrailTest, PointsAreLaidDownAsTheObjectMovesAndExpireAfterTheirTime) {
    TrailRenderer* t = MakeTrail();
    for (int i = 0; i < 5; ++i) {
        t->transform()->SetPosition({i * 0.5f, 0, 0});
        t->Sample(i * 0.1);
    }
    EXPECT_EQ(t->pointCount(), 5u);
    // Standing still: the head follows instead of piling up points.
    t->Sample(0.5);
    t->Sample(0.6);
    // Five points laid while moving, plus one head that both samples at rest share.
    EXPECT_EQ(t->pointCount(), 6u);
    // The points from 0, 0.1 and 0.2 s have passed the age of one second; those from 0.3 and 0.4 s
    // and the head remain.
    t->Sample(1.25);  // the first three points are older than one second
    EXPECT_EQ(t->pointCount(), 3u);
    // With emitting off, sampling still ages the trail but adds nothing, so it runs empty.
    t->emitting = false;
    t->Sample(5);
    EXPECT_EQ(t->pointCount(), 0u);
}

TEST_F(TrailTest, RibbonFacesTheEyeNarrowsAndFadesWithAge) {
    TrailRenderer* t = MakeTrail();
    t->startColor = {1, 1, 1, 1};
    t->endColor = {1, 1, 1, 0};
    t->material.color = {1, 0, 0, 1};
    // A right-angle turn in the middle of the path.
    const Vec3 path[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        t->transform()->SetPosition(path[i]);
        t->Sample(i * 0.25);
    }
    std::vector<TrailVertex> out;
    // Three points make two segments of two triangles each, so 4 triangles and 12 vertices. At
    // time 0.5 the points are 0.5, 0.25 and 0 seconds old.
    EXPECT_EQ(t->AppendRibbon({0, 10, 0}, 0.5, out), 4);
    ASSERT_EQ(out.size(), 12u);
    // Seen from above, the first leg spreads across z; the oldest end (age 0.5) is half as wide
    // as the newest (age 0).
    EXPECT_NEAR(std::abs(out[0].position.z - out[1].position.z), 0.1f, 1e-4f);
    EXPECT_NEAR(std::abs(out[0].position.x - out[1].position.x), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(out[11].position, out[8].position), 0.2f, 1e-4f);
    EXPECT_NEAR(out[0].position.y, 0, 1e-5f);
    // Half of the one-second life is over, so alpha is halfway from 1 to 0.
    EXPECT_NEAR(out[0].color.a, 0.5f, 1e-4f);
    EXPECT_EQ(out[0].color.g, 0) << "material colour multiplies";
    t->SetEnabled(false);
    t->SetEnabled(true);
    EXPECT_EQ(t->pointCount(), 0u) << "re-enabled trails start fresh";
}

TEST_F(TrailTest, StraightStretchesBecomeOneSegmentButCurvesKeepTheirShape) {
    TrailRenderer* straight = MakeTrail();
    TrailRenderer* circle = MakeTrail();
    for (int i = 0; i < 10; ++i) {
        straight->transform()->SetPosition({i * 0.2f, 0, 0});
        straight->Sample(i * 0.05);
        float a = i * 0.3f;  // 17 degrees a step
        circle->transform()->SetPosition({std::cos(a), 0, std::sin(a)});
        circle->Sample(i * 0.05);
    }
    std::vector<TrailVertex> out;
    EXPECT_EQ(straight->AppendRibbon({0, 10, 0}, 0.5, out), 2);
    // Ten points on a curve keep all nine segments, 18 triangles. The result counts this call
    // alone, although out still holds the straight ribbon's vertices.
    EXPECT_EQ(circle->AppendRibbon({0, 10, 0}, 0.5, out), 18);
}

}  // namespace
}  // namespace rd
