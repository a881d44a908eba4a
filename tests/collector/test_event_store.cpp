// The store on both engines: each event once however often its batch comes, the dashboard's
// numbers for a known history, and nothing stored when the database cannot take a batch.
#include <gtest/gtest.h>

#include "collector/engines.h"
#include "collector/seed.h"

namespace {

using collector::DashboardData;
using collector::SqlError;
using collector_test::EngineTest;
using collector_test::Slice;

// Runs the event store against each engine in kEngines, calling it directly without HTTP. Most
// tests store the two seed histories by different routes (whole, in overlapping slices, across a
// reopen) and pass the result to ExpectSeedDashboard(), so all routes must end in the same
// numbers. The others cover a database that goes away, texts with awkward characters, and
// settings. The store and the means to open it or take its database away come from EngineTest.
class EventStore : public EngineTest {};

// These numbers hold only when both SeedA (12 events) and SeedB (11) are stored in full.
void ExpectSeedDashboard(const DashboardData& d) {
    EXPECT_EQ(d.events, 23);
    EXPECT_EQ(d.devices, 2);
    struct Level {
        // A start or fail with subject "0" belongs to level 1, but a win does so with subject "1",
        // as the counter has moved on by then. Level 1 thus has one start from A and two from B,
        // and its mean attempts are (1 + 2) / 2 = 1.5. Level 5 was started by B and never
        // finished, so its mean is 0.
        const char* level;
        int64_t starts, wins, fails, firstWins;
        double meanAttempts;
    } levels[] = {
        {"1", 3, 2, 1, 2, 1.5},  // A won at once; B on its second start
        {"2", 3, 2, 1, 2, 1.5},  // A on its second start; B at once
        {"3", 1, 1, 0, 1, 1},   {"4", 1, 1, 0, 1, 1}, {"5", 1, 0, 0, 0, 0},
    };
    // An assertion, not an expectation, since the loop below indexes d.levels by the expected
    // count.
    ASSERT_EQ(d.levels.size(), std::size(levels));
    for (size_t i = 0; i < std::size(levels); ++i) {
        SCOPED_TRACE(levels[i].level);
        EXPECT_EQ(d.levels[i].level, levels[i].level);
        EXPECT_EQ(d.levels[i].starts, levels[i].starts);
        EXPECT_EQ(d.levels[i].wins, levels[i].wins);
        EXPECT_EQ(d.levels[i].fails, levels[i].fails);
        EXPECT_EQ(d.levels[i].firstWins, levels[i].firstWins);
        EXPECT_DOUBLE_EQ(d.levels[i].meanAttempts, levels[i].meanAttempts);
    }
    ASSERT_EQ(d.ads.size(), 2u);
    EXPECT_EQ(d.ads[0].placement, "Get2x");
    EXPECT_EQ(d.ads[0].offered, 2);
    EXPECT_EQ(d.ads[0].finished, 1);
    EXPECT_EQ(d.ads[0].skipped, 1);
    // Only the finished view counts. The skipped one carries a duration of -1, which would pull
    // the mean down to 14999.5.
    EXPECT_DOUBLE_EQ(d.ads[0].meanViewMs, 30000);
    EXPECT_EQ(d.ads[1].placement, "NextLevel");
    // An ad that was not ready still counts as offered, but as neither finished nor skipped.
    EXPECT_EQ(d.ads[1].offered, 1);
    EXPECT_EQ(d.ads[1].noFill, 1);
    EXPECT_EQ(d.ads[1].finished, 0);
    ASSERT_EQ(d.coins.size(), 2u);
    EXPECT_EQ(d.coins[0].flow, "Source");
    EXPECT_EQ(d.coins[0].item, "level-win");
    EXPECT_DOUBLE_EQ(d.coins[0].amount, 50);
    EXPECT_EQ(d.coins[1].flow, "Sink");
    EXPECT_EQ(d.coins[1].item, "unlock");
    EXPECT_DOUBLE_EQ(d.coins[1].amount, 20);
    ASSERT_EQ(d.days.size(), 2u);
    EXPECT_EQ(d.days[0].devices, 1);  // day 0: A
    EXPECT_EQ(d.days[0].events, 11);
    EXPECT_EQ(d.days[1].devices, 2);  // day 1: A's one event and B
    EXPECT_EQ(d.days[1].events, 12);
    ASSERT_EQ(d.reach.size(), 4u);
    EXPECT_EQ(d.reach[0].level, 2);
    EXPECT_DOUBLE_EQ(d.reach[0].share, 1.0);
    // B started level 5 while A got no further than winning level 2, so the share is 1 of 2
    // installs.
    EXPECT_EQ(d.reach[1].level, 5);
    EXPECT_DOUBLE_EQ(d.reach[1].share, 0.5);
    EXPECT_EQ(d.reach[2].devices, 0);
    EXPECT_EQ(d.reach[3].devices, 0);
}

TEST_P(EventStore, AKnownHistoryGivesTheDashboardsNumbers) {
    EXPECT_EQ(store->Store(collector_test::SeedA()).added, 12u);
    EXPECT_EQ(store->Store(collector_test::SeedB()).added, 11u);
    ExpectSeedDashboard(store->Dashboard());
}

// Retries overlap what was stored: the dashboard must count each event once all the same.
TEST_P(EventStore, RetriedAndOverlappingBatchesStoreEachEventOnce) {
    auto a = collector_test::SeedA(), b = collector_test::SeedB();
    // Accepted is the size of the slice, added only what is new in it. Slice(a, 3, 9) holds six
    // events, of which 3 and 4 are already stored, so four are added. The added column sums to 23.
    struct Step {
        std::vector<collector::CollectedEvent> batch;
        size_t accepted, added;
    } steps[] = {
        {Slice(a, 0, 5), 5, 5}, {Slice(a, 0, 5), 5, 0},   {Slice(a, 3, 9), 6, 4},
        {Slice(b, 0, 9), 9, 9}, {Slice(a, 0, 12), 12, 3}, {Slice(b, 2, 11), 9, 2},
    };
    for (const Step& s : steps) {
        collector::StoreResult r = store->Store(s.batch);
        EXPECT_EQ(r.accepted, s.accepted);
        EXPECT_EQ(r.added, s.added);
    }
    EXPECT_EQ(store->CountEvents(), 23);
    ExpectSeedDashboard(store->Dashboard());
}

TEST_P(EventStore, KeepsEverythingAcrossAReopen) {
    store->Store(collector_test::SeedA());
    // Open() runs before the old store is let go, so for a moment both are open.
    store = Open();
    store->Store(collector_test::SeedB());
    ExpectSeedDashboard(store->Dashboard());
}

TEST_P(EventStore, ABatchTheDatabaseCannotTakeStoresNothingAndSaysUnavailable) {
    auto a = collector_test::SeedA();
    store->Store(Slice(a, 0, 2));
    // Big enough that the table must grow.
    std::vector<collector::CollectedEvent> big;
    for (int i = 0; i < 400; ++i) {
        collector::CollectedEvent e = a[2];
        e.seq = 100 + i;
        e.detail = std::string(200, 'x');
        big.push_back(e);
    }
    TakeDatabaseAway();
    // Caught by hand because the flag inside the error matters, not just its type: unavailable
    // tells the caller to try again later.
    try {
        store->Store(big);
        FAIL() << "the batch was taken";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.unavailable) << e.what();
    }
    BringDatabaseBack();
    // Still 2, and then all 400 are added as new: the failed attempt left no part of the batch
    // behind.
    EXPECT_EQ(store->CountEvents(), 2);
    EXPECT_EQ(store->Store(big).added, 400u);
    EXPECT_EQ(store->CountEvents(), 402);
}

