/*
 * Builds a lit test world entirely in code: primitives on a ground, a light, a camera and a small
 * UI. BuildBootScene is the entry point and ends by calling BuildBootUi, so one call makes the
 * whole scene. The moving objects carry components that advance by Time::delta in Update, which
 * keeps their speed independent of the frame rate. A tap goes from the button's onClick through a
 * listener to BootButtonCounter, which rewrites the button's own label.
 */
#include "game/app/boot_scene.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui.h"

namespace riderduel {

using namespace rd;

void BootProbe::Start() {
    Log::Info(Str("boot scene started at frame ", Time::frame));
    StartRoutine(Heartbeat(), "BootProbe.Heartbeat");
}

// The turn is scaled by the frame's duration: at the default 90 degrees per second a full turn
// takes 4 seconds of game time, whatever the frame rate.
void BootProbe::Update() {
    transform()->Rotate({0, DegreesPerSecond * Time::delta, 0}, Space::World);
}

// Loops without an exit, logging after each wait, so the first line reads 1. The number counts
// finished waits rather than measured time: a long frame can make it lag slightly behind the
// clock.
Routine BootProbe::Heartbeat() {
    for (int second = 1;; ++second) {
        co_await Wait(1.0f);
        Log::Info(Str("boot scene alive: ", second, " s of game time"));
    }
}

// The position is computed afresh from the accumulated angle, so rounding never makes the circle
// drift. At 120 degrees per second a lap takes 3 seconds. The circle is centred on z = 1, and
// sin(2a) bobs the ball twice per lap, between 0.8 and 1.6 with the default Height of 1.2. At
// angle 0 the ball is at (2.5, 1.2, 1).
void Orbiter::Update() {
    angle_ += DegreesPerSecond * Time::delta;
    float a = angle_ * kDegToRad;
    transform()->SetPosition(
        {Radius * std::cos(a), Height + 0.4f * std::sin(2 * a), Radius * std::sin(a) + 1});
}

void BuildBootScene(World& world) {
    // A lit test scene until the game's own scenes exist: a ground, one of each primitive, a
    // turning probe with a blob shadow and an orbiting ball with a trail.
    AddPrimitive(world, "Ground", PrimitiveKind::Box, {30, 0.2f, 60}, {0, -0.1f, 10},
                 {0.46f, 0.66f, 0.36f});
    // The strip's top lies at 0.02 while the ground's top is at 0 (centre -0.1 plus half of 0.2).
    // Level surfaces would fight for the same depth and flicker.
    AddPrimitive(world, "Track", PrimitiveKind::Box, {3, 0.02f, 60}, {0, 0.01f, 10},
                 {0.78f, 0.66f, 0.48f});
    // Each standing shape has its centre at half its height, so it rests on y = 0: the capsule is
    // 1.6 high and centred at 0.8. Keep the two in step when changing a size.
    AddPrimitive(world, "Box", PrimitiveKind::Box, {1, 1, 1}, {-2.2f, 0.5f, 3},
                 {0.9f, 0.35f, 0.3f});
    AddPrimitive(world, "Sphere", PrimitiveKind::Sphere, {1, 1, 1}, {-0.7f, 0.5f, 3.5f},
                 {0.3f, 0.55f, 0.95f});
    AddPrimitive(world, "Capsule", PrimitiveKind::Capsule, {0.7f, 1.6f, 0.7f}, {0.7f, 0.8f, 3.5f},
                 {0.95f, 0.8f, 0.3f});
    AddPrimitive(world, "Cylinder", PrimitiveKind::Cylinder, {0.9f, 1.2f, 0.9f}, {2.2f, 0.6f, 3},
                 {0.55f, 0.35f, 0.8f});
    AddPrimitive(world, "Cone", PrimitiveKind::Cone, {1, 1.4f, 1}, {-1.5f, 0.7f, 6},
                 {0.95f, 0.55f, 0.2f});
    AddPrimitive(world, "Wedge", PrimitiveKind::Wedge, {1.2f, 0.8f, 1.4f}, {1.5f, 0.4f, 6},
                 {0.4f, 0.8f, 0.7f});

    MeshRenderer* probe = AddPrimitive(world, "BootProbe", PrimitiveKind::Box, {0.8f, 0.8f, 0.8f},
                                       {0, 1.6f, 5}, {0.95f, 0.95f, 0.95f}, false);
    probe->sceneObject()->AddComponent<BootProbe>();

    MeshRenderer* ball = AddPrimitive(world, "Orbiter", PrimitiveKind::Sphere, {0.3f, 0.3f, 0.3f},
                                      {0, 1, 1}, {1, 0.3f, 0.5f}, false);
    ball->sceneObject()->AddComponent<Orbiter>();
    // The trail sits on the moving object itself, so Orbiter's motion draws it. The end colour has
    // alpha 0, which lets the tail fade out instead of ending in a hard edge.
    auto* trail = ball->sceneObject()->AddComponent<TrailRenderer>();
    trail->time = 0.6f;
    trail->startWidth = 0.25f;
    trail->startColor = {1, 0.4f, 0.6f, 0.9f};
    trail->endColor = {1, 0.9f, 0.4f, 0};

    SceneObject* sun = world.CreateObject("Directional Light");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    SceneObject* camera = world.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 3.2f, -5});
    // Aim after placing: the direction depends on where the camera stands, so moving it later
    // would need another LookAt.
    camera->transform()->LookAt({0, 0.8f, 4});
    auto* cam = camera->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 500;

    BuildBootUi(world);
}

