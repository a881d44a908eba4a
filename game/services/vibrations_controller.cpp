#include "game/services/vibrations_controller.h"

#include <algorithm>

namespace riderduel {

using namespace rd;

void VibrationsController::Awake() {
    if (Instance && Instance != this) {
        rd::Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void VibrationsController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

int VibrationsController::Count(const std::string& cue) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), cue));
}

void VibrationsController::Record(const char* cue) {
    calls.emplace_back(cue);
#ifndef NDEBUG
    Log::Info(Str("[haptics stand-in] ", cue));
#endif
}

}  // namespace riderduel
