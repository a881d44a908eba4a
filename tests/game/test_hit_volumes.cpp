// The time volumes along the track: the player's rider entering the slow one slows time and
// applies the stored pose; entering the normal one restores time and runs the draw test. Only
// colliders tagged "Player" count, each one of them.
#include "fixtures/riders/rider_world.h"

#include "game/riders/collider_time_scale.h"
#include "game/riders/weapon_trigger.h"
#include "game/shared/screen_requests.h"

namespace riderduel::test {
namespace {

using rd::SceneObject;

class TimeVolumes : public RiderWorld {
protected:
    void SetUp() override {
        player = SpawnPlayer();
        ASSERT_TRUE(player);
        slow = Volume("SlowVolume", {10, 1.3f, 0}, false);
        normal = Volume("NormalVolume", {20, 1.3f, 0}, true);
        Step();
    }
    SceneObject* Volume(const char* name, rd::Vec3 at, bool normalTime) {
        SceneObject* go = world.CreateObject(name);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<rd::BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 3, 3};
        go->AddComponent<ColliderTimeScale>()->NormalTimeActive = normalTime;
        return go;
    }
    void RiderTo(float x) {
        player->transform()->SetPosition({x, 0, 0});
        Step(2);  // the contact, then the tween update that writes the time scale
    }
    PlayerController* player = nullptr;
    SceneObject* slow = nullptr;
    SceneObject* normal = nullptr;
};

TEST_F(TimeVolumes, SlowThenNormalTimeAsThePlayersRiderPasses) {
    RiderTo(10);
    EXPECT_FLOAT_EQ(rd::Time::timeScale, app->BattleSlowTimeValue);
    EXPECT_TRUE(player->characterIKController->fightPart());
    RiderTo(20);
    EXPECT_FLOAT_EQ(rd::Time::timeScale, app->BattleNormalTimeValue);
    EXPECT_FALSE(player->characterIKController->fightPart());
    RunFor(0.5f);
    EXPECT_EQ(LogCount("DRAW"), 1) << "nobody was struck";
}

TEST_F(TimeVolumes, OnlyCollidersTaggedPlayerCount) {
    player->transform()->Find("Body/Torso")->sceneObject()->tag = "Enemy";
    RiderTo(10);
    EXPECT_FLOAT_EQ(rd::Time::timeScale, 1);
    EXPECT_FALSE(player->characterIKController->fightPart());
}

// The normal-time volume placed just behind the meeting point: the player passes it while the
// struck opponent is still inside its burst delay. The counted strike decides the duel.
TEST_F(TimeVolumes, ANormalTimeVolumeReachedDuringTheStruckOpponentsBurstLeavesTheWin) {
    AICharacterController* opponent = SpawnOpponent({12, 0, 0});
    SceneObject* sword = Spawn("WeaponPrefabs/Sword");
    sword->transform()->SetPosition({0, 8, 0});
    sword->GetComponent<Weapon>()->isMyCharacter = true;
    Step();
    match->GAMESTART = true;
    RiderTo(10);
    rd::Collider* torso =
        opponent->transform()->Find("Body/Torso")->sceneObject()->GetComponent<rd::Collider>();
    sword->FindInChildren<WeaponTrigger>()->OnTriggerBegin(*torso);
    ASSERT_EQ(LogCount("FAIL AI PLAYER"), 1);
    RiderTo(20);  // 2 frames: well inside the opponent's 0.1 s burst delay
    ASSERT_EQ(LogCount("LEVEL COMPLETED ->True"), 0) << "the volume must come before the finish";
    bool drawSeen = false;
    for (int i = 0; i < 6 * 60; ++i) {
        Step();
        drawSeen = drawSeen || match->DrawActive;
    }
    EXPECT_FALSE(drawSeen) << "DrawActive stays false through a win's finish";
    EXPECT_EQ(LogCount("DRAW"), 0);
    EXPECT_EQ(LogCount("LEVEL COMPLETED ->True"), 1);
    EXPECT_FALSE(player->isBlastDestroyCharacter) << "the winner does not burst";
    EXPECT_TRUE(match->IsDiedAICharacter);
    EXPECT_EQ(ScreenRequests::Current().screens,
              std::vector<int>{static_cast<int>(UIPrefabNames::UILevelSuccess)});
}

// Nobody struck: the finish under way has combat over (GAMESTART false) for the draw's 0.15 s,
// so an item reaching a rider then changes nothing.
TEST_F(TimeVolumes, ADrawsFinishEndsCombatAtOnce) {
    match->GAMESTART = true;
    RiderTo(10);
    RiderTo(20);
    ASSERT_TRUE(match->DrawActive);
    ASSERT_TRUE(match->LevelEndActive);
    EXPECT_FALSE(match->GAMESTART);
}

}  // namespace
}  // namespace riderduel::test
