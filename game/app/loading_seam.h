#pragma once
// What the scene-loading routines need of the screen manager and the loading cover. The default
// forwards to the live UIManager and UILoading (and does nothing where one is missing); a test
// can put its own in place to record the order of the calls.
#include <memory>

#include "engine/core/routine.h"

namespace riderduel {

class LoadingScreens {
public:
    virtual ~LoadingScreens() = default;
    // The screen manager's out-animation of the current screen; ends when the longest outro has.
    virtual rd::Routine UIDestroyPrefabTransformAnimation();
    // Shows the loading cover.
    virtual void LoadingActive();
    // Where the loading bar eases to, 0..1.
    virtual void SetTargetSliderValue(float value);
    virtual float TargetSliderValue() const;

    static LoadingScreens& Current();
    // Null restores the default.
    static void Set(std::unique_ptr<LoadingScreens> screens);
};

}  // namespace riderduel
