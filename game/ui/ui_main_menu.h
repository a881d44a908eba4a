#pragma once
// The main menu between duels: the level line and the coin balance, play, store and settings,
// and two social links. `BlockImage` covers the menu while the settings popup is open.
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace riderduel {

class UIMainMenu : public rd::Component {
public:
    rd::Ref<rd::Text> LevelText;
    rd::Ref<rd::Text> CoinText;
    rd::Ref<rd::Image> BlockImage;

    template <class V>
    void fields(V& v) {
        v("LevelText", LevelText);
        v("CoinText", CoinText);
        v("BlockImage", BlockImage);
    }

    void OnEnabled() override;

    void UIUpdate();
    void SetPlayButton();
    void StoreButton();
    void SettingButton();
    void UIChange(int index);
    void SetInstagramButton();
    void SetTwitterButton();
};

// Opens a designer link in the browser; the platform refuses (with a warning) anything that is
// not an http(s) link, and an empty setting is logged as such.
void OpenLink(const std::string& settingName, const std::string& url);

}  // namespace riderduel
