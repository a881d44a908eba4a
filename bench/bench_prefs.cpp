// Prefs speed: a committed write to a real file (SQLite, WAL, synchronous=FULL) and a cached read.
// Targets: write median < 200 us, read < 1 us. The file lives in $TMPDIR (or /tmp): point TMPDIR
// at the disk to measure, since a tmpfs never syncs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "platform/native/prefs_sqlite.h"

namespace {

namespace fs = std::filesystem;

// A store holding the game's usual keys, in a fresh temporary folder.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "rd-bench-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        auto store = rd::SqlitePrefsBackend::Open({(dir_ / "prefs.sqlite3").string()});
        ok_ = store != nullptr;
        rd::Prefs::SetBackend(std::move(store));
        const char* keys[] = {
            "FIRSTRUNAPP",  "ScreenWidth",       "ScreenHeight",      "MONEY",         "GOLD",
            "QualityIndex", "SoundIndex",        "MusicIndex",        "VibrateActive", "Language",
            "PlayerData",   "LevelCurrentIndex", "LevelCounterIndex", "UIStoreItems",  "ItemPrice"};
        for (const char* key : keys) rd::Prefs::SetInt(key, 1);
    }
    ~BenchStore() {
        rd::Prefs::Close();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    bool ok() const { return ok_; }

private:
    fs::path dir_;
    bool ok_ = false;
};

// Times each write on its own, so that the median of single writes (the target) is reported next
// to the mean the library prints.
class WriteTimes {
public:
    template <class Write>
    bool Time(Write&& write) {
        auto start = std::chrono::steady_clock::now();
        bool ok = write();
        micros_.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        return ok;
    }
    void Report(benchmark::State& state) {
        if (micros_.empty()) return;
        std::sort(micros_.begin(), micros_.end());
        state.counters["median_us"] = micros_[micros_.size() / 2];
        state.counters["p99_us"] = micros_[micros_.size() * 99 / 100];
    }

private:
    std::vector<double> micros_;
};

void BM_CommittedIntWrite(benchmark::State& state) {
    BenchStore store;
    if (!store.ok()) return state.SkipWithError("no store");
    int32_t coins = 20000;
    WriteTimes times;
    for (auto _ : state) {
        if (!times.Time([&] { return rd::Prefs::SetInt("MONEY", ++coins); })) {
            return state.SkipWithError("write refused");
        }
    }
    times.Report(state);
}
BENCHMARK(BM_CommittedIntWrite)->Unit(benchmark::kMicrosecond);

void BM_CommittedStringWrite(benchmark::State& state) {
    BenchStore store;
    if (!store.ok()) return state.SkipWithError("no store");
    // The player profile document, about the size the game writes on every start.
    std::string profile(
        R"({"ID":"player-0001","name":"Rider","VIP":false,"DeviceID":"0123456789abcdef",)"
        R"("LoginActive":false,"AvatarIndex":"0"})");
    // SQLite skips a commit that changes no byte, so every write differs from the one before.
    int n = 0;
    WriteTimes times;
    for (auto _ : state) {
        profile[8] = static_cast<char>('0' + ++n % 10);
        if (!times.Time([&] { return rd::Prefs::SetString("PlayerData", profile); })) {
            return state.SkipWithError("write refused");
        }
    }
    times.Report(state);
}
BENCHMARK(BM_CommittedStringWrite)->Unit(benchmark::kMicrosecond);

void BM_CachedIntRead(benchmark::State& state) {
    BenchStore store;
    if (!store.ok()) return state.SkipWithError("no store");
    for (auto _ : state) benchmark::DoNotOptimize(rd::Prefs::GetInt("MONEY"));
}
BENCHMARK(BM_CachedIntRead);

void BM_CachedStringRead(benchmark::State& state) {
    BenchStore store;
    if (!store.ok()) return state.SkipWithError("no store");
    rd::Prefs::SetString("Language", "EN");
    for (auto _ : state) benchmark::DoNotOptimize(rd::Prefs::GetString("Language"));
}
BENCHMARK(BM_CachedStringRead);

}  // namespace

BENCHMARK_MAIN();
