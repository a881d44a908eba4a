#pragma once
// Where the collector keeps events: one schema on SQLite or PostgreSQL (collector/sql.h).
//
// Store() writes a batch in one transaction: each event once (device, run, seq is the key, so a
// batch sent again adds nothing), and for the events new to the database the small tables the
// dashboard reads (per level, per placement, per coin flow, per day, per device) so a page over
// millions of events reads hundreds of rows. When Store() returns, the batch is committed.
//
// Schema (tables):
//   events(device, run, seq, time, day, kind, action, subject, detail, amount, duration_ms)
//   devices(device, first_day, last_level, max_level)      one row per install
//   device_levels(device, level, attempts, won)            attempts until the first win
//   level_stats(level, starts, wins, fails, first_wins, first_win_attempts)
//   ad_stats(placement, offered, finished, skipped, no_fill, failed, view_ms, views)
//   coin_stats(flow, currency, item, amount, events)
//   device_days(day, device), day_stats(day, devices, events)
//   level_reach(level, devices)                            installs that started the level (from 1)
//   settings(name, value)                                  the dashboard token's hash
//
// A win or fail is counted for the level its device started last (the game reports the outcome
// after its level counter has moved on). Progression subjects are the game's level counter
// (from 0); the dashboard and the reach table count levels from 1.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "collector/event_batch.h"
#include "collector/sql.h"

namespace collector {

struct StoreResult {
    size_t accepted = 0;  // events of the batch now stored (new or stored before)
    size_t added = 0;     // of them, new to the database
};

struct LevelRow {
    std::string level;  // as players count (the game's counter + 1); other subjects as sent
    int64_t starts = 0, wins = 0, fails = 0;
    int64_t firstWins = 0;    // installs that won it at least once
    double meanAttempts = 0;  // starts until the first win, the winning one included
};
struct AdRow {
    std::string placement;
    int64_t offered = 0, finished = 0, skipped = 0, noFill = 0, failed = 0;
    double meanViewMs = 0;  // over the views watched to the end
};
struct CoinRow {
    std::string flow, currency, item;  // flow: "Source" (earned) or "Sink" (spent)
    double amount = 0;
    int64_t events = 0;
};
struct DayRow {
    int64_t day = 0;  // days since 1970, UTC
    int64_t devices = 0, events = 0;
};
struct ReachRow {
    int level = 0;
    int64_t devices = 0;
    double share = 0;  // of all installs seen
};
struct DashboardData {
    int64_t events = 0, devices = 0;
    std::vector<LevelRow> levels;  // in level order
    std::vector<AdRow> ads;
    std::vector<CoinRow> coins;
    std::vector<DayRow> days;     // oldest first, the last 60 days with events
    std::vector<ReachRow> reach;  // levels 2, 5, 10, 24
};

class EventStore {
public:
    // Creates the schema when missing. Throws SqlError when the database cannot be reached.
    explicit EventStore(std::unique_ptr<SqlDatabase> db);

    // Throws SqlError (unavailable: the database cannot take it now) and stores nothing then.
    StoreResult Store(const std::vector<CollectedEvent>& batch);
    DashboardData Dashboard();

    std::string Setting(const std::string& name);
    void SetSetting(const std::string& name, const std::string& value);

    int64_t CountEvents();
    const char* engine() const { return db_->engine(); }
    SqlDatabase& database() { return *db_; }

private:
    template <class F>
    auto Locked(F&& f);
    void CreateSchema();
    StoreResult StoreInTransaction(const std::vector<CollectedEvent>& batch);

    std::mutex mutex_;
    std::unique_ptr<SqlDatabase> db_;
    bool broken_ = false;  // the last call found the database unavailable: reconnect first
};

}  // namespace collector
