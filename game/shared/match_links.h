#pragma once
// What the services ask of the match flow and the level catalogue, which sit above them: the
// rewarded video's payouts lead on to the next duel or the next level. Defined in game/match.
#include <optional>

namespace riderduel::match_links {

// The match flow's set-up of the next duel; nothing while the scene has no GameManager.
void SetupNextDuel();
// Moves the catalogue on by one level: the new level counter, or nullopt (and nothing moved)
// while no LevelController lives.
std::optional<int> NextLevel();

}  // namespace riderduel::match_links
