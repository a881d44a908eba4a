// The analytics file: events become rows off the caller's thread, a locked or unwritable file
// keeps them queued (bounded) with one warning and writes them once it can, and the timers of
// the analytics service skip paused time.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "platform/native/analytics_sqlite.h"

namespace rd {
namespace {

namespace fs = std::filesystem;

// Tests AnalyticsFile against a real SQLite file in a folder made for each test. Events from one
// helper go in through Append, Flush has to succeed before the rows can be relied on, and Rows
// reads them back through a separate connection, so a test compares what is on disk and not the
// queue. Tests that examine the log call Poll first. The timer test stands apart: it uses the
// Analytics singleton and moves Time::realTime by hand.
AnalyticsEvent Event(const char* kind, const char* action, const char* subject,
                     long long durationMs = -1) {
    AnalyticsEvent e;
    e.kind = kind;
    e.action = action;
    e.subject = subject;
    e.durationMs = durationMs;
    e.userId = "device-7";
    e.unixTime = 1766500000.25;
    return e;
}

class AnalyticsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test programs running side by side out of each other's
        // folders; the removal below clears what an earlier run with the same id may have left.
        dir_ = fs::temp_directory_path() /
               ("rd_analytics_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "analytics.sqlite3").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    AnalyticsFileDesc Desc(size_t maxQueued = 10000) {
        return {path_, 0.02f, 0.05f, 256, maxQueued};
    }
    // "kind action subject duration" per row, in order.
    std::vector<std::string> Rows() {
        sqlite3* db = nullptr;
        std::vector<std::string> rows;
        // Read-only, so that looking for rows never creates the file. SQLite hands back a handle
        // even when opening fails, which is why the failure path closes it too.
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt* q = nullptr;
        // A NULL duration is turned into text because sqlite3_column_text returns a null pointer
        // for NULL, which must not be appended to a string.
        sqlite3_prepare_v2(
            db,
            "SELECT kind, action, subject, ifnull(duration_ms, 'null'), user_id, time"
            " FROM events ORDER BY id",
            -1, &q, nullptr);
        // If the statement cannot be prepared, for example because the table does not exist, q
        // stays null, the loop is skipped and the result is empty.
        while (q && sqlite3_step(q) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < 6; ++c) {
                if (c) row += ' ';
                row += reinterpret_cast<const char*>(sqlite3_column_text(q, c));
            }
            rows.push_back(row);
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
        return rows;
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(AnalyticsFileTest, EventsBecomeRowsInOrderWithTheirDurationOrNull) {
    // The first event keeps the default duration of -1 and is expected as NULL. The time
    // 1766500000.25 is 14:26:40 UTC plus a quarter second, hence .250Z.
    AnalyticsFile file(Desc());
    file.Append(Event("progression", "Start", "0"));
    file.Append(Event("ad", "Show", "Get2x", 5016));
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "progression Start 0 null device-7 2025-12-23T14:26:40.250Z",
                          "ad Show Get2x 5016 device-7 2025-12-23T14:26:40.250Z"}));
}

TEST_F(AnalyticsFileTest, ALockedFileKeepsTheEventsWarnsOnceAndWritesThemWhenFree) {
    Log::Capture log;
    AnalyticsFile file(Desc());
    // One event written before the lock shows that the file works, and it accounts for the fourth
    // row at the end.
    file.Append(Event("design", "", "warm-up"));
    ASSERT_TRUE(file.Flush());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 3; ++i) {
        file.Append(Event("progression", "Start", "1"));
        EXPECT_FALSE(file.Flush(0.4f));
        file.Poll();
    }
    EXPECT_EQ(file.queued(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, path_));
    // The transaction changed nothing, so committing it just lets go of the lock.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(file.Flush());
    file.Poll();
    EXPECT_EQ(Rows().size(), 4u) << "nothing lost";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "again"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnalyticsFileTest, AnUnwritablePlaceKeepsABoundedQueueAndSaysWhatWasLostOnClosing) {
    Log::Capture log;
    // SQLite does not create missing folders, so the file cannot be opened here.
    path_ = (dir_ / "no-such-folder" / "analytics.sqlite3").string();
    {
        AnalyticsFile file(Desc(4));
        // Seven events meet a limit of four: four stay queued and three are counted as dropped.
        for (int i = 0; i < 7; ++i) file.Append(Event("progression", "Start", "2"));
        EXPECT_FALSE(file.Flush(0.3f));
        file.Poll();
        file.Poll();
        EXPECT_EQ(file.queued(), 4u);
        EXPECT_EQ(file.dropped(), 3u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 2) << "one for the file, one for the full queue";
    }
    // Checked after the inner scope because the loss is reported when the file object is
    // destroyed; the capture is declared outside so that it is still listening.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "4 events could not be written"));
}

TEST(AnalyticsTimers, PausedTimeIsLeftOutAndUnknownTimersAreHarmless) {
    Analytics& a = Analytics::Get();
    // The singleton and the clock are shared by the whole test program, so both are reset before
    // or after use.
    a.Reset();
    Time::realTime = 10;
    a.StartTimer("Get2x");
    Time::realTime = 11.5;
    a.PauseTimer("Get2x");
    a.PauseTimer("Get2x");  // twice: still paused once
    Time::realTime = 20;
    a.ResumeTimer("Get2x");
    Time::realTime = 21.25;
    // 1.5 s from 10 to 11.5 and 1.25 s from 20 to 21.25 make 2750 ms; the 8.5 s in between were
    // paused.
    EXPECT_EQ(a.StopTimer("Get2x"), 2750);
    EXPECT_EQ(a.StopTimer("Get2x"), 0) << "stopped timers are gone";
    a.PauseTimer("GetNextLevel");  // never started
    a.ResumeTimer("GetNextLevel");
    EXPECT_FALSE(a.HasTimer("GetNextLevel"));
    a.Reset();
    Time::Reset();
}

}  // namespace
}  // namespace rd
