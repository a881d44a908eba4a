#pragma once
// The long-lived holder of the game's shared values: stored key names, the two currencies, the
// per-level reward counters, the player profile, designer links and the gameplay constants many
// components read. Every coin payout and spend goes through GameMoneyEconomy.
//
// Stored keys (integers are 32-bit; a missing integer reads 0, a missing string ""):
//   "MONEY", "GOLD" (integers), "PlayerData" (the profile's compact JSON), "Key" (at most 3),
//   plus the keys named by the *Text / *Name fields below, written by their own components.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "game/shared/player_data.h"

namespace riderduel {

// A balance whose one owner is the store: reading it reads the store's cache, and it changes only
// through the economy operations below (there is no second copy to fall out of step).
class StoredBalance {
public:
    explicit StoredBalance(const std::string& key) : key_(&key) {}
    StoredBalance(const StoredBalance&) = delete;
    StoredBalance& operator=(const StoredBalance&) = delete;
    operator int() const { return rd::Prefs::GetInt(*key_); }
    int value() const { return *this; }

private:
    const std::string* key_;
};

// What a coin operation did: whether it was accepted, and the stored balance before and after it
// (equal when refused). Tests as its `accepted`, so callers read it as the plain yes or no.
struct CoinChange {
    bool accepted = false;
    int before = 0;
    int after = 0;
    explicit operator bool() const { return accepted; }
};

class AppValueController : public rd::Component {
public:
    static inline AppValueController* Instance = nullptr;
    // The live instance, or one built with the class defaults while none lives (a rider shown on
    // its own, a bare test scene): readers of the shared constants never need to test for it.
    static const AppValueController& InstanceOrDefaults() {
        static const AppValueController defaults;
        return Instance ? *Instance : defaults;
    }

    std::string LanguageSettingName = "Language";
    std::string FirstRunApp = "FIRSTRUNAPP";
    std::string ScreenWidthText = "ScreenWidth";
    std::string ScreenHeightText = "ScreenHeight";
    int ScreenWidth = 0;   // first run's screen width, pixels
    int ScreenHeight = 0;  // first run's screen height, pixels
    std::string MONEYName = "MONEY";
    // The coin balance (the stored "MONEY"); FirstRunMONEY is what a first run stores, and what
    // the template's "MONEY" field sets.
    StoredBalance MONEY{MONEYName};
    int FirstRunMONEY = 20000;
    std::string GOLDName = "GOLD";
    StoredBalance GOLD{GOLDName};
    int FirstRunGOLD = 0;
    int CurrentLevelWinCoin = 0;
    int CurrentLevelKeyCount = 0;
    int KeyCount = 0;
    int CollectCount = 0;
    int StabilSpendCoin = 0;
    int RewardedCoin = 0;
    std::string QualityIndexText = "QualityIndex";
    std::string SoundIndexText = "SoundIndex";
    std::string MusicIndexText = "MusicIndex";
    std::string AppPackageName;
    std::string PrivacyConfirmText = "PrivacyConfirm";
    std::string PrivacyLink;
    std::string UserAgreementLink;
    std::string LicenseAgreementLink;
    std::string InstagramLink;
    std::string TwitterLink;
    std::string StoreGooglePlay;
    std::string StoreAppStore;
    PlayerData playerData;
    std::string PlayerDataText = "PlayerData";
    int SceneMenuIndex = 0;
    int SceneCityIndex = 1;
    bool LowMemoryWarning = false;
    bool ScreenHeightLimit = false;
    float ScreenHeightLimitDivideValue = 0;
    std::string WeaponsResourcesName = "WeaponPrefabs";
    std::string ShieldResourcesName = "ShieldPrefabs";
    float CharacterRigLerpTime = 0.5f;      // seconds
    float CharacterRigLerpTimeSlow = 0.2f;  // seconds
    float CharacterDurationForBattle = 7;   // seconds of the charge
    float BattleSlowTimeValue = 0.5f;       // time scale in the slow-motion zone
    float BattleNormalTimeValue = 1;        // time scale outside it
    std::string TagPlayer = "Player";
    std::string TagEnemy = "Enemy";
    std::string TagWeapon = "Weapon";
    std::string LayerEnemy = "Enemy";
    std::string AnimPlayerRun = "Run";
    std::string AnimPlayerDance = "Dance";
    std::string AnimPlayerHorseRun = "Run";
    std::string AnimPlayerHorseDeath = "Death";
    std::string AnimPlayerHorseWin = "Win";
    std::string AnimPlayerHorseIdle = "Idle";
    // Names of the scenes by build index (the engine loads scenes by name).
    std::vector<std::string> SceneNames{"Menu", "Game"};

