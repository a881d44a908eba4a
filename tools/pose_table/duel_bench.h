#pragma once
// Plays one duel of the shipped content headless, the way a player would: the level is selected,
// both riders are built by the match flow, a loadout is applied as the gameplay screen applies it,
// the handles are dragged through the real pointer path (rays from the main camera onto the
// "Wall"), and the fight starts. The duel runs until a rider bursts or the draw is declared.
//
// Used by tools/pose_table (the whole table) and by the content tests (a few duels).
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/app/app_start_activity_manager.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/register_game.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/player_controller.h"

namespace riderduel::bench {

enum class Outcome { Win, Loss, Draw, Unfinished };

inline const char* OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Win:
            return "win";
        case Outcome::Loss:
            return "loss";
        case Outcome::Draw:
            return "draw";
        default:
            return "unfinished";
    }
}

// One drag: the handle (an index into TargetTransform order: head, body, left hand, right hand,
// left foot, right foot, left weapon, right weapon) is dropped at world (x, y), given relative to
// where it starts (metres; +x is the rider's forward, +y up).
struct Drag {
    int handle = 0;
    float dx = 0, dy = 0;
    // Weapon handles only: instead of (dx, dy), aim the item `aimDegrees` above the rider's
    // forward (negative: below), placing the handle one metre from the hand.
    bool aim = false;
    float aimDegrees = 0;
};

struct Loadout {
    WeaponList w1 = WeaponList::None, w2 = WeaponList::None;
    ShieldList s1 = ShieldList::None, s2 = ShieldList::None;
};

struct DuelResult {
    Outcome outcome = Outcome::Unfinished;
    std::string log;  // the deciding log line
};

