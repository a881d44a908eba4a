// The opponent's rider: pose and presentation, the per-frame anchors, the charge and the burst.
// Loading its loadout lives in ai_loadout.cpp.
#include "game/riders/ai_character_controller.h"

#include "engine/anim/animator.h"
#include "engine/ik/biped_ik.h"
#include "engine/ik/head_effector.h"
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

// The calls that raise the weights look the effector up afresh through here, while those that
// lower them use the stored `headEffector`, which Start fills when the template left it empty.
rd::HeadEffector* AICharacterController::FindHeadEffector() const {
    return FindInChildren<rd::HeadEffector>(true);
}

void AICharacterController::Start() {
    characterIKController = FindInChildren<CharacterIKController>(true);
    // A reference already set on the template wins here and for the head effector; the lookup only
    // fills a gap. The controller above is looked up regardless.
    if (!bipedIK) bipedIK = FindInChildren<rd::BipedIK>(true);
    if (!headEffector) headEffector = FindHeadEffector();
    CheckBurstBones(bipedIK.get(), sceneObject()->name);
    CharacterIKController* ik = characterIKController.get();
    if (!ik)
        rd::Log::Error(rd::Str("AICharacterController on '", sceneObject()->name,
                               "': no CharacterIKController on the rider or beneath it"));
    // Has to follow the lookups above: it lowers the weights through `characterIKController` and
    // the two effectors, and returns early while the controller is null.
    CameraRender(false);
    if (ik) {
        ik->SetEffectorsWeightToZero(bipedIK.get(), headEffector.get(), 0);
        if (CharacterSettings* settings = links::OpponentSettings())
            ik->SetCharacterRigs(settings->rigSettings, ik->targetTransform);
    }
    // Start does not wait for this routine, so the four item references can still be empty
    // afterwards. Update accepts that and skips an empty slot.
    StartRoutine(CreateWeaponAndShield(), "CreateWeaponAndShield");
}

// The items have no parent, so they follow the rider only because their position is copied from
// the anchor each frame. Rotation is not copied: an item keeps the world angles it got when it was
// placed.
void AICharacterController::Update() {
    const std::pair<const Ref<SceneObject>*, const Ref<Transform>*> slots[] = {
        {&weapon1Temp, &ParentWeapon1},
        {&weapon2Temp, &ParentWeapon2},
        {&shield1Temp, &ParentShield1},
        {&shield2Temp, &ParentShield2},
    };
    for (const auto& [item, anchor] : slots) {
        SceneObject* go = item->get();
        Transform* at = anchor->get();
        // A broken item is left where it broke: moving it would drag its falling pieces along.
        const Weapon* weapon = go ? go->GetComponent<Weapon>() : nullptr;
        // An item without a `Weapon` component gives null here and goes on following its anchor.
        if (weapon && weapon->isBroken) continue;
        if (go && at) go->transform()->SetPosition(at->position());
    }
}

// The charge is a tween that nobody awaits: this routine ends after one frame while the rider is
// still moving for `ChargeSeconds`. Awaiting StartRun therefore does not mean the charge is over.
rd::Routine AICharacterController::StartRun() {
    SetRunAnimations();
    if (CharacterIKController* ik = characterIKController.get())
        ik->SetEffectorsWeightToZero(bipedIK.get(), headEffector.get(), 0);
    Ref<AICharacterController> self(this);
    // The meeting point is worked out once, from the rider's x before the tween moves it.
    const float meetX = links::OpponentMeetX(transform()->position().x);
    rd::Tweens()
        .MoveAxis(transform(), rd::Axis::X, meetX, links::ChargeSeconds())
        .SetEase(rd::Ease::OutQuad)
        .OnComplete([self] {
            // Also raises the weights of a rider that has already burst.
            AICharacterController* me = self.get();
            // The callback fires at the end of the charge, when the rider may be gone, so it goes
            // through the Ref and tests it before touching a member.
            if (!me || !me->characterIKController) return;
            me->characterIKController->SetEffectorsWeightToOne(
                me->bipedIK.get(), me->FindHeadEffector(), links::RigLerpTime());
        });
    co_await rd::NextFrame();
}

