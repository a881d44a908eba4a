/*
 * Builds the list of extra command-line flags; only the ads flag has a value check, which returns
 * an empty string to accept and a message to refuse.
 */
#include "game/shared/game_flags.h"

namespace riderduel {

std::vector<rd::GameFlag> GameFlags() {
    return {
        {kDuelFlag, "", "start straight in a duel", nullptr, "start"},
        {kMenuFlag, "", "start at the main menu through the screen manager", nullptr, "start"},
        {kBootSceneFlag, "", "start in the bootstrap test scene", nullptr, "start"},
        {kAdsFillFlag, "MODE", "rewarded videos filled: always (default), never or random",
         [](const std::string& v) -> std::string {
             // The match is exact, so "Always" is refused.
             if (v == "always" || v == "never" || v == "random") return "";
             return "--ads-fill needs always, never or random, got '" + v + "'";
         },
         ""},
    };
}

}  // namespace riderduel
