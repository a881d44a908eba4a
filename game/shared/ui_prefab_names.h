#pragma once
// Identifiers of the screens and popups; the value is what callers pass to the screen manager.
namespace riderduel {

enum class UIPrefabNames : int {
    None = 0,
    MainMenu = 1,
    UIStore = 2,
    UIChestReward = 3,
    UILevelSuccess = 4,
    UILevelFail = 5,
    UIPopupSettings = 6,
    UIGameplay = 7,
};

}  // namespace riderduel
