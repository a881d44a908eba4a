#pragma once
// Rig posing of one rider: dragging the handles on the wall plane, snapping them back onto their
// bones, placing and aiming the held items, applying a stored pose with the swing rule, and fading
// the solver's effector weights by tween. Both riders carry one beneath their root; only the
// player's rider is dragged.
//
// Limits are world coordinates in metres; the template must set them (no defaults of their own).
#include <vector>

#include "engine/core/engine.h"
#include "engine/ik/biped_ik.h"
#include "engine/ik/head_effector.h"
#include "game/riders/rig_point.h"
#include "game/riders/target_transform.h"

namespace riderduel {

struct RigSettings;

// Where the player's rider is in a duel, as far as its handles and held items care. The opponent's
// rig stays Unstarted or Following: nothing drags or snaps its handles.
enum class RigPhase {
    Unstarted,  // before the component first runs
    Following,  // the opponent is being shown: handles snap to their bones every frame
    Posing,     // the player may drag the handles; markers shown
    Riding,     // the pose is stored and the charge runs: items aim at their handles
    Clash,      // slow motion: items take the rotations of their handles
};

// Which kind of handle the player holds; the clamp and the release depend on it.
enum class HeldHandle {
    None,
    Limb,       // head, hands, left foot, item handles: glide back onto their bone on release
    Body,       // the other handles ride on it; stays where it is dropped
    RightFoot,  // kept to the foot's y range
};

class CharacterIKController : public rd::Component {
public:
    TargetTransform targetTransform;
    rd::Ref<rd::Transform> currentTargetObject;
    // The handles in the order of the gameplay screen's markers; the body handle last.
    std::vector<rd::Ref<rd::Transform>> targetObjects;
    unsigned layer_wall = 0;          // mask of the layer "Wall", computed at start
    unsigned layer_targetObject = 0;  // mask of the layer "TargetObject", computed at start
    rd::Ref<rd::BipedIK> bipedIK;
    rd::Ref<rd::HeadEffector> headEffector;
    RigPhase phase = RigPhase::Unstarted;
    HeldHandle heldHandle = HeldHandle::None;
    float minXValue = 0, maxXValue = 0;
    float bodyMinYValue = 0, bodyMaxYValue = 0;
    float allMinYValue = 0, allMaxYValue = 0;
    float footMinYValue = 0, footMaxYValue = 0;
    // How far the body handle may go along x (world metres). Narrower than the limbs' range: a
    // deep lean would lay the torso on the horse's neck, into the held items. Both 0: the
    // general x range applies.
    float bodyMinXValue = 0, bodyMaxXValue = 0;
    rd::Ref<rd::SceneObject> weaponLeft;
    rd::Ref<rd::SceneObject> weaponRight;

    template <class V>
    void fields(V& v) {
        v("targetTransform", targetTransform);
        v("currentTargetObject", currentTargetObject);
        v("targetObjects", targetObjects);
        v("layer_wall", layer_wall);
        v("layer_targetObject", layer_targetObject);
        v("bipedIK", bipedIK);
        v("headEffector", headEffector);
        v("phase", phase);
        v("heldHandle", heldHandle);
        v("minXValue", minXValue);
        v("maxXValue", maxXValue);
        v("bodyMinYValue", bodyMinYValue);
        v("bodyMaxYValue", bodyMaxYValue);
        v("allMinYValue", allMinYValue);
        v("allMaxYValue", allMaxYValue);
        v("footMinYValue", footMinYValue);
        v("footMaxYValue", footMaxYValue);
        v("bodyMinXValue", bodyMinXValue);
        v("bodyMaxXValue", bodyMaxXValue);
        v("weaponLeft", weaponLeft);
        v("weaponRight", weaponRight);
    }

    void Start() override;

    // The phase changes, in the order a duel runs them. Posing may start again from Riding (the
    // replay lets the player pose anew).
    void AllowPosing() { phase = RigPhase::Posing; }
    void StopPosing() { phase = RigPhase::Riding; }
    void BeginClash() { phase = RigPhase::Clash; }
    // While posing: false holds the handles back (no marker shows, a press picks none) while
    // the view still moves, since a drag begun then slides off the finger. The pose itself
    // goes on as in posing.
    void SetHandlesReady(bool ready) { handlesReady_ = ready; }
    bool handlesReady() const { return handlesReady_; }
    void EndClash() { phase = RigPhase::Riding; }

