// The desktop's analytics file as the outbox, against a real collector on loopback: sent once,
// kept while the collector is away, refused events kept aside, the switch deleting what waits.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "collector/collector_server.h"
#include "collector/pg_cluster.h"
#include "engine/services/analytics.h"
#include "platform/native/analytics_sqlite.h"

namespace {

using rd::AnalyticsEvent;
using rd::AnalyticsFile;
using rd::AnalyticsFileDesc;

// Runs the desktop's AnalyticsFile against a collector inside the same process and compares both
// ends: the rows left in the local file and the events in the collector's store. Rows() counts
// through a read-only connection of its own and gives -1 when it cannot count, so an unreadable
// file is never taken for an empty one. The fixture fixes the collector's port before anything
// listens there, which lets a test append events first and call StartCollector() later. Events
// travel from Append() through the file to the collector, and WaitSent() or a short sleep gives
// the sender time to work.
long long Rows(const std::string& path, const std::string& where = "1") {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string sql = "SELECT COUNT(*) FROM events WHERE " + where;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

class NativeOutbox : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rd-outbox-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Chosen now so that the url is known while the collector is still away; until
        // StartCollector() the sender finds nobody there.
        port = collector_test::FreeLoopbackPort();
        url = "http://127.0.0.1:" + std::to_string(port);
        // The store exists without a server, so a test can count events even if no collector ever
        // ran.
        store = std::make_unique<collector::EventStore>(collector::OpenSqlite(dir + "/c.sqlite3"));
    }
    void TearDown() override {
        // The sender goes first, then the server that works on *store, then the store, and the
        // folder with both database files last.
        file.reset();
        server.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    void StartCollector() {
        collector::ServerDesc desc;
        desc.port = port;
        server = std::make_unique<collector::CollectorServer>(*store, "", desc);
        server->Start();
    }
    void OpenFile(size_t maxOutbox = 20000) {
        AnalyticsFileDesc desc{dir + "/analytics.sqlite3"};
        // Short intervals let several rounds of sending and retrying fit into the sleeps of 200 to
        // 300 ms below.
        desc.flushSeconds = 0.02f;
        desc.retrySeconds = 0.05f;
        desc.sendSeconds = 0.05f;
        desc.sendBatch = 7;
        desc.maxOutbox = maxOutbox;
        file = std::make_unique<AnalyticsFile>(desc);
        file->SetUpload({url, true});
    }
    void Append(int count, const std::string& kind = "design") {
        for (int i = 0; i < count; ++i) {
            AnalyticsEvent e;
            e.kind = kind;
            e.subject = "menu:open";
            e.userId = "install-1";
            e.runId = "run-1";
            // The numbering runs on across calls. All events share one install and run, so a
            // reused number would look to the collector like a repeat and not be added.
            e.sequence = ++seq;
            // The collector refuses times far from its clock, so the events carry the present
            // time.
            e.unixTime = double(std::time(nullptr));
            file->Append(e);
        }
    }
    std::string path() const { return dir + "/analytics.sqlite3"; }

    std::string dir, url;
    int port = 0;
    long long seq = 0;
    std::unique_ptr<collector::EventStore> store;
    std::unique_ptr<collector::CollectorServer> server;
    std::unique_ptr<AnalyticsFile> file;
};

TEST_F(NativeOutbox, SendsEveryEventOnceAndEmptiesTheFile) {
    StartCollector();
    OpenFile();
    Append(30);
    ASSERT_TRUE(file->WaitSent(10));
    EXPECT_EQ(store->CountEvents(), 30);
    EXPECT_EQ(Rows(path()), 0);
    // 30 events in batches of 7 need at least five: 7 + 7 + 7 + 7 + 2. There may be more, as
    // sending can begin before all are appended.
    EXPECT_GE(file->sendStats().batchesSent, 5u);  // 7 a batch
}

TEST_F(NativeOutbox, KeepsEventsWhileTheCollectorIsAwayAndSendsThemWhenItIsBack) {
    OpenFile();
    Append(12);
    ASSERT_TRUE(file->Flush());
    // Long enough for at least one failed try, which must leave all 12 rows in place.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Rows(path()), 12);
    EXPECT_GE(file->sendStats().failures, 1u);
    StartCollector();
    Append(3);
    ASSERT_TRUE(file->WaitSent(30));
    EXPECT_EQ(store->CountEvents(), 15);
    EXPECT_EQ(Rows(path()), 0);
}

TEST_F(NativeOutbox, ARefusedBatchIsKeptAsideAndTheRestGoesOn) {
    StartCollector();
    OpenFile();
    Append(3, "not-a-kind");  // the collector answers 400 for a batch with it
    ASSERT_TRUE(file->Flush());
    // Gives the three bad events time to be refused on their own. Otherwise they could share a
    // batch of 7 with the four good ones, and a refusal covers the whole batch.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Append(4);
    ASSERT_TRUE(file->WaitSent(10));
    EXPECT_EQ(store->CountEvents(), 4);
    // Refused events stay in the file with upload set to 2, and they do not keep WaitSent() from
    // succeeding.
    EXPECT_EQ(Rows(path(), "upload = 2"), 3);
    EXPECT_EQ(file->sendStats().refused, 3u);
}

TEST_F(NativeOutbox, SwitchedOffDeletesWhatWaitsAndKeepsNothingNew) {
    OpenFile();
    Append(10);
    // Makes sure the ten events are in the file, so that switching off has something to delete.
    ASSERT_TRUE(file->Flush());
    file->SetUpload({url, false});
    Append(5);
    ASSERT_TRUE(file->WaitSent(5));
    EXPECT_EQ(Rows(path()), 0);
    // Started only now, to show that nothing left over is sent once a collector can be reached.
    StartCollector();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(store->CountEvents(), 0);
}

TEST_F(NativeOutbox, OfflineKeepsTheNewestUpToItsBound) {
    OpenFile(10);
    Append(25);
    ASSERT_TRUE(file->Flush());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Rows(path()), 10);
    // Of seqs 1 to 25 the bound of 10 keeps 16 to 25; the 15 oldest are dropped and counted.
    EXPECT_EQ(Rows(path(), "seq > 15"), 10);
    EXPECT_EQ(file->sendStats().outboxDropped, 15u);
}