namespace {

// Anchors are fractions of the parent. Where both are equal on an axis, size is the full extent,
// as with the 420 by 120 button; where they span the parent, size is added to that span, so -80
// leaves the title 80 units narrower than the canvas.
UiRect* AddRect(World& world, const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                Vec2 position, Vec2 size) {
    SceneObject* go = world.CreateObject(name, parent);
    auto* rt = go->AddComponent<UiRect>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

}  // namespace

void BootButtonCounter::Click() {
    ++clicks;
    Log::Info(Str("boot button clicked ", clicks));
    // The click is counted and logged even without a label. The text reads "Tapped 1 time" and
    // then "Tapped 2 times".
    if (label) label->text = Str("Tapped ", clicks, clicks == 1 ? " time" : " times");
}

void BuildBootUi(World& world) {
    // A title and a button that counts its clicks: the UI path from input to pixels, end to end.
    SceneObject* canvasGo = world.CreateObject("Canvas");
    canvasGo->layer = LayerMask::NameToLayer("UI");
    canvasGo->AddComponent<UiRect>();
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<ResolutionScaler>();
    scaler->referenceResolution = {720, 1280};
    scaler->matchWidthOrHeight = 0.5f;

    UiRect* title =
        AddRect(world, "Title", canvasGo->transform(), {0, 1}, {1, 1}, {0, -110}, {-80, 120});
    auto* titleText = title->sceneObject()->AddComponent<Text>();
    titleText->text = "riderduel";
    titleText->fontSize = 72;
    titleText->alignment = TextAnchor::MiddleCenter;
    titleText->color = {1, 1, 1, 1};

    UiRect* buttonRect =
        AddRect(world, "Button", canvasGo->transform(), {0.5f, 0}, {0.5f, 0}, {0, 170}, {420, 120});
    auto* image = buttonRect->sceneObject()->AddComponent<Image>();
    image->color = {0.16f, 0.45f, 0.85f, 1};
    auto* button = buttonRect->sceneObject()->AddComponent<Button>();
    UiRect* labelRect =
        AddRect(world, "Label", buttonRect->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* label = labelRect->sceneObject()->AddComponent<Text>();
    label->text = "Tap me";
    label->fontSize = 44;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = {1, 1, 1, 1};
    // The label covers the whole button, so it must let taps through to the button beneath it.
    label->raycastTarget = false;
    auto* counter = buttonRect->sceneObject()->AddComponent<BootButtonCounter>();
    counter->label = label;
    // The listener holds a Ref rather than a plain pointer and tests it on each click, so a click
    // after the counter is gone does nothing.
    Ref<BootButtonCounter> target = counter;
    button->onClick.AddListener([target] {
        if (target) target->Click();
    });
}

}  // namespace riderduel
