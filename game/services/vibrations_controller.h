#pragma once
// Named haptic cues for the rest of the game and the player's haptics setting. Every cue is one
// call into the haptics layer (rd::Haptics: gamepad rumble where a controller is connected); the
// setting is applied by switching the layer's global flag, so callers never test it themselves.
//
// Stored key (named by `VibrateActive`): "Active" or "Deactive". A missing value reads as Active,
// which is what the first run stores; any other text is logged and read as Active too.
#include <string>

#include "engine/core/engine.h"
#include "engine/services/haptics.h"
#include "engine/services/recent.h"

namespace riderduel {

enum class VibrateStates : int { Active = 0, Deactive = 1 };

const char* VibrateStateName(VibrateStates state);

class VibrationsController : public rd::Component {
public:
    static inline VibrationsController* Instance = nullptr;

    std::string VibrateActive = "VibrateActive";
    VibrateStates CurrentVibrateStates = VibrateStates::Active;

    template <class V>
    void fields(V& v) {
        v("VibrateActive", VibrateActive);
        v("CurrentVibrateStates", CurrentVibrateStates);
    }

    void OnWake() override;
    void Start() override;
    void OnDestroy() override;

    void SetVibrateSettings(VibrateStates vibrateStates);
    VibrateStates GetVibrateSettings();
    void SetVibrateActive(VibrateStates vibrateStates);

    void SetVibration_Selection() { Preset("SetVibration_Selection", rd::HapticPreset::Selection); }
    void SetVibration_Success() { Preset("SetVibration_Success", rd::HapticPreset::Success); }
    void SetVibration_Warning() { Preset("SetVibration_Warning", rd::HapticPreset::Warning); }
    void SetVibration_Failure() { Preset("SetVibration_Failure", rd::HapticPreset::Failure); }
    void SetVibration_Rigid() { Preset("SetVibration_Rigid", rd::HapticPreset::RigidImpact); }
    void SetVibration_Soft() { Preset("SetVibration_Soft", rd::HapticPreset::SoftImpact); }
    void SetVibration_Light() { Preset("SetVibration_Light", rd::HapticPreset::LightImpact); }
    void SetVibration_Medium() { Preset("SetVibration_Medium", rd::HapticPreset::MediumImpact); }
    void SetVibration_Heavy() { Preset("SetVibration_Heavy", rd::HapticPreset::HeavyImpact); }
    void SetVibration_Transient(float transientIntensity, float transientSharpness, bool rumble);
    void SetVibration_ContinuousHaptics(float continuousIntensity, float continuousSharpness,
                                        float continuousDuration, rd::HapticPreset hapticTypes,
                                        bool rumble, bool fullIntensityForIOS);

    // The cues asked for, by method name, oldest first (the last few hundred).
    rd::Recent<std::string> calls;
    int Count(const std::string& cue) const;

private:
    void Preset(const char* cue, rd::HapticPreset preset);
};

}  // namespace riderduel
