#pragma once
// What the scene-loading routines need of the screen manager and the loading screen. Those
// screens arrive later; until one is set, `LoadingScreens::Current()` is a stand-in that does
// nothing visible and says so once in the log.
#include <memory>

#include "engine/core/routine.h"

namespace riderduel {

class LoadingScreens {
public:
    virtual ~LoadingScreens() = default;
    // The screen manager's out-animation of the current screen; ends when the longest outro has.
    virtual rd::Routine UIDestroyPrefabTransformAnimation();
    // Shows the loading screen.
    virtual void LoadingActive();
    // Where the loading bar eases to, 0..1.
    virtual void SetTargetSliderValue(float value);
    virtual float TargetSliderValue() const { return target_; }

    static LoadingScreens& Current();
    // Null restores the stand-in.
    static void Set(std::unique_ptr<LoadingScreens> screens);

protected:
    float target_ = 0;
};

}  // namespace riderduel
