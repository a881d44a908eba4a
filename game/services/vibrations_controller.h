#pragma once
// Haptic cues. This is the seam the game calls until the haptics service is built: every cue is
// recorded in `calls` (and logged in debug builds) and plays nothing.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

class VibrationsController : public rd::Component {
public:
    static inline VibrationsController* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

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
