#pragma once
// A short line of text over a screen that goes by itself ("No video right now"): a dark band
// across the screen with white bold text, in the screen manager's palette where there is one.
// It takes no taps, so the controls beneath keep working. Showing a notice again on the same
// screen replaces the text and restarts its time.
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"

namespace riderduel {

class UINotice : public rd::Component {
public:
    float secondsLeft = 0;  // real seconds until the notice goes (a video or slow motion aside)

    void Update() override;

    rd::Text* text() const;

    static constexpr float kSeconds = 2;
    static constexpr const char* kObjectName = "Notice";
};

// Shows `text` over `screen` (a screen's root object) for UINotice::kSeconds.
UINotice* ShowNotice(rd::SceneObject& screen, const std::string& text);

// The notice shown over `screen` now, or null.
UINotice* ShownNotice(const rd::SceneObject& screen);

inline constexpr const char* kNoVideoNotice = "No video right now";

}  // namespace riderduel
