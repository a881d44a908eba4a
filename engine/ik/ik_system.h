#pragma once
// Runs every enabled BipedIK once per frame in the IK phase, in the order they were enabled.
#include <vector>

#include "engine/core/world.h"

namespace rd {

class BipedIK;

class IKSystem final : public WorldSystem {
public:
    explicit IKSystem(World& world);
    ~IKSystem() override;

    void Add(BipedIK* ik);
    void Remove(BipedIK* ik);
    void SolveAll();

private:
    World& world_;
    int hook_ = 0;
    std::vector<BipedIK*> solvers_;
};

}  // namespace rd
