// The store's kill test, for as long as you like: a child process writes bursts of changes to a
// store file through Prefs (ints, strings, deletes on a small set of keys) and reports each change
// once its call has returned true; the parent kills it with SIGKILL at a random moment, checks the
// file with `PRAGMA integrity_check`, opens it as the game would (it must not be set aside) and
// compares every key with the last change reported for it (the one change in flight may or may
// not be there). Then the next child continues on the same file.
//
//   build/release/store_kill --seconds 3600            # an hour
//   build/release/store_kill --trials 200 --seed 7
//
// Exit code 0 when no acknowledged change was lost and no file was damaged, 1 otherwise, 2 on bad
// flags or a child that could not run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "platform/native/prefs_sqlite.h"

namespace {

using namespace rd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 48;

struct Flags {
    double seconds = 0;
    long trials = 0;  // 0 with seconds 0: 100 trials
    unsigned seed = 1;
    std::string dir;  // "" = a fresh temporary folder, removed at the end when all went well
    long maxKillDelayUs = 30000;
};

// One change of the sequence a trial plays; the parent replays the same sequence from the seed.
struct Change {
    std::string key;
    std::optional<PrefsValue> value;  // none: the key is deleted
};

Change MakeChange(std::mt19937& rng) {
    Change c;
    c.key = Str("key ", rng() % kKeys);
    switch (rng() % 5) {
        case 0:
            break;  // delete
        case 1:
        case 2:
            c.value = static_cast<int32_t>(rng());
            break;
        default:
            c.value = std::string(1 + rng() % 200, static_cast<char>('a' + rng() % 26));
    }
    return c;
}

std::mt19937 TrialRng(unsigned seed, long trial) {
    std::seed_seq seq{seed, static_cast<unsigned>(trial), 0x5eedu};
    return std::mt19937(seq);
}

bool Apply(const Change& c) {
    if (!c.value) return Prefs::DeleteKey(c.key);
    if (const int32_t* n = std::get_if<int32_t>(&*c.value)) return Prefs::SetInt(c.key, *n);
    return Prefs::SetString(c.key, std::get<std::string>(*c.value));
}

// The child: plays the trial's changes in bursts and reports the count of those that returned.
[[noreturn]] void Child(const std::string& path, unsigned seed, long trial, int reportFd) {
    Log::SetConsole(false);
    auto store = SqlitePrefsBackend::Open({path});
    if (!store) _exit(3);
    Prefs::SetBackend(std::move(store));
    std::mt19937 rng = TrialRng(seed, trial);
    std::mt19937 pauses(seed ^ static_cast<unsigned>(trial));
    for (int32_t done = 0;;) {
        const int burst = 1 + static_cast<int>(pauses() % 40);
        for (int i = 0; i < burst; ++i) {
            if (!Apply(MakeChange(rng))) _exit(4);
            ++done;
            if (write(reportFd, &done, sizeof done) != sizeof done) _exit(5);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauses() % 2000));
    }
}

std::string Show(const std::optional<PrefsValue>& v) {
    if (!v) return "(missing)";
    if (const int32_t* n = std::get_if<int32_t>(&*v)) return std::to_string(*n);
    const std::string& s = std::get<std::string>(*v);
    return Str('"', s.substr(0, 12), s.size() > 12 ? "...\"" : "\"", " (", s.size(), " bytes)");
}

std::optional<PrefsValue> Find(const PrefsEntries& e, const std::string& key) {
    auto it = e.find(key);
    if (it == e.end()) return std::nullopt;
    return it->second;
}

