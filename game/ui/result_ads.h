#pragma once
// What the result screens ask of the advertising service: a rewarded video for a reward id, with
// the reward granted when a view finishes. Until the advertising manager is part of the build,
// `RewardAds()` is a stand-in that behaves like it: it records each request and reports the
// view's outcome (`nextResult`, finished unless a test says otherwise) at once.
//
// A finished "Get2x" view pays the level's win coins once more; a finished "GetNextLevel" view
// advances one level; both then set up the next duel and open the main menu. A failed or skipped
// view grants nothing and leaves the screen as it was.
#include <memory>
#include <string>
#include <vector>

namespace riderduel {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class RewardAdsSeam {
public:
    virtual ~RewardAdsSeam() = default;

    std::string reward2X = "Get2x";
    std::string rewardNextLevel = "GetNextLevel";

    // Tries to show the rewarded video for `rewardedName`; returns at once.
    virtual void ShowAdReward(const std::string& rewardedName);

    // Every reward id asked for, oldest first.
    std::vector<std::string> requests;
    ShowResult nextResult = ShowResult::Finished;

    static RewardAdsSeam& Current();
    // Null restores the stand-in.
    static void Set(std::unique_ptr<RewardAdsSeam> seam);

protected:
    // The service's finish report for the attempt `rewardedName`.
    void OnFinished(const std::string& rewardedName, ShowResult result);
};

inline RewardAdsSeam& RewardAds() {
    return RewardAdsSeam::Current();
}

// The continuation of a result screen: the next duel's set-up, run by the match flow so that it
// outlives the screen that started it.
void StartNextDuelSetup();

}  // namespace riderduel
