#include "platform/native/native_app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/render/render_system.h"
#include "engine/run/frame_clock.h"
#include "engine/run/script.h"
#include "engine/services/haptics.h"
#include "platform/native/gl_driver_pin.h"
#include "platform/native/native_device.h"
#include "platform/native/sdl_input.h"
#include "platform/native/sdl_rumble.h"
#include "platform/native/sdl_window.h"
#include "platform/shared/app_pause.h"
#include "platform/shared/debug_text.h"
#include "platform/shared/gl_api.h"
#include "platform/shared/gl_renderer.h"
#include "platform/shared/openal_audio.h"

namespace rd {
namespace {

// Seconds; a longer frame (a stall, a debugger stop, a dragged window) counts as this long.
constexpr double kMaxFrameSeconds = 0.1;
// Frames per second when the game sets no target and there is no vsync.
constexpr int kDefaultPacing = 60;

// Handles window-level events; returns false for the ones the game's input should see.
bool HandleWindowEvent(const SDL_Event& e, NativeWindow& window, AppPause& pause) {
    if (e.type == SDL_QUIT) {
        Application::Quit(Application::exitCode);
        return true;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
            Application::Quit(Application::exitCode);
            return true;
        }
        if (e.key.keysym.sym == SDLK_F11) window.ToggleFullscreen();
        return false;
    }
    if (e.type == SDL_APP_LOWMEMORY) {
        Application::ReportLowMemory();
        return true;
    }
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            pause.Focus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            pause.Focus(true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            pause.Minimised(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            pause.Minimised(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Application::Quit(Application::exitCode);
            break;
        default:
            break;
    }
    return true;
}

void FollowDrawable(NativeWindow& window) {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    if (w > 0 && h > 0 && (w != Screen::width || h != Screen::height)) Screen::Set(w, h);
}

}  // namespace

int RunWindowed(const RunOptions& options, GameEntry entry) {
    // The sound device opens (6-10 ms) on its own thread while the window, the GL context and
    // the renderer start; the game gets it before its world is made. OpenAL's current context
    // is the process's, so the thread that opens it need not be the one that plays.
    OpenAlAudio::UseConfig(Assets::Root() + "/Sound/alsoft.conf");
    std::string audioWarning;
    std::future<std::unique_ptr<OpenAlAudio>> audioOpening = std::async(
        std::launch::async, [&audioWarning] { return OpenAlAudio::OpenDevice(audioWarning); });
    KeepGlDriverLoaded();
    NativeWindow window;
    std::string error;
    if (!window.Open({options.width, options.height, "riderduel", true}, error)) {
        audioOpening.wait();  // its stderr is silenced while the device opens
        std::fprintf(stderr,
                     "riderduel: cannot open a window (%s). Use --headless, or "
                     "SDL_VIDEODRIVER=offscreen to draw without a display.\n",
                     error.c_str());
        return 1;
    }
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(error)) {
        audioOpening.wait();
        std::fprintf(stderr, "riderduel: the renderer cannot start: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<OpenAlAudio> audio = audioOpening.get();
    if (!audio) Log::Warning(audioWarning);
    SetAudioBackend(audio.get());
    auto rumble = std::make_unique<SdlRumble>();  // haptic cues as gamepad rumble
    Haptics::Get().SetBackend(rumble.get());
    InitNativeDeviceFacts();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::dpi = ddpi;
    FollowDrawable(window);

    int exitCode = 0;
    {
        Runner runner(options, std::move(entry));
        World& world = runner.world();
        RenderSystem& render = world.System<RenderSystem>();
        render.SetBackend(renderer.get());
        render.SetTextPainter(PaintDebugText);
        SdlInput input(window.window());
        int inputHook = world.AddHook(
            Phase::Input, "SdlInput", [&input] { input.Flush(); }, -100);
        AppPause pause(world);
        world.System<ScriptResolvers>().writeScreenshot = [](const std::string& path,
                                                             std::string& err) {
            if (TakeScreenshot(path)) return true;
            err = "the renderer could not write '" + path + "' (see the log)";
            return false;
        };

        const double tick = static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 start = SDL_GetPerformanceCounter();
        auto seconds = [tick] { return static_cast<double>(SDL_GetPerformanceCounter()) / tick; };
        FrameClock clock(seconds, kMaxFrameSeconds);
        // One frame's work (game, drawing, swap; not the pacing wait), seconds.
        double worstFrame = 0;
        long long worstFrameIndex = 0, slowFrames = 0;  // slow: longer than a 60 Hz frame
        std::vector<float> frameMs;                     // every frame's work, for the median
        // RD_FRAME_LOG=PATH writes one line per frame: its index and its work in ms.
        const char* frameLogPath = std::getenv("RD_FRAME_LOG");
        std::FILE* frameLog = frameLogPath ? std::fopen(frameLogPath, "w") : nullptr;
        while (!runner.finished()) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (!HandleWindowEvent(e, window, pause)) input.Handle(e);
            if (runner.finished()) break;
            if (pause.minimised()) {
                // Nothing to show: wait for the window to come back without spinning.
                if (SDL_WaitEventTimeout(&e, 100) && !HandleWindowEvent(e, window, pause))
                    input.Handle(e);
                clock.Restart();
                continue;
            }
            FollowDrawable(window);
            const double frameStart = seconds();
            runner.Frame(clock.Next());
            window.Swap();
            // Without vsync nothing makes the CPU wait for the GL: a software rasteriser would
            // queue frame after frame, the measured frames would be far shorter than the
            // drawing, and game time would fall behind the wall clock. Waiting here puts the
            // drawing into the frame's time.
            if (!window.vsync()) gl::Finish();
            const double work = seconds() - frameStart;
            if (work > 1.0 / 60) ++slowFrames;
            if (work > worstFrame) worstFrame = work, worstFrameIndex = runner.framesRun();
            frameMs.push_back(static_cast<float>(work * 1000));
            if (frameLog) std::fprintf(frameLog, "%lld %.2f\n", runner.framesRun(), work * 1000);
            if (window.vsync() || window.offscreen()) continue;
            int fps = Time::targetFrameRate > 0 ? Time::targetFrameRate : kDefaultPacing;
            double wait = 1.0 / fps - (seconds() - frameStart);
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
        double wall = static_cast<double>(SDL_GetPerformanceCounter() - start) / tick;
        if (!options.screenshotPath.empty() && !TakeScreenshot(options.screenshotPath))
            exitCode = 1;
        if (frameLog) std::fclose(frameLog);
        float median = 0;
        if (!frameMs.empty()) {
            auto mid = frameMs.begin() + static_cast<long>(frameMs.size() / 2);
            std::nth_element(frameMs.begin(), mid, frameMs.end());
            median = *mid;
        }
        std::printf(
            "frames run: %lld, wall time: %.3f s, worst frame: %.1f ms (frame %lld), "
            "frames over 16.7 ms: %lld, median frame: %.1f ms\n",
            runner.framesRun(), wall, worstFrame * 1000, worstFrameIndex, slowFrames, median);
        std::fflush(stdout);
        world.RemoveHook(inputHook);
        render.SetBackend(nullptr);
        int runCode = runner.Finish();  // a script's unmet expectations decide here
        if (runCode != 0) exitCode = runCode;
    }
    // The world is gone: nothing plays or draws any more.
    SetAudioBackend(nullptr);
    Haptics::Get().SetBackend(nullptr);
    rumble.reset();
    audio.reset();
    renderer.reset();
    window.Close();
    SDL_Quit();
    return exitCode;
}

}  // namespace rd
