// GameManager: camera presets, the late-update follow, the slow-motion time scale and the
// opponent's preview switch.
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/render/render_system.h"
#include "engine/tween/tween.h"
#include "game/match/game_manager.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/player_controller.h"
#include "game/riders/reach_guides.h"
#include "game/services/sound_hooks.h"
#include "game/shared/app_value_controller.h"

namespace riderduel {

using namespace rd;

namespace {
float RigLerpTime() {
    return AppValueController::Instance ? AppValueController::Instance->CharacterRigLerpTime : 0.5f;
}
// Signed shortest turn in degrees, in (-180, 180]. fmod keeps the sign of its first argument,
// hence the added turn for negatives: from 350 to 10 gives -340, then 20; from 10 to 350 gives
// 340, then -20.
float ReduceAngle(float start, float finish) {
    float d = std::fmod(finish - start, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}
}  // namespace

void GameManager::DrawReachGuides() {
    PlayerController* pc = player();
    const CharacterIKController* ik = pc ? pc->characterIKController.get() : nullptr;
    // Guides appear only while the rig can still be posed; a world without a render system simply
    // draws none.
    if (!ik || !ik->rigsCanMove()) return;
    RenderSystem* render = world().FindSystem<RenderSystem>();
    if (!render) return;
    auto lines = ReachGuideLines(*pc, opponent());
    for (const DebugLine& l : lines) render->DrawLine(l.a, l.b, l.color);
}

// Only chooses the goal and the rates; the camera itself moves in FollowRider on later frames.
// There is no break, so the last row with this ID wins. With no such row the previous offsets and
// rates stay in force although CurrentCameraID has changed.
void GameManager::SetCamera(CameraID cameraID) {
    CurrentCameraID = cameraID;
    for (const CameraSettings& row : cameraSettings) {
        if (row.cameraID != cameraID) continue;
        cameraSpeed = row.cameraSpeed;
        cameraRotSpeed = row.cameraRotSpeed;
        CameraOffsetPos = row.CameraOffsetPos;
        CameraOffsetRot = row.CameraOffsetRot;
    }
}

// The result is not wrapped back into one turn: from 350 to 10 at t = 0.5 an axis gives 360.
// Clamping t makes a long frame land on the target instead of swinging past it.
Vec3 GameManager::AngleLerp(Vec3 StartAngle, Vec3 FinishAngle, float t) {
    float k = Clamp01(t);
    return {StartAngle.x + ReduceAngle(StartAngle.x, FinishAngle.x) * k,
            StartAngle.y + ReduceAngle(StartAngle.y, FinishAngle.y) * k,
            StartAngle.z + ReduceAngle(StartAngle.z, FinishAngle.z) * k};
}

// Covers a share of the remaining gap each frame: with a speed of 5 and a dt of 0.02 that is a
// tenth of it. Once dt times the speed reaches 1, the camera lands on the target in a single
// frame.
void GameManager::FollowRider(Transform& camera, const Transform& rider, float dt) const {
    Vec3 target = rider.position() + CameraOffsetPos;
    Vec3 current = camera.position();
    camera.SetPosition(current + (target - current) * Clamp01(dt * cameraSpeed));
    camera.SetEulerAngles(AngleLerp(camera.eulerAngles(), CameraOffsetRot, dt * cameraRotSpeed));
}

bool GameManager::CameraSettled() const {
    const SceneObject* rider = myCharacter.get();
    const Camera* camera = Camera::main();
    if (!rider || !camera) return false;
    const Transform& view = *camera->transform();
    const Vec3 place = rider->transform()->position() + CameraOffsetPos;
    if ((view.position() - place).magnitude() > kSettledMetres) return false;
    const Vec3 angles = view.eulerAngles();
    // Compared as turns rather than raw numbers, so 359.5 against 0 counts as half a degree.
    return std::fabs(ReduceAngle(angles.x, CameraOffsetRot.x)) <= kSettledDegrees &&
           std::fabs(ReduceAngle(angles.y, CameraOffsetRot.y)) <= kSettledDegrees &&
           std::fabs(ReduceAngle(angles.z, CameraOffsetRot.z)) <= kSettledDegrees;
}

// Picks one driver for the camera per frame: the contact focus while its time lasts, otherwise the
// preset follow. The focus runs on the real frame time and the follow on Time::delta. The guides
// are drawn before the camera is looked up, so they do not depend on it.
void GameManager::AfterUpdate() {
    if (replayDuel) return;  // the replay's orbit holds the camera
    SceneObject* rider = myCharacter.get();
    if (!rider || rider->destroyRequested()) return;
    DrawReachGuides();
    Camera* camera = Camera::main();
    if (!camera) return;
    if (focusLeft_ > 0) {
        FollowContact(*camera->transform(), Time::realDelta);
        return;
    }
    FollowRider(*camera->transform(), *rider->transform(), Time::delta);
}

// Fixes the approach direction once, from the contact towards where the camera stands now, so the
// camera closes in from its own side. A second call during a focus replaces the point and restarts
// the time.
void GameManager::FocusOnContact(Vec3 worldPoint) {
    Camera* camera = Camera::main();
    if (!camera) return;
    contactPoint_ = worldPoint;
    Vec3 away = camera->transform()->position() - worldPoint;
    // A camera practically on the point has no usable direction to normalize, so a fixed one, up
    // and towards negative Z, stands in.
    if (away.magnitude() < 1e-3f) away = Vec3{0, 1, -1};
    contactDirection_ = away.normalized();
    focusLeft_ = kContactFocusSeconds;
}

void GameManager::FollowContact(Transform& camera, float realDt) {
    // Real time: the move reads the same whether the finish has restored normal time or not.
    focusLeft_ -= realDt;
    // At 0.02 real seconds a frame k is 0.1, so a tenth of the remaining way is covered, both in
    // position and in rotation.
    const float k = Clamp01(realDt * kContactFocusRate);
    const Vec3 target = contactPoint_ + contactDirection_ * kContactFocusDistance;
    const Vec3 at = camera.position() + (target - camera.position()) * k;
    camera.SetPosition(at);
    const Vec3 look = contactPoint_ - at;
    // The view is aimed from the new position, not the old one; when that nearly coincides with
    // the contact there is no direction to look in and the rotation is left alone.
    if (look.magnitude() > 1e-3f)
        camera.SetRotation(Quat::Slerp(camera.rotation(), Quat::LookRotation(look), k));
}

void GameManager::ChangeTimeScale(float timeScaleValue) {
    world().System<Tween>().TimeScale(timeScaleValue, 0);
}

// Opens the slow-motion phase that SetNormalTime closes. The player is moved to 0.25 on the Z axis
// here and back to 0 there, so the two calls belong together; both riders' rigs blend over the
// same lerp time.
void GameManager::SetSlowTime(float slowTime) {
    ChangeTimeScale(slowTime);
    PlaySoundEffect(SoundID::SlowMotion);
    SetCamera(CameraID::Battle);
    if (PlayerController* pc = player()) {
        world()
            .System<Tween>()
            .MoveAxis(pc->transform(), Axis::Z, 0.25f, 0.1f)
            .SetEase(Ease::OutQuad);
        // The pose saved when the fight button was pressed, owned by the rider.
        pc->TakeFightPose(RigLerpTime());
    }
    AICharacterController* ai = opponent();
    if (ai && ai->characterIKController)
        ai->characterIKController->SetEffectorsWeightToOne(ai->bipedIK.get(),
                                                           ai->headEffector.get(), RigLerpTime());
}

// Ends slow motion, then has CheckGameFinish test whether the meeting decided anything. The null
// checks let the time scale and that test go ahead even when the player is already gone.
void GameManager::SetNormalTime() {
    ChangeTimeScale(
        AppValueController::Instance ? AppValueController::Instance->BattleNormalTimeValue : 1.0f);
    if (PlayerController* pc = player()) {
        world()
            .System<Tween>()
            .MoveAxis(pc->transform(), Axis::Z, 0.0f, 0.1f)
            .SetEase(Ease::OutQuad);
        if (CharacterIKController* ik = pc->characterIKController.get()) {
            ik->EndClash();
            ik->SetEffectorsWeightToZero(ik->bipedIK.get(), ik->headEffector.get(), RigLerpTime());
        }
    }
    StartRoutine(CheckGameFinish(), "GameManager.CheckGameFinish");
}

void GameManager::AICameraRender(bool active) {
    if (AICharacterController* ai = opponent()) ai->CameraRender(active);
}

}  // namespace riderduel
