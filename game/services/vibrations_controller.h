#pragma once
// Haptic cues. This is the seam the game calls until the haptics service is built: every cue is
// recorded in `calls` (and logged in debug builds) and plays nothing.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

enum class VibrateStates : int { Active = 0, Deactive = 1 };

class VibrationsController : public rd::Component {
public:
    static inline VibrationsController* Instance = nullptr;

    // The stored key of the haptics setting and the setting in memory.
    std::string VibrateActive = "VibrateActive";
    VibrateStates CurrentVibrateStates = VibrateStates::Active;

    void Awake() override;
    void OnDestroy() override;

    // Stores the state's name ("Active" / "Deactive") and applies it.
    void SetVibrateSettings(VibrateStates vibrateStates);
    // Reads the stored state into CurrentVibrateStates (not applied). A stored text that names no
    // state is logged and read as Active, the first-run value.
    VibrateStates GetVibrateSettings();
    // Applies a state to the haptics backend without storing it.
    void SetVibrateActive(VibrateStates vibrateStates);

    void SetVibration_Selection() { Record("SetVibration_Selection"); }
    void SetVibration_Success() { Record("SetVibration_Success"); }
    void SetVibration_Warning() { Record("SetVibration_Warning"); }
    void SetVibration_Failure() { Record("SetVibration_Failure"); }
    void SetVibration_Rigid() { Record("SetVibration_Rigid"); }
    void SetVibration_Soft() { Record("SetVibration_Soft"); }
    void SetVibration_Light() { Record("SetVibration_Light"); }
    void SetVibration_Medium() { Record("SetVibration_Medium"); }
    void SetVibration_Heavy() { Record("SetVibration_Heavy"); }

    // The cues asked for, by method name, oldest first.
    std::vector<std::string> calls;
    int Count(const std::string& cue) const;

private:
    void Record(const char* cue);
};

}  // namespace riderduel
