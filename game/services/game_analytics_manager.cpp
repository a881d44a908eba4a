/*
 * Turns the game's reports into AnalyticsEvent values and passes them to the Analytics singleton,
 * with the local Event helper filling in the text fields. Waking sets the player id, initializes
 * the service and then hands it the upload settings; Start gives the id a second chance, and
 * Update polls the service. The ad viewing timer is addressed by a key read from AdsManager at
 * each call, so starting, pausing and stopping it must happen under the same selected reward.
 */
#include "game/services/game_analytics_manager.h"

#include <cmath>

#include "engine/prefs/prefs.h"
#include "engine/run/options.h"
#include "engine/services/analytics.h"
#include "game/services/ads_manager.h"
#include "game/shared/app_value_controller.h"

namespace riderduel {

using namespace rd;

namespace {
// Amount and duration keep their defaults here; a caller that has one sets it on the returned
// event before sending.
AnalyticsEvent Event(std::string kind, std::string action, std::string subject,
                     std::string detail = {}) {
    AnalyticsEvent e;
    e.kind = std::move(kind);
    e.action = std::move(action);
    e.subject = std::move(subject);
    e.detail = std::move(detail);
    return e;
}
}  // namespace

const char* ProgressionStatusName(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
        default:
            return "Undefined";
    }
}

const char* AdActionName(GAAdAction action) {
    switch (action) {
        case GAAdAction::Show:
            return "Show";
        case GAAdAction::FailedShow:
            return "FailedShow";
        default:
            return "Undefined";
    }
}

const char* AdTypeName(GAAdType type) {
    return type == GAAdType::RewardedVideo ? "RewardedVideo" : "Undefined";
}

// A two-way choice: whatever is not TireGold is reported as TireMoney, so a new currency needs its
// own case here or its events are filed under the wrong name.
const char* CurrencyName(EconomyCurrencies currency) {
    return currency == EconomyCurrencies::TireGold ? "TireGold" : "TireMoney";
}

const char* ItemTypeName(EconomyItemType itemType) {
    return itemType == EconomyItemType::LuckWheel ? "LuckWheel" : "Default";
}

void GameAnalyticsManager::OnWake() {
    if (Instance && Instance != this) {
        rd::Destroy(sceneObject());
    } else {
        Instance = this;
        KeepAcrossScenes(sceneObject());
    }
    // A second manager starts the service once more before it goes.
    StartGameAnalytics();
}

void GameAnalyticsManager::Start() {
    // At wake the stored profile has not been read yet; an empty id would file every player's
    // events under "", so the id read since is taken now.
    const AppValueController* values = AppValueController::Instance;
    if (Analytics::Get().customId().empty() && values && !values->playerData.DeviceID.empty())
        Analytics::Get().SetCustomId(values->playerData.DeviceID);
}

void GameAnalyticsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameAnalyticsManager::Update() {
    Analytics::Get().Poll();
}

void GameAnalyticsManager::StartGameAnalytics() {
    // The profile as it is now: at start-up the stored one has not been read yet.
    const AppValueController* values = AppValueController::Instance;
    Analytics::Get().SetCustomId(values ? values->playerData.DeviceID : std::string());
    Analytics::Get().Initialize();
    ApplyUploadSettings();
}

bool GameAnalyticsManager::SharePlayStatistics() {
    // A missing key reads as 1, so sharing is on until it is switched off, and a stored number
    // other than 0 also counts as on.
    return rd::Prefs::GetInt(SharePlayStatisticsKey, 1) != 0;
}

void GameAnalyticsManager::SetSharePlayStatistics(bool on) {
    rd::Prefs::SetInt(SharePlayStatisticsKey, on ? 1 : 0);
    ApplyUploadSettings();
}

void GameAnalyticsManager::ApplyUploadSettings() {
    const std::string& flag = Analytics::Get().collectorFlag();
    // An empty flag leaves the stored address as it is, "none" deletes it, and other text is
    // written only when it differs. This has to come before the read below, which then picks up
    // the address just given.
    if (flag == "none")
        rd::Prefs::DeleteKey(CollectorKey);
    else if (!flag.empty() && rd::Prefs::GetString(CollectorKey) != flag)
        rd::Prefs::SetString(CollectorKey, flag);
    rd::AnalyticsUpload upload;
    upload.collectorUrl = rd::Prefs::GetString(CollectorKey);
    // A stored address edited by hand into something else is not used.
    if (!rd::ValidCollectorUrl(upload.collectorUrl) || upload.collectorUrl == "none")
        upload.collectorUrl.clear();
    upload.share = SharePlayStatistics();
    Analytics::Get().SetUpload(upload);
}

void GameAnalyticsManager::AnaliticPlayerProgression(GAProgressionStatus gAProgressionStatus,
                                                     int GameLevel) {
    // Level 12 becomes "12", and the same text goes into both the kept list and the event.
    std::string level = std::to_string(GameLevel);
    progressions.push_back({gAProgressionStatus, level});
    Analytics::Get().Send(Event("progression", ProgressionStatusName(gAProgressionStatus), level));
}

void GameAnalyticsManager::AnalyticADSTracker(bool rewardedADActive, GAAdAction gAAdAction,
                                              GAAdType gAAdType, const std::string& AdID,
                                              long long elapsedTime, const std::string& reason) {
    // The detail joins type, service name and reason: a skipped video gives "RewardedVideo
    // local-rewarded-video skipped" with the default AdSdkName. Without a reason the separating
    // space is left out too, so the text ends with the service name.
    AnalyticsEvent e =
        Event("ad", AdActionName(gAAdAction), AdID,
              Str(AdTypeName(gAAdType), " ", AdSdkName, reason.empty() ? "" : " ", reason));
    // Without the flag the elapsed time is dropped and the event keeps its default duration.
    if (rewardedADActive) e.durationMs = elapsedTime;
    Analytics::Get().Send(std::move(e));
}

std::string GameAnalyticsManager::TimerKey() {
    return AdsManager::Instance ? AdsManager::Instance->whichRewardSelect : std::string();
}

void GameAnalyticsManager::GameAnalyticStartTimer() {
    Analytics::Get().StartTimer(TimerKey());
}

long long GameAnalyticsManager::GameAnalyticStopTimer() {
    return Analytics::Get().StopTimer(TimerKey());
}

void GameAnalyticsManager::OnAppPause(bool paused) {
    std::string key = TimerKey();
    // With no reward selected or no AdsManager alive, there is no named timer to hold or resume.
    if (key.empty()) return;
    if (paused)
        Analytics::Get().PauseTimer(key);
    else
        Analytics::Get().ResumeTimer(key);
}

void GameAnalyticsManager::AnalyticDiscover(const std::string& name) {
    Analytics::Get().Send(Event("design", "", name));
}

void GameAnalyticsManager::AnalyticBalanceVirtualEconomy(
    bool sourceActive, EconomyCurrencies SourceNameEconomyCurrencies, float amount,
    EconomyItemType economyItemType, const std::string& itemID) {
    AnalyticsEvent e = Event("resource", sourceActive ? "Source" : "Sink",
                             CurrencyName(SourceNameEconomyCurrencies),
                             Str(ItemTypeName(economyItemType), " ", itemID));
    // The direction is carried by Source or Sink alone: a spend passed as -50 with sourceActive
    // false is sent as Sink with amount 50.
    e.amount = std::fabs(amount);
    Analytics::Get().Send(std::move(e));
}

}  // namespace riderduel
