#include "game/app/boot_scene.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui.h"
#include "game/app/broken_data_screen.h"
#include "game/app/duel_mode.h"
#include "game/app/menu_director.h"
#include "game/game.h"
#include "game/register_game.h"
#include "game/services/services_setup.h"
#include "game/shared/game_flags.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

using namespace rd;

namespace {
const char* const kFirstScene = "Start";
}  // namespace

void BootProbe::Start() {
    Log::Info(Str("boot scene started at frame ", Time::frame));
    StartRoutine(Heartbeat(), "BootProbe.Heartbeat");
}

void BootProbe::Update() {
    transform()->Rotate({0, DegreesPerSecond * Time::delta, 0}, Space::World);
}

Routine BootProbe::Heartbeat() {
    for (int second = 1;; ++second) {
        co_await Wait(1.0f);
        Log::Info(Str("boot scene alive: ", second, " s of game time"));
    }
}

void Orbiter::Update() {
    angle_ += DegreesPerSecond * Time::delta;
    float a = angle_ * kDegToRad;
    transform()->SetPosition(
        {Radius * std::cos(a), Height + 0.4f * std::sin(2 * a), Radius * std::sin(a) + 1});
}

void BuildBootScene(World& world) {
    // A lit test scene until the game's own scenes exist: a ground, one of each primitive, a
    // turning probe with a blob shadow and an orbiting ball with a trail.
    AddPrimitive(world, "Ground", PrimitiveKind::Box, {30, 0.2f, 60}, {0, -0.1f, 10},
                 {0.46f, 0.66f, 0.36f});
    AddPrimitive(world, "Track", PrimitiveKind::Box, {3, 0.02f, 60}, {0, 0.01f, 10},
                 {0.78f, 0.66f, 0.48f});
    AddPrimitive(world, "Box", PrimitiveKind::Box, {1, 1, 1}, {-2.2f, 0.5f, 3},
                 {0.9f, 0.35f, 0.3f});
    AddPrimitive(world, "Sphere", PrimitiveKind::Sphere, {1, 1, 1}, {-0.7f, 0.5f, 3.5f},
                 {0.3f, 0.55f, 0.95f});
    AddPrimitive(world, "Capsule", PrimitiveKind::Capsule, {0.7f, 1.6f, 0.7f}, {0.7f, 0.8f, 3.5f},
                 {0.95f, 0.8f, 0.3f});
    AddPrimitive(world, "Cylinder", PrimitiveKind::Cylinder, {0.9f, 1.2f, 0.9f}, {2.2f, 0.6f, 3},
                 {0.55f, 0.35f, 0.8f});
    AddPrimitive(world, "Cone", PrimitiveKind::Cone, {1, 1.4f, 1}, {-1.5f, 0.7f, 6},
                 {0.95f, 0.55f, 0.2f});
    AddPrimitive(world, "Wedge", PrimitiveKind::Wedge, {1.2f, 0.8f, 1.4f}, {1.5f, 0.4f, 6},
                 {0.4f, 0.8f, 0.7f});

    MeshRenderer* probe = AddPrimitive(world, "BootProbe", PrimitiveKind::Box, {0.8f, 0.8f, 0.8f},
                                       {0, 1.6f, 5}, {0.95f, 0.95f, 0.95f}, false);
    probe->sceneObject()->AddComponent<BootProbe>();

    MeshRenderer* ball = AddPrimitive(world, "Orbiter", PrimitiveKind::Sphere, {0.3f, 0.3f, 0.3f},
                                      {0, 1, 1}, {1, 0.3f, 0.5f}, false);
    ball->sceneObject()->AddComponent<Orbiter>();
    auto* trail = ball->sceneObject()->AddComponent<TrailRenderer>();
    trail->time = 0.6f;
    trail->startWidth = 0.25f;
    trail->startColor = {1, 0.4f, 0.6f, 0.9f};
    trail->endColor = {1, 0.9f, 0.4f, 0};

    SceneObject* sun = world.CreateObject("Directional Light");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    SceneObject* camera = world.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 3.2f, -5});
    camera->transform()->LookAt({0, 0.8f, 4});
    auto* cam = camera->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 500;

    BuildBootUi(world);
}

