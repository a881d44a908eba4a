#pragma once
// Analytics events. This is the seam the game calls until the analytics service is built: every
// event is recorded here (and logged in debug builds); nothing leaves the device.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

enum class GAProgressionStatus : int { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

const char* ProgressionStatusName(GAProgressionStatus status);

struct ProgressionEvent {
    GAProgressionStatus status = GAProgressionStatus::Undefined;
    std::string level;  // the first progression level, in decimal
};

class GameAnalyticsManager : public rd::Component {
public:
    static inline GameAnalyticsManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void AnaliticPlayerProgression(GAProgressionStatus gAProgressionStatus, int GameLevel);
    void AnalyticDiscover(const std::string& name);

    std::vector<ProgressionEvent> progressions;
    std::vector<std::string> designEvents;
};

}  // namespace riderduel
