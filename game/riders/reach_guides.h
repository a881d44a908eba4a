#pragma once
// Faint guides drawn while the player poses, so a miss can be seen before FIGHT: for each held
// weapon of the player's rider, the arc its tip runs through from the posed direction to where
// the pose's swing turns it at the clash, and the reach line along that swung direction; for the
// opponent's weapons, their reach lines as they will come across from the far lane at the pass,
// taken from its presented pose and drawn beside the player's rider.
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_frame.h"

namespace riderduel {

class PlayerController;
class AICharacterController;

// Where a held item strikes from its grip: the far end of its strike volume along its own z
// (metres); 0 for an item without one.
float ItemReach(const rd::SceneObject& item);

struct ReachGuideLook {
    rd::Color player{1.0f, 1.0f, 1.0f, 0.7f};
    rd::Color sweep{1.0f, 1.0f, 1.0f, 0.35f};
    rd::Color opponent{1.0f, 0.2f, 0.15f, 0.75f};
    int arcSegments = 12;
    // Items shorter than this (a shield's boss) get no guide: they do not reach across.
    float minReach = 0.4f;
    // The opponent's lane beside the posed rider at the pass: the clash brings the player's
    // rider this close to it (metres across), and its weapon comes from a little ahead.
    float passGap = 0.7f;
    float passAhead = 0.8f;
};

// The guides' line segments (world metres) for the duel being posed.
std::vector<rd::DebugLine> ReachGuideLines(const PlayerController& player,
                                           const AICharacterController* opponent,
                                           const ReachGuideLook& look = {});

}  // namespace riderduel
