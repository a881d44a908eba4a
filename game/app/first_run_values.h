#pragma once
// The first-run values of the stored settings, written in one place for every way the game
// starts: the start-up chain on a new installation, and the developer shortcuts (`--menu`,
// `--duel`) over whatever store they are given. Reads the live AppValueController (nothing
// happens without one) and VibrationsController (haptics are left alone without one).
namespace riderduel {

enum class FirstRunSeed {
    // Every first-run value, stored over what is there: the marker, the first screen size, coins,
    // gold, quality 1, sound and music on, haptics on.
    NewInstallation,
    // The marker is stored, and every other first-run value only where the store has none: the
    // marker was lost while the store holds a played installation's values.
    MarkerLost,
    // Coins, sound and music on and haptics on, each only where the store has no value yet.
    MissingOnly,
};

void SeedFirstRunValues(FirstRunSeed seed);

}  // namespace riderduel
