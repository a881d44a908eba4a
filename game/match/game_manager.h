#pragma once
// The duel, one after another: builds both riders, presents the opponent, starts the charge and
// finishes the duel (win, loss, or a draw that counts as a loss). It also owns the camera presets
// the main camera glides to after every frame's updates, and the slow-motion time scale.
//
// Template references are asset paths of templates (e.g. "Characters/PlayerRider"). All waits are
// game time. Flags by phase: GAMESTART is true only during the charge; LevelEndActive from the
// first finish request on (a finish runs once per duel); IsDied* are set at the very end.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/match/camera_settings.h"
#include "game/match/duel_record.h"
#include "game/match/duel_words.h"

namespace rd {
class Asset;
}  // namespace rd

namespace riderduel {

class PlayerController;
class AICharacterController;

class GameManager : public rd::Component {
public:
    static inline GameManager* Instance = nullptr;

    std::string prefab_horseCharacter;
    std::string prefab_horseAICharacter;
    rd::Ref<rd::SceneObject> myCharacter;
    rd::Ref<rd::SceneObject> AICharacter;
    rd::Ref<rd::Transform> CharacterMeetPosition;    // the player's charge ends at its x
    rd::Ref<rd::Transform> AICharacterMeetPosition;  // the opponent's charge ends at its x
    rd::Vec3 aiSpawnPosition;                        // world
    rd::Vec3 aiSpawnEulerAngles;                     // world Euler degrees
    bool GAMESTART = false;
    bool IsDiedCharacter = false;
    bool IsDiedAICharacter = false;
    std::string BlastEffect;
    bool LevelEndActive = false;
    bool DrawActive = false;

    std::vector<CameraSettings> cameraSettings;
    CameraID CurrentCameraID = CameraID::Default;

    // The hit rule counted a strike on a rider in this duel (not designer data). The struck
    // rider's finish follows its burst delay; until then the draw test must not claim the duel.
    bool strikeCounted = false;
    // The contacts of the duel under way, for its outcome line (not designer data). Cleared by
    // every set-up and charge.
    DuelContacts duelContacts;
    // The latest duel fought by the player, taken as its charge began (not designer data).
    DuelRecord lastDuel;
    // The duel under way is a replay of `lastDuel`: it pays nothing, counts no progress, sends
    // no analytics or haptics, opens no screen, and leaves the camera to the replay's orbit. A
    // finish takes the value as it starts, so a later duel cannot turn a replay's finish into a
    // paying one. Cleared by every set-up.
    bool replayDuel = false;
    // How the latest replay ended (`ended` once its closing animations are over).
    DuelOutcome replayOutcome;
    float cameraSpeed = 1;
    float cameraRotSpeed = 1;
    rd::Vec3 CameraOffsetPos;
    rd::Vec3 CameraOffsetRot;

    template <class V>
    void fields(V& v) {
        v("prefab_horseCharacter", prefab_horseCharacter);
        v("prefab_horseAICharacter", prefab_horseAICharacter);
        v("myCharacter", myCharacter);
        v("AICharacter", AICharacter);
        v("CharacterMeetPosition", CharacterMeetPosition);
        v("AICharacterMeetPosition", AICharacterMeetPosition);
        v("aiSpawnPosition", aiSpawnPosition);
        v("aiSpawnEulerAngles", aiSpawnEulerAngles);
        v("GAMESTART", GAMESTART);
        v("IsDiedCharacter", IsDiedCharacter);
        v("IsDiedAICharacter", IsDiedAICharacter);
        v("BlastEffect", BlastEffect);
        v("LevelEndActive", LevelEndActive);
        v("DrawActive", DrawActive);
        v("cameraSettings", cameraSettings);
        v("CurrentCameraID", CurrentCameraID);
        v("cameraSpeed", cameraSpeed);
        v("cameraRotSpeed", cameraRotSpeed);
        v("CameraOffsetPos", CameraOffsetPos);
        v("CameraOffsetRot", CameraOffsetRot);
    }

    void OnWake() override;
    void OnDestroy() override;
    void AfterUpdate() override;

