#pragma once
// The bootstrap scene: the first scene loaded until the game's own start-up takes over.
#include "engine/core/engine.h"
#include "engine/ui/text.h"

namespace riderduel {

// Turns its object about the world up axis and reports the frame it started in.
class BootProbe : public rd::Component {
public:
    float DegreesPerSecond = 90;

    void Start() override;
    void Update() override;

private:
    rd::Routine Heartbeat();
};

// Circles above the ground, bobbing up and down (the test scene's trail carrier).
class Orbiter : public rd::Component {
public:
    float Radius = 2.5f;  // metres
    float Height = 1.2f;  // metres above the ground
    float DegreesPerSecond = 120;

    void Update() override;

private:
    float angle_ = 0;
};

// Counts the clicks of the boot scene's button and shows them on its label.
class BootButtonCounter : public rd::Component {
public:
    int clicks = 0;
    rd::Ref<rd::Text> label;
    void Click();
};

void BuildBootScene(rd::World& world);
void BuildBootUi(rd::World& world);

}  // namespace riderduel
