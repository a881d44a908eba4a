#include "game/app/app_start_activity_manager.h"

#include <cstdint>
#include <limits>

#include "engine/core/screen.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/prefs/prefs.h"
#include "game/app/auto_quality_detect.h"
#include "game/app/broken_data_screen.h"
#include "game/app/first_run_values.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/rewards/store_records.h"
#include "game/rewards/ui_store.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/stored_values.h"
#include "game/ui/ui_loading.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

using namespace rd;

namespace {
// The bounds handed to ReadStoredInt for 32-bit stored integers; kIntMax is also the highest
// balance AppValueController::Economy accepts.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

}  // namespace

void AppStartActivityManager::OnWake() {
    Instance = this;
}

void AppStartActivityManager::OnDestroy() {
    // Cleared only by the object it names, so destroying an older instance does not unhook a newer
    // one.
    if (Instance == this) Instance = nullptr;
}

void AppStartActivityManager::Start() {
    if (CreateChain()) {
        Log::Info("AppStartActivityManager Complete");
    } else {
        Log::Error("AppStartActivityManager ERROR");
        Log::Error(Str("start-up stopped at \"", failedTemplate, "\": ", failure, " (",
                       created.size(), " of 11 managers created)"));
        ShowBrokenData(Str("\"", failedTemplate, "\": ", failure));
    }
    // Runs after a broken chain too: the values controller comes first in the chain and may be
    // alive, and LoadApp is what takes the loading cover away from the damaged-data screen.
    FirstRunApp();
}

bool AppStartActivityManager::CreateChain() {
    const std::string* const chain[] = {
        &AppValueControllerPrefab,   &LanguageManagerPrefab,    &UILoadingCanvasPrefab,
        &SoundManagerPrefab,         &AutoQualityManagerPrefab, &AdsManagerPrefab,
        &GameAnalyticsManager,       &LevelController,          &FacebookManager,
        &VibrationsControllerPrefab, &UIManagerPrefab,
    };
    for (const std::string* path : chain) {
        if (path->empty()) {
            failedTemplate = "(empty)";
            failure = "a template of the start-up chain is not set";
            return false;
        }
        std::string error;
        auto asset = Assets::Load(*path, &error);
        const Template* t = asset ? asset->AsTemplate() : nullptr;
        SceneObject* made = t ? CreateInstance(*t) : nullptr;
        if (!made) {
            failedTemplate = *path;
            failure = error.empty() ? std::string("not a readable template (see the error above)")
                                    : error;
            return false;
        }
        // Catalogue errors then name the template they came from.
        if (auto* levels = made->GetComponent<::riderduel::LevelController>())
            levels->assetName = *path;
        created.emplace_back(made);
    }
    return true;
}

void AppStartActivityManager::ShowBrokenData(const std::string& detail) {
    ShowBrokenDataScreen(world(), detail);
}

void AppStartActivityManager::WriteFirstRunValues(bool onlyMissing) {
    SeedFirstRunValues(onlyMissing ? FirstRunSeed::MarkerLost : FirstRunSeed::NewInstallation);
}

void AppStartActivityManager::ReadEveryRunValues() {
    AppValueController& values = *AppValueController::Instance;
    if (VibrationsController* haptics = VibrationsController::Instance) {
        // The controller reads anything but "Deactive" as on; a damaged value is said and kept.
        const std::string stored = Prefs::GetString(haptics->VibrateActive);
        if (!stored.empty() && stored != "Active" && stored != "Deactive") {
            const std::string aside = KeepAside(haptics->VibrateActive, stored);
            Log::Error(Str("stored \"", haptics->VibrateActive, "\" is \"", EscapedPrefix(stored),
                           "\", not \"Active\" or \"Deactive\"; kept aside under \"", aside,
                           "\", haptics stay on"));
        }
        haptics->SetVibrateSettings(haptics->GetVibrateSettings());
    }
    // The coins have one owner, the store: checking them here is the whole read-back.
    ReadStoredInt(values.MONEYName, 0, 0, 0, kIntMax);
    ReadStoredInt(values.GOLDName, 0, 0, 0, kIntMax);
    // The first run's size; one lost or damaged since becomes the current size.
    values.ScreenWidth = ReadStoredInt(values.ScreenWidthText, 0, Screen::width, 1, kIntMax);
    values.ScreenHeight = ReadStoredInt(values.ScreenHeightText, 0, Screen::height, 1, kIntMax);
    // Progress is read by the level catalogue when it starts; only a text is mended here (a
    // number outside the catalogue is the catalogue's to report).
    ReadStoredInt(::riderduel::LevelController::kLevelCurrentIndexKey, 0, 0, kIntMin, kIntMax);
    // Counts: never below zero.
    ReadStoredInt(::riderduel::LevelController::kLevelCounterIndexKey, 0, 0, 0, kIntMax);
    ReadStoredInt(AppValueController::kKeyCountKey, 0, 0, 0, AppValueController::kMaxKeyCount);
    // The settings popup writes "1" or "0"; sound and music read a damaged text as on.
    auto isSwitch = [](const std::string& t) { return t == "1" || t == "0"; };
    ReadStoredText(values.SoundIndexText, "", "1", isSwitch);
    ReadStoredText(values.MusicIndexText, "", "1", isSwitch);
    // The selected item's name, as the store's dataset limits names.
    ReadStoredText(UIStore::kCurrentPlayerNameKey, "", "", [](const std::string& t) {
        return !t.empty() && t.size() <= StoreLimits::kMaxNameBytes;
    });
}

