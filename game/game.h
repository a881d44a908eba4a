#pragma once
// The game's entry: what a platform needs to start it.
#include "engine/run/runner.h"

namespace riderduel {

rd::GameEntry MakeGameEntry();

}  // namespace riderduel
