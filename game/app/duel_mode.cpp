/*
 * Runs duels in a loop inside the game scene, without the normal start-up chain. GameScene adds a
 * DuelDirector to the built world; its Start makes the managers, installs DuelScreens as the
 * receiver of screen requests and begins the first duel. When the match asks for a success or fail
 * screen, DuelScreens passes the index to the director, whose NextDuel shows the result, sets up
 * the following duel and brings the gameplay screen back. That request is what keeps the loop
 * going.
 */
#include "game/app/duel_mode.h"

#include "engine/data/assets.h"
#include "engine/data/component_registry.h"
#include "engine/data/scene_document.h"
#include "engine/data/template.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/app/app_start_activity_manager.h"
#include "game/app/broken_data_screen.h"
#include "game/app/first_run_values.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/services/game_analytics_manager.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"

namespace riderduel {

using namespace rd;

namespace {
// Adds the bare manager that `path` should have held ("Managers/LevelController" holds a
// LevelController), so a duel can still run.
void AddBareManager(const std::string& path) {
    // Takes the part after the last slash. With no slash, rfind gives npos and adding 1 wraps to
    // 0, so the whole path is used as the type name.
    std::string type = path.substr(path.rfind('/') + 1);
    const ComponentType* registered = ComponentRegistry::Find(type);
    // A name the registry does not know adds nothing, and the duel goes on without that manager.
    if (!registered) return;
    World::Current().CreateObject(type)->AddComponent(registered->make());
}
}  // namespace

void DuelScreens::UICreatePrefabs(int index) {
    screens.push_back(index);
    // The director is held by a Ref, so a request arriving after it is gone is still recorded but
    // goes no further.
    if (DuelDirector* d = director_.get()) d->OnScreenRequest(index);
}

void DuelScreens::UIPopupCreatePrefabs(int index) {
    popups.push_back(index);
    Log::WarningOnce("duel mode shows no popups: popup requests are recorded only");
}

// The order matters: managers and the request receiver are in place before the first duel's setup
// starts, so that setup can find the managers and its screen requests reach the director.
void DuelDirector::Start() {
    CreateManagers();
    ScreenRequests::Set(std::make_unique<DuelScreens>(this));
    StartRoutine(FirstDuel(), "DuelDirector.FirstDuel");
}

void DuelDirector::OnDestroy() {
    // Takes the receiver away with the director it serves, so later requests are not sent to an
    // object that no longer exists.
    ScreenRequests::Set(nullptr);
}

void DuelDirector::CreateManagers() {
    for (const std::string& path : ManagerTemplates) {
        std::string error;
        auto asset = Assets::Load(path, &error);
        const Template* t = asset ? asset->AsTemplate() : nullptr;
        // A missing asset, an asset that is not a template and a failed instantiation all end up
        // on the same fallback below.
        if (SceneObject* made = t ? CreateInstance(*t) : nullptr) {
            // Catalogue errors then name the template they came from.
            if (auto* levels = made->GetComponent<LevelController>()) levels->assetName = path;
            continue;
        }
        Log::Warning(Str("duel mode: manager template \"", path, "\" not available (", error,
                         "); using the bare manager"));
        AddBareManager(path);
    }
    // The coins a duel shows come from the store; a fresh store starts with the template's.
    SeedFirstRunValues(FirstRunSeed::MissingOnly);
}

void DuelDirector::ShowGamePlayScreen() {
    // The old screen goes first, so two gameplay screens are not left side by side. If the
    // template then cannot be loaded, the duel has no gameplay screen and only the error tells
    // why.
    if (SceneObject* old = screen.get()) rd::Destroy(old);
    std::string error;
    auto asset = Assets::Load(GamePlayScreen, &error);
    const Template* t = asset ? asset->AsTemplate() : nullptr;
    if (!t) {
        Log::Error(
            Str("duel mode: gameplay screen \"", GamePlayScreen, "\" cannot be built: ", error));
        return;
    }
    screen = CreateInstance(*t);
    // The count of finished duels is one behind the duel being prepared: with 0 finished, this
    // logs duel 1.
    Log::Info(Str("duel ", duelsFinished + 1, " ready"));
}

void DuelDirector::ShowResultLine(const std::string& line, const std::string& outcome) {
    SceneObject* canvas = world().CreateObject("DuelResult");
    canvas->AddComponent<UiRect>();
    canvas->AddComponent<Canvas>()->sortingOrder = 100;
    // A dark band behind the line keeps it readable over a bright sky or the shards.
    SceneObject* band = world().CreateObject("Band", canvas->transform());
    auto* bandRect = band->AddComponent<UiRect>();
    bandRect->anchorMin = {0, 0.5f};
    bandRect->anchorMax = {1, 0.5f};
    // The outcome needs room for a second line, so the band grows from 180 to 260 units. The
    // result line alone is 160 high and fits the smaller band.
    bandRect->sizeDelta = {0, outcome.empty() ? 180.0f : 260.0f};
    auto* shade = band->AddComponent<Image>();
    shade->color = {0.05f, 0.07f, 0.12f, 0.6f};
    shade->raycastTarget = false;
    SceneObject* label = world().CreateObject("Line", canvas->transform());
    auto* rt = label->AddComponent<UiRect>();
    rt->anchorMin = {0, 0.5f};
    rt->anchorMax = {1, 0.5f};
    rt->sizeDelta = {0, 160};
    auto* text = label->AddComponent<Text>();
    text->text = line;
    text->fontSize = 64;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    if (!outcome.empty()) {
        // What happened, under the result: the player should never have to guess.
        rt->anchoredPosition = {0, 40};
        SceneObject* sub = world().CreateObject("Outcome", canvas->transform());
        auto* subRect = sub->AddComponent<UiRect>();
        subRect->anchorMin = {0, 0.5f};
        subRect->anchorMax = {1, 0.5f};
        subRect->sizeDelta = {-60, 100};
        subRect->anchoredPosition = {0, -70};
        auto* subText = sub->AddComponent<Text>();
        subText->text = outcome;
        subText->fontSize = 36;
        subText->alignment = TextAnchor::MiddleCenter;
        subText->color = {1, 0.92f, 0.6f, 1};
        subText->raycastTarget = false;
    }
    // Only the canvas is remembered: the band and both texts are its children, so destroying it
    // removes the whole message.
    resultLine = canvas;
}

Routine DuelDirector::FirstDuel() {
    if (GameManager* gm = GameManager::Instance) {
        // Setup runs as a routine of its own and is awaited, so the gameplay screen appears only
        // once setup has finished. Without a GameManager the screen is still shown, after an
        // error.
        RoutineHandle setup = StartRoutine(gm->GameSetup(), "GameManager.GameSetup");
        co_await setup;
    } else {
        Log::Error("duel mode: the game scene has no GameManager");
    }
    ShowGamePlayScreen();
}

Routine DuelDirector::NextDuel(bool won) {
    if (SceneObject* old = screen.get()) rd::Destroy(old);
    ++duelsFinished;
    // Copied into a string before the next setup runs, so the text describes the duel that has
    // just ended.
    const std::string outcome =
        GameManager::Instance ? GameManager::Instance->LastOutcomeText() : "";
    ShowResultLine(won ? "Level completed" : "Level failed", outcome);
    Log::Info(Str("duel ", duelsFinished, " finished: ", won ? "won" : "lost",
                  outcome.empty() ? "" : " (", outcome, outcome.empty() ? "" : ")"));
    // Real time is used so that slowed or paused game time cannot stretch the 1.5 seconds the
    // result stays up.
    co_await Wait(ResultSeconds, Clock::Real);
    if (SceneObject* line = resultLine.get()) rd::Destroy(line);
    // The manager is looked up again after the wait, since it may have gone in the meantime; then
    // setup is skipped and the screen still comes back.
    if (GameManager* gm = GameManager::Instance) {
        RoutineHandle setup = StartRoutine(gm->GameSetup(), "GameManager.GameSetup");
        co_await setup;
    }
    ShowGamePlayScreen();
}

void DuelDirector::OnScreenRequest(int index) {
    auto name = static_cast<UIPrefabNames>(index);
    if (name == UIPrefabNames::UILevelSuccess || name == UIPrefabNames::UILevelFail) {
        if (next_.running()) return;  // a transition is under way: dropped, as screens are
        // The handle is kept so the check above can tell a transition is running. If a fail
        // request follows a success within the result time, it is dropped, and the duel is counted
        // once with the first result.
        next_ =
            StartRoutine(NextDuel(name == UIPrefabNames::UILevelSuccess), "DuelDirector.NextDuel");
        return;
    }
    // Both of these rebuild the gameplay screen at once, as this mode has no menu. Any other index
    // has been recorded by DuelScreens and has no further effect here.
    if (name == UIPrefabNames::UIGameplay || name == UIPrefabNames::MainMenu) ShowGamePlayScreen();
}

SceneSource GameScene(bool duel) {
    SceneSource document = ShowBrokenDataIfUnbuilt(SceneDocument("Scenes/Game"), "Scenes/Game");
    // Outside duel mode the scene is used as it is, still with the damaged-data screen as its
    // fallback.
    if (!duel) return document;
    SceneSource source;
    source.prepare = document.prepare;
    source.build = [build = document.build](World& world) {
        bool ok = build(world);
        // The director brings up what a duel needs itself: the start-up chain stays idle.
        HoldStartUp(world);
        // Added after the document's build has run, so the director joins a world that already
        // holds the scene's objects.
        world.CreateObject("DuelDirector")->AddComponent<DuelDirector>();
        return ok;
    };
    return source;
}

}  // namespace riderduel
