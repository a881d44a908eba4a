#include "game/app/loading_seam.h"

#include "engine/core/log.h"

namespace riderduel {

namespace {
std::unique_ptr<LoadingScreens>& Slot() {
    static std::unique_ptr<LoadingScreens> slot;
    return slot;
}
void SayStandIn() {
    rd::Log::WarningOnce(
        "loading screen and screen manager not built yet: scene loads run without them");
}
}  // namespace

rd::Routine LoadingScreens::UIDestroyPrefabTransformAnimation() {
    SayStandIn();
    co_return;
}

void LoadingScreens::LoadingActive() {
    SayStandIn();
}

void LoadingScreens::SetTargetSliderValue(float value) {
    target_ = value;
}

LoadingScreens& LoadingScreens::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<LoadingScreens>();
    return *slot;
}

void LoadingScreens::Set(std::unique_ptr<LoadingScreens> screens) {
    Slot() = std::move(screens);
}

}  // namespace riderduel
