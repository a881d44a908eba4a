#include "game/game_flags.h"

namespace riderduel {

std::vector<rd::GameFlag> GameFlags() {
    return {
        {kDuelFlag, "", "start straight in a duel", nullptr},
    };
}

}  // namespace riderduel
