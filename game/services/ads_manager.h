#pragma once
// The rewarded videos: "Get2x" on the level-completed screen pays the level's coins once more,
// "GetNextLevel" on the level-failed screen skips the failed level. A video watched to the end
// grants its reward, sets up the next duel (a routine of this manager, so it outlives the
// screens) and asks for the main menu; every attempt is reported to analytics with the viewing
// time. The advertising service is the local one (rd::RewardedVideo); its callbacks arrive on
// the main thread.
//
// One attempt at a time: idle (`whichRewardSelect` empty) -> attempt recorded -> video shown
// (analytics timer running) -> finish callback -> idle. A video that was not ready leaves the
// reward id recorded until the next attempt.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/rewarded_video.h"

namespace riderduel {

class AdsManager : public rd::Component, public rd::AdsListener {
public:
    static inline AdsManager* Instance = nullptr;

    std::string gameIDAndroid;
    std::string gameIDIOS;
    std::string gameID;
    std::string Rewarded_Android = "Rewarded_Android";
    std::string Rewarded_iOS = "Rewarded_iOS";
    std::string reward2X = "Get2x";
    std::string rewardNextLevel = "GetNextLevel";
    std::string whichRewardSelect;  // "" when no attempt is under way
    bool testMode = false;
    // What the local service's video shows: asset paths of pictures of the game's items.
    std::vector<std::string> VideoPictures;
    float VideoSeconds = 5;  // real seconds of a video watched to the end

    template <class V>
    void fields(V& v) {
        v("gameIDAndroid", gameIDAndroid);
        v("gameIDIOS", gameIDIOS);
        v("Rewarded_Android", Rewarded_Android);
        v("Rewarded_iOS", Rewarded_iOS);
        v("reward2X", reward2X);
        v("rewardNextLevel", rewardNextLevel);
        v("testMode", testMode);
        v("VideoPictures", VideoPictures);
        v("VideoSeconds", VideoSeconds);
    }

    void OnWake() override;
    void Start() override;
    void OnDestroy() override;

    // Asks for the rewarded video of `rewardedName`; false when none can be shown now (the
    // attempt is reported as a failed show and the caller tells the player).
    bool ShowAdReward(const std::string& rewardedName);

    void OnAdsDidFinish(const std::string& placementId, rd::ShowResult showResult) override;

private:
    void ReportFailedShow(const char* reason);
    void ContinueToMenu();
};

}  // namespace riderduel
