/*
 * Holds one replaceable, process-wide object that grants the advertising loadout; the base version
 * runs the callback before ShowForLoadout returns.
 */
#include "game/services/rewarded_video_seam.h"

#include "engine/core/log.h"

namespace riderduel {

namespace {
std::unique_ptr<RewardedVideoSeam>& Slot() {
    static std::unique_ptr<RewardedVideoSeam> slot;
    return slot;
}
}  // namespace

void RewardedVideoSeam::ShowForLoadout(std::function<void()> granted) {
    ++requests;
    rd::Log::WarningOnce(
        "rewarded videos not built yet: the advertising loadout is granted without one");
    if (granted) granted();
}

RewardedVideoSeam& RewardedVideoSeam::Current() {
    auto& slot = Slot();
    // Covers the first use and also the empty slot that Set(nullptr) leaves.
    if (!slot) slot = std::make_unique<RewardedVideoSeam>();
    return *slot;
}

void RewardedVideoSeam::Set(std::unique_ptr<RewardedVideoSeam> seam) {
    // The previous object is destroyed here, so a reference kept from Current() must not outlive
    // this call.
    Slot() = std::move(seam);
}

}  // namespace riderduel
