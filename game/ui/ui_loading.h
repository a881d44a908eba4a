#pragma once
// The loading cover: a canvas of its own (not one of the screen manager's screens) shown while the
// game starts and while a scene loads. It keeps a progress slider that eases towards
// `TargetSliderValue`; the slider's own object is hidden, so what the player sees is the cover.
//
// Easing, every frame: value += (target - value) * clamp01(sliderSmoothSpeed * Time::delta), game
// time. From 0 towards 0.5 at 60 frames per second that is about 0.39 after one second.
#include "engine/core/engine.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace riderduel {

class UILoading : public rd::Component {
public:
    static inline UILoading* Instance = nullptr;

    rd::Ref<rd::Text> LoadingText;
    rd::Ref<rd::Slider> LoadingSlider;
    float sliderSmoothSpeed = 1.5f;  // per second
    rd::Ref<rd::SceneObject> UILoadingContainer;
    float TargetSliderValue = 0;         // 0..1
    float waitLoadingScreenForAnim = 1;  // seconds of game time the cover stays after WaitLoading

    template <class V>
    void fields(V& v) {
        v("LoadingText", LoadingText);
        v("LoadingSlider", LoadingSlider);
        v("sliderSmoothSpeed", sliderSmoothSpeed);
        v("UILoadingContainer", UILoadingContainer);
        v("TargetSliderValue", TargetSliderValue);
        v("waitLoadingScreenForAnim", waitLoadingScreenForAnim);
    }

    void OnWake() override;
    void OnEnabled() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void UIUpdate();
    void SetLanguage();
    // Shows the cover.
    void LoadingActive();
    // Hides the cover and zeroes the progress.
    void ResetLoading();
    // Waits waitLoadingScreenForAnim seconds of game time, then ResetLoading(). Run it on the
    // caller's component; it does nothing if the cover is gone by then.
    rd::Routine WaitLoading();

    bool shown() const;
    float sliderValue() const;
};

}  // namespace riderduel
