#pragma once
// Evaluates every enabled Animator once per frame in the animation phase, with the frame's game
// time, in the order they were enabled.
#include <vector>

#include "engine/core/world.h"

namespace rd {

class Animator;

class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void EvaluateAll(float deltaSeconds);

private:
    World& world_;
    int hook_ = 0;
    std::vector<Animator*> animators_;
};

}  // namespace rd
