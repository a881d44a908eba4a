// The kill test of the real game: runs riderduel headless on a scripted road (road.rdscript: the
// start, an unlock in the store, a duel and its result) over one store file, kills it with
// SIGKILL, and checks after each kill that the file is sound (`PRAGMA integrity_check`, opened as
// the game opens it without being set aside), that it holds every change the game had made
// durable, and that no unlock gave more items than were paid for. The game reports each durable
// change on a pipe (platform/native/prefs_ack.h). Three kinds of kill take turns:
//   - at a random moment of a free-running game (a write may be in flight: the one change not
//     yet reported may or may not be there);
//   - exactly after a random durable change (the game stops after each report until told to go
//     on): every reported change must be there, nothing else;
//   - exactly after the unlock's item is stored and before its pending record is cleared.
//
//   build/release/game_kill              # 400 trials, 250+ kills, about a minute
//
// Exit code 0 when nothing was lost or damaged, 1 otherwise, 2 on bad flags or a game that could
// not run. A failing store file is kept in --dir.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/rewards/store_records.h"
#include "platform/native/prefs_sqlite.h"

namespace {

using namespace rd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kDatasetKey = "UIStoreItems";
constexpr const char* kPendingKey = "UIStorePendingUnlock";

struct Flags {
    long trials = 400;
    long perPlayer = 15;  // trials on one store file before a fresh one (a new player) starts
    unsigned seed = 1;
    std::string game, script, dir;
};

std::string Unhex(const std::string& hex) {
    if (hex == "-") return {};
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Applies one reported line to `acked`; the key it changed, or "" for every key.
std::string Apply(const std::string& line, PrefsEntries& acked) {
    char op = line.empty() ? '?' : line[0];
    if (op == 'A') {
        acked.clear();
        return {};
    }
    size_t a = line.find(' '), b = line.find(' ', a + 1);
    std::string key = Unhex(line.substr(a + 1, b == std::string::npos ? b : b - a - 1));
    if (op == 'D') {
        acked.erase(key);
    } else if (op == 'W') {
        char kind = line[b + 1];
        std::string value = line.substr(b + 3);
        if (kind == 'i')
            acked[key] = static_cast<int32_t>(std::stol(value));
        else
            acked[key] = Unhex(value);
    }
    return key;
}

int OwnedItems(const PrefsEntries& entries) {
    auto it = entries.find(kDatasetKey);
    if (it == entries.end() || !std::holds_alternative<std::string>(it->second)) return -1;
    riderduel::Stores stores;
    if (!riderduel::ParseStoreDocument(std::get<std::string>(it->second), stores).empty())
        return -1;
    int owned = 0;
    for (const auto& c : stores.categories)
        for (const auto& item : c.items) owned += item.isBuyed ? 1 : 0;
    return owned;
}

enum class Kill { AtAMoment, AfterAChange, AtTheUnlock };

struct Trial {
    bool ranOut = false;  // the road ended before the kill
    int changes = 0;      // reported in this trial
    double seconds = 0;
};

Trial RunOnce(const Flags& f, const std::string& store, Kill kill, long target, double atSeconds,
              PrefsEntries& acked, std::string& lastKey, long& pendingWrites) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(2);
    const bool stops = kill != Kill::AtAMoment;
    pid_t pid = fork();
    if (pid == 0) {
        // The report pipe becomes fd 3 (which the read end may hold until dup2 replaces it).
        if (fds[0] != 3) close(fds[0]);
        dup2(fds[1], 3);
        if (fds[1] != 3) close(fds[1]);
        setenv("RD_PREFS_ACK_FD", "3", 1);
        if (stops) setenv("RD_PREFS_ACK_STOP", "1", 1);
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(f.game.c_str(), f.game.c_str(), "--headless", "--dt", "0.0166667", "--store",
              store.c_str(), "--script", f.script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    Trial t;
    const auto start = Clock::now();
    std::string pending;
    bool killed = false;
    char buffer[65536];
    for (;;) {
        int waitMs = -1;
        if (kill == Kill::AtAMoment) {
            double left = atSeconds - std::chrono::duration<double>(Clock::now() - start).count();
            if (left <= 0 && !killed) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
            waitMs = killed ? -1 : static_cast<int>(left * 1000) + 1;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, waitMs) == 0) continue;
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the game is gone
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            const bool hadPending = acked.count(kPendingKey) > 0;
            lastKey = Apply(line, acked);
            if (lastKey == kPendingKey && line[0] == 'W') ++pendingWrites;
            ++t.changes;
            if (!stops || killed) continue;
            const bool now = kill == Kill::AfterAChange
                                 ? t.changes >= target
                                 : lastKey == kDatasetKey && hadPending && acked.count(kPendingKey);
            int status = 0;
            waitpid(pid, &status, WUNTRACED);  // stopped after its report
            if (now) {
                ::kill(pid, SIGKILL);
                killed = true;
            } else {
                ::kill(pid, SIGCONT);
            }
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    t.ranOut = !killed;
    t.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "game_kill: cannot run %s\n", f.game.c_str());
        std::exit(2);
    }
    return t;
}

bool ParseFlags(int argc, char** argv, Flags& f) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--trials" && (v = next())) {
            f.trials = std::atol(v);
        } else if (a == "--seed" && (v = next())) {
            f.seed = static_cast<unsigned>(std::atol(v));
        } else if (a == "--game" && (v = next())) {
            f.game = v;
        } else if (a == "--script" && (v = next())) {
            f.script = v;
        } else if (a == "--per-player" && (v = next())) {
            f.perPlayer = std::max(1L, std::atol(v));
        } else if (a == "--dir" && (v = next())) {
            f.dir = v;
        } else {
            std::fprintf(stderr,
                         "usage: game_kill [--trials N] [--per-player N] [--seed N] "
                         "[--game riderduel] [--script road.rdscript] [--dir DIR]\n");
            return false;
        }
    }
    return f.trials > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Flags f;
    std::error_code ec;
    f.game = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "riderduel").string();
    f.script = RD_SOURCE_DIR "/tools/game_kill/road.rdscript";
    if (!ParseFlags(argc, argv, f)) return 2;
    const bool ownDir = f.dir.empty();
    if (ownDir) {
        std::string pattern = (fs::temp_directory_path() / "rd-game-kill-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 2;
        f.dir = pattern;
    }
    fs::create_directories(f.dir, ec);
    const std::string store = f.dir + "/prefs.sqlite3";
    Log::SetConsole(false);

    std::mt19937 rng(f.seed);
    PrefsEntries acked;
    long pendingWrites = 0, checked = 0, kills[3] = {0, 0, 0}, ranOut = 0, failures = 0;
    int initialOwned = -1, owned = -1;
    // The road's length, learned from the first run that ends by itself.
    double roadSeconds = 2.0;
    long roadChanges = 60;
    long gainedBefore = 0, paidBefore = 0;  // by the players before this one
    for (long trial = 0; trial < f.trials; ++trial) {
        // A player's coins and locked items run out after a few dozen unlocks: a new player
        // starts on a fresh store now and then, so unlocks keep being killed.
        if (trial > 0 && trial % f.perPlayer == 0) {
            if (initialOwned >= 0 && owned >= 0) gainedBefore += owned - initialOwned;
            paidBefore += pendingWrites;
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix, ec);
            acked.clear();
            pendingWrites = 0;
            initialOwned = owned = -1;
        }
        const Kill kill =
            trial % f.perPlayer == 0 ? Kill::AfterAChange : static_cast<Kill>(trial % 3);
        const long target = trial % f.perPlayer == 0
                                ? 1L << 30
                                : 1 + static_cast<long>(rng() % static_cast<unsigned>(roadChanges));
        const double at = std::uniform_real_distribution<double>(0, roadSeconds)(rng);
        std::string lastKey;
        Trial t = RunOnce(f, store, kill, target, at, acked, lastKey, pendingWrites);
        if (t.ranOut) {
            ++ranOut;
            roadSeconds = t.seconds;
            roadChanges = std::max(2, t.changes);
        } else {
            ++kills[static_cast<int>(kill)];
        }
        if (initialOwned < 0) initialOwned = OwnedItems(acked);

        std::string problem;
        const std::string integrity = IntegrityCheck(store);
        if (integrity != "ok") problem = "integrity_check: " + integrity;
        std::string failure;
        auto opened = SqlitePrefsBackend::Open({store}, &failure);
        if (problem.empty() && !opened) problem = "the game cannot open it: " + failure;
        if (problem.empty() && !opened->setAsidePath().empty()) problem = "the game set it aside";
        if (problem.empty()) {
            PrefsEntries stored = opened->LoadAll();
            std::vector<std::string> differ;
            for (const auto& [key, value] : acked) {
                auto it = stored.find(key);
                if (it == stored.end() || it->second != value) differ.push_back(key);
            }
            for (const auto& [key, value] : stored)
                if (!acked.count(key)) differ.push_back(key);
            // A free-running kill may land between a commit and its report: that one change
            // is taken as the one reported now.
            const bool inFlight = kill == Kill::AtAMoment && differ.size() == 1;
            if (!differ.empty() && !inFlight)
                problem = Str(differ.size(), " keys differ from the reported changes, first \"",
                              differ[0], "\"");
            if (inFlight) {
                auto it = stored.find(differ[0]);
                if (it == stored.end())
                    acked.erase(differ[0]);
                else
                    acked[differ[0]] = it->second;
            }
            checked += static_cast<long>(acked.size());
            owned = OwnedItems(stored);
            if (problem.empty() && initialOwned >= 0 && owned >= 0 &&
                owned - initialOwned > pendingWrites)
                problem =
                    Str(owned - initialOwned, " items owned for ", pendingWrites, " paid unlocks");
        }
        opened.reset();
        if (!problem.empty()) {
            ++failures;
            const std::string kept = Str(f.dir, "/failed-", trial, ".sqlite3");
            fs::copy_file(store, kept, fs::copy_options::overwrite_existing, ec);
            std::fprintf(stderr, "game_kill: trial %ld (%s): %s; the file is kept as %s\n", trial,
                         kill == Kill::AtAMoment      ? "at a moment"
                         : kill == Kill::AfterAChange ? "after a change"
                                                      : "at the unlock",
                         problem.c_str(), kept.c_str());
        }
    }
    if (initialOwned >= 0 && owned >= 0) gainedBefore += owned - initialOwned;
    paidBefore += pendingWrites;
    std::printf(
        "game_kill: %ld kills (%ld at a random moment, %ld after a random change, %ld between the "
        "unlock's two writes), %ld roads run to the end, %ld players; %ld stored values checked, "
        "%ld failed checks; %ld items gained for %ld paid unlocks\n",
        kills[0] + kills[1] + kills[2], kills[0], kills[1], kills[2], ranOut,
        (f.trials + f.perPlayer - 1) / f.perPlayer, checked, failures, gainedBefore, paidBefore);
    if (ownDir && failures == 0) fs::remove_all(f.dir, ec);
    return failures == 0 ? 0 : 1;
}
