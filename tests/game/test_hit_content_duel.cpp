// The riders, items and blast of assets/ together: the game scene's match flow builds both
// riders, the player's sword is equipped from the catalogue, and the sword reaching the opponent
// bursts it into 180 shards and wins the duel once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "game/app/app_start_activity_manager.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/register_game.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/player_controller.h"
#include "game/riders/weapon.h"
#include "game/ui/screen_requests.h"

namespace riderduel::test {
namespace {

using rd::GameObject;

class ContentDuel : public ::testing::Test {
protected:
    ContentDuel() {
        rd::Time::Reset();
        rd::Random::InitState(11);
        rd::Prefs::SetBackend(nullptr);
        ScreenRequests::Set(nullptr);
        RegisterGameComponents();
        rd::Assets::SetRoot(RD_SOURCE_DIR "/assets");
    }
    ~ContentDuel() override { rd::Prefs::Close(); }

    void Build(const char* path) {
        auto asset = rd::Assets::Load(path);
        ASSERT_TRUE(asset && asset->AsTemplate()) << path;
        asset->AsTemplate()->Build(world);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            Step();
        }
        return done();
    }
    int LogCount(const std::string& text) const {
        int n = 0;
        for (const auto& e : log.entries()) n += e.text == text;
        return n;
    }
    int Shards() const {
        int n = 0;
        for (const auto& o : world.objects()) n += o->name == "Shard" && !o->destroyRequested();
        return n;
    }

    rd::Log::Capture log;
    rd::World world;
};

TEST_F(ContentDuel, ThePlayersSwordReachingTheOpponentWinsTheDuelOnce) {
    for (const char* m : {"Managers/AppValueController", "Managers/LevelController",
                          "Managers/VibrationsController"})
        Build(m);
    Build("Scenes/Game");
    HoldStartUp(world);  // the managers above are the ones this duel needs
    GameManager* match = GameManager::Instance;
    ASSERT_TRUE(match);
    match->StartRoutine(match->GameSetup(), "setup");
    ASSERT_TRUE(StepUntil([&] { return match->player() && match->opponent(); }));
    PlayerController* player = match->player();
    AICharacterController* opponent = match->opponent();
    player->SetMyCharacterWeaponsAndShields(WeaponList::Sword_01, WeaponList::None,
                                            ShieldList::None, ShieldList::None);
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(player->weapon1Temp); }));
    Step(2);
    EXPECT_EQ(log.Count(rd::LogLevel::Error), 0) << "the assets fit the components";

    // Bring the opponent's torso onto the sword's strike zone, then let the charge count.
    rd::Transform* zone = player->weapon1Temp->transform()->Find("Intact/StrikeZone");
    rd::Transform* torso = nullptr;
    for (rd::Collider* c : opponent->gameObject()->GetComponentsInChildren<rd::Collider>())
        if (c->gameObject()->name == "TorsoHit") torso = c->transform();
    ASSERT_TRUE(zone && torso);
    rd::Transform* root = opponent->transform();
    root->SetPosition(root->position() + (zone->position() - torso->position()));
    match->GAMESTART = true;
    Step();
    EXPECT_FALSE(match->GAMESTART);
    EXPECT_EQ(LogCount("FAIL AI PLAYER"), 1);
    EXPECT_EQ(Shards(), 20);
    Step(12);
    EXPECT_EQ(Shards(), 180);
    EXPECT_FALSE(opponent->AICharacterObject->activeSelf());
    EXPECT_TRUE(StepUntil([&] { return match->LevelEndActive; }, 60));
    Step(30);
    EXPECT_EQ(LogCount("LEVEL COMPLETED ->True"), 1);
    EXPECT_EQ(LogCount("FAIL PLAYER"), 0);
}

}  // namespace
}  // namespace riderduel::test
