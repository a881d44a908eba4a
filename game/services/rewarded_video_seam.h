#pragma once
// The rewarded video that the advertising loadout button will offer. Until the advertising
// service is built, the stand-in grants at once and says so once in the log.
#include <functional>
#include <memory>

namespace riderduel {

class RewardedVideoSeam {
public:
    virtual ~RewardedVideoSeam() = default;
    // Runs `granted` when the player has earned the advertising loadout.
    virtual void ShowForLoadout(std::function<void()> granted);
    int requests = 0;

    static RewardedVideoSeam& Current();
    // Null restores the stand-in.
    static void Set(std::unique_ptr<RewardedVideoSeam> seam);
};

}  // namespace riderduel
