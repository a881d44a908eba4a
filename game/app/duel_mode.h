#pragma once
// `riderduel --duel`: duels one after another straight from the game scene. The director builds
// the managers a duel needs from their templates, sets up the first duel and puts the gameplay
// screen on top; each result request shows a one-line result, and after `ResultSeconds` the next
// duel is set up and the gameplay screen comes back.
//
// Templates read (asset paths): the entries of `ManagerTemplates` (a missing one is replaced by
// the bare manager with a warning), the gameplay layout `GamePlayScreen`.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/shared/screen_requests.h"

namespace riderduel {

class DuelDirector : public rd::Component {
public:
    std::vector<std::string> ManagerTemplates{
        "Managers/AppValueController",   "Managers/SoundManager",    "Managers/AdsManager",
        "Managers/GameAnalyticsManager", "Managers/LevelController", "Managers/FacebookManager",
        "Managers/VibrationsController"};
    std::string GamePlayScreen = "UIPrefabs/UIGamePlay";
    float ResultSeconds = 1.5f;  // real seconds the result line stays before the next duel

    rd::Ref<rd::SceneObject> screen;      // the gameplay screen of the current duel
    rd::Ref<rd::SceneObject> resultLine;  // the result canvas while it shows
    int duelsFinished = 0;

    template <class V>
    void fields(V& v) {
        v("ManagerTemplates", ManagerTemplates);
        v("GamePlayScreen", GamePlayScreen);
        v("ResultSeconds", ResultSeconds);
    }

    void Start() override;
    void OnDestroy() override;

    // A screen request of the match flow (a UIPrefabNames value).
    void OnScreenRequest(int index);

private:
    void CreateManagers();
    void ShowGamePlayScreen();
    // The result and, under it, how the duel ended (skipped when empty).
    void ShowResultLine(const std::string& line, const std::string& outcome);
    rd::Routine FirstDuel();
    rd::Routine NextDuel(bool won);
    rd::RoutineHandle next_;
};

// Screen requests in duel mode: recorded, then handed to the director.
class DuelScreens : public ScreenRequests {
public:
    explicit DuelScreens(DuelDirector* director) : director_(director) {}
    void UICreatePrefabs(int index) override;
    void UIPopupCreatePrefabs(int index) override;

private:
    rd::Ref<DuelDirector> director_;
};

// The game scene: its document, plus the duel director when `duel` is set.
rd::SceneSource GameScene(bool duel);

}  // namespace riderduel
