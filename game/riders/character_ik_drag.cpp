// The drag interaction of the rig: pick a handle by ray, move it on the wall plane, clamp it,
// glide it back onto its bone on release.
#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/math/scalar.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_system.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/marker_layout.h"

namespace riderduel {

using rd::Transform;
using rd::Vec3;

void CharacterIKController::MoveRigs() {
    const rd::Vec2 pointer = rd::Input::mousePosition();
    // A press that lands on the UI (a button, a panel) belongs to the UI, not to the rig.
    if (rd::Input::GetMouseButtonDown(0) && handlesReady_ && !rd::UI::PressBeganOverUI()) {
        grabOffset_ = {};
        dragStopped_ = false;
        // A marker shown beside its handle is what the player aims at; without markers (or off
        // them) the handle under the pointer.
        Transform* picked = PickByMarker(pointer);
        if (!picked) {
            rd::RaycastHit hit;
            if (rd::RaycastFromMainCamera(pointer, layer_targetObject, hit) && hit.collider)
                picked = hit.collider->transform();
        }
        if (picked) {
            if (auto* point = picked->sceneObject()->GetComponent<RigPoint>()) {
                currentTargetObject = picked;
                heldHandle = point->rigPoints == RigPoints::Body        ? HeldHandle::Body
                             : point->rigPoints == RigPoints::RightFoot ? HeldHandle::RightFoot
                                                                        : HeldHandle::Limb;
            }
        }
    }
    if (rd::Input::GetMouseButton(0) && selected()) DragHeld();
    if (rd::Input::GetMouseButtonUp(0)) {
        // The body handle stays where it is dropped; a limb ends where the solver can put it.
        if (selected() && !isTargetBody()) GlideHandleToBone(currentTargetObject.get());
        heldHandle = HeldHandle::None;
        dragStopped_ = false;
    }
}

Transform* CharacterIKController::PickByMarker(rd::Vec2 pointer) {
    const float radius = kMarkerGrabRadius * MarkerScale(rd::Screen::width, rd::Screen::height);
    int best = -1;
    float bestDistance = radius;
    for (size_t i = 0; i < markerViews_.size() && i < targetObjects.size(); ++i) {
        const MarkerView& m = markerViews_[i];
        if (!m.shown) continue;
        const float d = rd::Vec2::Distance(m.marker, pointer);
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return nullptr;
    const MarkerView& m = markerViews_[static_cast<size_t>(best)];
    grabOffset_ = m.handle - m.marker;
    return targetObjects[static_cast<size_t>(best)].get();
}

int CharacterIKController::draggedHandle() const {
    if (!selected()) return -1;
    const Transform* held = currentTargetObject.get();
    for (size_t i = 0; i < targetObjects.size(); ++i)
        if (held && targetObjects[i].get() == held) return static_cast<int>(i);
    return -1;
}

void CharacterIKController::DragHeld() {
    Transform* dragged = currentTargetObject.get();
    rd::RaycastHit hit;
    const rd::Vec2 at = rd::Input::mousePosition() + grabOffset_;
    if (dragged && rd::RaycastFromMainCamera(at, layer_wall, hit)) {
        // The other handles ride on the body while it moves.
        if (isTargetBody()) SnapHandlesToBones(1);
        if (dragged == targetTransform.LeftHandTarget.get() ||
            dragged == targetTransform.RightHandTarget.get()) {
            SnapHandleToBone(targetTransform.LeftWeaponTarget.get());
            SnapHandleToBone(targetTransform.RightWeaponTarget.get());
        }
        const Vec3 wanted{hit.point.x, hit.point.y, dragged->position().z};
        dragged->SetPosition(wanted);
        if (isTargetBody())
            ClampBody(*dragged);
        else if (isTargetFoot())
            ClampHandle(*dragged, footMinYValue, footMaxYValue);
        else
            ClampHandle(*dragged, allMinYValue, allMaxYValue);
        // A centimetre past the limit counts: the marker then shows the handle has stopped.
        dragStopped_ = (dragged->position() - wanted).magnitude() > 0.01f;
    }
    // The right foot keeps to its range on every held frame, whatever is dragged.
    if (Transform* foot = targetTransform.RightFootTarget.get())
        ClampHandle(*foot, footMinYValue, footMaxYValue);
}

void CharacterIKController::ClampBody(Transform& handle) const {
    ClampHandle(handle, bodyMinYValue, bodyMaxYValue);
    if (bodyMinXValue == 0 && bodyMaxXValue == 0) return;
    const Vec3 p = handle.position();
    handle.SetPosition({rd::Clamp(p.x, bodyMinXValue, bodyMaxXValue), p.y, p.z});
}

void CharacterIKController::ClampHandle(Transform& handle, float minY, float maxY) const {
    const Vec3 p = handle.position();
    handle.SetPosition({rd::Clamp(p.x, minXValue, maxXValue), rd::Clamp(p.y, minY, maxY), p.z});
}

}  // namespace riderduel
