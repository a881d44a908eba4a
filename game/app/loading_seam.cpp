/*
 * Gives the scene-loading code one replaceable object through which it reaches the screen manager
 * and the loading cover. The default methods look up the live instance on every call, so the cover
 * may come and go between calls.
 */
#include "game/app/loading_seam.h"

#include "engine/core/log.h"
#include "game/ui/ui_loading.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

namespace {
std::unique_ptr<LoadingScreens>& Slot() {
    static std::unique_ptr<LoadingScreens> slot;
    return slot;
}
}  // namespace

rd::Routine LoadingScreens::UIDestroyPrefabTransformAnimation() {
    UIManager* ui = UIManager::Instance;
    if (!ui) co_return;
    // Run on the screen manager, so that the outro ends even if the caller is destroyed.
    rd::RoutineHandle outro =
        ui->StartRoutine(ui->UIDestroyPrefabTransformAnimation(), "UIManager.Outro");
    co_await outro;
}

void LoadingScreens::LoadingActive() {
    if (UILoading* cover = UILoading::Instance) cover->LoadingActive();
}

void LoadingScreens::SetTargetSliderValue(float value) {
    if (UILoading* cover = UILoading::Instance) cover->TargetSliderValue = value;
}

float LoadingScreens::TargetSliderValue() const {
    // Without a cover nothing is remembered: a value set earlier reads back as 0.
    return UILoading::Instance ? UILoading::Instance->TargetSliderValue : 0.0f;
}

LoadingScreens& LoadingScreens::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<LoadingScreens>();
    return *slot;
}

// Destroys the previous object, so a reference obtained from Current must not be kept across this
// call.
void LoadingScreens::Set(std::unique_ptr<LoadingScreens> screens) {
    Slot() = std::move(screens);
}

}  // namespace riderduel
