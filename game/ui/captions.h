#pragma once
// The interface texts the screens show, by the caption's field name ("LevelText",
// "NoThanksText", ...). English until the language manager supplies them; every screen reads
// its captions through here, so that swap is local to this file.
#include <string>

namespace riderduel {

inline std::string Caption(const std::string& name) {
    if (name == "LoadingText") return "LOADING";
    if (name == "PlayText") return "PLAY";
    if (name == "NoThanksText") return "NO THANKS";
    if (name == "LevelText") return "LEVEL";
    if (name == "LevelFailedText") return "LEVEL FAILED";
    if (name == "LevelCompletedText") return "LEVEL COMPLETED";
    if (name == "ClaimRewardsText") return "CLAIM X2";
    if (name == "NextLevel") return "SKIP LEVEL";
    return name;
}

}  // namespace riderduel
