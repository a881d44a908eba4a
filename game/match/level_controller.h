#pragma once
// The level catalogue and the player's place in it. Progress is two stored integers:
// "LevelCurrentIndex" (catalogue index of the level to play) and "LevelCounterIndex" (levels
// completed so far, never wraps). After the last level, play goes on at a random level.
//
// Bad catalogue data (an empty level list, an opponent index outside `AICharacterSettings`, a
// stored level index outside the catalogue) is reported once per cause as an error naming the
// template and the value; play goes on with the first level or an empty opponent, and the stored
// values are left as they are.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/catalogue/level_records.h"

namespace riderduel {

class LevelController : public rd::Component {
public:
    static inline LevelController* Instance = nullptr;

    std::vector<Weapons> weapons;
    std::vector<Shields> shields;
    std::vector<WeaponAndShieldCombine> weaponAndShieldCombines;
    // Opponent setups, referred to by `Level::AICharacterSettingIndex`. Not resized at run time:
    // levels point into it.
    std::vector<CharacterSettings> AICharacterSettings;
    LevelControl levelControl;
    // The level being played: an entry of the catalogue (or, with an empty catalogue, an empty
    // level of this controller). Never null once Start has run.
    Level* CurrentLevel = nullptr;
    int LevelCurrentIndex = 0;
    int LevelCounterIndex = 0;

    template <class V>
    void fields(V& v) {
        v("weapons", weapons);
        v("shields", shields);
        v("weaponAndShieldCombines", weaponAndShieldCombines);
        v("AICharacterSettings", AICharacterSettings);
        v("levelControl", levelControl);
        v("LevelCurrentIndex", LevelCurrentIndex);
        v("LevelCounterIndex", LevelCounterIndex);
    }

    void OnWake() override;
    void Start() override;
    void OnDestroy() override;

    // Resolves every level's opponent from its index.
    void CheckLevels();
    // Reads both stored integers and selects `CurrentLevel`.
    void LoadLevel();
    // One level further (random once past the last), stored, then LoadLevel.
    void NextLevel();

    // What the error lines name as the catalogue ("LevelController" unless a test names it).
    std::string assetName = "LevelController";

    static constexpr const char* kLevelCurrentIndexKey = "LevelCurrentIndex";
    static constexpr const char* kLevelCounterIndexKey = "LevelCounterIndex";

private:
    void ResolveOpponent(Level& level, size_t levelIndex);
    Level emptyLevel_;
};

}  // namespace riderduel
