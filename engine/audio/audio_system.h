#pragma once
// Per-world audio upkeep: once per frame (end of frame) it lets the active backend advance by
// the real frame time and applies the listener volume. Created by the first source that plays.
#include "engine/core/world.h"

namespace rd {

class AudioSystem : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

private:
    void Tick();
    World& world_;
    int hook_ = 0;
    float sentMasterVolume_ = -1;
};

}  // namespace rd