bool AppStartActivityManager::StoreHoldsPlayersValues() {
    const AppValueController& values = *AppValueController::Instance;
    for (const std::string& key :
         {values.MONEYName, values.GOLDName, values.SoundIndexText, values.MusicIndexText,
          values.PlayerDataText, std::string(::riderduel::LevelController::kLevelCurrentIndexKey),
          std::string(::riderduel::LevelController::kLevelCounterIndexKey),
          std::string(UIStore::kItemPriceKey)})
        if (Prefs::HasKey(key)) return true;
    return false;
}

void AppStartActivityManager::FirstRunApp() {
    if (!AppValueController::Instance) {
        Log::Error("start-up: no AppValueController; stored values are left as they are");
        return;
    }
    const std::string& marker = AppValueController::Instance->FirstRunApp;
    firstRun = !StoredAsText(marker) || Prefs::GetString(marker).empty();
    if (firstRun && StoreHoldsPlayersValues()) {
        // A lost or damaged marker does not make a played install new: the player's coins and
        // settings stay, the marker is written again and a damaged one is kept aside.
        std::string found = "is missing";
        if (Prefs::HasKey(marker)) {
            const std::string text =
                StoredAsText(marker) ? Prefs::GetString(marker) : Str(Prefs::GetInt(marker));
            found = Str("holds \"", EscapedPrefix(text), "\", kept aside under \"",
                        KeepAside(marker, text), "\"");
        }
        Log::Error(Str("stored \"", marker, "\" ", found,
                       " while the store holds the player's values; not a first run: stored "
                       "values are kept, only missing ones get their first-run values"));
        WriteFirstRunValues(true);
        firstRun = false;
    }
    if (firstRun) WriteFirstRunValues(false);
    ReadEveryRunValues();
    Time::targetFrameRate = kTargetFrameRate;
    // The stored quality level is in force from the first frame on.
    if (AutoQualityDetect* quality = AutoQualityDetect::Instance) quality->QualityChange();
    StartRoutine(LoadApp(), "AppStartActivityManager.LoadApp");
}

// Runs over several frames behind the cover. A missing GameManager is logged and the menu still
// comes; an incomplete chain ends the routine before either.
Routine AppStartActivityManager::LoadApp() {
    if (UILoading* cover = UILoading::Instance) cover->TargetSliderValue = 0.5f;
    if (!chainComplete()) {
        // Without every manager there is no duel to build and no menu to show: the damaged-data
        // screen stays, and the cover goes.
        if (UILoading* cover = UILoading::Instance)
            StartRoutine(cover->WaitLoading(), "UILoading.WaitLoading");
        co_return;
    }
    if (GameManager* gm = GameManager::Instance) {
        // Waiting on the handle holds back the menu and the frame-rate sampling until the duel
        // setup has finished.
        RoutineHandle setup = StartRoutine(gm->GameSetup(), "GameManager.GameSetup");
        co_await setup;
    } else {
        Log::Error("start-up: the game scene has no GameManager; no duel is prepared");
    }
    UIStart();
    // Frame-rate samples count from here: the loading frames say nothing about the duel's.
    if (AutoQualityDetect* quality = AutoQualityDetect::Instance) quality->StartAdaptQuality();
    co_await NextFrame();
}

// The cover is released even when there is no UIManager, so the player is not left behind it.
// WaitLoading runs as a routine of its own and this method does not wait for it.
void AppStartActivityManager::UIStart() {
    if (UIManager* ui = UIManager::Instance)
        ui->UICreatePrefabs(static_cast<int>(UIPrefabNames::MainMenu));
    else
        Log::Error("start-up: no screen manager; the main menu cannot be shown");
    if (UILoading* cover = UILoading::Instance)
        StartRoutine(cover->WaitLoading(), "UILoading.WaitLoading");
}

void HoldStartUp(World& world) {
    for (auto* start : world.FindObjectsOfType<AppStartActivityManager>())
        start->sceneObject()->SetActivated(false);
}

}  // namespace riderduel
