// Analytics from game code: one event call (the manager's progression report) while the
// analytics file's writer thread appends to a real SQLite file. Target: under 5 us per call;
// the write happens off the caller's thread. The file lives in $TMPDIR (or /tmp).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/analytics.h"
#include "game/register_game.h"
#include "game/services/game_analytics_manager.h"
#include "platform/native/analytics_sqlite.h"

namespace {

namespace fs = std::filesystem;
using namespace rd;

void BM_ProgressionEventCall(benchmark::State& state) {
    Log::SetConsole(false);
    std::string pattern = (fs::temp_directory_path() / "rd-bench-analytics-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    fs::path dir = pattern;
    {
        AnalyticsFile file({(dir / "analytics.sqlite3").string()});
        Analytics::Get().Reset();
        Analytics::Get().SetSink(&file);
        World world;
        auto* manager =
            world.CreateObject("Analytics")->AddComponent<riderduel::GameAnalyticsManager>();
        std::vector<double> micros;
        micros.reserve(1 << 16);
        int level = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            manager->AnaliticPlayerProgression(riderduel::GAProgressionStatus::Start, ++level % 24);
            auto end = std::chrono::steady_clock::now();
            if (micros.size() < micros.capacity())
                micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        std::sort(micros.begin(), micros.end());
        if (!micros.empty()) {
            state.counters["median_us"] = micros[micros.size() / 2];
            state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        }
        file.Flush(10);
        state.counters["dropped"] = static_cast<double>(file.dropped());
        Analytics::Get().SetSink(nullptr);
        Analytics::Get().Reset();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ProgressionEventCall)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
