#pragma once
// The interface texts the screens show, by the caption's field name ("LevelText",
// "NoThanksText", ...), from the language manager (its English defaults before it exists).
#include <string>

#include "game/shared/language_manager.h"

namespace riderduel {

inline std::string Caption(const std::string& name) {
    const LanguageManager& t = LanguageManager::Texts();
    if (name == "LoadingText") return t.LoadingText;
    if (name == "PlayText") return t.PlayText;
    if (name == "NoThanksText") return t.NoThanksText;
    if (name == "LevelText") return t.LevelText;
    if (name == "LevelFailedText") return t.LevelFailedText;
    if (name == "LevelCompletedText") return t.LevelCompletedText;
    if (name == "ClaimRewardsText") return t.ClaimRewardsText;
    if (name == "NextLevel") return t.NextLevel;
    return name;
}

}  // namespace riderduel
