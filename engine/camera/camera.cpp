/*
 * Keeps each world's enabled cameras in creation order and converts points between world, view,
 * viewport and screen space. Enabling and disabling maintain the list; lookups read it and skip
 * cameras being destroyed. Screen conversions go through viewport coordinates, and the inverse
 * conversions use the field of view and aspect directly instead of inverting the projection
 * matrix.
 */
#include "engine/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "engine/physics/physics.h"

namespace rd {
namespace {

// The enabled cameras of one world, in creation order.
class CameraList final : public WorldSystem {
public:
    explicit CameraList(World&) {}
    std::vector<Camera*> enabled;
};

// Shared by all worlds. Numbers start at 1, since OnWake increments before it assigns.
unsigned long long g_cameraOrder = 0;

// Destroyed this frame (itself or an object above it): gone for the game at once.
bool Gone(const Camera* c) {
    if (c->destroyRequested()) return true;
    for (const Transform* t = c->transform(); t; t = t->parent())
        if (t->sceneObject()->destroyRequested()) return true;
    return false;
}

// Uses FindSystem so that a mere query does not create the list; null means no current world or no
// list in it.
const std::vector<Camera*>* EnabledCameras() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    CameraList* list = w->FindSystem<CameraList>();
    return list ? &list->enabled : nullptr;
}

}  // namespace

void Camera::OnWake() {
    order_ = ++g_cameraOrder;
}

void Camera::OnEnabled() {
    auto& list = world().System<CameraList>().enabled;
    // Re-enabling puts a camera back in its creation place: with 1 and 3 in the list, camera 2
    // goes between them. OnWake must have set `order_` by then.
    auto pos =
        std::upper_bound(list.begin(), list.end(), this,
                         [](const Camera* a, const Camera* b) { return a->order_ < b->order_; });
    list.insert(pos, this);
}

void Camera::OnDisabled() {
    CameraList* sys = world().FindSystem<CameraList>();
    if (!sys) return;
    auto& list = sys->enabled;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    const auto* list = EnabledCameras();
    if (!list || list->empty()) return nullptr;
    // Two passes, so a tagged camera wins even over an untagged one created earlier.
    for (Camera* c : *list)
        if (c->sceneObject()->HasTag("MainCamera") && !Gone(c)) return c;
    for (Camera* c : *list)
        if (!Gone(c)) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (const auto* list = EnabledCameras())
        for (Camera* c : *list)
            if (!Gone(c)) out.push_back(c);
    // The list is already in creation order, and a stable sort keeps that order among equal
    // depths.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty rect gives 1 to avoid a division by zero. Half the width of a 1920 x 1080 screen
    // gives 960 / 1080, about 0.89.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    // Unit scale keeps the matrix in line with ViewportToWorldPoint, which applies only rotation
    // and position.
    return Mat4::TRS(transform()->position(), transform()->rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix() const {
    return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vec4 clip = projectionMatrix() * Vec4(view, 1.0f);
    // Keeps the division finite for a point in the camera's own plane. After it, -1..1 maps to
    // 0..1, so the centre 0 becomes 0.5, while z stays the view distance from before projection.
    float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewport(Vec3 screen) const {
    Rect r = pixelRect();
    // An empty rect divides by 1, which keeps the result finite.
    float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vec3 Camera::ViewportToView(float vx, float vy, float z) const {
    // Half the view height at distance 1. With a 60 degree field, vy = 1 and z = 10 give y = 0.577
    // * 10, about 5.77; x is also scaled by the aspect.
    float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    return {(vx * 2.0f - 1.0f) * tanHalf * aspect() * z, (vy * 2.0f - 1.0f) * tanHalf * z, z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Vec3 view = ViewportToView(viewport.x, viewport.y, viewport.z);
    return transform()->position() + transform()->rotation() * view;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewport(screen));
}

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
    // In view space the eye is the origin, so this one vector is both the offset to the ray's
    // start and its direction. It needs a near plane above 0 to have a length.
    Vec3 onNear = ViewportToView(viewport.x, viewport.y, nearClipPlane);
    Quat rot = transform()->rotation();
    Vec3 pos = transform()->position();
    return Ray(pos + rot * onNear, rot * onNear);
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    return ViewportPointToRay(ScreenToViewport(screen));
}

bool RaycastFromMainCamera(Vec2 screenPoint, unsigned layerMask, RaycastHit& hit,
                           float maxDistance) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    // The ray starts on the near plane, not at the eye. Without a main camera `hit` is left as it
    // was.
    return Physics::Raycast(cam->ScreenPointToRay(screenPoint), maxDistance, layerMask, hit);
}

}  // namespace rd
