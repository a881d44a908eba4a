#pragma once
// Identities of the sound effects. `Click` is the screen manager's; the others are the duel's
// beats and the rewards' moments. Stored in templates by value: append, never renumber.
namespace riderduel {

enum class SoundID : int {
    Click = 0,
    Gallop = 1,        // the horses' charge
    SlowMotion = 2,    // time slows at the meeting point
    Clash = 3,         // two items strike each other
    Burst = 4,         // a struck rider bursts into shards
    Coins = 5,         // coins land on the counter
    Win = 6,           // fanfare of a won duel
    Fail = 7,          // sting of a lost duel
    RouletteTick = 8,  // the store's roulette steps on
    ChestOpen = 9,     // a chest opens
};

}  // namespace riderduel
