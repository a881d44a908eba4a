#pragma once
// Brings the game up from the game scene: creates the eleven long-lived managers from their
// templates in a fixed order, writes the first-run values once per installation, reads the
// every-run values back, sets 60 frames per second, builds the first duel behind the loading
// cover, then asks for the main menu and lets the cover go one second later.
//
// Template fields are asset paths (e.g. "Managers/AppValueController"). The chain stops at the
// first template that yields no object: the later managers are not created, the log says
// "AppStartActivityManager ERROR" and which template failed, and a screen tells the player that
// the game data is damaged instead of leaving a black window.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

class AppStartActivityManager : public rd::Component {
public:
    static inline AppStartActivityManager* Instance = nullptr;

    std::string AppValueControllerPrefab = "Managers/AppValueController";
    std::string LanguageManagerPrefab = "Managers/LanguageManager";
    std::string UILoadingCanvasPrefab = "UIPrefabs/UILoading";
    std::string SoundManagerPrefab = "Managers/SoundManager";
    std::string AutoQualityManagerPrefab = "Managers/AutoQualityDetect";
    std::string AdsManagerPrefab = "Managers/AdsManager";
    std::string GameAnalyticsManager = "Managers/GameAnalyticsManager";
    std::string LevelController = "Managers/LevelController";
    std::string FacebookManager = "Managers/FacebookManager";
    std::string VibrationsControllerPrefab = "Managers/VibrationsController";
    std::string UIManagerPrefab = "Managers/UIManager";

    template <class V>
    void fields(V& v) {
        v("AppValueControllerPrefab", AppValueControllerPrefab);
        v("LanguageManagerPrefab", LanguageManagerPrefab);
        v("UILoadingCanvasPrefab", UILoadingCanvasPrefab);
        v("SoundManagerPrefab", SoundManagerPrefab);
        v("AutoQualityManagerPrefab", AutoQualityManagerPrefab);
        v("AdsManagerPrefab", AdsManagerPrefab);
        v("GameAnalyticsManager", GameAnalyticsManager);
        v("LevelController", LevelController);
        v("FacebookManager", FacebookManager);
        v("VibrationsControllerPrefab", VibrationsControllerPrefab);
        v("UIManagerPrefab", UIManagerPrefab);
    }

    void OnWake() override;
    void Start() override;
    void OnDestroy() override;

    void FirstRunApp();
    rd::Routine LoadApp();
    void UIStart();

    // What the chain did: the managers created (in order) and, when it stopped, the template
    // that failed and why.
    std::vector<rd::Ref<rd::SceneObject>> created;
    std::string failedTemplate;
    std::string failure;
    bool chainComplete() const { return failedTemplate.empty(); }
    bool firstRun = false;  // this start wrote the first-run values

    static constexpr int kTargetFrameRate = 60;

private:
    bool CreateChain();
    // Whether the store holds any value a played install has (coins, settings, progress).
    static bool StoreHoldsPlayersValues();
    // Every first-run value, or (`onlyMissing`) those of keys the store lacks.
    void WriteFirstRunValues(bool onlyMissing);
    void ReadEveryRunValues();
    void ShowBrokenData(const std::string& detail);
};

// Keeps every start-up object of `world` idle (deactivated before it first runs): for the duel
// shortcut, tools and tests that bring up the managers they need themselves.
void HoldStartUp(rd::World& world);

}  // namespace riderduel
