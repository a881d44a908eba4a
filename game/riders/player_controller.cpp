// The player's rider: per-frame posing, the burst, the animation parameters and the charge.
// Loading the loadout lives in player_loadout.cpp.
#include "game/riders/player_controller.h"

#include "engine/anim/animator.h"
#include "engine/ik/biped_ik.h"
#include "engine/tween/tween.h"
#include "game/catalogue/level_records.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/fx_effect.h"
#include "game/riders/rider_burst.h"
#include "game/riders/rider_links.h"
#include "game/riders/weapon.h"
#include "game/services/sound_hooks.h"

namespace riderduel {

using rd::Ref;
using rd::SceneObject;
using rd::Transform;

void PlayerController::Start() {
    characterIKController = FindInChildren<CharacterIKController>(true);
    CharacterIKController* ik = characterIKController.get();
    if (!ik) {
        rd::Log::Error(rd::Str("PlayerController on '", sceneObject()->name,
                               "': no CharacterIKController on the rider or beneath it"));
        return;
    }
    // A BipedIK already set on the controller is kept; the search only fills a gap.
    if (!ik->bipedIK) ik->bipedIK = FindInChildren<rd::BipedIK>(true);
    CheckBurstBones(ik->bipedIK.get(), sceneObject()->name);
    // These world positions are where the weapon handles return once CreateWeapons has finished,
    // so they must be read before loading moves the handles.
    if (Transform* t = ik->targetTransform.RightWeaponTarget.get())
        weaponRightTargetStartPosition = t->position();
    if (Transform* t = ik->targetTransform.LeftWeaponTarget.get())
        weaponLeftTargetStartPosition = t->position();
}

void PlayerController::Update() {
    CharacterIKController* ik = characterIKController.get();
    if (!ik) return;
    // Rigs that can move are posed from their handles. Otherwise, while a rig part is set, the
    // handles are put on the bones instead, so the two directions never run in the same frame.
    if (ik->rigsCanMove())
        ik->MoveRigs();
    else if (ik->rigPart())
        ik->SnapHandlesToBones(0);
    // Runs in both cases, and last, after the handles have their positions for this frame.
    ik->SetWeaponTransforms();
}

void PlayerController::SaveMyCharacterRigs(const TargetTransform& targetTransforms) {
    CharacterSettings* settings = links::PlayerSettings();
    // `rig` is another name for foughtPose_, so the assignment below copies the level's record
    // into it rather than pointing at the record. Anything ReadRigSettings does not write
    // therefore keeps the record's value.
    RigSettings& rig = foughtPose_;
    if (settings) rig = settings->rigSettings;
    ReadRigSettings(targetTransforms, rig);
    hasFoughtPose_ = true;
    // The level's record keeps the pose too: the catalogue is where the rest of the game looks.
    if (settings) settings->rigSettings = rig;
}

// The saved pose wins over the level's record, and with neither the handles stay where they are.
// The pose goes in before BeginClash and before the weights start to blend, so the blend leads
// towards the fight pose and not towards wherever the handles were left.
void PlayerController::TakeFightPose(float blendSeconds) {
    CharacterIKController* ik = characterIKController.get();
    if (!ik) return;
    if (hasFoughtPose_) {
        ik->SetCharacterRigs(foughtPose_, ik->targetTransform);
    } else if (CharacterSettings* settings = links::PlayerSettings()) {
        // Slow motion before any fight was started (a test, a replay): the level's pose.
        ik->SetCharacterRigs(settings->rigSettings, ik->targetTransform);
    }
    ik->BeginClash();
    ik->SetEffectorsWeightToOne(ik->bipedIK.get(), ik->headEffector.get(), blendSeconds);
}

rd::Routine PlayerController::PrepareForBattle() {
    // Runs under the match flow: every wait may outlive this rider.
    Ref<PlayerController> self(this);
    if (CharacterIKController* ik = characterIKController.get()) {
        // Posing ends before the pose is read, so what is saved is the final one that
        // TakeFightPose later restores.
        ik->StopPosing();
        SaveMyCharacterRigs(ik->targetTransform);
    }
    co_await rd::Wait(links::RigLerpTime());
    // The rider may have been destroyed during the wait; every member access below depends on this
    // test.
    if (!self) co_return;
    if (SceneObject* wind = windParticle.get()) wind->SetActivated(true);
    SetRunAnimations();
    // Worked out after the wait, from where the rider stands as the charge begins.
    const float meetX = links::PlayerMeetX(transform()->position().x);
    rd::Tweens()
        .MoveAxis(transform(), rd::Axis::X, meetX, links::ChargeSeconds())
        .SetEase(rd::Ease::OutQuad);
    // The routine ends one frame after the tween is started, not when the charge arrives; a caller
    // that needs the meeting must wait for it separately.
    co_await rd::NextFrame();
}

void PlayerController::SetRunAnimations() {
    if (rd::Animator* horse = characterHorseAnimator.get())
        horse->SetBool(links::AnimHorseRun(), true);
    if (rd::Animator* body = characterAnimator.get()) body->SetBool(links::AnimRun(), true);
}

void PlayerController::SetAnimationsTrigger(RiderAnimator which, const std::string& animName) {
    rd::Animator* animator =
        which == RiderAnimator::Human ? characterAnimator.get() : characterHorseAnimator.get();
    if (animator) animator->SetTrigger(animName);
}

void PlayerController::SetAnimationsBool(RiderAnimator which, const std::string& animName,
                                         bool animBool) {
    rd::Animator* animator =
        which == RiderAnimator::Human ? characterAnimator.get() : characterHorseAnimator.get();
    if (animator) animator->SetBool(animName, animBool);
}

rd::Routine PlayerController::Fail(Ref<SceneObject> firstDestroyObject) {
    // Runs under the striking weapon's trigger; the burst and the finish run under this rider.
    Ref<PlayerController> self(this);
    rd::Log::Info("FAIL PLAYER");
    // Started on this rider rather than awaited directly, so the burst does not depend on the
    // weapon whose trigger began it. Awaiting the handle holds the level finish back until the
    // burst is over.
    rd::RoutineHandle burst = StartRoutine(DestroyObject(firstDestroyObject), "DestroyObject");
    co_await burst;
    if (!self) co_return;
    links::StartLevelFinish(*this, false);
}

rd::Routine PlayerController::DestroyObject(Ref<SceneObject> firstDestroyObject) {
    Ref<PlayerController> self(this);
    // Set before the first wait, so other code sees the rider as bursting from the very start.
    isBlastDestroyCharacter = true;
    if (SceneObject* wind = windParticle.get()) wind->SetActivated(false);
    Ref<FXEffect> fx = BlastFX(links::SpawnBlast());
    // A draw passes no part: the first burst and the soft vibration are skipped, and the rest runs
    // as usual.
    if (SceneObject* part = firstDestroyObject.get()) {
        part->SetActivated(false);
        if (fx)
            fx->BlastEffect(part->transform()->position(),
                            {.isPlayerTemp = true, .hasTrailTemp = true});
        links::VibrateSoft();
    }
    // The struck part goes first and the whole body 0.1 s later. Both the rider and the effect may
    // be gone by then, so each is tested again.
    co_await rd::Wait(kBurstDelaySeconds);
    if (!self) co_return;
    // Only the body model is switched off; the rider's own object is left alone, as this routine
    // still runs on it.
    if (SceneObject* body = CharacterObject.get()) body->SetActivated(false);
    DestroyWeapon();
    if (fx) {
        links::VibrateRigid();
        PlaySoundEffect(SoundID::Burst);
        CharacterIKController* ik = characterIKController.get();
        // The second stage of the burst: with the one at the struck part, these make up the nine
        // that the shard pool is sized for.
        BurstAtBones(*fx, ik ? ik->bipedIK.get() : nullptr, true);
    }
    co_await rd::NextFrame();
}

void PlayerController::DestroyWeapon() {
    BreakHeldItems({&weapon1Temp, &weapon2Temp, &shield1Temp, &shield2Temp});
}

}  // namespace riderduel