// Texts with the characters a statement or an array literal could trip over come back as sent.
TEST_P(EventStore, StoresTextsExactlyAsSent) {
    // The word NULL and the empty text must both come back as plain texts, not as a missing value.
    const std::string texts[] = {"a\"b\\c{d},e", "NULL", "'; DROP TABLE events; --", "ü ş 日本", "",
                                 "{}",           "\\\""};
    std::vector<collector::CollectedEvent> batch;
    int64_t seq = 0;
    for (const std::string& t : texts)
        batch.push_back(
            {"dev-t", "run-t", ++seq, collector_test::kDay0, "design", "", t, t, 0, -1});
    EXPECT_EQ(store->Store(batch).added, std::size(texts));
    // Sorting by seq gives the rows in the order of texts, so row i can be compared with texts[i].
    auto rows = store->database().Query(
        "SELECT subject, detail FROM events WHERE device = ? ORDER BY seq", {std::string("dev-t")});
    ASSERT_EQ(rows.size(), std::size(texts));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], texts[i]);
        EXPECT_EQ(rows[i][1], texts[i]);
    }
}

TEST_P(EventStore, KeepsSettings) {
    // A setting that was never written reads as empty text, not as an error. The second write
    // below replaces the first.
    EXPECT_EQ(store->Setting("dashboard_token_sha256"), "");
    store->SetSetting("dashboard_token_sha256", "abc");
    store->SetSetting("dashboard_token_sha256", "def");
    store = Open();
    EXPECT_EQ(store->Setting("dashboard_token_sha256"), "def");
}

INSTANTIATE_TEST_SUITE_P(Engines, EventStore, ::testing::ValuesIn(collector_test::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
