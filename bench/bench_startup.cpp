// Start-up figures of the executable, measured from outside like a player would see them: the
// time from launching `riderduel --frames 1` until it has drawn its first frame and exited, and
// the peak resident memory of that run. Windowed runs draw offscreen (EGL; llvmpipe without a
// GPU), headless runs draw nothing. Audio goes to the null/dummy drivers.
//
//   build/release/bench_startup                       # the riderduel next to this program
//   build/release/bench_startup --game other/riderduel
//   build/release/bench_startup --benchmark_filter=GameOverFloor --base before/riderduel
//
// "mode": 1 the game windowed (offscreen), 0 headless, 2 the floor: floor_triangle next to this
// program (a window, a GL ES context and one shaded triangle; bench/floor_triangle.cpp), the
// least any GL program here pays. The game's overhead is mode 1 minus mode 2 of the same run.
//
// GameOverFloor runs them interleaved (game, floor, game, floor, ...: the machine's load falls on
// both alike) and reports the medians of each pair's differences, "over_ms" and "over_mib". With
// `--base other/riderduel` each round also runs that build, for before and after in one run
// ("base_over_ms", "base_over_mib").
//
// "wall_ms" is the median launch-to-exit time (the first frame plus a one-frame teardown);
// "peak_rss_mib" the median peak RSS (ru_maxrss), shared library pages included: for llvmpipe
// most of it is libLLVM's code, which every GL program on the machine maps.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_game, g_floor, g_base;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the game (or the floor program) once; false when it could not be started or failed.
bool RunOnce(int mode, double& wallMs, double& rssMib, const std::string* game = nullptr) {
    const bool windowed = mode != 0;
    const std::string& program = mode == 2 ? g_floor : game ? *game : g_game;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const char* add :
         {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"})
        env.emplace_back(add);
    std::vector<std::string> args = {program};
    if (mode != 2) args.insert(args.end(), {"--frames", "1", "--store", ":memory:"});
    if (!windowed) args.emplace_back("--headless");
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int failed = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (failed) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rssMib = static_cast<double>(usage.ru_maxrss) / 1024;  // KiB on Linux
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::vector<double> walls, rss;
    for (auto _ : state) {
        double wall = 0, mib = 0;
        if (!RunOnce(mode, wall, mib)) {
            state.SkipWithError(("could not run " + (mode == 2 ? g_floor : g_game)).c_str());
            return;
        }
        state.SetIterationTime(wall / 1000);
        walls.push_back(wall);
        rss.push_back(mib);
    }
    state.counters["wall_ms"] = Median(walls);
    state.counters["peak_rss_mib"] = Median(rss);
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgName("mode")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void GameOverFloor(benchmark::State& state) {
    std::vector<double> walls, floors, overMs, overMib, baseMs, baseMib;
    for (auto _ : state) {
        double wall = 0, mib = 0, floorWall = 0, floorMib = 0, baseWall = 0, baseRss = 0;
        // The two builds take turns at going first: a launch right after the floor's exit
        // runs slower (by 10-20 ms at load 30-40), which would otherwise fall on one of them.
        const bool baseFirst = walls.size() % 2 == 0;
        auto runBase = [&] { return g_base.empty() || RunOnce(1, baseWall, baseRss, &g_base); };
        bool ran =
            baseFirst ? runBase() && RunOnce(1, wall, mib) : RunOnce(1, wall, mib) && runBase();
        if (!ran || !RunOnce(2, floorWall, floorMib)) {
            state.SkipWithError("could not run the game, the base build or the floor program");
            return;
        }
        state.SetIterationTime(wall / 1000);
        walls.push_back(wall);
        floors.push_back(floorWall);
        overMs.push_back(wall - floorWall);
        overMib.push_back(mib - floorMib);
        if (!g_base.empty()) {
            baseMs.push_back(baseWall - floorWall);
            baseMib.push_back(baseRss - floorMib);
        }
    }
    state.counters["wall_ms"] = Median(walls);
    state.counters["floor_ms"] = Median(floors);
    state.counters["over_ms"] = Median(overMs);
    state.counters["over_mib"] = Median(overMib);
    if (!g_base.empty()) {
        state.counters["base_over_ms"] = Median(baseMs);
        state.counters["base_over_mib"] = Median(baseMib);
    }
}
BENCHMARK(GameOverFloor)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::error_code ec;
    const std::filesystem::path here =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    g_game = (here / "riderduel").string();
    g_floor = (here / "floor_triangle").string();
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            g_game = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc) {
            g_base = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
