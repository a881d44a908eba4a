/*
 * Paints the stored state of each switch and writes it back when the switch is pressed. The states
 * live in Prefs, VibrationsController and GameAnalyticsManager; the popup keeps only layout
 * measurements. UIUpdate has a fixed order: link buttons are shown or hidden first and the rows
 * closed up after that, because CloseUpRows goes by which rows are active. Okay removes the popup
 * and then releases the screen underneath.
 */
#include "game/ui/ui_popup_settings.h"

#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/services/game_analytics_manager.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/wired_buttons.h"
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

using namespace rd;

bool UIPopupSettings::SoundOn() {
    return Prefs::GetString(SoundIndexKey()).find('1') != std::string::npos;
}

void UIPopupSettings::OnEnabled() {
    UIUpdate();
}

void UIPopupSettings::UIUpdate() {
    CheckSprites();
    const AppValueController* v = AppValueController::Instance;
    ShowOnlyButtonsWithLinks(*sceneObject(),
                             {{"PrivacyButton", v ? &v->PrivacyLink : nullptr},
                              {"UserAgreementButton", v ? &v->UserAgreementLink : nullptr},
                              {"LicenseAgreementButton", v ? &v->LicenseAgreementLink : nullptr}});
    CloseUpRows();
}

// Moves the shown rows into the topmost layout places and shortens the panel by one step per
// hidden row. With rows at -400, -500, -600 and -700 in a panel 800 high, hiding the third moves
// the fourth to -600 and makes the panel 700.
void UIPopupSettings::CloseUpRows() {
    static constexpr const char* kRows[] = {"SharePlayStatisticsButton", "PrivacyButton",
                                            "UserAgreementButton", "LicenseAgreementButton"};
    Transform* panel = transform()->Find("Panel");
    UiRect* panelRect = panel ? panel->sceneObject()->GetComponent<UiRect>() : nullptr;
    if (!panelRect) return;
    std::vector<UiRect*> rows;
    for (const char* name : kRows) {
        Transform* row = panel->Find(name);
        if (UiRect* rect = row ? row->sceneObject()->GetComponent<UiRect>() : nullptr)
            rows.push_back(rect);
    }
    // The step is the distance between the first two rows, so fewer than two give nothing to
    // measure.
    if (rows.size() < 2) return;
    // Measured once, before anything is moved; -1 means not yet. Later calls start from these
    // numbers, so repeated updates do not shrink the panel further. They index the places by row,
    // so they must not find more rows than the first call did.
    if (fullPanelHeight_ < 0) {
        fullPanelHeight_ = panelRect->sizeDelta.y;
        for (UiRect* row : rows) layoutRowYs_.push_back(row->anchoredPosition.y);
    }
    // One step stands for every hidden row, which takes the rows to be evenly spaced.
    const float step = layoutRowYs_[0] - layoutRowYs_[1];
    size_t shown = 0;
    for (UiRect* row : rows) {
        // A hidden row keeps its old position; if it is shown again, the next call gives it a
        // place from the stored list.
        if (!row->sceneObject()->activated()) continue;
        row->anchoredPosition.y = layoutRowYs_[shown++];
    }
    panelRect->sizeDelta.y = fullPanelHeight_ - step * static_cast<float>(rows.size() - shown);
}

void UIPopupSettings::Paint(const Ref<Image>& image, bool on) {
    Image* img = image.get();
    if (!img) return;
    img->color = on ? ActiveColor : DeActiveColor;
    // The colour alone does not tell everyone the state: the switch says it in words too, and
    // its pictures fade while it is off.
    if (Text* state = StateLabel(*img->sceneObject())) state->text = on ? kOnText : kOffText;
    // Only direct children with an Image fade. The state caption is a child too, but as made here
    // it has no Image and stays fully opaque.
    for (Transform* child : img->transform()->children())
        if (Image* icon = child->sceneObject()->GetComponent<Image>())
            icon->color.a = on ? 1.0f : kOffIconAlpha;
}

