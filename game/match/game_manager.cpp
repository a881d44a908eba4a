/*
 * Runs a duel from set-up to result as routines on one component. GameSetup resets the duel's
 * flags and replaces both riders, LevelStart records the duel and launches the charge, and
 * CheckGameFinish turns an undecided meeting into a draw. LevelFinish is the common end for win,
 * loss and draw: LevelEndActive lets its body run once, and the result screen waits for the
 * closing animations. Riders are looked up again after waits, since they may have been destroyed
 * meanwhile. Replays share the charge and the finish but stop before rewards and screens.
 */
#include "game/match/game_manager.h"

#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/match/level_controller.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/fx_effect.h"
#include "game/riders/player_controller.h"
#include "game/services/game_analytics_manager.h"
#include "game/services/sound_hooks.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/screen_requests.h"

namespace riderduel {

using namespace rd;

namespace {
// The shared values, or their defaults when no value store runs (a bare test scene).
const AppValueController& Values() {
    return AppValueController::InstanceOrDefaults();
}
int LevelCounter() {
    return LevelController::Instance ? LevelController::Instance->LevelCounterIndex : 0;
}
// Does nothing when no analytics manager is running, so the match flow can call it without
// checking.
void Progression(GAProgressionStatus status) {
    if (GameAnalyticsManager::Instance)
        GameAnalyticsManager::Instance->AnaliticPlayerProgression(status, LevelCounter());
}
}  // namespace

void GameManager::OnWake() {
    Instance = this;
}

void GameManager::OnDestroy() {
    // Clears the pointer only if it is still this one, so destroying an old manager does not
    // unregister a newer one that has already woken.
    if (Instance == this) Instance = nullptr;
}

// A rider whose destruction has been requested counts as gone, even while the object can still be
// reached. Callers must therefore expect null at any point of a duel.
PlayerController* GameManager::player() const {
    SceneObject* go = myCharacter.get();
    return go && !go->destroyRequested() ? go->GetComponent<PlayerController>() : nullptr;
}

AICharacterController* GameManager::opponent() const {
    SceneObject* go = AICharacter.get();
    return go && !go->destroyRequested() ? go->GetComponent<AICharacterController>() : nullptr;
}

// Serves both kinds of rider: each component type is tried and the helper skips the null one.
// Weapons and shields are destroyed separately from the rider object, and the reference is reset
// so that lookups return null at once.
void GameManager::DestroyRider(Ref<SceneObject>& rider) {
    SceneObject* go = rider.get();
    if (!go) return;
    auto destroyItems = [](auto* c) {
        if (!c) return;
        for (auto* item : {&c->weapon1Temp, &c->weapon2Temp, &c->shield1Temp, &c->shield2Temp})
            if (SceneObject* i = item->get()) rd::Destroy(i);
    };
    destroyItems(go->GetComponent<PlayerController>());
    destroyItems(go->GetComponent<AICharacterController>());
    rd::Destroy(go);
    rider.reset();
}

// Returns null after logging when the path is empty or the template cannot be loaded. The two
// pointers go together: eulerAngles is dereferenced whenever position is given. With a null
// position the template is built without a placement override.
SceneObject* GameManager::Spawn(const std::string& path, const Vec3* position,
                                const Vec3* eulerAngles) {
    if (path.empty()) {
        Log::Error(Str("GameManager on '", sceneObject()->name, "': a rider template is not set"));
        return nullptr;
    }
    std::string error;
    auto asset = Assets::Load(path, &error);
    const Template* t = asset ? asset->AsTemplate() : nullptr;
    if (!t) {
        Log::Error(Str("GameManager: rider template \"", path, "\" cannot be built",
                       error.empty() ? "" : ": ", error));
        return nullptr;
    }
    // An asset is added only if the same one is not held yet, so repeated duels do not lengthen
    // the list.
    bool kept = false;
    for (auto& a : templates_) kept = kept || a == asset;
    if (!kept) templates_.push_back(asset);
    if (position) return CreateInstance(*t, *position, Quat::Euler(*eulerAngles));
    return CreateInstance(*t);
}

// The flags are cleared before the old riders go, and during the pause that follows there are no
// riders, so player() and opponent() return null until the spawns. Any per-duel state added to
// this class needs resetting here too.
Routine GameManager::GameSetup() {
    replayDuel = false;
    GAMESTART = false;
    IsDiedCharacter = false;
    IsDiedAICharacter = false;
    LevelEndActive = false;
    DrawActive = false;
    strikeCounted = false;
    duelContacts = {};
    focusLeft_ = 0;
    DestroyRider(myCharacter);
    DestroyRider(AICharacter);
    co_await Wait(kSetupPause);
    myCharacter = Spawn(prefab_horseCharacter, nullptr, nullptr);
    AICharacter = Spawn(prefab_horseAICharacter, &aiSpawnPosition, &aiSpawnEulerAngles);
    // The burst's shards are made now, inactive, so that the strike's frame only activates them.
    if (!BlastEffect.empty()) {
        ShardPool* pool = GetComponent<ShardPool>();
        // The pool is added on the first set-up and found again on later ones.
        if (!pool) pool = sceneObject()->AddComponent<ShardPool>();
        pool->Fill(BlastEffect);
    }
    SetCamera(CameraID::EnemyShow);
    co_await NextFrame();
}

RoutineHandle GameManager::SetupNextDuel() {
    // Stopping matters because the set-up pauses between destroying and spawning: two running at
    // once could both get past the destruction and each spawn riders.
    if (nextSetup_.running()) StopRoutine(nextSetup_);
    nextSetup_ = StartRoutine(GameSetup(), "GameManager.GameSetup");
    return nextSetup_;
}

Routine GameManager::ShowAIPlayerFromBattle() {
    SetCamera(CameraID::EnemyShow);
    if (auto* ai = opponent()) ai->ShowAIFronBattle(true);
    co_await Wait(2.0f);
    SetCamera(CameraID::RigEdit);
    co_await Wait(0.5f);
    // Looked up afresh, because the opponent may have been destroyed during the 2.5 seconds of
    // waiting.
    if (auto* ai = opponent())
        if (SceneObject* preview = ai->CameraRenderObject.get()) preview->SetActivated(true);
    co_await NextFrame();
}

Routine GameManager::LevelStart() {
    // Read before the first wait, so a change of the flag during the preparation cannot alter how
    // this charge is treated.
    const bool replay = replayDuel;
    // Taken before PrepareForBattle starts, so the record holds the state the duel begins from. A
    // replay skips this, as it would overwrite the very record it is replaying.
    if (!replay) lastDuel = RecordDuel(*this);
    duelContacts = {};
    if (PlayerController* pc = player()) {
        RoutineHandle prepare =
            StartRoutine(pc->PrepareForBattle(), "PlayerController.PrepareForBattle");
        // The charge waits for the player's preparation to end; only then does the opponent start
        // running and GAMESTART go up.
        co_await prepare;
    }
    SetCamera(CameraID::Run);
    if (AICharacterController* ai = opponent())
        StartRoutine(ai->StartRun(), "AICharacterController.StartRun");
    GAMESTART = true;
    PlaySoundEffect(SoundID::Gallop);
    PlayDuelMusic();
    if (!replay) Progression(GAProgressionStatus::Start);
}

Routine GameManager::CheckGameFinish() {
    if (!LevelEndActive) SetCamera(CameraID::Run);
    PlayerController* pc = player();
    bool burst = pc && pc->isBlastDestroyCharacter;
    // A counted strike or a finish already under way decides the duel: declaring a draw then
    // would take the finish's one-shot guard from a win, or mark a win's finish as a draw.
    const bool decided = strikeCounted || LevelEndActive;
    if (!decided && !IsDiedCharacter && !IsDiedAICharacter && !burst) {
        // Set before the finish starts, because LevelFinish reads it both for the outcome line and
        // to choose the draw's burst.
        DrawActive = true;
        StartRoutine(LevelFinish(false), "GameManager.LevelFinish");
    }
    co_await NextFrame();
}

Routine GameManager::LevelFinish(bool isWin) {
    const bool replay = replayDuel;
    // Stands before the guard, so even a repeated finish request brings the time scale back to
    // normal.
    ChangeTimeScale(Values().BattleNormalTimeValue);
    if (LevelEndActive) co_return;
    // Raised before the first wait; a second request arriving during the animations then returns
    // at the guard above.
    LevelEndActive = true;
    // Combat is over once a finish runs; a draw reaches here with the charge's flag still set.
    GAMESTART = false;
    const std::string outcome = OutcomeWords(isWin, DrawActive, duelContacts);
    // A replay keeps the result screen's subtitle: it tells the duel that was paid.
    if (!replay) lastOutcome_ = outcome;
    // A reference to the member, so what is written after the waits below still reaches lastDuel
    // or replayOutcome.
    DuelOutcome& result = replay ? replayOutcome : lastDuel.result;
    result.won = isWin;
    result.text = outcome;
    if (PlayerController* pc = player())
        if (SceneObject* wind = pc->windParticle.get()) wind->SetActivated(false);
    Log::Info(Str("LEVEL COMPLETED ->", isWin ? "True" : "False"));
    SetCamera(isWin ? CameraID::Win : CameraID::Run);

    if (DrawActive) {
        Log::Info("DRAW");
        if (PlayerController* pc = player())
            pc->SetAnimationsBool(RiderAnimator::Horse, Values().AnimPlayerHorseDeath, true);
        co_await Wait(kDrawBurstDelay);
        PlayerController* pc = player();
        // A player already bursting is not burst a second time.
        if (pc && !pc->isBlastDestroyCharacter && !isWin) {
            RoutineHandle burst = StartRoutine(pc->DestroyObject(Ref<SceneObject>()),
                                               "PlayerController.DestroyObject");
            co_await burst;
        }
    }

    RoutineHandle closing =
        StartRoutine(LevelFinishAnimations(isWin), "GameManager.LevelFinishAnimations");
    co_await closing;
    // No wait separates this from the hash below, so another routine that sees ended set also
    // finds the hash filled in.
    result.ended = true;
    result.stateHash = world().System<Physics>().StateHash();
    if (replay) co_return;

    if (isWin) {
        IsDiedCharacter = false;
        IsDiedAICharacter = true;
        if (VibrationsController::Instance) VibrationsController::Instance->SetVibration_Success();
        PlaySoundEffect(SoundID::Win);
        PlayMenuMusic();
        ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelSuccess));
        if (LevelController::Instance) LevelController::Instance->NextLevel();
        Progression(GAProgressionStatus::Complete);
    } else {
        // Draws come through here as well, since CheckGameFinish asks for a finish with isWin
        // false. The level is loaded again rather than advanced.
        IsDiedCharacter = true;
        IsDiedAICharacter = false;
        if (VibrationsController::Instance) VibrationsController::Instance->SetVibration_Failure();
        PlaySoundEffect(SoundID::Fail);
        PlayMenuMusic();
        ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelFail));
        if (LevelController::Instance) LevelController::Instance->LoadLevel();
        Progression(GAProgressionStatus::Fail);
    }
}

