#include "engine/ik/ik_system.h"

#include <algorithm>

#include "engine/ik/biped_ik.h"

namespace rd {

IKSystem::IKSystem(World& world) : world_(world) {
    hook_ = world_.AddHook(Phase::IK, "BipedIK", [this] { SolveAll(); });
}

IKSystem::~IKSystem() {
    world_.RemoveHook(hook_);
}

void IKSystem::Add(BipedIK* ik) {
    if (std::find(solvers_.begin(), solvers_.end(), ik) == solvers_.end()) solvers_.push_back(ik);
}

void IKSystem::Remove(BipedIK* ik) {
    solvers_.erase(std::remove(solvers_.begin(), solvers_.end(), ik), solvers_.end());
}

void IKSystem::SolveAll() {
    // A solve never enables or disables components, but index anyway in case one does.
    for (size_t i = 0; i < solvers_.size(); ++i) {
        BipedIK* ik = solvers_[i];
        if (ik->destroyRequested() || !ik->isActiveAndEnabled()) continue;
        ik->Solve();
    }
}

}  // namespace rd