    template <class V>
    void fields(V& v) {
        v("LanguageSettingName", LanguageSettingName);
        v("FirstRunApp", FirstRunApp);
        v("ScreenWidthText", ScreenWidthText);
        v("ScreenHeightText", ScreenHeightText);
        v("ScreenWidth", ScreenWidth);
        v("ScreenHeight", ScreenHeight);
        v("MONEYName", MONEYName);
        v("MONEY", FirstRunMONEY);
        v("GOLDName", GOLDName);
        v("GOLD", FirstRunGOLD);
        v("CurrentLevelWinCoin", CurrentLevelWinCoin);
        v("CurrentLevelKeyCount", CurrentLevelKeyCount);
        v("KeyCount", KeyCount);
        v("CollectCount", CollectCount);
        v("StabilSpendCoin", StabilSpendCoin);
        v("RewardedCoin", RewardedCoin);
        v("QualityIndexText", QualityIndexText);
        v("SoundIndexText", SoundIndexText);
        v("MusicIndexText", MusicIndexText);
        v("AppPackageName", AppPackageName);
        v("PrivacyConfirmText", PrivacyConfirmText);
        v("PrivacyLink", PrivacyLink);
        v("UserAgreementLink", UserAgreementLink);
        v("LicenseAgreementLink", LicenseAgreementLink);
        v("InstagramLink", InstagramLink);
        v("TwitterLink", TwitterLink);
        v("StoreGooglePlay", StoreGooglePlay);
        v("StoreAppStore", StoreAppStore);
        v("playerData", playerData);
        v("PlayerDataText", PlayerDataText);
        v("SceneMenuIndex", SceneMenuIndex);
        v("SceneCityIndex", SceneCityIndex);
        v("LowMemoryWarning", LowMemoryWarning);
        v("ScreenHeightLimit", ScreenHeightLimit);
        v("ScreenHeightLimitDivideValue", ScreenHeightLimitDivideValue);
        v("WeaponsResourcesName", WeaponsResourcesName);
        v("ShieldResourcesName", ShieldResourcesName);
        v("CharacterRigLerpTime", CharacterRigLerpTime);
        v("CharacterRigLerpTimeSlow", CharacterRigLerpTimeSlow);
        v("CharacterDurationForBattle", CharacterDurationForBattle);
        v("BattleSlowTimeValue", BattleSlowTimeValue);
        v("BattleNormalTimeValue", BattleNormalTimeValue);
        v("TagPlayer", TagPlayer);
        v("TagEnemy", TagEnemy);
        v("TagWeapon", TagWeapon);
        v("LayerEnemy", LayerEnemy);
        v("AnimPlayerRun", AnimPlayerRun);
        v("AnimPlayerDance", AnimPlayerDance);
        v("AnimPlayerHorseRun", AnimPlayerHorseRun);
        v("AnimPlayerHorseDeath", AnimPlayerHorseDeath);
        v("AnimPlayerHorseWin", AnimPlayerHorseWin);
        v("AnimPlayerHorseIdle", AnimPlayerHorseIdle);
        v("SceneNames", SceneNames);
    }

    void OnWake() override;
    void Start() override;
    void OnDestroy() override;

    // Refreshes `playerData` from the stored profile, repairing a missing avatar index. A stored
    // profile that cannot be read is logged by its length and a short escaped prefix, kept aside
    // under "PlayerData.unreadable", and the profile in memory stays.
    void PlayerDataGet();
    // Optionally refreshes, sets the device id ("unknown" when the platform has none), stores.
    void PlayerDataSave(bool update);

    // Adds `fee` (negative to spend) to the stored coins unless the balance would go below 0 or
    // past the 32-bit range; refused, it changes nothing. Screens show `before` and `after`.
    CoinChange GameMoneyEconomy(int fee);
    // Whether the stored coins + fee >= 0. Stores nothing.
    bool GameMoneyEconomyIsEnoughMoneyForBuy(int fee);
    bool GameGoldEconomy(int fee);
    bool GameGoldEconomyIsEnoughGoldForBuy(int fee);
    // Stores KeyCount under "Key", capped at 3.
    void KeyCountSave();

    // Loads the scene of this build index behind the loading screen.
    void LoadScene(int sceneIndex);
    rd::Routine LoadPrepare(int sceneIndex);
    rd::Routine LoadAsynchronously(int sceneIndex);

    // The loading bar's share of a scene load's progress p (0..1): clamp(p / 0.9) * 0.5.
    static float LoadingBarTarget(float progress);

    static constexpr const char* kKeyCountKey = "Key";
    static constexpr int kMaxKeyCount = 3;
    // Past these a stored profile is damage (the store's dataset has the same name limit).
    static constexpr size_t kMaxPlayerDataBytes = 4096;
    static constexpr size_t kMaxPlayerDataNameBytes = 256;

private:
    CoinChange Economy(const std::string& key, int fee);
    bool IsEnough(const std::string& key, int fee);
};

// The stored keys of the switches, as the live stored-values manager names them (their defaults
// while none lives, as in bare test scenes).
std::string SoundIndexKey();
std::string MusicIndexKey();
std::string QualityIndexKey();

}  // namespace riderduel