Text* UIPopupSettings::StateLabel(SceneObject& button) {
    // An existing child of this name is reused, so repainting adds no second caption. If it has no
    // Text the result is null, which Paint checks for.
    if (Transform* existing = button.transform()->Find(kStateLabelName))
        return existing->sceneObject()->GetComponent<Text>();
    SceneObject* go = world().CreateObject(kStateLabelName, button.transform());
    auto* rect = go->AddComponent<UiRect>();
    // Anchored to the middle of the button's bottom edge: with its centre 24 above the edge and a
    // height of 40, the caption spans 4 to 44.
    rect->anchorMin = rect->anchorMax = {0.5f, 0};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 24};  // below the icon, inside the button's lower band
    rect->sizeDelta = {160, 40};
    auto* text = go->AddComponent<Text>();
    text->fontSize = 30;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    // The caption lies over the button and must not catch the presses meant for it.
    text->raycastTarget = false;
    return text;
}

void UIPopupSettings::CheckSprites() {
    // Without a controller the vibrate switch keeps its current look, and pressing it does
    // nothing.
    if (VibrationsController* haptics = VibrationsController::Instance) {
        haptics->GetVibrateSettings();
        Paint(VibrateButtonImage, haptics->CurrentVibrateStates == VibrateStates::Active);
    }
    Paint(SoundButtonImage, SoundOn());
    Paint(SharePlayStatisticsImage, GameAnalyticsManager::SharePlayStatistics());
}

void UIPopupSettings::SetSharePlayStatisticsButton() {
    const bool turnOn = !GameAnalyticsManager::SharePlayStatistics();
    Paint(SharePlayStatisticsImage, turnOn);
    GameAnalyticsManager::SetSharePlayStatistics(turnOn);
}

void UIPopupSettings::SetSoundButton() {
    // The new state is the opposite of the stored one, not of the colour on screen.
    const bool turnOn = !SoundOn();
    Paint(SoundButtonImage, turnOn);
    const char* value = turnOn ? "1" : "0";
    Prefs::SetString(SoundIndexKey(), value);
    // Music has no switch here and follows sound: if sound was "0" and music "1", one press leaves
    // both at "1".
    Prefs::SetString(MusicIndexKey(), value);
}

void UIPopupSettings::SetVibrateButton() {
    VibrationsController* haptics = VibrationsController::Instance;
    if (!haptics) return;
    const bool turnOn = haptics->CurrentVibrateStates != VibrateStates::Active;
    Paint(VibrateButtonImage, turnOn);
    haptics->SetVibrateSettings(turnOn ? VibrateStates::Active : VibrateStates::Deactive);
}

void UIPopupSettings::SetOkayButton() {
    if (UIManager* ui = UIManager::Instance) ui->UIPopupDestroyPrefabTransform();
    // The popup does not know which screen lies underneath, so both are looked up and an absent
    // one is skipped.
    if (UIGamePlay* play = world().FindObjectOfType<UIGamePlay>())
        if (Button* b = play->SettingButton.get()) b->interactable = true;
    if (UIMainMenu* menu = world().FindObjectOfType<UIMainMenu>())
        if (Image* block = menu->BlockImage.get()) block->sceneObject()->SetActivated(false);
}

void UIPopupSettings::PrivacyButton() {
    // With no controller the press does nothing; an empty link goes on to OpenLink, which logs it.
    if (const AppValueController* v = AppValueController::Instance)
        OpenLink("PrivacyLink", v->PrivacyLink);
}

void UIPopupSettings::UserAgreementButton() {
    if (const AppValueController* v = AppValueController::Instance)
        OpenLink("UserAgreementLink", v->UserAgreementLink);
}

void UIPopupSettings::LicenseAgreementButton() {
    if (const AppValueController* v = AppValueController::Instance)
        OpenLink("LicenseAgreementLink", v->LicenseAgreementLink);
}

}  // namespace riderduel
