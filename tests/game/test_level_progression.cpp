// The level catalogue: resolving opponents, progress through the levels and past the last one,
// what a loss keeps, and the errors of bad catalogue data and stored values.
#include <cstdint>
#include <limits>
#include <set>

#include "game/match/level_controller.h"
#include "game_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// A catalogue of `levels` levels whose opponents are `indexes` (cycled) into two setups.
std::string Catalogue(int levels, std::vector<int> indexes = {0, 1}) {
    std::string list;
    for (int i = 0; i < levels; ++i) {
        if (i) list += ",";
        // The opponent indexes repeat round the list: `Catalogue(4, {1, 0, 1})` gives the four
        // levels 1, 0, 1 and 1 again, since 3 % 3 is 0. The list must hold at least one entry or
        // the modulo divides by zero. Names count from 1, so the level at index 1 is "L2".
        list += Str(R"({"LevelName": "L)", i + 1, R"(", "AICharacterSettingIndex": )",
                    indexes[static_cast<size_t>(i) % indexes.size()], "}");
    }
    // Only two setups exist, so indexes 0 and 1 resolve, and tests that want a bad reference use 7
    // or -1.
    return Str(R"({"name": "Levels", "components": [{"type": "LevelController", "fields": {
        "AICharacterSettings": [{"CharacterName": "Knight", "firstWeapon": 8},
                                {"CharacterName": "Farmer", "firstWeapon": 12, "firstShield": 3}],
        "levelControl": {"levels": [)",
               list, "]}}}]}");
}

// Stored values have to be written before `Make`, because the controller reads them during the
// frame that `Make` runs. `Make` returns null when the object cannot be built, so every test
// asserts on it before going on.
class Levels : public testing::GameWorld {
protected:
    LevelController* Make(const std::string& json) {
        SceneObject* go = Build(json, "Managers/LevelController");
        if (!go) return nullptr;
        auto* lc = go->GetComponent<LevelController>();
        // The name is set before the first frame because the error for an empty level list is
        // expected to begin with it.
        lc->assetName = "Managers/LevelController";
        Frames(1);  // Start: CheckLevels, LoadLevel
        return lc;
    }
    // The pointer difference is a valid index only when `level` is an element of this controller's
    // own vector. That makes it also a check that `CurrentLevel` points into the list and is not a
    // copy.
    static int Index(const LevelController& lc, const Level* level) {
        return static_cast<int>(level - lc.levelControl.levels.data());
    }
};

TEST_F(Levels, FreshStorePlaysTheFirstLevelAgainstItsOpponent) {
    LevelController* lc = Make(Catalogue(3));
    ASSERT_TRUE(lc);
    EXPECT_EQ(lc->LevelCurrentIndex, 0);
    EXPECT_EQ(lc->LevelCounterIndex, 0);
    ASSERT_TRUE(lc->CurrentLevel);
    EXPECT_EQ(lc->CurrentLevel->LevelName, "L1");
    // Addresses are compared, not contents: the level must refer to the record in the controller's
    // list.
    EXPECT_EQ(lc->CurrentLevel->AICharacterSettings, &lc->AICharacterSettings[0]);
    EXPECT_EQ(lc->CurrentLevel->AICharacterSettings->firstWeapon, WeaponList::Sword_01);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Levels, LevelsSharingAnOpponentIndexShareTheRecord) {
    // The indexes cycle to 1, 0, 1, 1, so levels 0 and 2 must point at record 1 while level 1
    // points at record 0.
    LevelController* lc = Make(Catalogue(4, {1, 0, 1}));
    ASSERT_TRUE(lc);
    auto& levels = lc->levelControl.levels;
    EXPECT_EQ(levels[0].AICharacterSettings, levels[2].AICharacterSettings);
    EXPECT_EQ(levels[0].AICharacterSettings, &lc->AICharacterSettings[1]);
    EXPECT_NE(levels[0].AICharacterSettings, levels[1].AICharacterSettings);
}

TEST_F(Levels, WinsRunInOrderThenJumpToARandomLevel) {
    Prefs::SetInt("LevelCurrentIndex", 2);
    Prefs::SetInt("LevelCounterIndex", 7);
    LevelController* lc = Make(Catalogue(5));
    ASSERT_TRUE(lc);
    // From index 2 of five levels, two wins reach 3 and then 4, the last one, and take the counter
    // from 7 to 9. Index, level pointer and stored value must move together on each win.
    for (int expected : {3, 4}) {
        lc->NextLevel();
        EXPECT_EQ(lc->LevelCurrentIndex, expected);
        EXPECT_EQ(Index(*lc, lc->CurrentLevel), expected);
        EXPECT_EQ(Prefs::GetInt("LevelCurrentIndex"), expected);
    }
    EXPECT_EQ(lc->LevelCounterIndex, 9);
    lc->NextLevel();  // past the last level
    EXPECT_EQ(lc->LevelCounterIndex, 10);
    EXPECT_EQ(Prefs::GetInt("LevelCounterIndex"), 10);
    // The next level is drawn at random here, so only its range can be checked, along with the
    // stored index and the level pointer agreeing with it.
    EXPECT_GE(lc->LevelCurrentIndex, 0);
    EXPECT_LT(lc->LevelCurrentIndex, 5);
    EXPECT_EQ(Prefs::GetInt("LevelCurrentIndex"), lc->LevelCurrentIndex);
    EXPECT_EQ(Index(*lc, lc->CurrentLevel), lc->LevelCurrentIndex);
}

TEST_F(Levels, PastTheLastLevelEveryLevelCanComeUpAndNoneOutside) {
    Prefs::SetInt("LevelCurrentIndex", 4);
    LevelController* lc = Make(Catalogue(5));
    ASSERT_TRUE(lc);
    std::set<int> drawn;
    // With an even draw over five levels, the chance that one given level is missed 200 times is
    // 0.8^200, about 4e-20, so the check on the set's size does not fail by bad luck.
    for (int i = 0; i < 200; ++i) {
        // Going back to index 4 before each win keeps every win a step past the last level.
        // Without it, a draw of 2 would be followed by plain 3. The counter is not put back, so it
        // reaches 200.
        Prefs::SetInt("LevelCurrentIndex", 4);
        lc->LoadLevel();
        lc->NextLevel();
        ASSERT_GE(lc->LevelCurrentIndex, 0);
        ASSERT_LT(lc->LevelCurrentIndex, 5);
        drawn.insert(lc->LevelCurrentIndex);
    }
    EXPECT_EQ(drawn.size(), 5u);  // the level just finished (4) included
    EXPECT_EQ(lc->LevelCounterIndex, 200);
}

TEST_F(Levels, ALossReloadsTheSameLevelAndCounter) {
    Prefs::SetInt("LevelCurrentIndex", 1);
    Prefs::SetInt("LevelCounterIndex", 3);
    LevelController* lc = Make(Catalogue(3));
    ASSERT_TRUE(lc);
    // A loss is a `LoadLevel` with no `NextLevel` before it, so neither the index nor the counter
    // may move.
    lc->LoadLevel();
    EXPECT_EQ(lc->LevelCurrentIndex, 1);
    EXPECT_EQ(lc->LevelCounterIndex, 3);
    EXPECT_EQ(lc->CurrentLevel->LevelName, "L2");
}

TEST_F(Levels, PlayerSettingsChangesStayInMemory) {
    LevelController* lc = Make(Catalogue(2));
    ASSERT_TRUE(lc);
    lc->CurrentLevel->MyCharacterSettings.firstWeapon = WeaponList::Log;
    // Loading again must not rebuild the level from the catalogue, or the changed weapon would be
    // lost.
    lc->LoadLevel();
    EXPECT_EQ(lc->CurrentLevel->MyCharacterSettings.firstWeapon, WeaponList::Log);
    EXPECT_FALSE(Prefs::HasKey("LevelCurrentIndex"));
}

TEST_F(Levels, BadCatalogueDataIsReportedWithoutACrash) {
    struct Case {
        const char* what;
        std::string catalogue;
        int storedIndex;
        const char* error;
    };
    // The stored index selects the level that has the fault: with {0, 7} it is level 1, hence the
    // stored 1. Errors are matched by part of their text.
    const Case cases[] = {
        {"empty level list", R"({"name": "Levels", "components": [{"type": "LevelController"}]})",
         0, "Managers/LevelController: levelControl.levels is empty"},
        {"opponent index outside the list", Catalogue(2, {0, 7}), 1,
         "levels[1] (L2) has AICharacterSettingIndex 7 outside AICharacterSettings (2 entries)"},
        {"negative opponent index", Catalogue(2, {-1}), 0, "AICharacterSettingIndex -1"},
        {"stored index past the catalogue", Catalogue(3), 9,
         "stored \"LevelCurrentIndex\" 9 lies outside the catalogue (3 levels); playing the first"},
        {"negative stored index", Catalogue(3), -2, "stored \"LevelCurrentIndex\" -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run in one test, so the store and the log are cleared each time to keep one
        // case's error from satisfying the next.
        Prefs::DeleteAll();
        Prefs::SetInt("LevelCurrentIndex", c.storedIndex);
        Prefs::SetInt("LevelCounterIndex", 5);
        log.Clear();
        LevelController* lc = Make(c.catalogue);
        ASSERT_TRUE(lc);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        // Bad data must still leave a level and an opponent to play, even when the catalogue has
        // no levels at all.
        ASSERT_TRUE(lc->CurrentLevel);
        ASSERT_TRUE(lc->CurrentLevel->AICharacterSettings);
        // The store keeps what it had.
        EXPECT_EQ(Prefs::GetInt("LevelCurrentIndex"), c.storedIndex);
        EXPECT_EQ(Prefs::GetInt("LevelCounterIndex"), 5);
        EXPECT_EQ(lc->LevelCounterIndex, 5);
        rd::Destroy(lc->sceneObject());
        Frames(1);
    }
}

TEST_F(Levels, StoredIndexOutsideTheCatalogueThenAWinGoesOnFromTheFirstLevel) {
    Prefs::SetInt("LevelCurrentIndex", 9);
    Prefs::SetInt("LevelCounterIndex", 4);
    LevelController* lc = Make(Catalogue(3));
    ASSERT_TRUE(lc);
    EXPECT_EQ(lc->CurrentLevel->LevelName, "L1");
    // The win counts from the level really played, index 0, and not from the stored 9. It
    // therefore leads to index 1, which replaces the 9 in the store.
    lc->NextLevel();
    EXPECT_EQ(lc->LevelCurrentIndex, 1);
    EXPECT_EQ(Prefs::GetInt("LevelCurrentIndex"), 1);
    EXPECT_EQ(Prefs::GetInt("LevelCounterIndex"), 5);
}

// The counter of levels completed cannot grow past the largest stored integer: a win at the
// limit still moves on to the next level, the counter stays at the limit and one warning says so.
// Stored extremes of the level index (empty catalogue included) advance without overflow.
TEST_F(Levels, AWinAtTheLimitsOfTheStoredIntegersNeitherOverflowsNorStops) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        int levels, storedIndex, storedCounter;
        int counterAfter;
        bool warned;
    };
    // One below the limit still fits after the win, so it reaches the limit without a warning;
    // only a win that cannot be counted warns.
    const Case cases[] = {
        {"counter at the limit", 3, 0, kMax, kMax, true},
        {"counter one below", 3, 1, kMax - 1, kMax, false},
        {"index at the limit", 3, kMax, 7, 8, false},
        {"index at the limit, empty catalogue", 0, kMax, kMax, kMax, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        Prefs::SetInt("LevelCurrentIndex", c.storedIndex);
        Prefs::SetInt("LevelCounterIndex", c.storedCounter);
        log.Clear();
        LevelController* lc = Make(c.levels ? Catalogue(c.levels) : R"({"name": "Levels",
            "components": [{"type": "LevelController"}]})");
        ASSERT_TRUE(lc);
        lc->NextLevel();
        EXPECT_EQ(lc->LevelCounterIndex, c.counterAfter);
        EXPECT_EQ(Prefs::GetInt("LevelCounterIndex"), c.counterAfter);
        EXPECT_GE(lc->LevelCurrentIndex, 0);
        // With no levels the upper bound becomes 0, so the index must be exactly 0; with three
        // levels it may be 0 to 2.
        EXPECT_LE(lc->LevelCurrentIndex, std::max(0, c.levels - 1));
        if (c.levels) {
            // A win must move the stored index, even from the limit. The empty catalogue is left
            // out, as it has no other level to move to.
            EXPECT_NE(Prefs::GetInt("LevelCurrentIndex"), c.storedIndex);
        }
        // Comparing with `warned` checks both directions, so a warning in a case that should have
        // none fails too.
        EXPECT_EQ(log.Contains(LogLevel::Warning, "\"LevelCounterIndex\" is at its largest"),
                  c.warned);
        rd::Destroy(lc->sceneObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace riderduel
