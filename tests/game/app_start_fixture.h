#pragma once
// The game scene as shipped (real templates from assets/), started in a headless world with a
// memory store: what `riderduel --headless` runs, frame by frame.
#include <memory>
#include <string>

#include "engine/core/device.h"
#include "engine/core/screen.h"
#include "engine/data/assets.h"
#include "engine/render/quality.h"
#include "engine/ui/font.h"
#include "game/app/app_start_activity_manager.h"
#include "game/shared/screen_requests.h"
#include "game/ui/canvas_helper.h"
#include "game/ui/ui_manager.h"
#include "game_fixture.h"

namespace riderduel::testing {

class StartedGame : public GameWorld {
protected:
    void SetUp() override {
        rd::Assets::SetRoot(RD_SOURCE_DIR "/assets");
        rd::Font::defaultPath = RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";
        rd::Screen::simulatedSafeArea = {};
        rd::Screen::Set(720, 1280);
        rd::Screen::SetResolution(0, 0, false);
        rd::Device::systemLanguage = "English";
        rd::Quality::Reset();
        CanvasHelper::ResetWatch();
        GameWorld::SetUp();
        ScreenRequests::Set(nullptr);
    }
    void TearDown() override {
        world.reset();
        ScreenRequests::Set(nullptr);
        rd::Device::systemLanguage = "Unknown";
        rd::Screen::Set(720, 1280);
        rd::Screen::SetResolution(0, 0, false);
        rd::Quality::Reset();
        CanvasHelper::ResetWatch();
        GameWorld::TearDown();
    }

    // Builds the game scene; `edit` may change the start-up's fields before it first runs.
    AppStartActivityManager* StartScene(
        const std::function<void(AppStartActivityManager&)>& edit = {}) {
        auto scene = rd::Assets::Load("Scenes/Game");
        EXPECT_TRUE(scene && scene->AsTemplate());
        if (!scene || !scene->AsTemplate()) return nullptr;
        held.push_back(scene);
        scene->AsTemplate()->Build(*world);
        AppStartActivityManager* start = world->FindObjectOfType<AppStartActivityManager>();
        EXPECT_TRUE(start);
        if (start && edit) edit(*start);
        return start;
    }
    // Ends this run's world and starts a fresh one on the same store: the next start of the app.
    void Restart() {
        world.reset();
        ScreenRequests::Set(nullptr);
        CanvasHelper::ResetWatch();
        world = std::make_unique<rd::World>();
    }
    // The main menu is the screen in the screen manager's holder.
    bool MenuShown() const {
        UIManager* ui = UIManager::Instance;
        rd::SceneObject* screen = ui ? ui->CurrentScreen() : nullptr;
        return screen && screen->name == "UIMainMenu";
    }
    // A transition towards a screen is under way or done.
    bool ScreenAsked() const {
        return UIManager::Instance && UIManager::Instance->UIAnimationActive;
    }

    std::vector<std::shared_ptr<const rd::Asset>> held;
};

}  // namespace riderduel::testing
