#pragma once
// The game's one point of contact with the analytics service: it starts the service with the
// player's id and turns the game's reports into events (progression, rewarded-ad outcomes with
// their viewing time, design and resource events), and keeps the ad viewing timer right across
// an application pause. The events go to the local analytics service (rd::Analytics), which the
// native platform writes to "analytics.sqlite3" in the data folder.
#include <string>

#include "engine/core/engine.h"
#include "engine/services/recent.h"

namespace riderduel {

enum class GAProgressionStatus : int { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction : int { Undefined = 0, Show = 1, FailedShow = 2 };
enum class GAAdType : int { Undefined = 0, RewardedVideo = 1 };
enum class EconomyCurrencies : int { TireGold = 0, TireMoney = 1 };
enum class EconomyItemType : int { Default = 0, LuckWheel = 1 };

const char* ProgressionStatusName(GAProgressionStatus status);
const char* AdActionName(GAAdAction action);
const char* AdTypeName(GAAdType type);
const char* CurrencyName(EconomyCurrencies currency);
const char* ItemTypeName(EconomyItemType itemType);

struct ProgressionEvent {
    GAProgressionStatus status = GAProgressionStatus::Undefined;
    std::string level;  // the first progression level, in decimal
};

class GameAnalyticsManager : public rd::Component {
public:
    static inline GameAnalyticsManager* Instance = nullptr;
    // Stored keys: the settings switch (1 on, the default; 0 off) and the collector address
    // (http://host:port; none stored: nothing is sent). A --collector flag or ?collector= is
    // stored there ("none" deletes it).
    static constexpr const char* SharePlayStatisticsKey = "SharePlayStatistics";
    static constexpr const char* CollectorKey = "AnalyticsCollector";

    static bool SharePlayStatistics();
    // Stores the switch and applies it: off stops sending and deletes what waits to be sent.
    static void SetSharePlayStatistics(bool on);
    // Hands the stored (or just given) collector address and the switch to the service.
    static void ApplyUploadSettings();

    // The name the ad events give the advertising service in use.
    std::string AdSdkName = "local-rewarded-video";

    template <class V>
    void fields(V& v) {
        v("AdSdkName", AdSdkName);
    }

    void OnWake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;

    void StartGameAnalytics();
    void AnaliticPlayerProgression(GAProgressionStatus gAProgressionStatus, int GameLevel);
    // `reason` tells apart the failed shows in the report ("skipped", "not-ready", "failed").
    void AnalyticADSTracker(bool rewardedADActive, GAAdAction gAAdAction, GAAdType gAAdType,
                            const std::string& AdID, long long elapsedTime,
                            const std::string& reason = {});
    void GameAnalyticStartTimer();
    // Milliseconds the viewing timer ran (paused time not counted).
    long long GameAnalyticStopTimer();
    void AnalyticDiscover(const std::string& name);
    void AnalyticBalanceVirtualEconomy(bool sourceActive,
                                       EconomyCurrencies SourceNameEconomyCurrencies, float amount,
                                       EconomyItemType economyItemType, const std::string& itemID);

    // The last progression reports, oldest first.
    rd::Recent<ProgressionEvent> progressions;

private:
    static std::string TimerKey();
};

}  // namespace riderduel
