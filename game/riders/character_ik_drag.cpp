// The drag interaction of the rig: pick a handle by ray, move it on the wall plane, clamp it,
// glide it back onto its bone on release.
#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_system.h"
#include "game/riders/character_ik_controller.h"

namespace riderduel {

using rd::Transform;
using rd::Vec3;

void CharacterIKController::MoveRigs() {
    const rd::Vec2 pointer = rd::Input::mousePosition();
    // A press that lands on the UI (a button, a panel) belongs to the UI, not to the rig.
    if (rd::Input::GetMouseButtonDown(0) && !rd::UI::PressBeganOverUI()) {
        rd::RaycastHit hit;
        if (rd::RaycastFromMainCamera(pointer, layer_targetObject, hit) && hit.collider) {
            if (auto* point = hit.collider->gameObject()->GetComponent<RigPoint>()) {
                currentTargetObject = hit.collider->transform();
                selected = true;
                if (point->rigPoints == RigPoints::Body) isTargetBody = true;
                if (point->rigPoints == RigPoints::RightFoot) isTargetFoot = true;
            }
        }
    }
    if (rd::Input::GetMouseButton(0) && selected) DragHeld();
    if (rd::Input::GetMouseButtonUp(0)) {
        // The body handle stays where it is dropped; a limb ends where the solver can put it.
        if (selected && !isTargetBody) SetTargetObjectPositions(currentTargetObject.get());
        selected = false;
        isTargetBody = false;
        isTargetFoot = false;
    }
}

void CharacterIKController::DragHeld() {
    Transform* dragged = currentTargetObject.get();
    rd::RaycastHit hit;
    if (dragged && rd::RaycastFromMainCamera(rd::Input::mousePosition(), layer_wall, hit)) {
        // The other handles ride on the body while it moves.
        if (isTargetBody) SetTargetObjectPositions(1);
        if (dragged == targetTransform.LeftHandTarget.get() ||
            dragged == targetTransform.RightHandTarget.get()) {
            SetTargetObjectPosition(targetTransform.LeftWeaponTarget.get());
            SetTargetObjectPosition(targetTransform.RightWeaponTarget.get());
        }
        dragged->SetPosition({hit.point.x, hit.point.y, dragged->position().z});
        if (isTargetBody)
            ClampHandle(*dragged, bodyMinYValue, bodyMaxYValue);
        else if (isTargetFoot)
            ClampHandle(*dragged, footMinYValue, footMaxYValue);
        else
            ClampHandle(*dragged, allMinYValue, allMaxYValue);
    }
    // The right foot keeps to its range on every held frame, whatever is dragged.
    if (Transform* foot = targetTransform.RightFootTarget.get())
        ClampHandle(*foot, footMinYValue, footMaxYValue);
}

void CharacterIKController::ClampHandle(Transform& handle, float minY, float maxY) const {
    const Vec3 p = handle.position();
    handle.SetPosition(
        {rd::Mathf::Clamp(p.x, minXValue, maxXValue), rd::Mathf::Clamp(p.y, minY, maxY), p.z});
}

}  // namespace riderduel
