#include "platform/web/web_app.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/core/application.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"
#include "engine/run/frame_clock.h"
#include "engine/services/analytics.h"
#include "engine/services/haptics.h"
#include "engine/ui/ui_system.h"
#include "platform/shared/app_pause.h"
#include "platform/shared/debug_text.h"
#include "platform/shared/gl_renderer.h"
#include "platform/shared/openal_audio.h"
#include "platform/web/analytics_web.h"
#include "platform/web/prefs_web.h"
#include "platform/web/web_input.h"
#include "platform/web/web_page.h"
#include "platform/web/web_vibration.h"

extern "C" {
void rd_web_audio_install();
void rd_web_audio_set_paused(int paused);
}

// clang-format off
EM_JS(void, rd_page_watch_lifecycle, (), {
    // Page hide/show covers the back/forward cache and closing tabs on phones, where the
    // visibility change may never come.
    window.addEventListener("pagehide", function () { _rd_web_page_shown(0); });
    window.addEventListener("pageshow", function () { _rd_web_page_shown(1); });
    // A frozen page (a phone's tab in the background, the back/forward cache) runs no frames;
    // its sound is held too, and both go on when it resumes.
    document.addEventListener("freeze", function () { _rd_web_page_frozen(1); });
    document.addEventListener("resume", function () { _rd_web_page_frozen(0); });
    // What the page's tests read and call: the game's view of its store, its link opener and
    // where a UI object lies. Nothing a script of the page could not already reach.
    window.rdDebug = {
        prefsValue: function (key) {
            var size = lengthBytesUTF8(key) + 1, p = _malloc(size);
            stringToUTF8(key, p, size);
            var value = UTF8ToString(_rd_web_prefs_value(p));
            _free(p);
            return value;
        },
        openUrl: function (url) {
            var size = lengthBytesUTF8(url) + 1, p = _malloc(size);
            stringToUTF8(url, p, size);
            var ok = _rd_web_open_url(p);
            _free(p);
            return ok === 1;
        },
        uiPoint: function (path) {
            var size = lengthBytesUTF8(path) + 1, p = _malloc(size + 8), out = p + ((size + 3) & ~3);
            stringToUTF8(path, p, size);
            var ok = _rd_web_ui_point(p, out);
            var point = ok ? [HEAPF32[out >> 2], HEAPF32[(out >> 2) + 1]] : null;
            _free(p);
            return point;
        },
    };
});
// clang-format on

namespace rd::web {
namespace {

// Seconds; a longer frame (the page was in the background, a debugger stop) counts as this long.
constexpr double kMaxFrameSeconds = 0.1;
// Milliseconds the browser gets to give back lost graphics before the page says it cannot.
constexpr double kRestoreWaitMs = 5000;
constexpr const char* kCanvas = "#canvas";

struct PageGame {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<OpenAlAudio> audio;
    WebVibration vibration;
    WebAnalyticsSink analytics;
    std::unique_ptr<WebInput> input;
    std::unique_ptr<Runner> runner;
    std::unique_ptr<AppPause> pause;
    int inputHook = 0;
    // Milliseconds of this frame in the renderer (gathering the scene and the GL calls), timed by
    // two hooks around it, so the page can report the game frame with and without drawing.
    double renderStartMs = 0, renderMs = 0;
    FrameClock clock{[] { return emscripten_get_now() / 1000.0; }, kMaxFrameSeconds};
    bool hidden = false;      // visibilitychange
    bool pageHidden = false;  // pagehide / pageshow
    bool frozen = false;      // freeze / resume
    int menuShown = -1;       // what the page was last told (-1: nothing yet)
    bool graphicsLost = false;
    double lostAtMs = 0;
    bool gaveUp = false;
    bool shownFirstFrame = false;
    bool ended = false;

