/*
 * Forwards duel setup and level progress to the current GameManager and LevelController; without
 * the controller, SetupNextDuel does nothing and NextLevel returns no value.
 */
#include "game/shared/match_links.h"

#include "game/match/game_manager.h"
#include "game/match/level_controller.h"

namespace riderduel::match_links {

void SetupNextDuel() {
    if (GameManager* gm = GameManager::Instance) gm->SetupNextDuel();
}

std::optional<int> NextLevel() {
    LevelController* levels = LevelController::Instance;
    if (!levels) return std::nullopt;
    levels->NextLevel();
    // LoadLevel has just read the counter back from Prefs, so this is the count after the step.
    return levels->LevelCounterIndex;
}

}  // namespace riderduel::match_links
