// The silent click used while no sound manager is linked in; the sound manager's own
// definition of PlayUiClick replaces this one at link time.
#include "engine/core/log.h"
#include "game/services/sound_hooks.h"

namespace riderduel {

__attribute__((weak)) void PlayUiClick() {
    rd::Log::WarningOnce("no sound manager in this build: screen clicks are silent");
}

}  // namespace riderduel
