/*
 * Picks the level to play from the catalogue and steps the player through it. Start turns the
 * levels' opponent indices into pointers, then LoadLevel reads the stored progress and sets
 * CurrentLevel; NextLevel advances the progress, stores it and goes through LoadLevel again. One
 * controller stays as Instance across scenes. Prefs is the source of the progress: LoadLevel
 * overwrites both index members from it.
 */
#include "game/match/level_controller.h"

#include <cstdint>
#include <limits>

#include "engine/prefs/prefs.h"

namespace riderduel {

using namespace rd;

void LevelController::OnWake() {
    if (Instance && Instance != this) {
        rd::Destroy(sceneObject());
        return;
    }
    Instance = this;
    KeepAcrossScenes(sceneObject());
}

void LevelController::Start() {
    // A duplicate that OnWake turned away must not check or load levels, should its Start still
    // run.
    if (Instance != this) return;
    CheckLevels();
    LoadLevel();
}

void LevelController::OnDestroy() {
    // The test keeps a duplicate's destruction from clearing the pointer to the controller that
    // stays.
    if (Instance == this) Instance = nullptr;
}

void LevelController::ResolveOpponent(Level& level, size_t levelIndex) {
    int index = level.AICharacterSettingIndex;
    // With 3 setups, indices 0 to 2 resolve; -1 and 3 go on to the error and an empty opponent.
    if (index >= 0 && static_cast<size_t>(index) < AICharacterSettings.size()) {
        level.AICharacterSettings = &AICharacterSettings[static_cast<size_t>(index)];
        return;
    }
    Log::Error(Str(assetName, ": levels[", levelIndex, "] (", level.LevelName,
                   ") has AICharacterSettingIndex ", index, " outside AICharacterSettings (",
                   AICharacterSettings.size(), " entries); the opponent is left empty"));
    level.ClearOpponent();
}

void LevelController::CheckLevels() {
    for (size_t i = 0; i < levelControl.levels.size(); ++i)
        ResolveOpponent(levelControl.levels[i], i);
}

void LevelController::LoadLevel() {
    LevelCurrentIndex = Prefs::GetInt(kLevelCurrentIndexKey);
    LevelCounterIndex = Prefs::GetInt(kLevelCounterIndexKey);
    auto& levels = levelControl.levels;
    if (levels.empty()) {
        Log::Error(Str(assetName, ": levelControl.levels is empty; there is no level to play"));
        emptyLevel_.ClearOpponent();
        CurrentLevel = &emptyLevel_;
        return;
    }
    size_t index = 0;
    if (LevelCurrentIndex >= 0 && static_cast<size_t>(LevelCurrentIndex) < levels.size()) {
        index = static_cast<size_t>(LevelCurrentIndex);
    } else {
        // The stored value stays as it is (the catalogue may come back); the counter is kept.
        Log::Error(Str(assetName, ": stored \"", kLevelCurrentIndexKey, "\" ", LevelCurrentIndex,
                       " lies outside the catalogue (", levels.size(),
                       " levels); playing the first level"));
        // Only the member is reset: with 5 levels and a stored 7, levels[0] is played, and the
        // next NextLevel counts from 0 and stores 1.
        LevelCurrentIndex = 0;
    }
    CurrentLevel = &levels[index];
    ResolveOpponent(*CurrentLevel, index);
}

void LevelController::NextLevel() {
    // Signed, so an empty catalogue gives count - 1 = -1 instead of a huge unsigned number. With 5
    // levels, index 3 moves to 4, and index 4 leads to a random draw.
    const int count = static_cast<int>(levelControl.levels.size());
    // Compared before adding: a stored index or counter at the 32-bit limit must not wrap.
    if (LevelCurrentIndex < count - 1)
        LevelCurrentIndex += 1;
    else
        LevelCurrentIndex = Random::Range(0, count);
    if (LevelCounterIndex < std::numeric_limits<int32_t>::max()) {
        LevelCounterIndex += 1;
    } else {
        Log::Warning(Str("\"", kLevelCounterIndexKey, "\" is at its largest value (",
                         LevelCounterIndex, "): the win is not counted further"));
    }
    // Both values must be stored before LoadLevel, which reads them back from Prefs and would
    // otherwise undo the step.
    Prefs::SetInt(kLevelCurrentIndexKey, LevelCurrentIndex);
    Prefs::SetInt(kLevelCounterIndexKey, LevelCounterIndex);
    LoadLevel();
}

}  // namespace riderduel