void AICharacterController::SetRunAnimations() {
    if (rd::Animator* horse = aiHorseAnimator.get()) horse->SetBool(links::AnimHorseRun(), true);
    if (rd::Animator* body = aiCharacterAnimator.get()) body->SetBool(links::AnimRun(), true);
}

// Any value of `which` other than `Human` picks the horse. A missing animator makes the call do
// nothing.
void AICharacterController::SetAnimationsTrigger(RiderAnimator which, const std::string& animName) {
    rd::Animator* animator =
        which == RiderAnimator::Human ? aiCharacterAnimator.get() : aiHorseAnimator.get();
    if (animator) animator->SetTrigger(animName);
}

void AICharacterController::SetAnimationsBool(RiderAnimator which, const std::string& animName,
                                              bool animBool) {
    rd::Animator* animator =
        which == RiderAnimator::Human ? aiCharacterAnimator.get() : aiHorseAnimator.get();
    if (animator) animator->SetBool(animName, animBool);
}

// The view is switched before the controller is checked, so a rider without one still shows or
// hides it. Raising the weights takes `RigLerpTime`, lowering them passes a time of 0.
void AICharacterController::CameraRender(bool active) {
    if (SceneObject* view = CameraRenderObject.get()) view->SetActivated(active);
    CharacterIKController* ik = characterIKController.get();
    if (!ik) return;
    if (active)
        ik->SetEffectorsWeightToOne(bipedIK.get(), FindHeadEffector(), links::RigLerpTime());
    else
        ik->SetEffectorsWeightToZero(bipedIK.get(), headEffector.get(), 0);
}

// The flag works the other way round from CameraRender: true hides the view. The weights are
// raised whichever value is passed, so hiding the view here does not relax the pose.
void AICharacterController::ShowAIFronBattle(bool active) {
    if (SceneObject* view = CameraRenderObject.get()) view->SetActivated(!active);
    if (CharacterIKController* ik = characterIKController.get())
        ik->SetEffectorsWeightToOne(bipedIK.get(), FindHeadEffector(), links::RigLerpTimeSlow());
}

// The level finish starts only once the whole burst has run, and not at all if the rider
// disappears during the wait.
rd::Routine AICharacterController::Fail(Ref<SceneObject> firstDestroyObject) {
    // Runs under the striking weapon's trigger; the burst and the finish run under this rider.
    Ref<AICharacterController> self(this);
    rd::Log::Info("FAIL AI PLAYER");
    rd::RoutineHandle burst = StartRoutine(DestroyObject(firstDestroyObject), "DestroyObject");
    co_await burst;
    if (!self) co_return;
    links::StartLevelFinish(*this, true);
}

// Two stages: the struck part vanishes with a blast in its place, then after `kBurstDelaySeconds`
// the body goes, the items break and the bones burst. Without a blast effect the hiding and
// breaking still happen; only the effects, the sound and the rigid vibration are left out.
rd::Routine AICharacterController::DestroyObject(Ref<SceneObject> firstDestroyObject) {
    Ref<AICharacterController> self(this);
    SceneObject* part = firstDestroyObject.get();
    if (part) part->SetActivated(false);
    Ref<FXEffect> fx = BlastFX(links::SpawnBlast());
    if (fx && part)
        fx->BlastEffect(part->transform()->position(),
                        {.isPlayerTemp = false, .hasTrailTemp = true});
    links::VibrateSoft();
    co_await rd::Wait(kBurstDelaySeconds);
    // The lines below read members of this rider, which may have been destroyed during the wait.
    if (!self) co_return;
    if (SceneObject* body = AICharacterObject.get()) body->SetActivated(false);
    // The items go with the rider: left whole they would hang over the empty saddle.
    BreakHeldItems({&weapon1Temp, &weapon2Temp, &shield1Temp, &shield2Temp});
    if (fx) {
        links::VibrateRigid();
        PlaySoundEffect(SoundID::Burst);
        BurstAtBones(*fx, bipedIK.get(), false);
    }
    co_await rd::NextFrame();
}

}  // namespace riderduel
