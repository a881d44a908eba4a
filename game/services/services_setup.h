#pragma once
// What the run's options decide about the outside services' local stand-ins.
#include "engine/run/options.h"

namespace riderduel {

// `--ads-fill`: whether the rewarded-video service has videos to show.
void ConfigureServices(const rd::RunOptions& options);

}  // namespace riderduel