    bool unseen() const { return hidden || pageHidden || frozen; }
    bool paused() const { return unseen() || graphicsLost; }
    void ApplyPause() {
        bool was = Application::isPaused;
        pause->Minimised(paused());
        rd_web_audio_set_paused(unseen() ? 1 : 0);
        // A hidden page may never be shown again: what is queued goes to storage now.
        if (unseen()) analytics.SendNow();
        // The time away is no frame of the game's.
        if (!paused()) clock.Restart();
        if (was != Application::isPaused)
            Log::Info(Application::isPaused ? "page: the game is paused"
                                            : "page: the game goes on");
    }
};

PageGame* game = nullptr;

std::unique_ptr<GlRenderer> MakeRenderer(std::string& error) {
    auto gl = std::make_unique<GlRenderer>();
    if (!gl->Init(error)) return nullptr;
    return gl;
}

void ApplyLayout(const PageLayout& layout) {
    if (layout.width != Screen::width || layout.height != Screen::height)
        Screen::Set(layout.width, layout.height);
    // A CSS pixel is 1/96 inch.
    if (layout.pixelRatio > 0) Screen::dpi = 96 * layout.pixelRatio;
    // A simulated notch (?safe-area=...) wins over the browser's insets.
    if (Screen::simulatedSafeArea.width <= 0) Screen::safeArea = layout.safeArea;
}

// The page's latest layout, applied every frame: the screen's size and safe area are the page's
// even where the game set them meanwhile (the runner's start, a scene load).
PageLayout pageLayout;
bool havePageLayout = false;

void FollowLayout() {
    if (TakeLayoutChange(pageLayout)) havePageLayout = true;
    if (havePageLayout) ApplyLayout(pageLayout);
}

// Frames between looks at which screen is up (the page's Install button shows on the main menu).
constexpr long long kMenuLookFrames = 15;

SceneObject* ActiveDescendant(Transform* t, std::string_view name) {
    for (Transform* child : t->children()) {
        SceneObject* o = child->sceneObject();
        if (!o->activeInTree()) continue;
        if (o->name == name) return o;
        if (SceneObject* found = ActiveDescendant(child, name)) return found;
    }
    return nullptr;
}

// The loading cover (a canvas of its own) is up: it stays a moment over a menu already shown.
bool CoverShown(World& world) {
    for (const auto& o : world.objects())
        if (o && !o->transform()->parent() && o->name == "UILoading" && o->activeInTree() &&
            ActiveDescendant(o->transform(), "UILoadingContainer"))
            return true;
    return false;
}

// The main menu is up with no popup and no loading cover over it.
bool MainMenuShown(World& world) {
    for (const auto& o : world.objects()) {
        if (!o || o->transform()->parent() || o->name != "UIManager" || !o->activeInTree())
            continue;
        if (!ActiveDescendant(o->transform(), "UIMainMenu")) return false;
        SceneObject* popups = ActiveDescendant(o->transform(), "UIPopupPrefabCreateTransform");
        if (popups)
            for (Transform* child : popups->transform()->children())
                if (child->sceneObject()->activeInTree()) return false;
        return !CoverShown(world);
    }
    return false;
}

void TellPageAboutMenu() {
    if (game->runner->framesRun() % kMenuLookFrames) return;
    int shown = MainMenuShown(game->runner->world()) ? 1 : 0;
    if (shown == game->menuShown) return;
    game->menuShown = shown;
    MainMenuShownOnPage(shown != 0);
}

void EndGame() {
    game->ended = true;
    emscripten_cancel_main_loop();
    World& world = game->runner->world();
    world.RemoveHook(game->inputHook);
    world.System<RenderSystem>().SetBackend(nullptr);
    int code = game->runner->Finish();
    game->analytics.Flush();
    Analytics::Get().SetSink(nullptr);
    std::printf("frames run: %lld\n", game->runner->framesRun());
    game->runner.reset();
    Prefs::Close();
    ShowStatus("The game has ended", code == 0 ? "Reload the page to play again."
                                               : "It stopped with an error (see the console).");
}

void Frame() {
    if (!game || game->ended) return;
    double now = emscripten_get_now();
    if (game->graphicsLost) {
        if (!game->gaveUp && now - game->lostAtMs > kRestoreWaitMs) {
            game->gaveUp = true;
            ShowFatal("The graphics stopped",
                      "The browser took the game's graphics away and did not give them back. "
                      "Reload the page to go on; your progress is kept.");
        }
        return;
    }
    // Nothing is seen: the game waits (browsers mostly stop animation frames then anyway), and the
    // time away is not a frame.
    if (game->paused()) {
        game->clock.Restart();
        return;
    }
    FollowLayout();
    game->renderMs = 0;
    game->runner->Frame(game->clock.Next());
    double stepMs = emscripten_get_now() - now;
    RecordFrame(game->runner->framesRun(), stepMs, game->renderMs);
    if (!game->shownFirstFrame) {
        game->shownFirstFrame = true;
        PageReady();
    }
    TellPageAboutMenu();
    if (game->runner->finished()) EndGame();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!game) return EM_FALSE;
    game->hidden = e->hidden;
    game->ApplyPause();
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void*) {
    if (!game || game->graphicsLost) return EM_TRUE;
    Log::Warning("graphics: the WebGL context was lost; waiting for the browser to restore it");
    game->graphicsLost = true;
    game->lostAtMs = emscripten_get_now();
    game->ApplyPause();
    ShowStatus("Restoring graphics…", "The browser reset the game's graphics.");
    return EM_TRUE;  // asks the browser to restore the context
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    if (!game || !game->graphicsLost) return EM_TRUE;
    RenderSystem& render = game->runner->world().System<RenderSystem>();
    render.SetBackend(nullptr);
    // Every buffer, texture and program of the old context is gone: a fresh renderer uploads
    // what the next frame draws.
    game->renderer.reset();
    std::string error;
    game->renderer = MakeRenderer(error);
    if (!game->renderer) {
        Log::Error("graphics: the restored WebGL context cannot be drawn with: " + error);
        game->gaveUp = true;
        ShowFatal("The graphics stopped",
                  "The graphics could not be restored (" + error +
                      "). Reload the page to go on; your progress is kept.");
        return EM_TRUE;
    }
    render.SetBackend(game->renderer.get());
    game->graphicsLost = false;
    game->gaveUp = false;
    game->clock.Restart();
    HideStatus();
    game->ApplyPause();
    Log::Info("graphics: the WebGL context was restored");
    return EM_TRUE;
}

bool MakeContext(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // Screenshots read the drawn frame back after it was shown.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    game->context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (game->context <= 0) {
        error = "no WebGL 2 context could be made on the page's canvas";
        return false;
    }
    emscripten_webgl_make_context_current(game->context);
    return true;
}

}  // namespace

