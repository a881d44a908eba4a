#pragma once
// The settings popup: sound (effects and music together) and haptics switches, each button
// coloured by its stored state and labelled "ON" / "OFF" (its icons faded while off), the three
// legal links (a button whose link is empty is not shown), and okay, which closes the popup and
// gives back the screen underneath (the menu's block image goes, the gameplay screen's settings
// button works again).
//
// Stored: "SoundIndex" and "MusicIndex" as "1" / "0" (sound is on when the text contains "1");
// haptics through VibrationsController ("VibrateActive": "Active" / "Deactive"); sharing play
// statistics through GameAnalyticsManager ("SharePlayStatistics": 1 / 0).
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace riderduel {

class UIPopupSettings : public rd::Component {
public:
    rd::Ref<rd::Image> SoundButtonImage;
    rd::Ref<rd::Image> VibrateButtonImage;
    rd::Ref<rd::Image> SharePlayStatisticsImage;
    rd::Color ActiveColor{0.3f, 0.78f, 0.35f, 1};
    rd::Color DeActiveColor{0.55f, 0.57f, 0.62f, 1};

    template <class V>
    void fields(V& v) {
        v("SoundButtonImage", SoundButtonImage);
        v("VibrateButtonImage", VibrateButtonImage);
        v("SharePlayStatisticsImage", SharePlayStatisticsImage);
        v("ActiveColor", ActiveColor);
        v("DeActiveColor", DeActiveColor);
    }

    void OnEnabled() override;

    void UIUpdate();
    void CheckSprites();
    void SetSoundButton();
    void SetVibrateButton();
    // "Share play statistics": off stops sending and deletes the events waiting to be sent.
    void SetSharePlayStatisticsButton();
    void SetOkayButton();
    void PrivacyButton();
    void UserAgreementButton();
    void LicenseAgreementButton();

    // Whether sound is on by the stored "SoundIndex" text (a missing key reads as off).
    static bool SoundOn();

    static constexpr const char* kOnText = "ON";
    static constexpr const char* kOffText = "OFF";
    static constexpr const char* kStateLabelName = "State";
    static constexpr float kOffIconAlpha = 0.45f;

private:
    void Paint(const rd::Ref<rd::Image>& image, bool on);
    // The switch's "ON" / "OFF" caption, made the first time it is needed.
    rd::Text* StateLabel(rd::SceneObject& button);
    // The rows below the switches stand from the panel's top in the layout; a hidden link row
    // gives its room back, so the shown rows close up and the panel is no taller than they need.
    void CloseUpRows();

    float fullPanelHeight_ = -1;      // the layout's panel height, reference units
    std::vector<float> layoutRowYs_;  // each row's place in the layout, top row first
};

}  // namespace riderduel
