#pragma once
// The records of the level catalogue: the weapon and shield tables, the loadouts offered on the
// gameplay screen, the riders' setups and poses, and the levels themselves. All of them are
// designer data read from the `LevelController` template through their fields(). The match flow
// and the riders both read them, so they live apart from either and include only the engine.
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace riderduel {

// Weapon identities; 0 marks an empty slot.
enum class WeaponList : int {
    None = 0,
    Axe_Crystal_01 = 1,
    Axe_Ornate_01 = 2,
    Axe_Ornate_02 = 3,
    Dagger_Katana_01 = 4,
    Spear_01 = 5,
    Spear_02 = 6,
    Spear_Ornate_01 = 7,
    Sword_01 = 8,
    Sword_Cutlass_01 = 9,
    Sword_Double_Crystal_01 = 10,
    Sword_Straight_01 = 11,
    Carrot = 12,
    Snake = 13,
    Log = 14,
    ToiletPump = 15,
};

// Shield identities; 0 marks an empty slot.
enum class ShieldList : int {
    None = 0,
    Shield_Heater_01 = 1,
    Shield_Heater_02 = 2,
    Shield_Knight_01 = 3,
    Shield_Ornate_02 = 4,
    Shield_Skull_01 = 5,
    Shield_Viking_01 = 6,
    ShieldHalf_02 = 7,
};

// One row of the weapon table: the template "WeaponPrefabs/<WeaponResourceName>".
struct Weapons {
    std::string WeaponName;
    WeaponList WeaponID = WeaponList::None;
    std::string WeaponResourceName;
    rd::Vec3 offset;

    template <class V>
    void fields(V& v) {
        v("WeaponName", WeaponName);
        v("WeaponID", WeaponID);
        v("WeaponResourceName", WeaponResourceName);
        v("offset", offset);
    }
};

// One row of the shield table: the template "ShieldPrefabs/<ShieldResourceName>".
struct Shields {
    std::string ShieldName;
    ShieldList ShieldID = ShieldList::None;
    std::string ShieldResourceName;
    rd::Vec3 offset;

    template <class V>
    void fields(V& v) {
        v("ShieldName", ShieldName);
        v("ShieldID", ShieldID);
        v("ShieldResourceName", ShieldResourceName);
        v("offset", offset);
    }
};

// One loadout offered on the gameplay screen. `sprite` is the asset path of its picture
// (a PNG below the assets root, e.g. "Sprites/Loadouts/AxeAndHeater"); empty for none.
struct WeaponAndShieldCombine {
    std::string WeaponAndShieldCombineName;
    bool ADSActive = false;
    WeaponList CombineFirstWeapon = WeaponList::None;
    WeaponList CombineSeconWeapon = WeaponList::None;
    ShieldList CombineFirstShield = ShieldList::None;
    ShieldList CombineSecondShield = ShieldList::None;
    std::string sprite;

    template <class V>
    void fields(V& v) {
        v("WeaponAndShieldCombineName", WeaponAndShieldCombineName);
        v("ADSActive", ADSActive);
        v("CombineFirstWeapon", CombineFirstWeapon);
        v("CombineSeconWeapon", CombineSeconWeapon);
        v("CombineFirstShield", CombineFirstShield);
        v("CombineSecondShield", CombineSecondShield);
        v("sprite", sprite);
    }
};

// A rider's pose: where its eight IK handles stand. Positions are relative to each handle's
// parent (metres); the head rotation is local, the two weapon rotations world Euler degrees.
struct RigSettings {
    rd::Vec3 LeftHandTargetPos;
    rd::Vec3 RightHandTargetPos;
    rd::Vec3 LeftFootTargetPos;
    rd::Vec3 RightFootTargetPos;
    rd::Vec3 HeadTargetRot;
    rd::Vec3 BodyTargetPos;
    rd::Vec3 LeftWeaponTargetRot;
    rd::Vec3 RightWeaponTargetRot;

    template <class V>
    void fields(V& v) {
        v("LeftHandTargetPos", LeftHandTargetPos);
        v("RightHandTargetPos", RightHandTargetPos);
        v("LeftFootTargetPos", LeftFootTargetPos);
        v("RightFootTargetPos", RightFootTargetPos);
        v("HeadTargetRot", HeadTargetRot);
        v("BodyTargetPos", BodyTargetPos);
        v("LeftWeaponTargetRot", LeftWeaponTargetRot);
        v("RightWeaponTargetRot", RightWeaponTargetRot);
    }
};

// One rider's setup: its pose and its four equipment slots.
struct CharacterSettings {
    std::string CharacterName;
    RigSettings rigSettings;
    WeaponList firstWeapon = WeaponList::None;
    WeaponList secondWeapon = WeaponList::None;
    ShieldList firstShield = ShieldList::None;
    ShieldList secondShield = ShieldList::None;

    template <class V>
    void fields(V& v) {
        v("CharacterName", CharacterName);
        v("rigSettings", rigSettings);
        v("firstWeapon", firstWeapon);
        v("secondWeapon", secondWeapon);
        v("firstShield", firstShield);
        v("secondShield", secondShield);
    }
};

// One entry of the catalogue; level n of the game is entry n - 1.
struct Level {
    std::string LevelName;
    int AICharacterSettingIndex = 0;
    // The opponent's setup: the shared entry of `LevelController::AICharacterSettings` picked by
    // the index above, set by CheckLevels and LoadLevel (never a copy). Not part of the document.
    // Until then it is the level's own empty record, so it is never absent.
    CharacterSettings* AICharacterSettings = &ownOpponent_;
    // The player's rider for this level; the gameplay screen and the rider write the loadout and
    // the fought pose into it at run time (memory only).
    CharacterSettings MyCharacterSettings;
    WeaponList UIDefaultFirstWeapon = WeaponList::None;
    WeaponList UIDefaultSeconWeapon = WeaponList::None;
    ShieldList UIDefaultFirstShield = ShieldList::None;
    ShieldList UIDefaultSecondShield = ShieldList::None;
    WeaponList UIADSFirstWeapon = WeaponList::None;
    WeaponList UIADSSeconWeapon = WeaponList::None;
    ShieldList UIADSFirstShield = ShieldList::None;
    ShieldList UIADSSecondShield = ShieldList::None;

    Level() = default;
    // A copy refers to the same shared opponent, or to its own empty record.
    Level(const Level& o) { *this = o; }
    Level& operator=(const Level& o) {
        if (this == &o) return *this;
        LevelName = o.LevelName;
        AICharacterSettingIndex = o.AICharacterSettingIndex;
        ownOpponent_ = o.ownOpponent_;
        AICharacterSettings =
            o.AICharacterSettings == &o.ownOpponent_ ? &ownOpponent_ : o.AICharacterSettings;
        MyCharacterSettings = o.MyCharacterSettings;
        UIDefaultFirstWeapon = o.UIDefaultFirstWeapon;
        UIDefaultSeconWeapon = o.UIDefaultSeconWeapon;
        UIDefaultFirstShield = o.UIDefaultFirstShield;
        UIDefaultSecondShield = o.UIDefaultSecondShield;
        UIADSFirstWeapon = o.UIADSFirstWeapon;
        UIADSSeconWeapon = o.UIADSSeconWeapon;
        UIADSFirstShield = o.UIADSFirstShield;
        UIADSSecondShield = o.UIADSSecondShield;
        return *this;
    }

    template <class V>
    void fields(V& v) {
        v("LevelName", LevelName);
        v("AICharacterSettingIndex", AICharacterSettingIndex);
        v("MyCharacterSettings", MyCharacterSettings);
        v("UIDefaultFirstWeapon", UIDefaultFirstWeapon);
        v("UIDefaultSeconWeapon", UIDefaultSeconWeapon);
        v("UIDefaultFirstShield", UIDefaultFirstShield);
        v("UIDefaultSecondShield", UIDefaultSecondShield);
        v("UIADSFirstWeapon", UIADSFirstWeapon);
        v("UIADSSeconWeapon", UIADSSeconWeapon);
        v("UIADSFirstShield", UIADSFirstShield);
        v("UIADSSecondShield", UIADSSecondShield);
    }

    // Points the opponent back at the level's own empty record.
    void ClearOpponent() {
        ownOpponent_ = CharacterSettings{};
        AICharacterSettings = &ownOpponent_;
    }

private:
    CharacterSettings ownOpponent_;
};

// The catalogue: the ordered levels.
struct LevelControl {
    std::vector<Level> levels;

    template <class V>
    void fields(V& v) {
        v("levels", levels);
    }
};

}  // namespace riderduel