class DuelBench {
public:
    // `assets`: the assets root. Registers the game's components once.
    explicit DuelBench(std::string assets) : assets_(std::move(assets)) {
        static bool registered = [] {
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
    }

    // Frame step of the runs (seconds); contacts stay fine-grained in slow motion.
    float dt = 1.0f / 60;
    // Game seconds between the last drag and FIGHT: the idle clips go on meanwhile.
    float holdSeconds = 0.2f;
    std::function<void(int)> probe;  // called after every frame of the charge (diagnostics)

    DuelResult Play(int levelIndex, const Loadout& loadout, const std::vector<Drag>& pose,
                    unsigned seed = 1) {
        rd::Time::Reset();
        rd::Prefs::SetBackend(nullptr);
        rd::Random::InitState(seed);
        rd::Input::Reset();
        rd::Assets::SetRoot(assets_);
        rd::Assets::SetAsyncReads(rd::Assets::AsyncReads::OnNextFrame);  // the same duel each run
        DuelResult result;
        {
            rd::Log::Capture log;
            rd::World world;
            // Pointer events reach the game in the frame's input phase, as a backend's do.
            world.AddHook(rd::Phase::Input, "bench.pointer", [this] {
                for (auto& e : pending_) e();
                pending_.clear();
            });
            if (!Build(world, levelIndex)) return result;
            GameManager* gm = GameManager::Instance;
            gm->StartRoutine(gm->GameSetup(), "bench.GameSetup");
            Frames(world, 0.3f);
            FinishItemLoads(world);
            PlayerController* pc = gm->player();
            if (!pc || !pc->characterIKController) return result;
            CharacterIKController* rig = pc->characterIKController.get();

            // What the gameplay screen does when a loadout is picked.
            pc->SetMyCharacterWeaponsAndShields(loadout.w1, loadout.w2, loadout.s1, loadout.s2);
            FinishItemLoads(world);
            rig->AllowPosing();
            gm->SetCamera(CameraID::RigEdit);
            gm->AICameraRender(true);
            rig->SetEffectorsWeightToOne(rig->bipedIK.get(), rig->headEffector.get(), 0.5f);
            SnapCamera(*gm);
            Frames(world, 0.7f);

            for (const Drag& d : pose) DragHandle(world, *rig, d);
            Frames(world, holdSeconds);

            // The fight button.
            gm->AICameraRender(false);
            gm->StartRoutine(gm->LevelStart(), "bench.LevelStart");
            int frame = 0;
            for (float t = 0; t < 30; t += dt) {
                world.Step(dt);
                if (probe) probe(frame++);
                if (log.Contains("FAIL AI PLAYER")) {
                    result = {Outcome::Win, "FAIL AI PLAYER"};
                    break;
                }
                if (log.Contains("DRAW")) {
                    result = {Outcome::Draw, "DRAW"};
                    break;
                }
                if (log.Contains("FAIL PLAYER")) {
                    result = {Outcome::Loss, "FAIL PLAYER"};
                    break;
                }
            }
        }
        rd::Prefs::Close();
        rd::Time::Reset();
        return result;
    }

private:
    bool Build(rd::World& world, int levelIndex) {
        rd::Prefs::SetInt(LevelController::kLevelCurrentIndexKey, levelIndex);
        for (const char* path : {"Managers/AppValueController", "Managers/LevelController",
                                 "Managers/GameAnalyticsManager", "Managers/VibrationsController"})
            if (!Make(path)) return false;
        auto scene = Keep("Scenes/Game");
        if (!scene || !scene->AsTemplate()) return false;
        scene->AsTemplate()->Build(world);
        HoldStartUp(world);  // the managers above are the ones this bench needs
        world.Step(dt);      // wake and start: the catalogue selects the level
        return GameManager::Instance && LevelController::Instance;
    }

    rd::SceneObject* Make(const std::string& path) {
        auto asset = Keep(path);
        if (!asset || !asset->AsTemplate()) return nullptr;
        return rd::CreateInstance(*asset->AsTemplate());
    }

    std::shared_ptr<const rd::Asset> Keep(const std::string& path) {
        auto a = rd::Assets::Load(path);
        if (a) held_.push_back(a);
        return a;
    }

    // Items load on the asset worker thread: wait (in real time, without moving game time) until
    // every rider's item walk has ended, so the outcome never depends on how busy the machine is.
    static void FinishItemLoads(rd::World& world) {
        auto loading = [&world] {
            for (const rd::RoutineInfo& r : world.routines().List())
                if (r.name.rfind("Create", 0) == 0) return true;
            return false;
        };
        for (int i = 0; i < 20000 && loading(); ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            world.Step(0);
        }
    }

    // Each frame also lets a started item walk finish at once, so an item is in the hand from
    // the same frame on however long its file takes to read.
    void Frames(rd::World& world, float seconds) {
        for (float t = 0; t < seconds; t += dt) {
            world.Step(dt);
            FinishItemLoads(world);
        }
    }

    // Puts the camera where the posing preset leads, so the drags see a still view.
    static void SnapCamera(const GameManager& gm) {
        rd::Camera* cam = rd::Camera::main();
        const rd::SceneObject* rider = gm.myCharacter.get();
        if (!cam || !rider) return;
        cam->transform()->SetPosition(rider->transform()->position() + gm.CameraOffsetPos);
        cam->transform()->SetEulerAngles(gm.CameraOffsetRot);
    }

    static rd::Transform* Handle(const CharacterIKController& rig, int index) {
        const TargetTransform& t = rig.targetTransform;
        const rd::Ref<rd::Transform>* all[] = {
            &t.HeadTarget,     &t.BodyTarget,      &t.LeftHandTarget,   &t.RightHandTarget,
            &t.LeftFootTarget, &t.RightFootTarget, &t.LeftWeaponTarget, &t.RightWeaponTarget};
        return index >= 0 && index < 8 ? all[index]->get() : nullptr;
    }

    // The screen point whose ray meets the drag plane at world (x, y).
    static rd::Vec2 ScreenOf(rd::Vec3 world) {
        rd::Camera* cam = rd::Camera::main();
        rd::Vec3 s = cam ? cam->WorldToScreenPoint(world) : rd::Vec3{};
        return {s.x, s.y};
    }

    void DragHandle(rd::World& world, const CharacterIKController& rig, const Drag& d) {
        rd::Transform* h = Handle(rig, d.handle);
        if (!h || !h->sceneObject()->activeInTree()) return;
        rd::Vec3 from = h->position();
        float dx = d.dx, dy = d.dy;
        if (d.aim && (d.handle == 6 || d.handle == 7)) {
            rd::Transform* hand = Handle(rig, d.handle == 6 ? 2 : 3);
            rd::Transform* bone = hand ? BoneOf(hand) : nullptr;
            if (!bone) return;
            float a = d.aimDegrees * std::numbers::pi_v<float> / 180;
            rd::Vec3 target = bone->position() + rd::Vec3{std::cos(a), std::sin(a), 0};
            dx = target.x - from.x;
            dy = target.y - from.y;
        }
        rd::Vec3 to{from.x + dx, from.y + dy, kWallZ};
        rd::Vec2 down = ScreenOf(from);
        pending_.push_back([down] { rd::InputFeed::PointerDown(down); });
        world.Step(dt);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            float f = static_cast<float>(i) / steps;
            rd::Vec3 p{from.x + dx * f, from.y + dy * f, kWallZ};
            rd::Vec2 at = ScreenOf(p);
            pending_.push_back([at] { rd::InputFeed::PointerMove(at); });
            world.Step(dt);
        }
        rd::Vec2 up = ScreenOf(to);
        pending_.push_back([up] { rd::InputFeed::PointerUp(up); });
        world.Step(dt);
        Frames(world, 0.15f);  // the limb glides back onto where its bone could reach
    }

    static constexpr float kWallZ = 0.2f;  // the scene's drag plane
    std::string assets_;
    std::vector<std::shared_ptr<const rd::Asset>> held_;
    std::vector<std::function<void()>> pending_;  // pointer events for the next input phase
};

}  // namespace riderduel::bench
