#pragma once
// The bootstrap scene: the first scene loaded until the game's own start-up takes over.
#include "engine/core/engine.h"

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

void BuildBootScene(rd::World& world);

}  // namespace riderduel
