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

void BuildBootScene(rd::World& world);

}  // namespace riderduel