// A file written before events carried a run: its events go too, each under a run of its own.
TEST_F(NativeOutbox, AnOlderFileGainsTheNewColumnsAndItsEventsAreSent) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    // This layout has no run and no upload column, so opening the file has to add what sending
    // needs.
    const char* v1 =
        "CREATE TABLE events (id INTEGER PRIMARY KEY, time TEXT NOT NULL, user_id TEXT, kind TEXT "
        "NOT NULL, action TEXT, subject TEXT, detail TEXT, amount REAL, duration_ms INTEGER, seq "
        "INTEGER); PRAGMA user_version = 1;";
    ASSERT_EQ(sqlite3_exec(db, v1, nullptr, nullptr, nullptr), SQLITE_OK);
    std::string now = "strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    // Both rows have the same install and the same seq 1. Under one shared run the collector would
    // take the second for a repeat, and the count below would be 2 instead of 3.
    std::string rows = "INSERT INTO events (time, user_id, kind, action, subject, seq) VALUES (" +
                       now + ", 'install-1', 'progression', 'Start', '0', 1), (" + now +
                       ", 'install-1', 'progression', 'Start', '0', 1)";
    ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    StartCollector();
    OpenFile();
    Append(1);
    ASSERT_TRUE(file->WaitSent(10));
    EXPECT_EQ(store->CountEvents(), 3);
    auto runs = store->database().Query("SELECT run FROM events ORDER BY run");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0][0], "file-1");
    EXPECT_EQ(runs[1][0], "file-2");
    EXPECT_EQ(runs[2][0], "run-1");
}

TEST_F(NativeOutbox, WithoutACollectorTheFileKeepsEverythingAsBefore) {
    AnalyticsFileDesc desc{path()};
    // SetUpload() is never called here, so nothing is sent. That differs from a collector that is
    // away, which does count failures.
    file = std::make_unique<AnalyticsFile>(desc);
    Append(5);
    ASSERT_TRUE(file->Flush());
    EXPECT_EQ(Rows(path()), 5);
    EXPECT_EQ(file->sendStats().failures, 0u);
}

}  // namespace
