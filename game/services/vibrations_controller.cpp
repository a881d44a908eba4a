/*
 * Keeps the player's haptics choice as stored text and forwards haptic requests to the Haptics
 * singleton. Setting the choice writes the text, updates the current state and switches the
 * singleton; Start reads a saved text back and switches the singleton by it. Play requests are
 * noted in calls before they are forwarded, and Count searches that record.
 */
#include "game/services/vibrations_controller.h"

#include <algorithm>

#include "engine/prefs/prefs.h"

namespace riderduel {

using namespace rd;

const char* VibrateStateName(VibrateStates state) {
    // GetVibrateSettings compares the stored text with these same words, so both places must
    // change together or a saved "Deactive" would read as Active.
    return state == VibrateStates::Deactive ? "Deactive" : "Active";
}

void VibrationsController::OnWake() {
    if (Instance && Instance != this) {
        rd::Destroy(sceneObject());
        return;
    }
    Instance = this;
    KeepAcrossScenes(sceneObject());
}

void VibrationsController::Start() {
    // The start-up applies the stored state again; a run without it (a duel straight away)
    // still follows what the player chose.
    if (Instance == this && Prefs::HasKey(VibrateActive)) SetVibrateActive(GetVibrateSettings());
}

void VibrationsController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void VibrationsController::SetVibrateSettings(VibrateStates vibrateStates) {
    Prefs::SetString(VibrateActive, VibrateStateName(vibrateStates));
    CurrentVibrateStates = vibrateStates;
    SetVibrateActive(vibrateStates);
}

// Refreshes CurrentVibrateStates but does not switch haptics; the result has to go to
// SetVibrateActive for that, as Start does.
VibrateStates VibrationsController::GetVibrateSettings() {
    const std::string stored = Prefs::GetString(VibrateActive);
    if (stored == "Deactive") {
        CurrentVibrateStates = VibrateStates::Deactive;
    } else {
        // An empty text is the unset case and gives Active silently, while "deactive" in lower
        // case gives Active with a warning.
        if (!stored.empty() && stored != "Active")
            Log::Warning(Str("stored \"", VibrateActive, "\" is '", stored,
                             "', not Active or Deactive: haptics read as Active"));
        CurrentVibrateStates = VibrateStates::Active;
    }
    return CurrentVibrateStates;
}

void VibrationsController::SetVibrateActive(VibrateStates vibrateStates) {
    Haptics::Get().SetHapticsActive(vibrateStates == VibrateStates::Active);
}

int VibrationsController::Count(const std::string& cue) const {
    // Whole texts are compared, so a cue is found only under the exact name that was pushed.
    return static_cast<int>(std::count(calls.begin(), calls.end(), cue));
}

void VibrationsController::Preset(const char* cue, HapticPreset preset) {
    // Recorded without looking at the haptics switch, so Count tells what was asked for, not what
    // was felt.
    calls.push_back(cue);
    Haptics::Get().PlayPreset(preset, true, this, -1);
}

void VibrationsController::SetVibration_Transient(float transientIntensity,
                                                  float transientSharpness, bool rumble) {
    calls.push_back("SetVibration_Transient");
    Haptics::Get().PlayTransient(transientIntensity, transientSharpness, rumble, this, -1);
}

void VibrationsController::SetVibration_ContinuousHaptics(float continuousIntensity,
                                                          float continuousSharpness,
                                                          float continuousDuration,
                                                          HapticPreset hapticTypes, bool rumble,
                                                          bool fullIntensityForIOS) {
    (void)fullIntensityForIOS;  // a threaded-playback flag of device libraries; rumble has none
    calls.push_back("SetVibration_ContinuousHaptics");
    Haptics::Get().PlayContinuous(continuousIntensity, continuousSharpness, continuousDuration,
                                  hapticTypes, rumble, this, -1);
}

}  // namespace riderduel