// What the game's store holds under `key`, in the stored form ("" when nothing): lets the page's
// tests compare what the game reads after a reload with what it wrote before.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rd_web_prefs_value(const char* key) {
    static std::string text;
    text.clear();
    if (!Prefs::HasKey(key)) return text.c_str();
    // A key holding an int reads as the default string, whichever default is given.
    std::string a = Prefs::GetString(key, "a"), b = Prefs::GetString(key, "b");
    text = a != b ? EncodeStoredValue(Prefs::GetInt(key)) : EncodeStoredValue(a);
    return text.c_str();
}

// The centre of a UI object by path, in buffer pixels with y up (what a script's `tap` hits);
// false when it is missing, inactive or off screen.
extern "C" EMSCRIPTEN_KEEPALIVE int rd_web_ui_point(const char* path, float* out) {
    Vec2 centre;
    std::string error;
    if (!UiTapPoint(path, centre, error)) return 0;
    out[0] = centre.x;
    out[1] = centre.y;
    return 1;
}

// Hands a link to the game's OpenURL as a game button would (the page's tests check what the
// browser is given); 1 when it was handed on.
extern "C" EMSCRIPTEN_KEEPALIVE int rd_web_open_url(const char* url) {
    return Device::OpenURL(url) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void rd_web_page_shown(int shown) {
    if (!game) return;
    game->pageHidden = !shown;
    game->ApplyPause();
}

extern "C" EMSCRIPTEN_KEEPALIVE void rd_web_page_frozen(int frozen) {
    if (!game) return;
    game->frozen = frozen != 0;
    game->ApplyPause();
}

bool StartPageGame(const RunOptions& options, GameEntry entry) {
    game = new PageGame();  // lives as long as the page
    std::string error;
    if (!MakeContext(error) || !(game->renderer = MakeRenderer(error))) {
        Log::Error("graphics: " + error);
        ShowFatal("WebGL 2 is needed",
                  "The game could not draw in this browser (" + error +
                      "). Try a current Chrome, Firefox, Safari or Edge, or turn on hardware "
                      "acceleration.");
        return false;
    }
    game->audio = OpenAlAudio::Open();
    SetAudioBackend(game->audio.get());
    rd_web_audio_install();
    Haptics::Get().SetBackend(&game->vibration);  // the page lives as long as the game

    RunOptions run = options;
    PageLayout layout;
    bool laidOut = LayoutPage(layout);
    if (laidOut) {
        run.width = layout.width;
        run.height = layout.height;
    }
    Analytics::Get().SetCollectorFlag(run.collectorUrl);
    Analytics::Get().SetSink(&game->analytics);
    game->runner = std::make_unique<Runner>(run, std::move(entry));
    World& world = game->runner->world();
    RenderSystem& render = world.System<RenderSystem>();
    render.SetBackend(game->renderer.get());
    render.SetTextPainter(PaintDebugText);
    game->input = std::make_unique<WebInput>();
    WebInput* input = game->input.get();
    game->inputHook = world.AddHook(
        Phase::Input, "WebInput", [input] { input->Flush(); }, -100);
    game->pause = std::make_unique<AppPause>(world);
    world.AddHook(
        Phase::Render, "page.renderStart", [] { game->renderStartMs = emscripten_get_now(); },
        RenderSystem::kHookOrder - 1);
    world.AddHook(
        Phase::Render, "page.renderEnd",
        [] { game->renderMs = emscripten_get_now() - game->renderStartMs; },
        RenderSystem::kHookOrder + 1);

    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, OnContextRestored);
    rd_page_watch_lifecycle();
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
        visibility.hidden) {
        game->hidden = true;
        game->ApplyPause();
    }

    if (laidOut) {
        pageLayout = layout;
        havePageLayout = true;
    }
    FollowPageLayout();
    game->clock.Restart();
    // 0: the browser's animation frame sets the pace; returns at once.
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return true;
}

}  // namespace rd::web
