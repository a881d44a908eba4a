/*
 * Starts the next duel's set-up through the GameManager, or logs an error when there is none.
 */
#include "game/ui/next_duel.h"

#include "engine/core/log.h"
#include "game/match/game_manager.h"

namespace riderduel {

void StartNextDuelSetup() {
    if (GameManager* gm = GameManager::Instance)
        gm->SetupNextDuel();
    else
        rd::Log::Error("no GameManager in the scene: the next duel cannot be set up");
}

}  // namespace riderduel
