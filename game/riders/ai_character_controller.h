#pragma once
// The opponent's horse and rider: takes its loadout and pose from the current level, keeps its
// items on fixed anchors, charges when told and bursts when struck. Never dragged.
//
// Template: a `CharacterIKController` beneath the root (BipedIK with the eight bones), a
// HeadEffector on the root or beneath it, the body and horse animators, the four anchors and
// `CameraRenderObject`; struck parts tagged `TagEnemy`.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ik/biped_ik.h"
#include "engine/ik/head_effector.h"
#include "game/riders/rider_animator.h"

namespace riderduel {

class CharacterIKController;

class AICharacterController : public rd::Component {
public:
    rd::Ref<rd::SceneObject> AICharacterObject;
    rd::Ref<rd::Animator> aiCharacterAnimator;
    rd::Ref<rd::Animator> aiHorseAnimator;
    rd::Ref<rd::BipedIK> bipedIK;
    rd::Ref<rd::HeadEffector> headEffector;
    rd::Ref<CharacterIKController> characterIKController;  // looked up at start
    rd::Ref<rd::Transform> ParentWeapon1;                  // first weapon, right hand
    rd::Ref<rd::Transform> ParentWeapon2;                  // second weapon, left hand
    rd::Ref<rd::Transform> ParentShield1;                  // first shield, left hand
    rd::Ref<rd::Transform> ParentShield2;                  // second shield, right hand
    rd::Ref<rd::SceneObject> weapon1Temp;
    rd::Ref<rd::SceneObject> weapon2Temp;
    rd::Ref<rd::SceneObject> shield1Temp;
    rd::Ref<rd::SceneObject> shield2Temp;
    rd::Ref<rd::SceneObject> CameraRenderObject;

    template <class V>
    void fields(V& v) {
        v("AICharacterObject", AICharacterObject);
        v("aiCharacterAnimator", aiCharacterAnimator);
        v("aiHorseAnimator", aiHorseAnimator);
        v("bipedIK", bipedIK);
        v("headEffector", headEffector);
        v("characterIKController", characterIKController);
        v("ParentWeapon1", ParentWeapon1);
        v("ParentWeapon2", ParentWeapon2);
        v("ParentShield1", ParentShield1);
        v("ParentShield2", ParentShield2);
        v("weapon1Temp", weapon1Temp);
        v("weapon2Temp", weapon2Temp);
        v("shield1Temp", shield1Temp);
        v("shield2Temp", shield2Temp);
        v("CameraRenderObject", CameraRenderObject);
    }

    void Start() override;
    void Update() override;

    // Loads the level's four slots one after the other, weapons first, in catalogue order.
    rd::Routine CreateWeaponAndShield();
    // Gallop, weights to zero at once, charge along x; weights back to 1 when the charge ends.
    rd::Routine StartRun();
    void SetRunAnimations();
    void SetAnimationsTrigger(RiderAnimator which, const std::string& animName);
    void SetAnimationsBool(RiderAnimator which, const std::string& animName, bool animBool);
    // Started under the striking weapon's trigger: bursts, then starts LevelFinish(true).
    rd::Routine Fail(rd::Ref<rd::SceneObject> firstDestroyObject);
    rd::Routine DestroyObject(rd::Ref<rd::SceneObject> firstDestroyObject);
    void CameraRender(bool active);
    void ShowAIFronBattle(bool active);

    // Seconds of game time between the burst at the struck part and the bursts at the bones.
    static constexpr float kBurstDelaySeconds = 0.1f;

private:
    // The first head effector on the root or beneath it.
    rd::HeadEffector* FindHeadEffector() const;
    // Places a new item at `anchor` with the world Euler angles `eulerAngles`.
    void PlaceWeapon(rd::SceneObject& item, const rd::Transform* anchor, rd::Vec3 eulerAngles);
    void PlaceShield(rd::SceneObject& item, const rd::Transform* anchor, rd::Vec3 eulerAngles);
    // Marks an item as the opponent's: not mine, and on the layer `LayerEnemy`, all of it.
    void MarkOpponents(rd::SceneObject& item);
};

}  // namespace riderduel
