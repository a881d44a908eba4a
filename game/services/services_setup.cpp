#include "game/services/services_setup.h"

#include "engine/core/log.h"
#include "engine/services/rewarded_video.h"

namespace riderduel {

void ConfigureServices(const rd::RunOptions& options) {
    rd::AdFill fill = rd::AdFill::Always;
    if (!rd::ParseAdFill(options.adsFill, fill))
        rd::Log::Warning("--ads-fill '" + options.adsFill + "' is not known; videos always fill");
    rd::RewardedVideo::Get().SetFill(fill);
}

}  // namespace riderduel
