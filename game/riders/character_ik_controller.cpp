// Start, snapping handles onto their bones, placing and aiming the held items, and the markers.
#include "game/riders/character_ik_controller.h"

#include "engine/camera/camera.h"
#include "engine/ik/biped_ik.h"
#include "engine/ik/head_effector.h"
#include "engine/input/input.h"
#include "engine/math/scalar.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/riders/marker_layout.h"
#include "game/riders/weapon.h"

namespace riderduel {

using rd::Ref;
using rd::SceneObject;
using rd::Transform;
using rd::Vec3;

namespace {
// The seconds over which a rider's weights fade out when it first runs.
constexpr float kStartFadeSeconds = 0.3f;
}  // namespace

// A handle without a RigPoint, or whose RigPoint has no bone set, gives null just as a null handle
// does, so callers need a single test before moving anything.
Transform* BoneOf(const Transform* handle) {
    if (!handle) return nullptr;
    const RigPoint* point = handle->sceneObject()->GetComponent<RigPoint>();
    return point ? point->bone.get() : nullptr;
}

void CharacterIKController::Start() {
    // MoveRigs casts its picking ray against the handle mask, and DragHeld casts against the wall
    // mask to find where the held handle goes.
    layer_wall = rd::LayerMask::GetMask({"Wall"});
    layer_targetObject = rd::LayerMask::GetMask({"TargetObject"});
    if (!layer_wall || !layer_targetObject)
        rd::Log::Error(rd::Str("CharacterIKController on '", sceneObject()->name,
                               "': the layers \"Wall\" and \"TargetObject\" must be named"));
    // The solver and head effector come from the template; a rig that names none uses its
    // rider's first ones.
    SceneObject* rider = transform()->root()->sceneObject();
    if (!bipedIK) bipedIK = rider->FindInChildren<rd::BipedIK>(true);
    if (!headEffector) headEffector = rider->FindInChildren<rd::HeadEffector>(true);
    // Runs after both lookups because the fade skips a solver or head effector that is null. The
    // same call also turns this rider's weapon handles to (0,0,0).
    SetEffectorsWeightToZero(bipedIK.get(), headEffector.get(), kStartFadeSeconds);
    // Posing may have been allowed before the first frame reached this component.
    if (phase == RigPhase::Unstarted) phase = RigPhase::Following;
}

void CharacterIKController::SnapHandlesToBones(int differ) {
    // The size becomes a signed int before the subtraction, so a `differ` larger than the list
    // gives a negative count and no pass of the loop; unsigned arithmetic would wrap to a huge
    // one. With 7 handles and `differ` 1, indices 0 to 5 are snapped and the last is left alone.
    const int count = static_cast<int>(targetObjects.size()) - differ;
    for (int i = 0; i < count; ++i) {
        Transform* handle = targetObjects[static_cast<size_t>(i)].get();
        if (Transform* bone = BoneOf(handle)) handle->SetPosition(bone->position());
    }
}

void CharacterIKController::SnapHandleToBone(Transform* handle) {
    if (Transform* bone = BoneOf(handle)) handle->SetPosition(bone->position());
}

void CharacterIKController::GlideHandleToBone(Transform* handle) {
    Transform* bone = BoneOf(handle);
    if (!bone) return;
    rd::Tweens().Move(handle, bone->position(), kReleaseGlideSeconds);
}

void CharacterIKController::SetWeaponTransforms() {
    PlaceWeapon(weaponLeft, targetTransform.LeftWeaponTarget, targetTransform.LeftHandTarget);
    PlaceWeapon(weaponRight, targetTransform.RightWeaponTarget, targetTransform.RightHandTarget);
}

void CharacterIKController::PlaceWeapon(const Ref<SceneObject>& itemRef,
                                        const Ref<Transform>& itemHandleRef,
                                        const Ref<Transform>& handHandle) {
    SceneObject* item = itemRef.get();
    Transform* itemHandle = itemHandleRef.get();
    const Weapon* weapon = item ? item->GetComponent<Weapon>() : nullptr;
    if (item && !weapon && itemRef.get() != unmarkedItem_.get()) {
        // Named once per instance; the item is placed and aimed as a whole one.
        rd::Log::Warning(rd::Str("held item '", item->name, "' has no Weapon component"));
        unmarkedItem_ = item;
    }
    // An empty hand and a broken weapon end the same way: the item handle is switched off and the
    // item is neither aimed nor moved. The handle comes back on the first call that finds a whole
    // item.
    if (!item || (weapon && weapon->isBroken)) {
        if (itemHandle) itemHandle->sceneObject()->SetActivated(false);
        return;
    }
    Transform* bone = BoneOf(handHandle.get());
    Transform* itemTransform = item->transform();
    if (itemHandle) {
        itemHandle->sceneObject()->SetActivated(true);
        if (fightPart()) {
            // A factor of 1 takes the blend all the way, so the item has the handle's angles after
            // a single call.
            const Vec3 from = itemTransform->eulerAngles();
            const Vec3 to = itemHandle->eulerAngles();
            itemTransform->SetEulerAngles({rd::LerpAngle(from.x, to.x, 1),
                                           rd::LerpAngle(from.y, to.y, 1),
                                           rd::LerpAngle(from.z, to.z, 1)});
        } else {
            // Outside the clash the item leads: it turns towards its handle, and the handle then
            // copies that rotation. When the clash reverses the roles, the handle already carries
            // the last aim, so the item does not jump unless something turned the handle in
            // between.
            itemTransform->LookAt(itemHandle->position(), Vec3::back());
            itemHandle->SetEulerAngles(itemTransform->eulerAngles());
            const Vec3 at = itemHandle->position();
            // The handle stays in the hand's depth plane, so the aim is a turn in x and y.
            itemHandle->SetPosition({at.x, at.y, bone ? bone->position().z : at.z});
        }
    }
    // Items have no parent: this is what keeps them in the hand.
    if (bone) itemTransform->SetPosition(bone->position());
}

void CharacterIKController::SetSpritePositions(const std::vector<Ref<SceneObject>>& sprites) {
    rd::Camera* camera = rd::Camera::main();
    // Rebuilt from blank on each call, so a marker that is now hidden leaves no old position for
    // PickByMarker to match.
    markerViews_.assign(sprites.size(), MarkerView{});
    std::vector<rd::Vec2> points(sprites.size());
    std::vector<bool> shown(sprites.size(), false);
    for (size_t i = 0; i < sprites.size(); ++i) {
        Transform* handle = i < targetObjects.size() ? targetObjects[i].get() : nullptr;
        shown[i] = sprites[i] && handle && handle->sceneObject()->activated() && rigsCanMove() &&
                   handlesReady_;
        if (!shown[i] || !camera) continue;
        const Vec3 screen = camera->WorldToScreenPoint(handle->position());
        // The view keeps the handle's true point while `points` may be pushed aside below.
        // PickByMarker takes the difference as the grab offset: a handle at (400, 300) with its
        // marker at (440, 300) gives (-40, 0), so the finger on the marker drags from the handle's
        // own point.
        points[i] = markerViews_[i].handle = {screen.x, screen.y};
    }
    const float scale = MarkerScale(rd::Screen::width, rd::Screen::height);
    // Half a gap stays free along each screen edge, so the bounds are one whole scaled gap
    // narrower and lower than the screen.
    const float margin = 0.5f * kMarkerGap * scale;
    const rd::Rect bounds{margin, margin, static_cast<float>(rd::Screen::width) - 2 * margin,
                          static_cast<float>(rd::Screen::height) - 2 * margin};
    SpreadMarkers(points, shown, kMarkerGap * scale, bounds);
    // Replaced after the spreading, which could otherwise push the held marker off the finger. The
    // other markers have been spread around the held handle's point, not around the finger.
    const int held = draggedHandle();
    if (held >= 0 && static_cast<size_t>(held) < points.size())
        points[static_cast<size_t>(held)] = rd::Input::mousePosition();
    for (size_t i = 0; i < sprites.size(); ++i) {
        SceneObject* marker = sprites[i].get();
        if (!marker) continue;
        marker->SetActivated(shown[i]);
        // Without a camera the point was never computed, so the view stays unshown and a press
        // cannot pick a handle by it.
        markerViews_[i].shown = shown[i] && camera;
        markerViews_[i].marker = points[i];
        if (!shown[i] || !camera) continue;
        if (auto* rect = marker->GetComponent<rd::UiRect>())
            rd::UI::PlaceAtScreenPoint(*rect, points[i]);
    }
}

}  // namespace riderduel
