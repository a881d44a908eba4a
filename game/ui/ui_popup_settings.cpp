#include "game/ui/ui_popup_settings.h"

#include "engine/prefs/prefs.h"
#include "game/app/app_value_controller.h"
#include "game/services/vibrations_controller.h"
#include "game/ui/ui_gameplay.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

using namespace rd;

bool UIPopupSettings::SoundOn() {
    return Prefs::GetString(SoundIndexKey()).find('1') != std::string::npos;
}

void UIPopupSettings::OnEnabled() {
    CheckSprites();
}

void UIPopupSettings::UIUpdate() {
    CheckSprites();
}

void UIPopupSettings::Paint(const Ref<Image>& image, bool on) {
    if (Image* img = image.get()) img->color = on ? ActiveColor : DeActiveColor;
}

void UIPopupSettings::CheckSprites() {
    if (VibrationsController* haptics = VibrationsController::Instance) {
        haptics->GetVibrateSettings();
        Paint(VibrateButtonImage, haptics->CurrentVibrateStates == VibrateStates::Active);
    }
    Paint(SoundButtonImage, SoundOn());
}

void UIPopupSettings::SetSoundButton() {
    const bool turnOn = !SoundOn();
    Paint(SoundButtonImage, turnOn);
    const char* value = turnOn ? "1" : "0";
    Prefs::SetString(SoundIndexKey(), value);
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
    if (UIGamePlay* play = world().FindObjectOfType<UIGamePlay>())
        if (Button* b = play->SettingButton.get()) b->interactable = true;
    if (UIMainMenu* menu = world().FindObjectOfType<UIMainMenu>())
        if (Image* block = menu->BlockImage.get()) block->sceneObject()->SetActivated(false);
}

void UIPopupSettings::PrivacyButton() {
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
