/*
 * Fills the menu's texts and link buttons whenever it is enabled, and turns presses into screen
 * requests or browser links. Screens are asked for by number through ScreenRequests, so the menu
 * needs no manager of its own. The texts are a snapshot: a later change of level or coins shows
 * only when UIUpdate runs again.
 */
#include "game/ui/ui_main_menu.h"
#include "game/shared/coin_counter.h"

#include "engine/core/device.h"
#include "game/match/level_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/screen_requests.h"
#include "game/shared/wired_buttons.h"
#include "game/ui/captions.h"

namespace riderduel {

using namespace rd;

void OpenLink(const std::string& settingName, const std::string& url) {
    if (url.empty()) {
        Log::Warning(Str("AppValueController.", settingName, " is empty: no link to open"));
        return;
    }
    Device::OpenURL(url);
}

void UIMainMenu::OnEnabled() {
    UIUpdate();
}

void UIMainMenu::UIUpdate() {
    const int level = LevelController::Instance ? LevelController::Instance->LevelCurrentIndex : 0;
    const int coins = ShownCoins();
    // The index counts from 0 and the line from 1: index 4 reads as 5, and without a
    // LevelController the menu shows 1.
    const std::string line = Str(Caption("LevelText"), " ", level + 1);
    if (Text* t = LevelText.get()) t->text = line;
    ShowCoins(CoinText, coins);
    const AppValueController* v = AppValueController::Instance;
    ShowOnlyButtonsWithLinks(*sceneObject(),
                             {{"SetInstagramButton", v ? &v->InstagramLink : nullptr},
                              {"SetTwitterButton", v ? &v->TwitterLink : nullptr}});
    Log::Info(Str("main menu: ", line, ", ", coins, " coins"));
}

void UIMainMenu::SetPlayButton() {
    UIChange(static_cast<int>(UIPrefabNames::UIGameplay));
}

void UIMainMenu::StoreButton() {
    UIChange(static_cast<int>(UIPrefabNames::UIStore));
}

void UIMainMenu::SettingButton() {
    // The block goes up before the popup is asked for, because the live manager loads the layout
    // over several frames and the menu must already be covered then.
    // UIPopupSettings::SetOkayButton takes it away.
    if (Image* block = BlockImage.get()) block->sceneObject()->SetActivated(true);
    ScreenRequests::Current().UIPopupCreatePrefabs(
        static_cast<int>(UIPrefabNames::UIPopupSettings));
}

void UIMainMenu::UIChange(int index) {
    ScreenRequests::Current().UICreatePrefabs(index);
}

void UIMainMenu::SetInstagramButton() {
    if (const AppValueController* v = AppValueController::Instance)
        OpenLink("InstagramLink", v->InstagramLink);
}

void UIMainMenu::SetTwitterButton() {
    if (const AppValueController* v = AppValueController::Instance)
        OpenLink("TwitterLink", v->TwitterLink);
}

}  // namespace riderduel
