#pragma once
// What the local rewarded-video service puts on screen: a full-screen canvas above everything
// that swallows every press, showing pictures that slide and pulse one after another, the
// seconds left before the reward and a close button. Built in code; the service sets its clock.
//
// Object paths (for scripts): "RewardedVideoOverlay/Close" is the close button,
// "RewardedVideoOverlay/Countdown" the countdown text.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace rd {

class RewardedVideoOverlay : public Component {
public:
    float elapsed = 0;   // real seconds shown so far
    float duration = 5;  // real seconds until the reward

    // Builds the overlay in the current world with these picture asset paths.
    static RewardedVideoOverlay* Create(const std::vector<std::string>& pictures);

    void Update() override;
    // The countdown's whole seconds left, as shown (5 right after the start, 1 in the last one).
    int secondsLeft() const;

private:
    void Build(const std::vector<std::string>& pictures);
    std::vector<Sprite> pictures_;
    Ref<Image> panel_, card_, bar_;
    Ref<Text> countdown_, caption_;
};

// Advances the rewarded-video service every frame (real time).
class RewardedVideoDriver : public Component {
public:
    void Update() override;
};

}  // namespace rd
