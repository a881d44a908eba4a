#pragma once
// `riderduel --menu`: a developer shortcut into the screens. It builds the managers the screens
// need from their templates (the screen manager last), gives a fresh store the first-run values
// the screens read, sets up the first duel and opens the main menu; from there the screens lead
// on by themselves (play, result, no thanks, menu ...).
//
// Templates read (asset paths): the entries of `ManagerTemplates`; a missing one is logged and
// skipped.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

class MenuDirector : public rd::Component {
public:
    // In the start-up chain's order.
    std::vector<std::string> ManagerTemplates{
        "Managers/AppValueController",   "Managers/SoundManager",    "Managers/AdsManager",
        "Managers/GameAnalyticsManager", "Managers/LevelController", "Managers/FacebookManager",
        "Managers/VibrationsController", "Managers/UIManager"};

    template <class V>
    void fields(V& v) {
        v("ManagerTemplates", ManagerTemplates);
    }

    void Start() override;

private:
    rd::Routine OpenMenu();
};

// The game scene with the menu director.
rd::SceneSource MenuScene();

}  // namespace riderduel
