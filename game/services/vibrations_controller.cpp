#include "game/services/vibrations_controller.h"

#include <algorithm>

#include "engine/prefs/prefs.h"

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

void VibrationsController::SetVibrateSettings(VibrateStates vibrateStates) {
    Prefs::SetString(VibrateActive, vibrateStates == VibrateStates::Active ? "Active" : "Deactive");
    CurrentVibrateStates = vibrateStates;
    SetVibrateActive(vibrateStates);
}

VibrateStates VibrationsController::GetVibrateSettings() {
    const std::string stored = Prefs::GetString(VibrateActive);
    if (stored == "Deactive") {
        CurrentVibrateStates = VibrateStates::Deactive;
    } else {
        if (!stored.empty() && stored != "Active")
            Log::Warning(Str("stored \"", VibrateActive, "\" is '", stored,
                             "', not Active or Deactive: haptics read as Active"));
        CurrentVibrateStates = VibrateStates::Active;
    }
    return CurrentVibrateStates;
}

void VibrationsController::SetVibrateActive(VibrateStates vibrateStates) {
    Record(vibrateStates == VibrateStates::Active ? "SetVibrateActive(Active)"
                                                  : "SetVibrateActive(Deactive)");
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
