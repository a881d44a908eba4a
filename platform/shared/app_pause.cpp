/*
 * Folds two window flags into one pause state and passes on only real changes.
 */
#include "platform/shared/app_pause.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/application.h"
#include "engine/core/world.h"

namespace rd {

void AppPause::Focus(bool focused) {
    focused_ = focused;
    Apply();
}

void AppPause::Minimised(bool minimised) {
    minimised_ = minimised;
    Apply();
}

void AppPause::Apply() {
    bool paused = minimised_ || !focused_;
    if (paused == Application::isPaused) return;
    // Set before the calls below, so code the broadcast reaches already reads the new state.
    Application::isPaused = paused;
    ActiveAudioBackend().SetPaused(paused);
    world_.BroadcastApplicationPause(paused);
}

}  // namespace rd
