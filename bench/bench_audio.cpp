// Audio speed on OpenAL Soft's null device (no sound card needed; it mixes on its own thread
// like a real one):
//   BM_FrameWithSixteenEffects  main-thread cost of a frame while 16 effects play (target 0.5 ms)
//   BM_TapToMixer               a tap's click from the frame that handles the tap to the mixer
//                               consuming its first samples, plus the device's reported output
//                               latency (target 50 ms in all)
//   BM_ClipLoad                 a cold clip load: file read + decode
//   BM_ClipLoadPrefetched       the load the sound manager pays on a frame (its files were read
//                               in the background): should be the decode (BM_ClipDecode) and a
//                               path check
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/prefs/prefs.h"
#include "game/register_game.h"
#include "game/services/sound_hooks.h"
#include "game/services/sound_manager.h"
#include "platform/shared/openal_audio.h"

namespace {

using namespace rd;

// The assets of this source tree (benchmarks run from the build folder).
const std::string kAssets =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();

struct Audio {
    Audio() {
        setenv("ALSOFT_DRIVERS", "null", 1);
        Assets::SetRoot(kAssets);
        device = OpenAlAudio::Open(kAssets + "/Sound/alsoft.conf");
        SetAudioBackend(device.get());
    }
    ~Audio() {
        SetAudioBackend(nullptr);
        device.reset();
    }
    std::unique_ptr<OpenAlAudio> device;
};

void BM_FrameWithSixteenEffects(benchmark::State& state) {
    Log::SetConsole(false);
    Audio audio;
    if (!audio.device) return state.SkipWithError("no OpenAL null device");
    World world;
    const char* clips[] = {"Sound/UI/Burst", "Sound/UI/Clash", "Sound/UI/Gallop", "Sound/UI/Win"};
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 16; ++i) {
        auto* s = world.CreateObject("effect")->AddComponent<AudioSource>();
        s->clip = AudioClips::Load(clips[i % 4]);
        s->loop = true;
        s->volume = 0.5f + 0.03f * static_cast<float>(i);
        s->Play();
        sources.push_back(s);
    }
    int frame = 0;
    for (auto _ : state) {
        // Volumes change every frame, as fades would: each source sends its change.
        for (AudioSource* s : sources) s->volume = 0.5f + 0.001f * static_cast<float>(frame % 50);
        world.Step(1.0f / 60);
        ++frame;
    }
    int playing = 0;
    for (AudioSource* s : sources) playing += s->isPlaying();
    state.counters["playing"] = playing;
}
BENCHMARK(BM_FrameWithSixteenEffects)->Unit(benchmark::kMicrosecond);

void BM_TapToMixer(benchmark::State& state) {
    Log::SetConsole(false);
    static bool registered = [] {
        riderduel::RegisterGameComponents();
        return true;
    }();
    (void)registered;
    Audio audio;
    if (!audio.device) return state.SkipWithError("no OpenAL null device");
    Prefs::SetBackend(nullptr);
    Prefs::SetString("SoundIndex", "1");
    World world;
    auto manager = Assets::Load("Managers/SoundManager");
    if (!manager || !manager->AsTemplate()) return state.SkipWithError("no SoundManager template");
    CreateInstance(*manager->AsTemplate());
    world.Step(1.0f / 60);
    double worst = 0, total = 0;
    int n = 0;
    for (auto _ : state) {
        // The tap is handled in this frame: its click starts here.
        auto start = std::chrono::steady_clock::now();
        riderduel::PlayUiClick();
        AudioSource* click = nullptr;
        for (AudioSource* s : world.FindObjectsOfType<AudioSource>())
            if (s->sceneObject()->name == "SoundPrefab" && s->isPlaying()) click = s;
        if (!click) return state.SkipWithError("the click did not start");
        bool heard = false;
        while (!heard && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
            heard = audio.device->PlayedFrames(click->voice()) > 0;
            if (!heard) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        worst = std::max(worst, ms);
        total += ms;
        ++n;
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);  // the click ends and goes
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        state.ResumeTiming();
    }
    double device = audio.device->OutputLatencySeconds() * 1000;
    state.counters["mean_to_mixer_ms"] = n ? total / n : 0;
    state.counters["worst_to_mixer_ms"] = worst;
    state.counters["device_latency_ms"] = device;
    state.counters["refresh_hz"] = audio.device->RefreshRate();
    // A tap lands at most one frame before the frame that handles it.
    state.counters["worst_total_ms"] = 1000.0 / 60 + worst + device;
    Prefs::Close();
}
BENCHMARK(BM_TapToMixer)->Unit(benchmark::kMillisecond)->Iterations(40);

// Loads the clip again and again, nothing holding it in between; with `prefetched` its file
// bytes stay loaded, as the sound manager's background read keeps them.
void LoadRepeatedly(benchmark::State& state, bool prefetched) {
    Log::SetConsole(false);
    Assets::SetRoot(kAssets);
    const char* path = state.range(0) ? "Sound/MenuLoop" : "Sound/UI/Burst";
    std::shared_ptr<const Asset> bytes = prefetched ? Assets::Load(path) : nullptr;
    for (auto _ : state) {
        AudioClipHandle clip = AudioClips::Load(path);
        benchmark::DoNotOptimize(clip);
        clip.reset();
        AudioClips::ForgetUnused();
        Assets::UnloadUnused();
    }
    state.SetLabel(path);
}

void BM_ClipLoad(benchmark::State& state) {
    LoadRepeatedly(state, false);
}
BENCHMARK(BM_ClipLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the sound manager pays on the frame.
void BM_ClipLoadPrefetched(benchmark::State& state) {
    LoadRepeatedly(state, true);
}
BENCHMARK(BM_ClipLoadPrefetched)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ClipDecode(benchmark::State& state) {
    Assets::SetRoot(kAssets);
    const char* path = state.range(0) ? "Sound/MenuLoop" : "Sound/UI/Burst";
    auto asset = Assets::Load(path);
    if (!asset) return state.SkipWithError("clip missing");
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWav(asset->bytes(), path));
    state.SetLabel(path);
}
BENCHMARK(BM_ClipDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