Routine GameManager::LevelFinishAnimations(bool isWin) {
    if (isWin) {
        // The contact held in slow motion for a moment. The hold is taken out of the first
        // wait, so the finish lasts as long in real time as it always did.
        ChangeTimeScale(kWinHoldTimeScale);
        // Must be real time: at a scale of 0.2, a wait of 0.7 game seconds would last 3.5 real
        // ones.
        co_await Wait(kWinHoldSeconds, Clock::Real);
        ChangeTimeScale(Values().BattleNormalTimeValue);
        // With a normal time scale of 1 this waits 0.8 s, making 1.5 s with the hold; the stop and
        // the dance add 0.5 s and 2 s, so a win closes after 4 s.
        co_await Wait(kWinDanceDelay - kWinHoldSeconds);
        if (PlayerController* pc = player()) {
            // Ends the tweens still running on the rider, so that none goes on moving it once the
            // run animations stop.
            Tweens().Kill(pc->sceneObject());
            pc->SetAnimationsBool(RiderAnimator::Human, Values().AnimPlayerRun, false);
            pc->SetAnimationsBool(RiderAnimator::Horse, Values().AnimPlayerHorseRun, false);
        }
        co_await Wait(kWinStopToDance);
        if (PlayerController* pc = player()) {
            pc->SetAnimationsBool(RiderAnimator::Human, Values().AnimPlayerDance, true);
            pc->SetAnimationsTrigger(RiderAnimator::Horse, Values().AnimPlayerHorseWin);
        }
        co_await Wait(kWinDanceTime);
        co_return;
    }
    if (PlayerController* pc = player()) {
        // Has to come before the next line, or the step back just started would be killed along
        // with the old tweens.
        Tweens().Kill(pc->sceneObject());
        Tweens().MoveAxis(pc->transform(), Axis::Z, -0.5f, 0.1f).SetEase(Ease::OutQuad);
        pc->SetAnimationsBool(RiderAnimator::Horse, Values().AnimPlayerHorseDeath, true);
    }
    // Waited even without a player, so a loss takes equally long to reach the result screen.
    co_await Wait(kLossFallTime);
}

}  // namespace riderduel
