// A game killed with SIGKILL in the middle of a burst of writes: every write that had returned
// is in the file, and the file passes SQLite's integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "platform/native/prefs_sqlite.h"

namespace rd {
namespace {

namespace fs = std::filesystem;

// The child: writes "burst <round> <i>" = i and overwrites "last <round>" with i, then reports i
// through the pipe once both writes have returned true. It only stops when it is killed.
[[noreturn]] void WriteBurst(const std::string& path, int round, int reportFd) {
    Log::SetConsole(false);
    auto store = SqlitePrefsBackend::Open({path});
    if (!store) _exit(3);
    Prefs::SetBackend(std::move(store));
    for (int32_t i = 0; i < 1000000; ++i) {
        if (!Prefs::SetInt(Str("burst ", round, ' ', i), i)) _exit(4);
        if (!Prefs::SetString(Str("last ", round), std::to_string(i))) _exit(4);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(5);
    }
    _exit(0);
}

TEST(PrefsCrashTest, KilledMidBurstLosesNoReturnedWriteAndLeavesAHealthyFile) {
    std::string pattern = (fs::temp_directory_path() / "rd-prefs-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string path = (dir / "prefs.sqlite3").string();

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(Str("round ", round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteBurst(path, round, fds[1]);
        }
        close(fds[1]);
        // A different number of returned writes each round moves the kill around the cycle.
        const int killAfter = 15 + round * 11;
        int32_t confirmed = -1, reported = 0;
        for (int n = 0; n < killAfter && read(fds[0], &reported, sizeof reported) == 4; ++n) {
            confirmed = reported;
        }
        kill(child, SIGKILL);
        while (read(fds[0], &reported, sizeof reported) == 4) confirmed = reported;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped on its own with status " << status;
        ASSERT_GE(confirmed, 0);

        EXPECT_EQ(IntegrityCheck(path), "ok");
        auto store = SqlitePrefsBackend::Open({path});
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->setAsidePath(), "");
        PrefsEntries entries = store->LoadAll();
        store->Close();
        for (int32_t i = 0; i <= confirmed; ++i) {
            auto it = entries.find(Str("burst ", round, ' ', i));
            ASSERT_NE(it, entries.end()) << "write " << i << " of " << confirmed << " was lost";
            EXPECT_EQ(std::get<int32_t>(it->second), i);
        }
        auto last = entries.find(Str("last ", round));
        ASSERT_NE(last, entries.end());
        EXPECT_GE(std::stoi(std::get<std::string>(last->second)), confirmed);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rd
