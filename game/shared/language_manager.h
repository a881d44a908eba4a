#pragma once
// The interface texts the screens show, filled for the language in force. The language is stored
// by its LanguageList name under the key named by AppValueController::LanguageSettingName
// ("Language"). Every start stores the device's language and then "EN" over it, so the English
// texts are the ones in force whatever the device says (the other languages exist only in part).
//
// Screens read the fields through `Texts()` whenever they refresh their captions; a field the
// language does not set keeps its template value (the class defaults are the English texts).
#include <string>

#include "engine/core/engine.h"

namespace riderduel {

enum class LanguageList : int { TR = 0, EN = 1, PT = 2, ES = 3, DE = 4, RU = 5, FR = 6 };

// The stored name of a language ("TR", "EN", ...).
const char* LanguageName(LanguageList language);
// The device language (as rd::Device::systemLanguage names it: "Turkish", "German", ...) mapped
// to an interface language; every language without its own entry is EN.
LanguageList LanguageForDevice(const std::string& systemLanguage);

class LanguageManager : public rd::Component {
public:
    static inline LanguageManager* Instance = nullptr;

    std::string LoadingText = "LOADING";
    std::string PlayText = "PLAY";
    std::string LevelCompletedText = "LEVEL COMPLETED";
    std::string ClaimRewardsText = "CLAIM X2";
    std::string NoThanksText = "NO THANKS";
    std::string LevelFailedText = "LEVEL FAILED";
    std::string NextLevel = "SKIP LEVEL";
    std::string LevelText = "LEVEL";
    std::string TestText;

    template <class V>
    void fields(V& v) {
        v("LoadingText", LoadingText);
        v("PlayText", PlayText);
        v("LevelCompletedText", LevelCompletedText);
        v("ClaimRewardsText", ClaimRewardsText);
        v("NoThanksText", NoThanksText);
        v("LevelFailedText", LevelFailedText);
        v("NextLevel", NextLevel);
        v("LevelText", LevelText);
        v("TestText", TestText);
    }

    void OnWake() override;
    void Start() override;
    void OnDestroy() override;

    // Fills the text fields for the stored language: the first of TR, EN, DE, RU, FR, PT, ES
    // that the stored value contains. A value naming none leaves the texts as they are (logged).
    void CheckLanguage();

    // The texts in force: the live manager's, or the English defaults before it exists.
    static const LanguageManager& Texts();
    // "LEVEL 3" for the level at catalogue index 2: LevelText, a space, index + 1.
    static std::string LevelCaption(int levelCurrentIndex);

private:
    std::string StoredKey() const;
};

}  // namespace riderduel
