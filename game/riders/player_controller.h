#pragma once
// The player's horse and rider: drives the posing every frame, loads the chosen loadout from the
// asset folders, stores the pose and starts the charge, and bursts when struck.
//
// Template: a `CharacterIKController` on the root or beneath it (whose BipedIK has the bones
// pelvis, hands, feet, head and upper arms), the body and horse animators, `CharacterObject`
// (the rider's body model) and `windParticle`.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/catalogue/level_records.h"
#include "game/riders/rider_animator.h"
#include "game/riders/target_transform.h"

namespace riderduel {

class CharacterIKController;
enum class WeaponList : int;
enum class ShieldList : int;

class PlayerController : public rd::Component {
public:
    rd::Ref<rd::SceneObject> CharacterObject;
    rd::Ref<rd::Animator> characterHorseAnimator;
    rd::Ref<rd::Animator> characterAnimator;
    rd::Ref<rd::SceneObject> windParticle;
    rd::Ref<CharacterIKController> characterIKController;  // looked up at start
    rd::Ref<rd::SceneObject> weapon1Temp;                  // first weapon, right hand
    rd::Ref<rd::SceneObject> weapon2Temp;                  // second weapon, left hand
    rd::Ref<rd::SceneObject> shield1Temp;                  // first shield, left hand
    rd::Ref<rd::SceneObject> shield2Temp;                  // second shield, right hand
    bool isBlastDestroyCharacter = false;
    rd::Vec3 weaponLeftTargetStartPosition;   // world, at start
    rd::Vec3 weaponRightTargetStartPosition;  // world, at start

    template <class V>
    void fields(V& v) {
        v("CharacterObject", CharacterObject);
        v("characterHorseAnimator", characterHorseAnimator);
        v("characterAnimator", characterAnimator);
        v("windParticle", windParticle);
        v("characterIKController", characterIKController);
        v("weapon1Temp", weapon1Temp);
        v("weapon2Temp", weapon2Temp);
        v("shield1Temp", shield1Temp);
        v("shield2Temp", shield2Temp);
        v("isBlastDestroyCharacter", isBlastDestroyCharacter);
        v("weaponLeftTargetStartPosition", weaponLeftTargetStartPosition);
        v("weaponRightTargetStartPosition", weaponRightTargetStartPosition);
    }

    void Start() override;
    void Update() override;

    // Stores the pose, waits CharacterRigLerpTime, starts the gallop and the charge along x.
    rd::Routine PrepareForBattle();
    void SetRunAnimations();
    void SetAnimationsTrigger(RiderAnimator which, const std::string& animName);
    void SetAnimationsBool(RiderAnimator which, const std::string& animName, bool animBool);
    rd::Routine CreateWeapons();
    rd::Routine CreateShields();
    // Writes the loadout into the current level's player settings and loads it (both walks run
    // side by side, each owned by this rider).
    void SetMyCharacterWeaponsAndShields(WeaponList weaponList1, WeaponList weaponList2,
                                         ShieldList shieldList1, ShieldList shieldList2);
    // Copies the pose into the current level's `MyCharacterSettings.rigSettings` (memory only),
    // and keeps it as the pose this rider fights with.
    void SaveMyCharacterRigs(const TargetTransform& targetTransforms);
    // The clash: puts the handles back into the pose saved when the fight began (each weapon
    // swung), lets the items take their handles' rotation, and blends the weights to 1 over
    // `blendSeconds`. The rider owns that pose; no catalogue record is read back.
    void TakeFightPose(float blendSeconds);
    // Started under the striking weapon's trigger: bursts, then starts LevelFinish(false).
    rd::Routine Fail(rd::Ref<rd::SceneObject> firstDestroyObject);
    // The burst; `firstDestroyObject` is the struck part, or none for a draw.
    rd::Routine DestroyObject(rd::Ref<rd::SceneObject> firstDestroyObject);
    // Breaks every held item that is still whole.
    void DestroyWeapon();

    // Seconds of game time between the burst at the struck part and the bursts at the bones.
    static constexpr float kBurstDelaySeconds = 0.1f;
    // Children of an item instance that anchor the hand's item handle.
    static constexpr int kWeaponAnchorChild = 2;
    static constexpr int kShieldAnchorChild = 1;

private:
    enum class Hand { Left, Right };
    RigSettings foughtPose_;
    bool hasFoughtPose_ = false;
    // Makes `item` the one held in `hand`: the hand's item handle rests on its anchor child.
    void Hold(rd::SceneObject& item, Hand hand, int anchorChild, const std::string& path);
};

}  // namespace riderduel
