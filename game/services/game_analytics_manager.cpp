#include "game/services/game_analytics_manager.h"

namespace riderduel {

using namespace rd;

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

void GameAnalyticsManager::Awake() {
    if (Instance && Instance != this) {
        rd::Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void GameAnalyticsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameAnalyticsManager::AnaliticPlayerProgression(GAProgressionStatus gAProgressionStatus,
                                                     int GameLevel) {
    progressions.push_back({gAProgressionStatus, std::to_string(GameLevel)});
#ifndef NDEBUG
    Log::Info(Str("[analytics stand-in] progression ", ProgressionStatusName(gAProgressionStatus),
                  " ", GameLevel));
#endif
}

void GameAnalyticsManager::AnalyticDiscover(const std::string& name) {
    designEvents.push_back(name);
#ifndef NDEBUG
    Log::Info(Str("[analytics stand-in] design ", name));
#endif
}

}  // namespace riderduel
