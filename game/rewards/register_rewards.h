#pragma once
// Registers the rewards and store components and their layout button calls. Once per run.
namespace riderduel {

void RegisterRewardComponents();

}  // namespace riderduel
