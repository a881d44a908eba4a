/*
 * Keeps the raw events and, in the same transaction, running totals from which the dashboard is
 * read. The public calls go through Locked, which gives one thread at a time the connection and
 * reconnects after a lost one. Store opens a transaction around StoreInTransaction, which inserts
 * the events, gathers the effect of the new ones in maps and then writes those to the total
 * tables. An event whose key is already stored changes no total, so a device may send a batch
 * again.
 */
#include "collector/event_store.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>

namespace collector {
namespace {

// BIGINT and DOUBLE PRECISION read as INTEGER and REAL in SQLite: one text for both engines.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS events(device TEXT NOT NULL, run TEXT NOT NULL, seq BIGINT NOT "
    "NULL, time DOUBLE PRECISION NOT NULL, day BIGINT NOT NULL, kind TEXT NOT NULL, action TEXT "
    "NOT NULL, subject TEXT NOT NULL, detail TEXT NOT NULL, amount DOUBLE PRECISION NOT NULL, "
    "duration_ms BIGINT, PRIMARY KEY(device, run, seq))",
    "CREATE INDEX IF NOT EXISTS events_by_day ON events(day)",
    "CREATE TABLE IF NOT EXISTS devices(device TEXT PRIMARY KEY, first_day BIGINT NOT NULL, "
    "last_level TEXT NOT NULL, max_level BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS device_levels(device TEXT NOT NULL, level TEXT NOT NULL, "
    "attempts BIGINT NOT NULL, won BIGINT NOT NULL, PRIMARY KEY(device, level))",
    "CREATE TABLE IF NOT EXISTS level_stats(level TEXT PRIMARY KEY, starts BIGINT NOT NULL, "
    "wins BIGINT NOT NULL, fails BIGINT NOT NULL, first_wins BIGINT NOT NULL, "
    "first_win_attempts BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS ad_stats(placement TEXT PRIMARY KEY, offered BIGINT NOT NULL, "
    "finished BIGINT NOT NULL, skipped BIGINT NOT NULL, no_fill BIGINT NOT NULL, failed BIGINT "
    "NOT NULL, view_ms BIGINT NOT NULL, views BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS coin_stats(flow TEXT NOT NULL, currency TEXT NOT NULL, item TEXT "
    "NOT NULL, amount DOUBLE PRECISION NOT NULL, events BIGINT NOT NULL, PRIMARY KEY(flow, "
    "currency, item))",
    "CREATE TABLE IF NOT EXISTS device_days(day BIGINT NOT NULL, device TEXT NOT NULL, PRIMARY "
    "KEY(day, device))",
    "CREATE TABLE IF NOT EXISTS day_stats(day BIGINT PRIMARY KEY, devices BIGINT NOT NULL, "
    "events BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS level_reach(level BIGINT PRIMARY KEY, devices BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

// The query in Dashboard lists the same levels in its SQL, and the page's heading names them, so a
// change has to be made in all three places.
constexpr int kReachLevels[] = {2, 5, 10, 24};
// Levels past this are counted in the tables but not walked one by one for the reach rollup.
constexpr int64_t kMaxReachLevel = 1000;

// Gives 0 for a text that does not start with a number or does not fit. Reading stops at the first
// other character, so "12.0" gives 12.
int64_t ToInt(const std::string& s) {
    int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}
double ToDouble(const std::string& s) {
    return s.empty() ? 0.0 : std::stod(s);
}
// A progression subject is the game's level counter, from 0; players (and designers) count
// levels from 1: counter 0 is level 1. 0: not a level (a subject that is not decimal).
int64_t LevelNumber(const std::string& s) {
    // The whole text must be a number: "3" gives 4, while "", "3a" and "-1" give 0.
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0) return 0;
    return std::min(v + 1, kMaxReachLevel);
}

// The last word of an ad event's detail: why a show failed ("skipped", "not-ready", "failed").
std::string LastWord(const std::string& s) {
    size_t at = s.rfind(' ');
    return at == std::string::npos ? s : s.substr(at + 1);
}

// What one batch adds to a level's totals, so it starts at 0 and holds no earlier counts.
// firstWinAttempts is the sum of attempts behind the first wins, from which the mean is taken.
struct LevelDelta {
    int64_t starts = 0, wins = 0, fails = 0, firstWins = 0, firstWinAttempts = 0;
};
// Unlike the deltas, these are the device's full counts for a level: read once, updated in memory
// and written back over the old row.
struct DeviceLevel {
    int64_t attempts = 0, won = 0;
    bool known = false;  // read from the database
};
// `views` counts the finished videos that came with a duration, so it can be lower than
// `finished`. The mean viewing time is viewMs over views.
struct AdDelta {
    int64_t offered = 0, finished = 0, skipped = 0, noFill = 0, failed = 0, viewMs = 0, views = 0;
};
struct CoinDelta {
    double amount = 0;
    int64_t events = 0;
};

// A PostgreSQL array literal of texts: every element quoted, quotes and backslashes escaped.
std::string TextArray(const std::vector<CollectedEvent>& batch,
                      const std::string CollectedEvent::*field) {
    // The quotes keep commas, braces, an empty text and the word NULL as plain text: a,b and an
    // empty text become {"a,b",""}.
    std::string out = "{";
    for (size_t i = 0; i < batch.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : batch[i].*field) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// The same kind of literal for numbers, without quotes. The type that `value` returns picks the
// format; 17 significant digits bring a double back exactly.
template <class F>
std::string NumberArray(const std::vector<CollectedEvent>& batch, F value) {
    std::string out = "{";
    char buf[40];
    for (size_t i = 0; i < batch.size(); ++i) {
        if (i) out += ',';
        auto v = value(batch[i]);
        if constexpr (std::is_floating_point_v<decltype(v)>)
            std::snprintf(buf, sizeof buf, "%.17g", v);
        else
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        out += buf;
    }
    return out + "}";
}

// Inserts the batch's events that are new; returns their keys (run, seq).
std::set<std::pair<std::string, int64_t>> InsertAllPostgres(
    SqlDatabase& db, const std::vector<CollectedEvent>& batch) {
    // unnest turns the eleven arrays, all as long as the batch, back into rows in the order of the
    // column list. RETURNING leaves out the rows that ON CONFLICT skipped, which is how the caller
    // learns what is new. The key needs no device, as a batch has just one.
    auto rows = db.Query(
        "INSERT INTO events(device, run, seq, time, day, kind, action, subject, detail, amount, "
        "duration_ms) SELECT * FROM unnest(CAST(? AS TEXT[]), CAST(? AS TEXT[]), CAST(? AS "
        "BIGINT[]), CAST(? AS DOUBLE PRECISION[]), CAST(? AS BIGINT[]), CAST(? AS TEXT[]), "
        "CAST(? AS TEXT[]), CAST(? AS TEXT[]), CAST(? AS TEXT[]), CAST(? AS DOUBLE "
        "PRECISION[]), CAST(? AS BIGINT[])) ON CONFLICT(device, run, seq) DO NOTHING RETURNING "
        "run, seq",
        {TextArray(batch, &CollectedEvent::device), TextArray(batch, &CollectedEvent::run),
         NumberArray(batch, [](const CollectedEvent& e) { return e.seq; }),
         NumberArray(batch, [](const CollectedEvent& e) { return e.time; }),
         NumberArray(batch, [](const CollectedEvent& e) { return DayOf(e.time); }),
         TextArray(batch, &CollectedEvent::kind), TextArray(batch, &CollectedEvent::action),
         TextArray(batch, &CollectedEvent::subject), TextArray(batch, &CollectedEvent::detail),
         NumberArray(batch, [](const CollectedEvent& e) { return e.amount; }),
         NumberArray(batch, [](const CollectedEvent& e) { return e.durationMs; })});
    std::set<std::pair<std::string, int64_t>> fresh;
    for (const SqlRow& r : rows) fresh.insert({r[0], ToInt(r[1])});
    return fresh;
}

}  // namespace

// Runs `f` with the connection to itself. An SqlError marked unavailable sets broken_, and the
// next call reconnects first; if that throws, broken_ stays set and a later call tries again. The
// failed call is not repeated but rethrown. The mutex is not recursive, so `f` must not call
// another method that uses Locked. The return type is deduced, so this definition has to stand
// above its callers.
template <class F>
auto EventStore::Locked(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (broken_) {
        db_->Reconnect();
        broken_ = false;
    }
    try {
        return f();
    } catch (const SqlError& e) {
        if (e.unavailable) broken_ = true;
        throw;
    }
}

EventStore::EventStore(std::unique_ptr<SqlDatabase> db) : db_(std::move(db)) {
    CreateSchema();
}

// IF NOT EXISTS makes this harmless on a database that already has the tables, but a column
// changed in kSchema does not reach a table that exists.
void EventStore::CreateSchema() {
    db_->Exec("BEGIN");
    try {
        for (const char* sql : kSchema) db_->Exec(sql);
        db_->Exec("COMMIT");
    } catch (...) {
        // ROLLBACK can throw too, for instance on a lost connection. That error is swallowed so
        // that the caller gets the one that caused it.
        try {
            db_->Exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

// Events and totals are committed together or not at all, so a batch that failed can be sent again
// without half of it being counted.
StoreResult EventStore::Store(const std::vector<CollectedEvent>& batch) {
    return Locked([&] {
        const bool sqlite = std::string(db_->engine()) == "sqlite";
        // IMMEDIATE takes SQLite's write lock at the start, so a competing writer is met here and
        // not halfway through the batch.
        db_->Exec(sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
        try {
            StoreResult r = StoreInTransaction(batch);
            db_->Exec("COMMIT");
            return r;
        } catch (...) {
            try {
                db_->Exec("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    });
}

// Needs an open transaction and a batch from one device. The events are taken in batch order,
// which matters: a Complete or Fail counts for the level started last, and that start may have
// come in an earlier batch, through last_level.
StoreResult EventStore::StoreInTransaction(const std::vector<CollectedEvent>& batch) {
    StoreResult result;
    if (batch.empty()) return result;
    SqlDatabase& db = *db_;
    const bool sqlite = std::string(db.engine()) == "sqlite";
    const std::string& device = batch.front().device;

    // Makes sure the device has a row, so that the SELECT below has something to lock. For a known
    // device first_day stays as it is.
    db.Run(
        "INSERT INTO devices(device, first_day, last_level, max_level) VALUES(?, ?, '', 0) "
        "ON CONFLICT(device) DO NOTHING",
        {device, DayOf(batch.front().time)});
    // Two collectors on one PostgreSQL take a device's batches one after the other.
    std::vector<SqlRow> rows =
        db.Query(std::string("SELECT last_level, max_level FROM devices WHERE device = ?") +
                     (sqlite ? "" : " FOR UPDATE"),
                 {device});
    std::string lastLevel = rows.empty() ? "" : rows[0][0];
    const int64_t maxLevelBefore = rows.empty() ? 0 : ToInt(rows[0][1]);
    int64_t maxLevel = maxLevelBefore;

    std::map<std::string, LevelDelta> levels;
    std::map<std::string, DeviceLevel> deviceLevels;
    std::map<std::string, AdDelta> ads;
    std::map<std::tuple<std::string, std::string, std::string>, CoinDelta> coins;
    std::map<int64_t, int64_t> dayEvents;

    // Reads a level's counts on first use and then answers from the map. The reference stays valid
    // while other levels are added, because std::map does not move its elements.
    auto deviceLevel = [&](const std::string& level) -> DeviceLevel& {
        DeviceLevel& dl = deviceLevels[level];
        if (!dl.known) {
            auto r =
                db.Query("SELECT attempts, won FROM device_levels WHERE device = ? AND level = ?",
                         {device, level});
            if (!r.empty()) {
                dl.attempts = ToInt(r[0][0]);
                dl.won = ToInt(r[0][1]);
            }
            dl.known = true;
        }
        return dl;
    };

    // PostgreSQL takes the batch in one statement (a round trip per event would dominate);
    // SQLite, in process, one prepared insert per event.
    std::set<std::pair<std::string, int64_t>> fresh;
    if (!sqlite) fresh = InsertAllPostgres(db, batch);
    for (const CollectedEvent& e : batch) {
        const int64_t day = DayOf(e.time);
        int64_t added = 0;
        if (sqlite)
            added = db.Run(
                "INSERT INTO events(device, run, seq, time, day, kind, action, subject, detail, "
                "amount, duration_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                "ON CONFLICT(device, run, seq) DO NOTHING",
                {e.device, e.run, e.seq, e.time, day, e.kind, e.action, e.subject, e.detail,
                 e.amount, e.durationMs});
        else
            added = fresh.erase({e.run, e.seq}) ? 1 : 0;  // a key twice in a batch: the first
        // `accepted` counts repeats too. What follows the next line runs for new events alone,
        // which keeps a resent batch out of the totals.
        ++result.accepted;
        if (added == 0) continue;
        ++result.added;
        ++dayEvents[day];

        if (e.kind == "progression") {
            if (e.action == "Start") {
                lastLevel = e.subject;
                maxLevel = std::max(maxLevel, LevelNumber(e.subject));
                ++levels[e.subject].starts;
                // Starts after the first win are not attempts. For Start, Fail, Start, Complete
                // the count ends at 2, and the win adds 2 to firstWinAttempts.
                DeviceLevel& dl = deviceLevel(e.subject);
                if (!dl.won) ++dl.attempts;
            } else if (e.action == "Complete" || e.action == "Fail") {
                // The level started last goes before the event's own subject: after Start "3", a
                // Complete with subject "4" is a win on "3". The subject serves when no start is
                // known.
                const std::string level = lastLevel.empty() ? e.subject : lastLevel;
                LevelDelta& d = levels[level];
                if (e.action == "Fail") {
                    ++d.fails;
                    continue;
                }
                ++d.wins;
                DeviceLevel& dl = deviceLevel(level);
                if (!dl.won) {
                    dl.won = 1;
                    ++d.firstWins;
                    // A win with no recorded start has 0 attempts and is taken as 1.
                    d.firstWinAttempts += std::max<int64_t>(dl.attempts, 1);
                }
            }
        } else if (e.kind == "ad") {
            AdDelta& a = ads[e.subject];
            // Counted whatever the action, so an Undefined event raises `offered` and nothing
            // else.
            ++a.offered;
            if (e.action == "Show") {
                ++a.finished;
                // -1 means no duration: it must not enter the sum, nor the count that the sum is
                // divided by.
                if (e.durationMs >= 0) {
                    a.viewMs += e.durationMs;
                    ++a.views;
                }
            } else if (e.action == "FailedShow") {
                std::string why = LastWord(e.detail);
                if (why == "skipped")
                    ++a.skipped;
                else if (why == "not-ready")
                    ++a.noFill;
                else
                    ++a.failed;
            }
        } else if (e.kind == "resource") {
            CoinDelta& c = coins[{e.action, e.subject, LastWord(e.detail)}];
            c.amount += e.amount;
            ++c.events;
        }
    }
    if (result.added == 0) return result;

    db.Run("UPDATE devices SET last_level = ?, max_level = ? WHERE device = ?",
           {lastLevel, maxLevel, device});
    // `excluded` is the row that met the conflict, so the first batch creates a level's row and
    // later ones add to it. The maps give their keys sorted and the tables follow in a fixed
    // order, so PostgreSQL transactions for different devices take shared rows in the same order
    // and do not wait for each other in a circle.
    for (auto& [level, d] : levels)
        db.Run(
            "INSERT INTO level_stats(level, starts, wins, fails, first_wins, "
            "first_win_attempts) VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(level) DO UPDATE SET "
            "starts = level_stats.starts + excluded.starts, wins = level_stats.wins + "
            "excluded.wins, fails = level_stats.fails + excluded.fails, first_wins = "
            "level_stats.first_wins + excluded.first_wins, first_win_attempts = "
            "level_stats.first_win_attempts + excluded.first_win_attempts",
            {level, d.starts, d.wins, d.fails, d.firstWins, d.firstWinAttempts});
    // These counts already include the stored ones, so they replace the row instead of being added
    // to it.
    for (auto& [level, dl] : deviceLevels)
        db.Run(
            "INSERT INTO device_levels(device, level, attempts, won) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(device, level) DO UPDATE SET attempts = excluded.attempts, "
            "won = excluded.won",
            {device, level, dl.attempts, dl.won});
    for (auto& [placement, a] : ads)
        db.Run(
            "INSERT INTO ad_stats(placement, offered, finished, skipped, no_fill, failed, "
            "view_ms, views) VALUES(?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(placement) DO UPDATE "
            "SET offered = ad_stats.offered + excluded.offered, finished = ad_stats.finished "
            "+ excluded.finished, skipped = ad_stats.skipped + excluded.skipped, no_fill = "
            "ad_stats.no_fill + excluded.no_fill, failed = ad_stats.failed + excluded.failed, "
            "view_ms = ad_stats.view_ms + excluded.view_ms, views = ad_stats.views + "
            "excluded.views",
            {placement, a.offered, a.finished, a.skipped, a.noFill, a.failed, a.viewMs, a.views});
    for (auto& [key, c] : coins)
        db.Run(
            "INSERT INTO coin_stats(flow, currency, item, amount, events) VALUES(?, ?, ?, ?, "
            "?) ON CONFLICT(flow, currency, item) DO UPDATE SET amount = coin_stats.amount + "
            "excluded.amount, events = coin_stats.events + excluded.events",
            {std::get<0>(key), std::get<1>(key), std::get<2>(key), c.amount, c.events});
    for (auto& [day, n] : dayEvents) {
        // 1 when the device is new on this day, otherwise 0. Adding it to day_stats counts a
        // device once a day, however many batches it sends.
        int64_t newDevice = db.Run(
            "INSERT INTO device_days(day, device) VALUES(?, ?) ON CONFLICT(day, device) DO NOTHING",
            {day, device});
        db.Run(
            "INSERT INTO day_stats(day, devices, events) VALUES(?, ?, ?) ON CONFLICT(day) DO "
            "UPDATE SET devices = day_stats.devices + excluded.devices, events = "
            "day_stats.events + excluded.events",
            {day, newDevice, n});
    }
    // Counts the device at each level it has newly passed: going from 3 to 6 raises levels 4, 5
    // and 6. Row n thus holds the devices whose highest started level is at least n, and levels
    // jumped over count as reached.
    for (int64_t level = maxLevelBefore + 1; level <= maxLevel; ++level)
        db.Run(
            "INSERT INTO level_reach(level, devices) VALUES(?, 1) ON CONFLICT(level) DO UPDATE "
            "SET devices = level_reach.devices + 1",
            {level});
    return result;
}

// Reads the totals and the devices table, so the events table is not scanned for a page.
DashboardData EventStore::Dashboard() {
    return Locked([&] {
        SqlDatabase& db = *db_;
        DashboardData d;
        auto one = [&](const char* sql) {
            auto r = db.Query(sql);
            return r.empty() ? int64_t(0) : ToInt(r[0][0]);
        };
        d.events = one("SELECT COALESCE(SUM(events), 0) FROM day_stats");
        d.devices = one("SELECT COUNT(*) FROM devices");
        for (const SqlRow& r :
             db.Query("SELECT level, starts, wins, fails, first_wins, first_win_attempts FROM "
                      "level_stats")) {
            // The tables keep the game's counter from 0 and the page counts from 1: "3" is shown
            // as 4. A subject that is not a number is shown as stored.
            int64_t number = LevelNumber(r[0]);
            LevelRow l{number > 0 ? std::to_string(number) : r[0],
                       ToInt(r[1]),
                       ToInt(r[2]),
                       ToInt(r[3]),
                       ToInt(r[4]),
                       0};
            // 7 attempts over 2 first wins give 3.5. Without a first win the mean stays 0, and the
            // page shows a dash.
            if (l.firstWins > 0) l.meanAttempts = double(ToInt(r[5])) / double(l.firstWins);
            d.levels.push_back(l);
        }
        std::sort(d.levels.begin(), d.levels.end(), [](const LevelRow& a, const LevelRow& b) {
            int64_t na = LevelNumber(a.level), nb = LevelNumber(b.level);
            // Levels that are not numbers go last. The others are compared by value, since as text
            // 10 would come before 9.
            if ((na == 0) != (nb == 0)) return nb == 0;
            return na != nb ? na < nb : a.level < b.level;
        });
        for (const SqlRow& r :
             db.Query("SELECT placement, offered, finished, skipped, no_fill, "
                      "failed, view_ms, views FROM ad_stats ORDER BY placement")) {
            AdRow a{r[0], ToInt(r[1]), ToInt(r[2]), ToInt(r[3]), ToInt(r[4]), ToInt(r[5]), 0};
            if (ToInt(r[7]) > 0) a.meanViewMs = double(ToInt(r[6])) / double(ToInt(r[7]));
            d.ads.push_back(a);
        }
        for (const SqlRow& r : db.Query("SELECT flow, currency, item, amount, events FROM "
                                        "coin_stats ORDER BY flow DESC, currency, item"))
            d.coins.push_back({r[0], r[1], r[2], ToDouble(r[3]), ToInt(r[4])});
        // Descending order with LIMIT picks the newest 60 days that have events; the reverse loop
        // then puts them from old to new for the chart.
        auto days =
            db.Query("SELECT day, devices, events FROM day_stats ORDER BY day DESC LIMIT 60");
        for (auto it = days.rbegin(); it != days.rend(); ++it)
            d.days.push_back({ToInt((*it)[0]), ToInt((*it)[1]), ToInt((*it)[2])});
        std::map<int64_t, int64_t> reach;
        for (const SqlRow& r : db.Query("SELECT level, devices FROM level_reach WHERE level IN "
                                        "(2, 5, 10, 24)"))
            reach[ToInt(r[0])] = ToInt(r[1]);
        // Goes by kReachLevels and not by the rows found, so a level nobody has reached still gets
        // a row with 0. The share is of all stored devices, including those that started no level.
        for (int level : kReachLevels) {
            int64_t n = reach[level];
            d.reach.push_back({level, n, d.devices > 0 ? double(n) / double(d.devices) : 0.0});
        }
        return d;
    });
}

// A name that is not stored gives an empty text, the same as a setting stored empty.
std::string EventStore::Setting(const std::string& name) {
    return Locked([&] {
        auto r = db_->Query("SELECT value FROM settings WHERE name = ?", {name});
        return r.empty() ? std::string() : r[0][0];
    });
}

void EventStore::SetSetting(const std::string& name, const std::string& value) {
    Locked([&] {
        db_->Run(
            "INSERT INTO settings(name, value) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET "
            "value = excluded.value",
            {name, value});
        return 0;
    });
}

// Counts the rows of the events table itself, where Dashboard sums day_stats.
int64_t EventStore::CountEvents() {
    return Locked([&] {
        auto r = db_->Query("SELECT COUNT(*) FROM events");
        return r.empty() ? int64_t(0) : ToInt(r[0][0]);
    });
}

}  // namespace collector
