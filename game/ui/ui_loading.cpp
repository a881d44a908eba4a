/*
 * Eases a progress slider towards its target and switches the cover's container on and off.
 * OnEnabled and Start act only for the component Instance points at, so a duplicate leaves the
 * cover alone. LoadingActive and ResetLoading are the two ends of one showing, and WaitLoading
 * reaches the second after a delay.
 */
#include "game/ui/ui_loading.h"

#include "game/shared/language_manager.h"
#include "game/shared/manager_wake.h"

namespace riderduel {

using namespace rd;

void UILoading::OnWake() {
    WakeManager(this);
}

void UILoading::OnDestroy() {
    ForgetManager(this);
}

void UILoading::OnEnabled() {
    // Made in the first frame, the cover is drawn in that frame, before its Start: it must look
    // as it will from the first picture on (no bar, its caption).
    if (Instance == this) UIUpdate();
}

void UILoading::Start() {
    if (Instance != this) return;
    LoadingActive();
    UIUpdate();
}

void UILoading::Update() {
    Slider* slider = LoadingSlider.get();
    if (!slider) return;
    // The clamp keeps a long frame from overshooting: at speed 1.5 a one second frame gives 1.5,
    // cut to 1, which lands exactly on the target.
    float t = Clamp01(sliderSmoothSpeed * Time::delta);
    slider->value = slider->value + (TargetSliderValue - slider->value) * t;
}

void UILoading::UIUpdate() {
    SetLanguage();
    if (Slider* slider = LoadingSlider.get()) slider->sceneObject()->SetActivated(false);
}

void UILoading::SetLanguage() {
    if (Text* text = LoadingText.get()) text->text = LanguageManager::Texts().LoadingText;
}

void UILoading::LoadingActive() {
    if (SceneObject* container = UILoadingContainer.get()) container->SetActivated(true);
}

void UILoading::ResetLoading() {
    if (SceneObject* container = UILoadingContainer.get()) container->SetActivated(false);
    if (Slider* slider = LoadingSlider.get()) slider->value = 0;
    // The target goes back with the value; otherwise Update would ease the slider up to the old
    // target again.
    TargetSliderValue = 0;
}

Routine UILoading::WaitLoading() {
    // The cover can be destroyed during the wait, so it is held by a handle and looked up again
    // afterwards.
    Ref<UILoading> self(this);
    co_await Wait(waitLoadingScreenForAnim);
    if (UILoading* cover = self.get()) cover->ResetLoading();
}

bool UILoading::shown() const {
    SceneObject* container = UILoadingContainer.get();
    return container && container->activeInTree();
}

float UILoading::sliderValue() const {
    Slider* slider = LoadingSlider.get();
    return slider ? slider->value : 0;
}

}  // namespace riderduel
