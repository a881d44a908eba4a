/*
 * Keeps a list of animators and evaluates them in list order from a hook in the animation phase.
 * The hook captures this system, so the destructor must remove it.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/time.h"

namespace rd {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
    hook_ = world_.AddHook(Phase::Animation, "Animator", [this] { EvaluateAll(Time::delta); });
}

AnimationSystem::~AnimationSystem() {
    world_.RemoveHook(hook_);
}

void AnimationSystem::Add(Animator* a) {
    // Adding an animator again keeps its first place and avoids evaluating it twice per pass.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end())
        animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), a), animators_.end());
}

void AnimationSystem::EvaluateAll(float dt) {
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->destroyRequested() || !a->isActiveAndEnabled()) continue;
        a->Evaluate(dt);
    }
}

}  // namespace rd