bool ParseFlags(int argc, char** argv, Flags& f) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (a == "--seconds" && hasValue) {
            f.seconds = std::strtod(argv[++i], &end);
            if (*end == '\0' && f.seconds > 0) continue;
        } else if (a == "--trials" && hasValue) {
            f.trials = std::strtol(argv[++i], &end, 10);
            if (*end == '\0' && f.trials > 0) continue;
        } else if (a == "--seed" && hasValue) {
            f.seed = static_cast<unsigned>(std::strtoul(argv[++i], &end, 10));
            if (*end == '\0') continue;
        } else if (a == "--max-kill-delay-us" && hasValue) {
            f.maxKillDelayUs = std::strtol(argv[++i], &end, 10);
            if (*end == '\0' && f.maxKillDelayUs > 0) continue;
        } else if (a == "--dir" && hasValue) {
            f.dir = argv[++i];
            continue;
        }
        std::fprintf(stderr,
                     "store_kill: bad or unknown flag '%s'\n"
                     "usage: store_kill [--seconds S | --trials N] [--seed N] [--dir DIR] "
                     "[--max-kill-delay-us US]\n",
                     a.c_str());
        return false;
    }
    if (f.seconds == 0 && f.trials == 0) f.trials = 100;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Flags flags;
    if (!ParseFlags(argc, argv, flags)) return 2;
    Log::SetConsole(false);
    const bool ownDir = flags.dir.empty();
    if (ownDir) {
        std::string pattern = (fs::temp_directory_path() / "rd-store-kill-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("store_kill: mkdtemp");
            return 2;
        }
        flags.dir = pattern;
    }
    const std::string path = (fs::path(flags.dir) / "prefs.sqlite3").string();
    std::printf(
        "store_kill: %s, seed %u, file %s\n",
        flags.seconds > 0 ? Str(flags.seconds, " s").c_str() : Str(flags.trials, " trials").c_str(),
        flags.seed, path.c_str());

    PrefsEntries model;  // what the file must hold: every acknowledged change
    std::mt19937 killer(flags.seed);
    long trials = 0, run = 0, acknowledged = 0, lost = 0, damaged = 0, inFlightKept = 0;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    double nextReport = 10;
    for (;; ++trials) {
        if (flags.trials > 0 && trials >= flags.trials) break;
        if (flags.seconds > 0 && elapsed() >= flags.seconds) break;
        ++run;
        int fds[2];
        if (pipe(fds) != 0) return 2;
        pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            close(fds[0]);
            Child(path, flags.seed, trials, fds[1]);
        }
        close(fds[1]);
        // Kill once the child is writing: after its first report, a random time later.
        int32_t done = 0, report = 0;
        if (read(fds[0], &report, sizeof report) == sizeof report) done = report;
        std::this_thread::sleep_for(
            std::chrono::microseconds(killer() % static_cast<unsigned>(flags.maxKillDelayUs)));
        kill(child, SIGKILL);
        while (read(fds[0], &report, sizeof report) == sizeof report) done = report;
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::printf("trial %ld: the child stopped on its own (status %d)\n", trials, status);
            return 2;
        }

        std::mt19937 rng = TrialRng(flags.seed, trials);
        for (int32_t i = 0; i < done; ++i) {
            Change c = MakeChange(rng);
            if (c.value) {
                model[c.key] = *c.value;
            } else {
                model.erase(c.key);
            }
        }
        const Change inFlight = MakeChange(rng);
        acknowledged += done;

        const std::string check = IntegrityCheck(path);
        if (check != "ok") {
            ++damaged;
            std::printf("trial %ld: integrity_check says %s\n", trials, check.c_str());
            break;
        }
        auto store = SqlitePrefsBackend::Open({path});
        if (!store || !store->setAsidePath().empty()) {
            ++damaged;
            std::printf("trial %ld: the store could not be opened as it is\n", trials);
            break;
        }
        PrefsEntries found = store->LoadAll();
        store->Close();
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = Str("key ", k);
            const std::optional<PrefsValue> want = Find(model, key), got = Find(found, key);
            if (got == want) continue;
            if (key == inFlight.key && got == inFlight.value) {
                ++inFlightKept;
                continue;
            }
            ++lost;
            std::printf("trial %ld: %s holds %s, the last acknowledged change made it %s\n", trials,
                        key.c_str(), Show(got).c_str(), Show(want).c_str());
        }
        model = std::move(found);  // the change in flight, when it landed, is now part of it
        if (elapsed() >= nextReport) {
            std::printf("  %.0f s: %ld trials, %ld acknowledged changes, %ld lost, %ld damaged\n",
                        elapsed(), run, acknowledged, lost, damaged);
            std::fflush(stdout);
            nextReport += 10;
        }
        if (lost > 0) break;
    }
    std::printf(
        "trials: %ld, acknowledged changes checked: %ld, lost: %ld, damaged files: %ld, "
        "changes in flight found stored: %ld, wall time: %.1f s\n",
        run, acknowledged, lost, damaged, inFlightKept, elapsed());
    const bool ok = lost == 0 && damaged == 0;
    if (ownDir && ok) fs::remove_all(flags.dir);
    if (!ok) std::printf("the store file is kept in %s\n", flags.dir.c_str());
    return ok ? 0 : 1;
}
