/*
 * Opens the main menu without the normal start-up chain. MenuScene wraps the game scene's build
 * step and adds a director, whose Start creates the managers, seeds missing settings and launches
 * OpenMenu. That routine prepares a duel before it asks the screen manager for the menu.
 */
#include "game/app/menu_director.h"

#include "engine/data/assets.h"
#include "engine/data/scene_document.h"
#include "engine/data/template.h"
#include "engine/prefs/prefs.h"
#include "game/app/app_start_activity_manager.h"
#include "game/app/broken_data_screen.h"
#include "game/app/first_run_values.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

using namespace rd;

void MenuDirector::Start() {
    for (const std::string& path : ManagerTemplates) {
        std::string error;
        auto asset = Assets::Load(path, &error);
        const Template* t = asset ? asset->AsTemplate() : nullptr;
        SceneObject* made = t ? CreateInstance(*t) : nullptr;
        if (!made) {
            Log::Error(Str("menu: manager template \"", path, "\" not available: ", error));
            continue;
        }
        // The level controller is told which asset it came from; the other managers need no such
        // step.
        if (auto* levels = made->GetComponent<LevelController>()) levels->assetName = path;
    }
    // Must follow the loop: seeding works through the AppValueController and VibrationsController
    // created there.
    SeedFirstRunValues(FirstRunSeed::MissingOnly);
    StartRoutine(OpenMenu(), "MenuDirector.OpenMenu");
}

Routine MenuDirector::OpenMenu() {
    if (GameManager* gm = GameManager::Instance) {
        RoutineHandle setup = gm->SetupNextDuel();
        // The menu waits until the duel setup has finished. Without a GameManager the error is
        // logged and the menu still opens.
        co_await setup;
    } else {
        Log::Error("menu: the game scene has no GameManager");
    }
    if (UIManager* ui = UIManager::Instance)
        ui->UICreatePrefabs(static_cast<int>(UIPrefabNames::MainMenu));
    else
        Log::Error("menu: no screen manager; nothing to show");
}

SceneSource MenuScene() {
    SceneSource document = ShowBrokenDataIfUnbuilt(SceneDocument("Scenes/Game"), "Scenes/Game");
    SceneSource source;
    source.prepare = document.prepare;
    // The lambda owns a copy of the document's build function, since `document` is gone when the
    // scene is built.
    source.build = [build = document.build](World& world) {
        bool ok = build(world);
        // The director brings up the managers itself: the start-up chain stays idle.
        HoldStartUp(world);
        world.CreateObject("MenuDirector")->AddComponent<MenuDirector>();
        return ok;
    };
    return source;
}

}  // namespace riderduel
