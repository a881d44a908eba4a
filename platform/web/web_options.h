#pragma once
// The page address's query as the game's command-line flags: "?duel&seed=3" runs as
// `--duel --seed 3` does on the desktop, through the same parser and its messages. Only the
// flags that make sense in a page are taken (no files, windows or frame budgets); other parameters
// (a link's tracking tags, say) are left alone and named in a warning, so a shared link never stops
// the game from starting.
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/options.h"

namespace rd::web {

struct QueryArgs {
    std::vector<std::string> args;     // flags for ParseArgs
    std::vector<std::string> ignored;  // parameter names the page does not take
    std::string error;                 // a malformed parameter, named; "" when fine
};

// Splits "a=1&b" on '&' and '=', decoding %XX and '+'. Taken: the runner's seed, dt and
// safe-area, and every flag the game declares. Switches ("duel") take no value, or "1"/"true"
// (on) and "0"/"false" (off).
QueryArgs QueryToArgs(std::string_view query, const std::vector<GameFlag>& gameFlags);

}  // namespace rd::web
