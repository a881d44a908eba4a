// Duel mode without riders on the track: the director builds the missing managers, sets up the
// first duel and shows the gameplay screen; a result shows its line, then the next duel is set up
// and the gameplay screen comes back. A result request during that transition is dropped.
#include <filesystem>

#include "engine/data/assets.h"
#include "engine/ui/ui.h"
#include "game/app/duel_mode.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/services/game_analytics_manager.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/ui/ui_gameplay.h"
#include "game_fixture.h"

namespace riderduel {
namespace {

using namespace rd;
namespace fs = std::filesystem;

class DuelMode : public testing::GameWorld {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / Str("rd_duel_", ::getpid());
        fs::create_directories(root / "UIPrefabs");
        fs::copy_file(RD_SOURCE_DIR "/assets/UIPrefabs/UIGamePlay.json",
                      root / "UIPrefabs/UIGamePlay.json", fs::copy_options::overwrite_existing);
        Assets::SetRoot(root.string());
        Font::defaultPath = RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";
        testing::GameWorld::SetUp();
        ScreenRequests::Set(nullptr);
        gm = world->CreateObject("GameManager")->AddComponent<GameManager>();
        director = world->CreateObject("DuelDirector")->AddComponent<DuelDirector>();
        director->ResultSeconds = 1.0f;
    }
    void TearDown() override {
        testing::GameWorld::TearDown();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    int Screens() { return static_cast<int>(world->FindObjectsOfType<UIGamePlay>().size()); }

    fs::path root;
    GameManager* gm = nullptr;
    DuelDirector* director = nullptr;
};

TEST_F(DuelMode, BuildsBareManagersWhenTheirTemplatesAreMissing) {
    Frames(1);
    EXPECT_TRUE(AppValueController::Instance);
    EXPECT_TRUE(LevelController::Instance);
    EXPECT_TRUE(GameAnalyticsManager::Instance);
    EXPECT_TRUE(VibrationsController::Instance);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "manager template \"Managers/LevelController\" not available"));
    EXPECT_EQ(Prefs::GetInt("MONEY"), 20000);  // a fresh store starts with the template's coins
}

TEST_F(DuelMode, FirstDuelIsSetUpThenTheGamePlayScreenShows) {
    Frames(1);
    EXPECT_EQ(Screens(), 0);
    Run(0.2f);
    EXPECT_EQ(Screens(), 1);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::EnemyShow);
}

TEST_F(DuelMode, AResultLeadsToTheNextDuel) {
    Run(0.3f);
    ASSERT_EQ(Screens(), 1);
    gm->LevelEndActive = true;
    ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelFail));
    ScreenRequests::Current().UICreatePrefabs(static_cast<int>(UIPrefabNames::UILevelSuccess));
    Frames(1);
    EXPECT_EQ(Screens(), 0);
    ASSERT_TRUE(director->resultLine);
    EXPECT_EQ(director->resultLine->FindInChildren<Text>()->text, "Level failed");
    EXPECT_FALSE(director->resultLine->transform()->Find("Outcome"))
        << "no finish ran, so there is no outcome to name";
    EXPECT_EQ(director->duelsFinished, 1);  // the second request was dropped
    Run(1.3f);
    EXPECT_FALSE(director->resultLine);
    EXPECT_EQ(Screens(), 1);
    EXPECT_FALSE(gm->LevelEndActive);  // GameSetup ran again
    EXPECT_EQ(ScreenRequests::Current().screens.size(), 2u);
}

}  // namespace
}  // namespace riderduel
