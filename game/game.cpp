#include "game/game.h"

#include "engine/run/script.h"
#include "engine/ui/ui.h"
#include "game/app/boot_scene.h"
#include "game/app/broken_data_screen.h"
#include "game/app/duel_mode.h"
#include "game/app/menu_director.h"
#include "game/register_game.h"
#include "game/services/services_setup.h"
#include "game/shared/game_flags.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

using namespace rd;

namespace {
const char* const kFirstScene = "Start";
}  // namespace

GameEntry MakeGameEntry() {
    GameEntry entry;
    entry.setup = [](World& world, const RunOptions& options) {
        RegisterGameComponents();
        ConfigureServices(options);
        // Without a window nobody reads the damaged-data screen: the run ends with an error.
        brokenDataExitCode = options.headless ? 1 : 0;
        // The first scene: the game scene, whose start-up brings up the managers and the menu.
        // Developer shortcuts: `--duel` plays duels straight away, `--menu` opens the menu
        // without the start-up, `--boot-scene` is the renderer's test scene.
        const bool duel = options.game.Has(kDuelFlag);
        if (options.game.Has(kBootSceneFlag))
            world.scenes().Register(kFirstScene, BuildBootScene);
        else if (options.game.Has(kMenuFlag) && !duel)
            world.scenes().Register(kFirstScene, MenuScene());
        else
            world.scenes().Register(kFirstScene, GameScene(duel));
        world.scenes().Register("Game", GameScene(duel));
        // `expect-screen` in scripts: the screen and popup the screen manager shows.
        world.System<ScriptResolvers>().shownScreens = [] {
            std::vector<std::string> names;
            if (UIManager* ui = UIManager::Instance) {
                if (SceneObject* screen = ui->CurrentScreen()) names.push_back(screen->name);
                if (SceneObject* popup = ui->CurrentPopup()) names.push_back(popup->name);
            }
            return names;
        };
        // `expect-text` in scripts: what a Text object shows.
        world.System<ScriptResolvers>().uiText = [](std::string_view path, std::string& text,
                                                    std::string& error) {
            World* current = World::CurrentOrNull();
            Transform* t = current ? FindUiObject(*current, std::string(path), error) : nullptr;
            if (!t) return false;
            const Text* label = t->sceneObject()->GetComponent<Text>();
            if (!label) {
                error = Str("UI path '", path, "' has no Text");
                return false;
            }
            if (!t->sceneObject()->activeInTree()) {
                error = Str("UI path '", path, "': the object is inactive");
                return false;
            }
            text = label->text;
            return true;
        };
    };
    entry.firstScene = kFirstScene;
    entry.flags = GameFlags();
    return entry;
}

}  // namespace riderduel
