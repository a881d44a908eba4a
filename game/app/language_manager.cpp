/*
 * Picks the interface texts by a short language name kept in the preferences. On start the live
 * manager checks the stored name, writes a new one, and CheckLanguage reads it back to fill the
 * text fields. Screens get those fields through Texts, which also answers when no manager is
 * alive. LanguageName spells the names for the check and the writes, and CheckLanguage looks for
 * the same spellings.
 */
#include "game/shared/language_manager.h"

#include "engine/core/device.h"
#include "engine/prefs/prefs.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/manager_wake.h"
#include "game/shared/stored_values.h"

namespace riderduel {

using namespace rd;

const char* LanguageName(LanguageList language) {
    switch (language) {
        case LanguageList::TR:
            return "TR";
        case LanguageList::EN:
            return "EN";
        case LanguageList::PT:
            return "PT";
        case LanguageList::ES:
            return "ES";
        case LanguageList::DE:
            return "DE";
        case LanguageList::RU:
            return "RU";
        case LanguageList::FR:
            return "FR";
    }
    // Reached only by a number cast to the enum that has no case above.
    return "EN";
}

LanguageList LanguageForDevice(const std::string& systemLanguage) {
    struct Entry {
        const char* device;
        LanguageList language;
    };
    static const Entry kTable[] = {
        {"Turkish", LanguageList::TR}, {"Portuguese", LanguageList::PT},
        {"Spanish", LanguageList::ES}, {"German", LanguageList::DE},
        {"Russian", LanguageList::RU}, {"French", LanguageList::FR},
    };
    // The match is exact and case-sensitive: "German" gives DE, while "german" or an unlisted
    // language falls through to EN.
    for (const Entry& e : kTable)
        if (systemLanguage == e.device) return e.language;
    return LanguageList::EN;
}

void LanguageManager::OnWake() {
    WakeManager(this);
}

void LanguageManager::OnDestroy() {
    ForgetManager(this);
}

// Start and CheckLanguage both take the key from here, so they read and write the same entry.
std::string LanguageManager::StoredKey() const {
    return AppValueController::Instance ? AppValueController::Instance->LanguageSettingName
                                        : std::string("Language");
}

void LanguageManager::Start() {
    // Only the object Instance points to goes on, so a duplicate never touches the stored
    // language.
    if (Instance != this) return;
    const std::string key = StoredKey();
    // Every start writes the language over the stored one: a damaged one is said, not kept.
    if (Prefs::HasKey(key)) {
        const std::string stored = Prefs::GetString(key);
        bool known = false;
        // Relies on FR being the last enumerator: a language added after it would be reported as
        // unknown.
        for (int l = 0; l <= static_cast<int>(LanguageList::FR); ++l)
            known = known || stored == LanguageName(static_cast<LanguageList>(l));
        if (!known)
            Log::Error(Str("stored \"", key, "\" is \"", EscapedPrefix(stored),
                           "\", which names no language; using \"", LanguageName(LanguageList::EN),
                           "\""));
    }
    Prefs::SetString(key, LanguageName(LanguageForDevice(Device::systemLanguage)));
    // The other languages' texts are incomplete: English is put in force over the device's.
    Prefs::SetString(key, LanguageName(LanguageList::EN));
    CheckLanguage();
}

// Reads the store anew, so a changed setting shows only after another call. A branch sets just the
// texts it lists and the rest keep their earlier values.
void LanguageManager::CheckLanguage() {
    const std::string key = StoredKey();
    const std::string stored = Prefs::GetString(key);
    // A substring search, so the first code found in the order below decides.
    auto has = [&](const char* name) { return stored.find(name) != std::string::npos; };
    if (has("TR")) {
        LoadingText = "YÜKLENİYOR";
        PlayText = "OYNA";
        TestText = "TEST";
    } else if (has("EN")) {
        LoadingText = "LOADING";
        PlayText = "PLAY";
        NoThanksText = "NO THANKS";
        LevelText = "LEVEL";
        LevelFailedText = "LEVEL FAILED";
        LevelCompletedText = "LEVEL COMPLETED";
        ClaimRewardsText = "CLAIM X2";
        NextLevel = "SKIP LEVEL";
    } else if (has("DE")) {
        PlayText = "SHOP";
    } else if (has("RU")) {
        PlayText = "\u0426\u0415X";  // two Cyrillic capitals and a Latin X
    } else if (has("FR")) {
        PlayText = "BOUTIQUE";
    } else if (has("PT")) {
        PlayText = "LOJA";
    } else if (has("ES")) {
        PlayText = "TIENDA";
    } else {
        Log::Warning(Str("stored \"", key, "\" is \"", EscapedPrefix(stored),
                         "\", which names no interface language; the texts stay as they are"));
    }
}

const LanguageManager& LanguageManager::Texts() {
    // Built once, on the first call without a live manager; it holds the default texts of the
    // class.
    static const LanguageManager english;
    return Instance ? *Instance : english;
}

// Takes the zero-based index: with LevelText "LEVEL", index 0 gives "LEVEL 1".
std::string LanguageManager::LevelCaption(int levelCurrentIndex) {
    return Str(Texts().LevelText, " ", levelCurrentIndex + 1);
}

}  // namespace riderduel
