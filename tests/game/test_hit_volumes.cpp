// The time volumes along the track: the player's rider entering the slow one slows time and
// applies the stored pose; entering the normal one restores time and runs the draw test. Only
// colliders tagged "Player" count, each one of them.
#include "fixtures/riders/rider_world.h"

#include "game/riders/collider_time_scale.h"

namespace riderduel::test {
namespace {

using rd::GameObject;

class TimeVolumes : public RiderWorld {
protected:
    void SetUp() override {
        player = SpawnPlayer();
        ASSERT_TRUE(player);
        slow = Volume("SlowVolume", {10, 1.3f, 0}, false);
        normal = Volume("NormalVolume", {20, 1.3f, 0}, true);
        Step();
    }
    GameObject* Volume(const char* name, rd::Vec3 at, bool normalTime) {
        GameObject* go = world.CreateGameObject(name);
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
    GameObject* slow = nullptr;
    GameObject* normal = nullptr;
};

TEST_F(TimeVolumes, SlowThenNormalTimeAsThePlayersRiderPasses) {
    RiderTo(10);
    EXPECT_FLOAT_EQ(rd::Time::timeScale, app->BattleSlowTimeValue);
    EXPECT_TRUE(player->characterIKController->fightPart);
    RiderTo(20);
    EXPECT_FLOAT_EQ(rd::Time::timeScale, app->BattleNormalTimeValue);
    EXPECT_FALSE(player->characterIKController->fightPart);
    RunFor(0.5f);
    EXPECT_EQ(LogCount("DRAW"), 1) << "nobody was struck";
}

TEST_F(TimeVolumes, OnlyCollidersTaggedPlayerCount) {
    player->transform()->Find("Body/Torso")->gameObject()->tag = "Enemy";
    RiderTo(10);
    EXPECT_FLOAT_EQ(rd::Time::timeScale, 1);
    EXPECT_FALSE(player->characterIKController->fightPart);
}

}  // namespace
}  // namespace riderduel::test
