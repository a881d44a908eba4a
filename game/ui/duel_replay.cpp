#include "game/ui/duel_replay.h"

#include "engine/camera/camera.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_event.h"
#include "game/match/camera_rotate.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/player_controller.h"
#include "game/riders/rider_links.h"
#include "game/shared/app_value_controller.h"
#include "game/ui/ui_level_failed.h"
#include "game/ui/ui_level_success.h"
#include "game/ui/ui_text.h"

namespace riderduel {

using namespace rd;

namespace {

constexpr const char* kLayout = "UIPrefabs/UIReplay";

int Slots(WeaponList a, WeaponList b, ShieldList c, ShieldList d) {
    return (a != WeaponList::None) + (b != WeaponList::None) + (c != ShieldList::None) +
           (d != ShieldList::None);
}
template <class Rider>
int Held(const Rider& r) {
    return (r.weapon1Temp.get() != nullptr) + (r.weapon2Temp.get() != nullptr) +
           (r.shield1Temp.get() != nullptr) + (r.shield2Temp.get() != nullptr);
}
void Put(const HandlePose& pose, const Ref<Transform>& handle) {
    Transform* t = handle.get();
    if (!t || !pose.present) return;
    t->SetLocalPosition(pose.localPosition);
    t->SetLocalRotation(pose.localRotation);
}
float NormalTimeScale() {
    return AppValueController::Instance ? AppValueController::Instance->BattleNormalTimeValue
                                        : 1.0f;
}

}  // namespace

void DuelReplay::OnWake() {
    Instance = this;
}

void DuelReplay::OnDestroy() {
    // Torn down with its scene: the shared state and the screen are given back; the other
    // objects go with the scene.
    if (!restored_) {
        restored_ = true;
        if (fightHook_) world().RemoveHook(fightHook_);
        Random::source() = randomBefore_;
        Time::timeScale = timeScaleBefore_;
        ShowScreen();
    }
    if (Instance == this) Instance = nullptr;
}

bool DuelReplay::Available() {
    const GameManager* gm = GameManager::Instance;
    return gm && gm->lastDuel.valid && gm->lastDuel.result.ended;
}

bool DuelReplay::Open(SceneObject& resultScreen) {
    if (Instance) {
        Log::Warning("a replay is already running");
        return false;
    }
    if (!Available()) {
        Log::Warning("no finished duel to replay");
        return false;
    }
    std::string error;
    auto asset = Assets::Load(kLayout, &error);
    const Template* t = asset ? asset->AsTemplate() : nullptr;
    if (!t) {
        Log::Error(Str("the replay cannot be shown: layout \"", kLayout, "\" ",
                       error.empty() ? "is no template" : error));
        return false;
    }
    SceneObject* root = CreateInstance(*t);
    DuelReplay* replay = root ? root->GetComponent<DuelReplay>() : nullptr;
    if (!replay) {
        Log::Error(Str("the replay cannot be shown: \"", kLayout, "\" has no DuelReplay"));
        if (root) rd::Destroy(root);
        return false;
    }
    replay->Begin(resultScreen);
    return true;
}

void DuelReplay::Begin(SceneObject& resultScreen) {
    GameManager& gm = *GameManager::Instance;
    screen_ = &resultScreen;
    if (CanvasGroup* g = resultScreen.GetComponent<CanvasGroup>()) {
        screenAlpha_ = g->alpha;
        screenRaycasts_ = g->blocksRaycasts;
        screenInteractable_ = g->interactable;
        g->alpha = 0;
        g->blocksRaycasts = false;
        g->interactable = false;
    }
    // The shards of the duel just fought would still be falling when the replay's riders
    // meet: they go now, as they would have gone within seconds behind the screen. Inactive
    // ones are the fought duel's untaken pool (the replay's set-up makes its own): they go too
    // but were never thrown.
    int swept = 0;
    for (Rigidbody* body : world().FindObjectsOfType<Rigidbody>(true)) {
        swept += body->sceneObject()->activeInTree();
        rd::Destroy(body->sceneObject());
    }
    if (swept) Log::Info(Str("REPLAY: ", swept, " shards of the fought duel cleared"));
    randomBefore_ = Random::source();
    timeScaleBefore_ = Time::timeScale;
    if (Camera* cam = Camera::main()) {
        cameraPosition_ = cam->transform()->position();
        cameraRotation_ = cam->transform()->rotation();
    }
    if (LevelController* lc = LevelController::Instance) {
        levelBefore_ = lc->CurrentLevel;
        const int index = gm.lastDuel.levelIndex;
        auto& levels = lc->levelControl.levels;
        // Memory only: the stored progress is not read or written here.
        if (index >= 0 && static_cast<size_t>(index) < levels.size())
            lc->CurrentLevel = &levels[static_cast<size_t>(index)];
    }
    Log::Info(Str("REPLAY start: level ", gm.lastDuel.levelIndex + 1, ", ", gm.lastDuel.result.text,
                  ", frame step ", gm.lastDuel.frameStep, " s"));
    gm.replayOutcome = {};
    setup_ = gm.SetupNextDuel();
    gm.replayDuel = true;  // after the set-up's first segment, which clears the flag
    StartRoutine(Play(), "DuelReplay.Play");
}

Routine DuelReplay::Play() {
    GameManager* gm = GameManager::Instance;
    if (!gm) co_return;
    const DuelRecord record = gm->lastDuel;
    co_await Until([this] { return !setup_.running(); });
    co_await NextFrame();  // both riders have started
    PlayerController* pc = gm->player();
    AICharacterController* ai = gm->opponent();
    if (!pc || !ai) {
        Log::Error("the replay could not build the riders");
        Leave();
        co_return;
    }
    pc->SetMyCharacterWeaponsAndShields(record.firstWeapon, record.secondWeapon, record.firstShield,
                                        record.secondShield);
    const int mine =
        Slots(record.firstWeapon, record.secondWeapon, record.firstShield, record.secondShield);
    const CharacterSettings* theirs = links::OpponentSettings();
    const int opponents = theirs ? Slots(theirs->firstWeapon, theirs->secondWeapon,
                                         theirs->firstShield, theirs->secondShield)
                                 : 0;
    const double deadline = Time::realTime + kLoadSeconds;
    co_await Until([&] {
        PlayerController* p = gm->player();
        AICharacterController* a = gm->opponent();
        return !p || !a || (Held(*p) >= mine && Held(*a) >= opponents) || Time::realTime > deadline;
    });
    pc = gm->player();
    ai = gm->opponent();
    if (!pc || !ai || Time::realTime > deadline) {
        Log::Error("the replay's riders could not take their items in time");
        Leave();
        co_return;
    }
    // As the gameplay screen leaves the riders before FIGHT: the opponent shown, both rigs'
    // weights risen.
    // The rigs' start-up fade to zero may still run on fast loads; in the fought duel it had
    // long ended when the weights rose. Two fades on one weight would leave it to chance.
    for (Object* solver :
         {static_cast<Object*>(pc->characterIKController ? pc->characterIKController->bipedIK.get()
                                                         : nullptr),
          static_cast<Object*>(
              pc->characterIKController ? pc->characterIKController->headEffector.get() : nullptr),
          static_cast<Object*>(ai->bipedIK.get()), static_cast<Object*>(ai->headEffector.get())})
        if (solver) Tweens().Kill(solver);
    ai->ShowAIFronBattle(true);
    gm->AICameraRender(true);
    if (CharacterIKController* ik = pc->characterIKController.get()) {
        ik->AllowPosing();
        ik->SetEffectorsWeightToOne(ik->bipedIK.get(), ik->headEffector.get(), 0);
    }
    co_await Wait(kSettleSeconds);
    StartOrbit();
    // The fight button acts in the input phase, before the physics step: so does the replay.
    fightHook_ = world().AddHook(Phase::Input, "DuelReplay.fight", [this] { Fight(); });
    co_await Until([gm] { return gm->replayOutcome.ended; });
    ended_ = true;
    const DuelOutcome& replayed = gm->replayOutcome;
    const bool same =
        replayed.text == record.result.text && replayed.stateHash == record.result.stateHash;
    Log::Info(Str("REPLAY ended: ", replayed.text, same ? " (as fought)" : " (not as fought)"));
    SetText(OutcomeText, replayed.text);
    co_await Wait(kEndPause, Clock::Real);
    Leave();
}

void DuelReplay::Fight() {
    world().RemoveHook(fightHook_);
    fightHook_ = 0;
    GameManager* gm = GameManager::Instance;
    PlayerController* pc = gm ? gm->player() : nullptr;
    AICharacterController* ai = gm ? gm->opponent() : nullptr;
    if (!pc || !ai) {
        Leave();
        return;
    }
    const DuelRecord& record = gm->lastDuel;
    if (CharacterIKController* ik = pc->characterIKController.get()) {
        const auto handles = HandlesOf(ik->targetTransform);
        for (size_t i = 0; i < handles.size(); ++i) Put(record.handles[i], *handles[i]);
    }
    const Ref<Animator>* animators[] = {&pc->characterAnimator, &pc->characterHorseAnimator,
                                        &ai->aiCharacterAnimator, &ai->aiHorseAnimator};
    for (size_t i = 0; i < record.animators.size(); ++i) {
        const AnimatorMoment& m = record.animators[i];
        Animator* a = animators[i]->get();
        if (!a || !m.present || m.state.empty()) continue;
        a->Play(m.state);
        a->SetStateTime(m.time);
    }
    world().System<Physics>().SetStepRemainder(record.physicsRemainder);
    Random::source() = record.random;
    gm->AICameraRender(false);
    Log::Info("REPLAY charge");
    gm->StartRoutine(gm->LevelStart(), "GameManager.LevelStart");
}

void DuelReplay::StartOrbit() {
    GameManager* gm = GameManager::Instance;
    Camera* cam = Camera::main();
    PlayerController* pc = gm ? gm->player() : nullptr;
    AICharacterController* ai = gm ? gm->opponent() : nullptr;
    if (!cam || !pc || !ai) return;
    const Vec3 a = pc->transform()->position();
    const Vec3 b = ai->transform()->position();
    const Vec3 meet{(links::PlayerMeetX(a.x) + links::OpponentMeetX(b.x)) * 0.5f,
                    a.y + kOrbitHeight, (a.z + b.z) * 0.5f};
    SceneObject* point = world().CreateObject("ReplayMeetPoint");
    point->transform()->SetPosition(meet);
    meetPoint_ = point;
    // Behind the player's shoulder, above and to the outer side of its lane: both riders are in
    // view as they come in, and they meet in the middle of the picture.
    const float side = a.z >= b.z ? 1.0f : -1.0f;  // the player's side of the track
    Transform* camera = cam->transform();
    camera->SetPosition(meet + Vec3{-kOrbitDistance, 3.2f, side * 3.0f});
    camera->SetRotation(Quat::LookRotation(meet - camera->position()));
    CameraRotate* orbit = cam->sceneObject()->AddComponent<CameraRotate>();
    orbit->targetObject = point->transform();
    orbit->averageDistance = (meet - camera->position()).magnitude();
    orbit->minDistance = 2.5f;
    orbit->maxDistance = 18;
    orbit_ = orbit;
}

void DuelReplay::Leave() {
    if (restored_) return;
    GameManager* gm = GameManager::Instance;
    if (gm && !ended_) {
        if (setup_.running()) gm->StopRoutine(setup_);
        gm->ClearRiders();
    }
    // A replay whose finish is over can start no other finish: the camera may follow the rider
    // again. One left half-way keeps the flag until the next set-up, since a rider removed this
    // frame still runs until the frame ends.
    if (gm && ended_) gm->replayDuel = false;
    Restore();
    Log::Info(ended_ ? "REPLAY closed" : "REPLAY left");
    rd::Destroy(sceneObject());
}

void DuelReplay::Restore() {
    if (restored_) return;
    restored_ = true;
    if (fightHook_) world().RemoveHook(fightHook_);
    fightHook_ = 0;
    if (CameraRotate* orbit = orbit_.get()) orbit->SetEnabled(false);  // no turn later this frame
    if (CameraRotate* orbit = orbit_.get()) rd::Destroy(orbit);
    if (SceneObject* point = meetPoint_.get()) rd::Destroy(point);
    if (Camera* cam = Camera::main()) {
        cam->transform()->SetPosition(cameraPosition_);
        cam->transform()->SetRotation(cameraRotation_);
    }
    if (LevelController* lc = LevelController::Instance)
        if (levelBefore_) lc->CurrentLevel = levelBefore_;
    Random::source() = randomBefore_;
    // The clash's slow motion must not outlast the replay; the result screen ran at this scale.
    Time::timeScale = timeScaleBefore_ > 0 ? timeScaleBefore_ : NormalTimeScale();
    if (GameManager* gm = GameManager::Instance) gm->ChangeTimeScale(Time::timeScale);
    ShowScreen();
}

void DuelReplay::ShowScreen() {
    SceneObject* s = screen_.get();
    CanvasGroup* g = s ? s->GetComponent<CanvasGroup>() : nullptr;
    if (!g) return;
    g->alpha = screenAlpha_;
    g->blocksRaycasts = screenRaycasts_;
    g->interactable = screenInteractable_;
}

void DuelReplay::RegisterButtonHandlers() {
    UiEvent::RegisterHandler("SetReplayButton", [](SceneObject& target, const std::string&) {
        Component* screen = target.FindInParents<UILevelSuccess>();
        if (!screen) screen = target.FindInParents<UILevelFailed>();
        if (!screen) return false;
        Open(*screen->sceneObject());
        return true;
    });
    UiEvent::RegisterHandler("ReplayBackButton", [](SceneObject& target, const std::string&) {
        DuelReplay* replay = target.FindInParents<DuelReplay>();
        if (!replay) return false;
        replay->Leave();
        return true;
    });
}

}  // namespace riderduel
