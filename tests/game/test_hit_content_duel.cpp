// The riders, items and blast of assets/ together: the game scene's match flow builds both
// riders, the player's sword is equipped from the catalogue, and the sword reaching the opponent
// bursts it into 180 shards and wins the duel once; duel after duel, nothing is left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "fixtures/game_test.h"
#include "game/app/app_start_activity_manager.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/register_game.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/player_controller.h"
#include "game/riders/weapon.h"
#include "game/shared/screen_requests.h"

namespace riderduel::test {
namespace {

using rd::SceneObject;
using rd::Vec3;

class ContentDuel : public fixtures::GameTest {
protected:
    ContentDuel() : GameTest(11) { rd::Assets::SetRoot(RD_SOURCE_DIR "/assets"); }

    void Build(const char* path) {
        auto asset = rd::Assets::Load(path);
        ASSERT_TRUE(asset && asset->AsTemplate()) << path;
        asset->AsTemplate()->Build(world);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        return GameTest::StepUntil(world, done, maxFrames);
    }
    // Shards thrown (the duel's pool holds more, inactive, until its burst takes them).
    int Shards() const {
        int n = 0;
        for (const auto& o : world.objects())
            n += o->name == "Shard" && o->activated() && !o->destroyRequested();
        return n;
    }

    size_t LiveObjects() const {
        size_t n = 0;
        for (const auto& o : world.objects()) n += !o->destroyRequested();
        return n;
    }
    void BuildGame() {
        for (const char* m : {"Managers/AppValueController", "Managers/LevelController",
                              "Managers/VibrationsController"})
            Build(m);
        Build("Scenes/Game");
        HoldStartUp(world);  // the managers above are the ones this duel needs
    }
    // Fresh riders, the player holding the sword; false when they do not come.
    bool SetUpDuel() {
        GameManager* match = GameManager::Instance;
        match->StartRoutine(match->GameSetup(), "setup");
        Step();
        if (!StepUntil([&] { return match->player() && match->opponent(); })) return false;
        PlayerController* player = match->player();
        player->SetMyCharacterWeaponsAndShields(WeaponList::Sword_01, WeaponList::None,
                                                ShieldList::None, ShieldList::None);
        if (!StepUntil([&] { return static_cast<bool>(player->weapon1Temp); })) return false;
        // The opponent of the first level holds a weapon; its load may take a while.
        AICharacterController* opponent = match->opponent();
        if (!StepUntil([&] { return static_cast<bool>(opponent->weapon1Temp); })) return false;
        Step(2);
        return true;
    }
    // The rider's torso collider, the part a strike usually lands on.
    static SceneObject* TorsoHit(rd::Component* rider) {
        for (rd::Collider* c : rider->sceneObject()->FindAllInChildren<rd::Collider>())
            if (c->sceneObject()->name == "TorsoHit") return c->sceneObject();
        return nullptr;
    }
    // Brings the opponent's torso onto the sword's strike zone, then lets the charge count.
    void Strike() {
        GameManager* match = GameManager::Instance;
        PlayerController* player = match->player();
        AICharacterController* opponent = match->opponent();
        rd::Transform* zone = player->weapon1Temp->transform()->Find("Intact/StrikeZone");
        SceneObject* torsoHit = TorsoHit(opponent);
        ASSERT_TRUE(zone && torsoHit);
        rd::Transform* torso = torsoHit->transform();
        rd::Transform* root = opponent->transform();
        root->SetPosition(root->position() + (zone->position() - torso->position()));
        match->GAMESTART = true;
        Step();
    }