namespace {

UiRect* AddRect(World& world, const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                Vec2 position, Vec2 size) {
    SceneObject* go = world.CreateObject(name, parent);
    auto* rt = go->AddComponent<UiRect>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

}  // namespace

void BootButtonCounter::Click() {
    ++clicks;
    Log::Info(Str("boot button clicked ", clicks));
    if (label) label->text = Str("Tapped ", clicks, clicks == 1 ? " time" : " times");
}

void BuildBootUi(World& world) {
    // A title and a button that counts its clicks: the UI path from input to pixels, end to end.
    SceneObject* canvasGo = world.CreateObject("Canvas");
    canvasGo->layer = LayerMask::NameToLayer("UI");
    canvasGo->AddComponent<UiRect>();
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<ResolutionScaler>();
    scaler->referenceResolution = {720, 1280};
    scaler->matchWidthOrHeight = 0.5f;

    UiRect* title =
        AddRect(world, "Title", canvasGo->transform(), {0, 1}, {1, 1}, {0, -110}, {-80, 120});
    auto* titleText = title->sceneObject()->AddComponent<Text>();
    titleText->text = "riderduel";
    titleText->fontSize = 72;
    titleText->alignment = TextAnchor::MiddleCenter;
    titleText->color = {1, 1, 1, 1};

    UiRect* buttonRect =
        AddRect(world, "Button", canvasGo->transform(), {0.5f, 0}, {0.5f, 0}, {0, 170}, {420, 120});
    auto* image = buttonRect->sceneObject()->AddComponent<Image>();
    image->color = {0.16f, 0.45f, 0.85f, 1};
    auto* button = buttonRect->sceneObject()->AddComponent<Button>();
    UiRect* labelRect =
        AddRect(world, "Label", buttonRect->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* label = labelRect->sceneObject()->AddComponent<Text>();
    label->text = "Tap me";
    label->fontSize = 44;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = {1, 1, 1, 1};
    label->raycastTarget = false;
    auto* counter = buttonRect->sceneObject()->AddComponent<BootButtonCounter>();
    counter->label = label;
    Ref<BootButtonCounter> target = counter;
    button->onClick.AddListener([target] {
        if (target) target->Click();
    });
}

GameEntry MakeGameEntry() {
    GameEntry entry;
    entry.setup = [](World& world, const RunOptions& options) {
        RegisterGameComponents();
        ConfigureServices(options);
        // Without a window nobody reads the damaged-data screen: the run ends with an error.
        brokenDataExitCode = options.headless ? 1 : 0;
        // The first scene: the game scene, whose start-up brings up the managers and the menu.
        // Developer shortcuts: `--duel` plays duels straight away, `--menu` opens the menu
        // without the start-up, `--boot-scene` is the renderer's test scene.
        const bool duel = options.game.Has(kDuelFlag);
        if (options.game.Has(kBootSceneFlag))
            world.scenes().Register(kFirstScene, BuildBootScene);
        else if (options.game.Has(kMenuFlag) && !duel)
            world.scenes().Register(kFirstScene, MenuScene());
        else
            world.scenes().Register(kFirstScene, GameScene(duel));
        world.scenes().Register("Game", GameScene(duel));
        // `expect-screen` in scripts: the screen and popup the screen manager shows.
        world.System<ScriptResolvers>().shownScreens = [] {
            std::vector<std::string> names;
            if (UIManager* ui = UIManager::Instance) {
                if (SceneObject* screen = ui->CurrentScreen()) names.push_back(screen->name);
                if (SceneObject* popup = ui->CurrentPopup()) names.push_back(popup->name);
            }
            return names;
        };
        // `expect-text` in scripts: what a Text object shows.
        world.System<ScriptResolvers>().uiText = [](std::string_view path, std::string& text,
                                                    std::string& error) {
            World* current = World::CurrentOrNull();
            Transform* t = current ? FindUiObject(*current, std::string(path), error) : nullptr;
            if (!t) return false;
            const Text* label = t->sceneObject()->GetComponent<Text>();
            if (!label) {
                error = Str("UI path '", path, "' has no Text");
                return false;
            }
            if (!t->sceneObject()->activeInTree()) {
                error = Str("UI path '", path, "': the object is inactive");
                return false;
            }
            text = label->text;
            return true;
        };
    };
    entry.firstScene = kFirstScene;
    entry.flags = GameFlags();
    return entry;
}

}  // namespace riderduel