    // Match flow. Each routine belongs to the component that starts it.
    rd::Routine GameSetup();
    // Runs GameSetup on this component, so it finishes even when the screen that asked for it is
    // replaced meanwhile. A set-up still under way is stopped first: two continuations in quick
    // succession leave one pair of riders.
    rd::RoutineHandle SetupNextDuel();
    rd::Routine ShowAIPlayerFromBattle();
    rd::Routine LevelStart();
    rd::Routine LevelFinish(bool isWin);
    rd::Routine LevelFinishAnimations(bool isWin);
    rd::Routine CheckGameFinish();

    // Camera and time scale.
    void SetCamera(CameraID cameraID);
    // Per axis, the shorter way round: d = (finish - start) in [0, 360), less 360 past 180;
    // start + d * clamp(t, 0, 1). Degrees.
    static rd::Vec3 AngleLerp(rd::Vec3 StartAngle, rd::Vec3 FinishAngle, float t);
    // Sets the global time scale at the next tween update (a 0 s tween).
    void ChangeTimeScale(float timeScaleValue);
    void SetSlowTime(float slowTime);
    void SetNormalTime();
    void AICameraRender(bool active);
    // True once the main camera has come to rest at the current preset behind the player's
    // rider: within kSettledMetres of its place and kSettledDegrees of its angles on every axis
    // (the follow eases in for ever, so "at rest" is close enough that nothing on screen moves
    // noticeably any more). False without a rider or a camera.
    bool CameraSettled() const;
    static constexpr float kSettledMetres = 0.05f;
    static constexpr float kSettledDegrees = 1.0f;
    // A short camera move onto `worldPoint` (metres), where a rider has just been struck: for
    // kContactFocusSeconds of real time the camera closes in on it and looks at it, then the
    // current preset takes over again with its own rates.
    void FocusOnContact(rd::Vec3 worldPoint);
    bool focusingOnContact() const { return focusLeft_ > 0; }
    static constexpr float kContactFocusSeconds = 1.1f;
    static constexpr float kContactFocusDistance = 4.2f;  // metres from the contact
    static constexpr float kContactFocusRate = 5.0f;      // fraction per real second

    // How the latest finished duel ended, in the player's words, from what its contacts were
    // (OutcomeWords): "You struck first", "Their lance reached you first", "Both missed — you
    // passed too far apart", "Your swords met and broke"; empty before the first finish. Set
    // when the finish begins, so a result screen opened by it can show it as its subtitle.
    const std::string& LastOutcomeText() const { return lastOutcome_; }

    // Destroys both riders and their items (a replay left half-way).
    void ClearRiders() {
        DestroyRider(myCharacter);
        DestroyRider(AICharacter);
    }

    // The rider components of the current duel, or null.
    PlayerController* player() const;
    AICharacterController* opponent() const;

    // Seconds of the closing animations.
    static constexpr float kWinDanceDelay = 1.5f;
    // The first real seconds of kWinDanceDelay, at this time scale: a win's hold on the contact.
    static constexpr float kWinHoldSeconds = 0.7f;
    static constexpr float kWinHoldTimeScale = 0.2f;
    static constexpr float kWinStopToDance = 0.5f;
    static constexpr float kWinDanceTime = 2.0f;
    static constexpr float kLossFallTime = 2.0f;
    static constexpr float kDrawBurstDelay = 0.15f;
    static constexpr float kSetupPause = 0.1f;

private:
    void DestroyRider(rd::Ref<rd::SceneObject>& rider);
    rd::SceneObject* Spawn(const std::string& path, const rd::Vec3* position,
                           const rd::Vec3* eulerAngles);
    // While the player poses: the reach guides of both riders' weapons (reach_guides.h).
    void DrawReachGuides();
    void FollowRider(rd::Transform& camera, const rd::Transform& rider, float dt) const;
    std::vector<std::shared_ptr<const rd::Asset>> templates_;  // kept loaded for the next duels
    rd::RoutineHandle nextSetup_;
    std::string lastOutcome_;
    void FollowContact(rd::Transform& camera, float realDt);
    rd::Vec3 contactPoint_;
    rd::Vec3 contactDirection_;  // from the contact towards where the camera closes in
    float focusLeft_ = 0;        // real seconds
};

}  // namespace riderduel