    rd::World world;
};

TEST_F(ContentDuel, ThePlayersSwordReachingTheOpponentWinsTheDuelOnce) {
    BuildGame();
    GameManager* match = GameManager::Instance;
    ASSERT_TRUE(match);
    ASSERT_TRUE(SetUpDuel());
    EXPECT_EQ(log.Count(rd::LogLevel::Error), 0) << "the assets fit the components";
    AICharacterController* opponent = match->opponent();
    Strike();
    EXPECT_FALSE(match->GAMESTART);
    EXPECT_EQ(LogCount("FAIL AI PLAYER"), 1);
    EXPECT_EQ(Shards(), 20);
    Step(12);
    EXPECT_EQ(Shards(), 180);
    EXPECT_FALSE(opponent->AICharacterObject->activated());
    EXPECT_TRUE(StepUntil([&] { return match->LevelEndActive; }, 60));
    Step(30);
    EXPECT_EQ(LogCount("LEVEL COMPLETED ->True"), 1);
    EXPECT_EQ(LogCount("FAIL PLAYER"), 0);
}

// Duel after duel in one process: once a duel's shards, broken items and blast have timed out,
// the scene holds as many objects as after the duel before (nothing piles up per duel).
TEST_F(ContentDuel, DuelAfterDuelLeavesNoObjectBehind) {
    BuildGame();
    std::vector<size_t> live;
    for (int duel = 0; duel < 3; ++duel) {
        SCOPED_TRACE(duel);
        // The same level every time, so every duel brings the same opponent and items.
        rd::Prefs::SetInt(LevelController::kLevelCurrentIndexKey, 0);
        LevelController::Instance->LoadLevel();
        ASSERT_TRUE(SetUpDuel());
        Strike();
        ASSERT_TRUE(StepUntil([&] { return GameManager::Instance->IsDiedAICharacter; }, 600));
        Step(8 * 60);  // past the shards' 5 s, the broken items' 3 s and the blast
        live.push_back(LiveObjects());
    }
    EXPECT_EQ(live[1], live[0]);
    EXPECT_EQ(live[2], live[1]);
}

// A struck rider's items go with it: 2 s after the strike every item it held is broken and all
// of its pieces lie below the saddle, for either side.
TEST_F(ContentDuel, TheStruckRidersItemsBreakAndFallBelowTheSaddle) {
    BuildGame();
    constexpr float kSaddleHeight = 1.45f;  // metres, top of the saddle on the track
    for (bool playerStruck : {false, true}) {
        SCOPED_TRACE(playerStruck ? "player struck" : "opponent struck");
        ASSERT_TRUE(SetUpDuel());
        GameManager* match = GameManager::Instance;
        PlayerController* player = match->player();
        AICharacterController* opponent = match->opponent();
        rd::Component* struck = playerStruck ? static_cast<rd::Component*>(player) : opponent;
        std::vector<rd::Ref<SceneObject>> items;
        auto held = [&items](auto* rider) {
            for (auto* slot : {&rider->weapon1Temp, &rider->weapon2Temp, &rider->shield1Temp,
                               &rider->shield2Temp})
                if (*slot) items.push_back(*slot);
        };
        if (playerStruck)
            held(player);
        else
            held(opponent);
        ASSERT_FALSE(items.empty());
        SceneObject* torso = TorsoHit(struck);
        ASSERT_TRUE(torso);
        match->GAMESTART = true;
        if (playerStruck)
            player->StartRoutine(player->Fail(torso), "test.Fail");
        else
            opponent->StartRoutine(opponent->Fail(torso), "test.Fail");
        Step(2 * 60);
        for (const rd::Ref<SceneObject>& item : items) {
            ASSERT_TRUE(item) << "still there 2 s later (its DestroyTime is 3 s)";
            const Weapon* weapon = item->GetComponent<Weapon>();
            ASSERT_TRUE(weapon);
            EXPECT_TRUE(weapon->isBroken) << item->name;
            EXPECT_FALSE(weapon->defaultMesh->activeInTree()) << item->name;
            for (rd::Transform* piece : weapon->brokenMesh->transform()->children())
                EXPECT_LT(piece->position().y, kSaddleHeight)
                    << item->name << "/" << piece->sceneObject()->name;
        }
        StepUntil([&] { return match->IsDiedCharacter || match->IsDiedAICharacter; }, 600);
    }
}

// The slow-motion view: from where slow motion begins to the moment the riders meet, both
// riders (hooves to helmet) and the meeting point are on the 720x1280 screen.
TEST_F(ContentDuel, TheBattleViewKeepsBothRidersAndTheMeetingPointInView) {
    rd::Screen::Set(720, 1280);
    BuildGame();
    ASSERT_TRUE(SetUpDuel());
    GameManager* match = GameManager::Instance;
    rd::Camera* camera = rd::Camera::main();
    ASSERT_TRUE(camera);
    rd::Transform* player = match->player()->transform();
    rd::Transform* opponent = match->opponent()->transform();
    const float lane = opponent->position().z;
    for (float gap : {12.0f, 6.0f, 2.0f}) {
        SCOPED_TRACE(gap);
        player->SetPosition({-gap / 2, 0, 0});
        opponent->SetPosition({gap / 2, 0, lane});
        match->SetSlowTime(0.5f);
        Step(3 * 60);  // the camera settles on the preset
        ASSERT_EQ(match->CurrentCameraID, CameraID::Battle);
        const Vec3 meet{0, 1.5f, lane / 2};
        for (Vec3 p : {player->position(), player->position() + Vec3{0, 2.6f, 0},
                       opponent->position(), opponent->position() + Vec3{0, 2.6f, 0}, meet}) {
            const Vec3 s = camera->WorldToScreenPoint(p);
            EXPECT_GT(s.z, 0) << "in front of the camera";
            EXPECT_GE(s.x, 0);
            EXPECT_LE(s.x, 720);
            EXPECT_GE(s.y, 0);
            EXPECT_LE(s.y, 1280 - 120) << "below the top bar";
        }
    }
}

}  // namespace
}  // namespace riderduel::test
