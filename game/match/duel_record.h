#pragma once
// What a duel needs to be fought again exactly: taken when the fight button starts the charge.
// The frame is deterministic with a fixed step, so the state at that moment (the shared random
// source, the level fought, the loadout and the eight handles of the player's rig) reproduces
// the rest of the duel; no frames are stored.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/random.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "game/catalogue/level_records.h"
#include "game/riders/target_transform.h"

namespace riderduel {

class GameManager;

struct HandlePose {
    rd::Vec3 localPosition;
    rd::Quat localRotation = rd::Quat::identity();
    bool present = false;  // the rig has this handle
};

// How a duel ended, set as its finish begins; `ended` once its closing animations are over.
// Where an animator stood: its state and the seconds it had played.
struct AnimatorMoment {
    std::string state;
    float time = 0;
    bool present = false;
};

struct DuelOutcome {
    bool won = false;
    std::string text;  // the finish's words, e.g. "You struck first"
    bool ended = false;
    uint64_t stateHash = 0;  // the physics world's state as the closing animations ended
};

struct DuelRecord {
    bool valid = false;
    rd::Pcg32 random;     // the shared source as the charge began
    int levelIndex = -1;  // catalogue index of the level fought
    WeaponList firstWeapon = WeaponList::None;
    WeaponList secondWeapon = WeaponList::None;
    ShieldList firstShield = ShieldList::None;
    ShieldList secondShield = ShieldList::None;
    // Indexed by `RigPoints` (kRigPointOrder).
    std::array<HandlePose, 8> handles{};
    float frameStep = 0;  // real seconds per frame of a fixed-step run; 0 when measured
    // The player's body and horse, then the opponent's body and horse. The idle clips run
    // while the player poses; their phase shapes the bones the handles pull.
    std::array<AnimatorMoment, 4> animators{};
    double physicsRemainder = 0;  // game seconds the physics had not yet simulated
    DuelOutcome result;
};

// A rig's eight handles, indexed by `RigPoints`.
std::array<const rd::Ref<rd::Transform>*, 8> HandlesOf(const TargetTransform& t);

// The record of the duel `gm` is about to charge; invalid without a player rider.
DuelRecord RecordDuel(const GameManager& gm);

}  // namespace riderduel
