/*
 * Hands the next duel's set-up to the match flow and delays a result screen's button for as long
 * as something covers that screen.
 */
#include "game/ui/next_duel.h"

#include "engine/core/log.h"
#include "engine/services/rewarded_video.h"
#include "game/match/game_manager.h"
#include "game/ui/duel_replay.h"

namespace riderduel {

void StartNextDuelSetup() {
    if (GameManager* gm = GameManager::Instance)
        gm->SetupNextDuel();
    else
        rd::Log::Error("no GameManager in the scene: the next duel cannot be set up");
}

bool ResultScreenHeld() {
    return DuelReplay::HoldsResultScreen() || rd::RewardedVideo::Get().isShowing();
}

rd::Routine ShowAfterResultDelay(rd::Ref<rd::SceneObject> button, float seconds) {
    double until = rd::Time::time + seconds;
    while (rd::Time::time < until) {
        co_await rd::NextFrame();
        // Moving the deadline by the same delta keeps the remaining wait unchanged while held.
        if (ResultScreenHeld()) until += rd::Time::delta;
    }
    // The button may have gone during the wait.
    if (rd::SceneObject* b = button.get()) b->SetActivated(true);
}

}  // namespace riderduel
