/*
 * Lists the developer flags that start the game in a duel or at the menu.
 */
#include "game/game_flags.h"

namespace riderduel {

std::vector<rd::GameFlag> GameFlags() {
    return {
        {kDuelFlag, "", "start straight in a duel", nullptr},
        {kMenuFlag, "", "start at the main menu through the screen manager", nullptr},
    };
}

}  // namespace riderduel
