#pragma once
// A perspective camera on an object: it looks along its transform's +z with +y up (left-handed
// view space, +z forward; the transform's scale is ignored). The renderer draws every enabled
// camera in order of `depth` with exactly these view and projection matrices.
//
// Screen points are pixels with the origin at the bottom-left (y up) and z the distance in metres
// along the view axis; viewport points are the same with x and y in 0..1 of the camera's rect.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/math/mat4.h"
#include "engine/physics/ray.h"

namespace rd {

enum class CameraClear { SolidColor, DepthOnly, Nothing };

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // metres
    float farClipPlane = 1000.0f;  // metres
    float depth = 0;               // drawing order: lower first
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    unsigned cullingMask = 0xffffffffu;  // layers drawn
    Rect rect{0, 0, 1, 1};               // the part of the screen drawn into, 0..1 of its size

    // `rect` is set in code only.
    template <class V>
    void fields(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("depth", depth);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("cullingMask", cullingMask);
    }

    // The enabled camera tagged "MainCamera" (the first such), else the first enabled camera,
    // in the order the cameras were created; null when none is enabled.
    static Camera* main();
    // Every enabled camera in drawing order (depth, then creation order).
    static std::vector<Camera*> allCameras();

    // Width over height of the camera's pixel rect (from Screen::width and Screen::height).
    float aspect() const;
    // The camera's rect in pixels.
    Rect pixelRect() const;
    // World to view space (+z forward).
    Mat4 worldToCameraMatrix() const;
    // View space to GL clip space (Mat4::Perspective).
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // The ray from the near plane through a screen point (z is ignored), direction unit length.
    Ray ScreenPointToRay(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const {
        return ScreenPointToRay(Vec3{screen.x, screen.y, 0});
    }
    Ray ViewportPointToRay(Vec3 viewport) const;

    void OnWake() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    // The view-space point at depth z under a viewport point.
    Vec3 ViewportToView(float vx, float vy, float z) const;
    Vec3 ScreenToViewport(Vec3 screen) const;
    unsigned long long order_ = 0;  // creation order
};

// Physics::Raycast along the main camera's ray through a screen point (pixels, y up); false when
// there is no main camera or nothing of the mask is hit.
bool RaycastFromMainCamera(Vec2 screenPoint, unsigned layerMask, RaycastHit& hit,
                           float maxDistance = kInfinity);

}  // namespace rd