    // The system's own flag names, read from the phase and the held handle.
    bool rigsCanMove() const { return phase == RigPhase::Posing; }
    bool rigPart() const { return phase == RigPhase::Following || phase == RigPhase::Posing; }
    bool fightPart() const { return phase == RigPhase::Clash; }
    bool selected() const { return heldHandle != HeldHandle::None; }
    bool isTargetBody() const { return heldHandle == HeldHandle::Body; }
    bool isTargetFoot() const { return heldHandle == HeldHandle::RightFoot; }

    // The drag interaction: one call per frame while posing.
    void MoveRigs();
    // Puts the held items on the hands and aims them (every frame of the player's rider).
    void SetWeaponTransforms();
    // Marker i is shown for handle i while that handle is active and posing is allowed: over
    // the handle, or pushed aside until it is kMarkerGap (scaled) from every other marker; the
    // marker of a held handle stays under the finger.
    void SetSpritePositions(const std::vector<rd::Ref<rd::SceneObject>>& sprites);

    // The markers of the last SetSpritePositions, index-aligned with `targetObjects`: screen
    // pixels (y up) of the marker and of its handle, and whether it is shown.
    struct MarkerView {
        rd::Vec2 marker, handle;
        bool shown = false;
    };
    const std::vector<MarkerView>& markerViews() const { return markerViews_; }
    // The handle being dragged (an index into `targetObjects`), or -1.
    int draggedHandle() const;
    // The held handle has reached a limit: it stops while the finger goes on.
    bool dragStopped() const { return dragStopped_; }
    // Snaps handles 0 .. size - differ - 1 onto their bones (1 leaves the body handle out).
    void SnapHandlesToBones(int differ);
    // Snaps one handle onto its bone at once.
    void SnapHandleToBone(rd::Transform* handle);
    // Glides one handle onto where its bone stands now, over 0.1 s.
    void GlideHandleToBone(rd::Transform* handle);
    // Every effector weight to 0 over `time` seconds; this rider's weapon handles turn to (0,0,0).
    void SetEffectorsWeightToZero(rd::BipedIK* fullBodyBiped, rd::HeadEffector* fBBIKHead,
                                  float time);
    // Body, hand and foot weights to 1 (linear), head to 1 / 0.3 / 0.6, over `time` seconds.
    void SetEffectorsWeightToOne(rd::BipedIK* fullBodyBiped, rd::HeadEffector* fBBIKHead,
                                 float time);
    // Applies a stored pose at once, then swings each weapon handle by 45° or 60°.
    void SetCharacterRigs(const RigSettings& rigSettings, const TargetTransform& targetTransform);

    // The swing of one weapon handle (world rotation), applied after a stored pose.
    static void SwingWeaponHandle(rd::Transform& handle);
    // Seconds a released handle takes to glide back onto its bone.
    static constexpr float kReleaseGlideSeconds = 0.1f;

private:
    bool handlesReady_ = true;
    void DragHeld();
    // The handle whose shown marker is nearest to `pointer` within the grab radius, or null.
    rd::Transform* PickByMarker(rd::Vec2 pointer);
    void ClampHandle(rd::Transform& handle, float minY, float maxY) const;
    void ClampBody(rd::Transform& handle) const;
    void PlaceWeapon(const rd::Ref<rd::SceneObject>& item, const rd::Ref<rd::Transform>& itemHandle,
                     const rd::Ref<rd::Transform>& handHandle);

    rd::Ref<rd::SceneObject> unmarkedItem_;  // the held item last reported without a Weapon
    std::vector<MarkerView> markerViews_;
    // Screen pixels from the finger to where the held handle's own point was when grabbed by a
    // marker pushed aside: the drag moves the handle as if pressed right on it.
    rd::Vec2 grabOffset_;
    bool dragStopped_ = false;
};

// The turn a stored pose adds to a weapon handle: about the world axis `axis`, by `degrees`.
struct SwingStep {
    rd::Vec3 axis;
    float degrees = 0;
};
// The swing rule for a handle whose world Euler angles read p (x) and y, each in [0, 360):
// held level (p > 355 or p < 5) it sweeps about up by -45° (y < 180) or +45°, otherwise it
// chops about right by -60° (p < 180) or +60°.
SwingStep SwingOf(float p, float y);

// The bone a handle rests on (its RigPoint's `bone`), or null.
rd::Transform* BoneOf(const rd::Transform* handle);

}  // namespace riderduel
