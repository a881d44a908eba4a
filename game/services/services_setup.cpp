/*
 * Turns the ads-fill option into the fill mode of the rewarded-video service, warning about a mode
 * that cannot be parsed.
 */
#include "game/services/services_setup.h"

#include "engine/core/log.h"
#include "engine/services/rewarded_video.h"
#include "game/shared/game_flags.h"

namespace riderduel {

void ConfigureServices(const rd::RunOptions& options) {
    rd::AdFill fill = rd::AdFill::Always;
    // A run without the flag takes the "always" path.
    const std::string mode = options.game.Value(kAdsFillFlag, "always");
    if (!rd::ParseAdFill(mode, fill))
        rd::Log::Warning("--ads-fill '" + mode + "' is not known; videos always fill");
    rd::RewardedVideo::Get().SetFill(fill);
}

}  // namespace riderduel
