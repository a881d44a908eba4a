/*
 * Keeps the player's profile, coin balances and key count in Prefs, and runs scene loading behind
 * the loading screen. At start the profile is read, checked, given the current device identifier
 * and written back. Balances are not cached here: each change or affordability check reads Prefs
 * again. A scene load passes from LoadScene through LoadPrepare to LoadAsynchronously, each
 * started as a routine.
 */
#include "game/shared/app_value_controller.h"

#include <cstdint>
#include <limits>

#include "engine/data/fields.h"
#include "engine/prefs/prefs.h"
#include "game/app/device_facts.h"
#include "game/app/loading_seam.h"
#include "game/shared/manager_wake.h"
#include "game/shared/stored_values.h"

namespace riderduel {

using namespace rd;

void AppValueController::OnWake() {
    WakeManager(this);
}

void AppValueController::Start() {
    // Only the registered instance may touch the stored profile; a duplicate would write its own
    // copy over it.
    if (Instance != this) return;
    PlayerDataSave(true);
}

void AppValueController::OnDestroy() {
    ForgetManager(this);
}

// Reads into a local first, so playerData is replaced only after every check passes. An empty
// store leaves the profile in memory as it is.
void AppValueController::PlayerDataGet() {
    // Two passes at most: the second reads back the repaired copy.
    for (int pass = 0; pass < 2; ++pass) {
        std::string stored = Prefs::GetString(PlayerDataText);
        if (stored.empty()) return;
        PlayerData read;
        ReadResult r;
        // The size is checked before parsing, so an oversized text never reaches the JSON reader.
        if (stored.size() > kMaxPlayerDataBytes) {
            r.ok = false;
            r.error =
                Str("the profile is ", stored.size(), " bytes, more than ", kMaxPlayerDataBytes);
        } else {
            r = ReadJsonText(stored, read, PlayerDataText);
            // Testing r as well keeps the first error: a parse failure is not replaced by a length
            // message.
            for (const std::string* text :
                 {&read.ID, &read.name, &read.DeviceID, &read.AvatarIndex})
                if (r && text->size() > kMaxPlayerDataNameBytes) {
                    r.ok = false;
                    r.error = Str("a member is longer than ", kMaxPlayerDataNameBytes, " bytes");
                }
        }
        if (!r) {
            // Kept aside before PlayerDataSave writes the profile in memory over it.
            const std::string aside = KeepAside(PlayerDataText, stored);
            Log::Error(Str("stored \"", PlayerDataText, "\" is not a player profile (", r.error,
                           "); ", stored.size(), " bytes starting \"", EscapedPrefix(stored),
                           "\", kept aside under \"", aside, "\"; keeping the profile in memory"));
            return;
        }
        playerData = read;
        if (!playerData.AvatarIndex.empty()) return;
        // An empty AvatarIndex is stored as "0" and the loop runs again, so the profile in memory
        // comes from the repaired text. The second pass then finds it non-empty and returns.
        PlayerData repaired;
        repaired.ID = playerData.ID;
        repaired.name = playerData.name;
        repaired.VIP = playerData.VIP;
        repaired.DeviceID = playerData.DeviceID;
        repaired.LoginActive = playerData.LoginActive;
        repaired.AvatarIndex = "0";
        Prefs::SetString(PlayerDataText, WriteJson(repaired));
    }
}

// With update false the stored profile is not read and the one in memory overwrites it. DeviceID
// is set after the read, so the current identifier replaces the stored one.
void AppValueController::PlayerDataSave(bool update) {
    if (update) PlayerDataGet();
    std::string id = PlatformDeviceIdentifier();
    playerData.DeviceID = id.empty() ? "unknown" : id;
    Prefs::SetString(PlayerDataText, WriteJson(playerData));
}

// The fee is signed: negative spends, positive earns. From 100, a fee of -30 stores 70; a fee of
// -130 would give -30, so nothing is written and before and after both stay 100.
CoinChange AppValueController::Economy(const std::string& key, int fee) {
    CoinChange change;
    change.before = change.after = Prefs::GetInt(key);
    // Summed in 64 bits, so 2147483647 plus 1 is seen as too large instead of overflowing.
    int64_t sum = int64_t{change.before} + fee;
    if (sum < 0) return change;
    if (sum > std::numeric_limits<int32_t>::max()) {
        Log::Error(Str("\"", key, "\" change by ", fee, " refused: the balance would be ", sum,
                       ", outside 0..", std::numeric_limits<int32_t>::max()));
        return change;
    }
    Prefs::SetInt(key, static_cast<int32_t>(sum));
    change.accepted = true;
    change.after = Prefs::GetInt(key);
    return change;
}

// Takes the same signed fee as Economy, so a price is passed as a negative number: with 50 coins,
// -50 passes and -51 does not.
bool AppValueController::IsEnough(const std::string& key, int fee) {
    return int64_t{Prefs::GetInt(key)} + fee >= 0;
}

CoinChange AppValueController::GameMoneyEconomy(int fee) {
    return Economy(MONEYName, fee);
}

bool AppValueController::GameMoneyEconomyIsEnoughMoneyForBuy(int fee) {
    return IsEnough(MONEYName, fee);
}

bool AppValueController::GameGoldEconomy(int fee) {
    return Economy(GOLDName, fee).accepted;
}

bool AppValueController::GameGoldEconomyIsEnoughGoldForBuy(int fee) {
    return IsEnough(GOLDName, fee);
}

// At or above the cap, both the stored count and the member are set to the cap, so the two agree.
void AppValueController::KeyCountSave() {
    Prefs::SetInt(kKeyCountKey, KeyCount);
    if (Prefs::GetInt(kKeyCountKey) < kMaxKeyCount) return;
    Prefs::SetInt(kKeyCountKey, kMaxKeyCount);
    KeyCount = kMaxKeyCount;
}

void AppValueController::LoadScene(int sceneIndex) {
    StartRoutine(LoadPrepare(sceneIndex), "AppValueController.LoadPrepare");
}

// The closing animation finishes before the cover appears. The load is started but not awaited, so
// this routine ends a frame later while loading goes on.
Routine AppValueController::LoadPrepare(int sceneIndex) {
    co_await LoadingScreens::Current().UIDestroyPrefabTransformAnimation();
    LoadingScreens::Current().LoadingActive();
    StartRoutine(LoadAsynchronously(sceneIndex), "AppValueController.LoadAsynchronously");
    co_await NextFrame();
}

// Loading fills the first half of the bar: progress 0.45 gives 0.25, and 0.9 or more gives 0.5.
float AppValueController::LoadingBarTarget(float progress) {
    return Clamp01(progress / 0.9f) * 0.5f;
}

Routine AppValueController::LoadAsynchronously(int sceneIndex) {
    // The negative test comes first because the cast to size_t would turn -1 into a huge index;
    // the name is looked up only once the index is in range.
    if (sceneIndex < 0 || static_cast<size_t>(sceneIndex) >= SceneNames.size() ||
        !world().scenes().Has(SceneNames[static_cast<size_t>(sceneIndex)])) {
        Log::Error(Str("LoadScene: no scene with build index ", sceneIndex, " (", SceneNames.size(),
                       " scene names known)"));
        co_return;
    }
    auto op = world().scenes().LoadSceneInBackground(SceneNames[static_cast<size_t>(sceneIndex)]);
    while (!op->isDone) {
        LoadingScreens::Current().SetTargetSliderValue(LoadingBarTarget(op->progress));
        co_await NextFrame();
    }
}

// The literal serves while no controller exists, so callers get a usable key at any time; the next
// two functions do the same.
std::string SoundIndexKey() {
    return AppValueController::Instance ? AppValueController::Instance->SoundIndexText
                                        : std::string("SoundIndex");
}

std::string MusicIndexKey() {
    return AppValueController::Instance ? AppValueController::Instance->MusicIndexText
                                        : std::string("MusicIndex");
}

std::string QualityIndexKey() {
    return AppValueController::Instance ? AppValueController::Instance->QualityIndexText
                                        : std::string("QualityIndex");
}

}  // namespace riderduel
