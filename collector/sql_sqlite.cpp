// SQLite behind SqlDatabase. One connection, used by one thread at a time (the store locks).
#include <sqlite3.h>

#include <map>

#include "collector/sql.h"

namespace collector {
namespace {

// Keeps one connection and a cache of prepared statements keyed by their SQL text. Run and Query
// get a statement from Bind with its parameters filled in, step it until no row is left, and give
// the last code to Done, which resets it for reuse and throws unless it finished. Exec bypasses
// the cache. The statements belong to the connection, so Close finalizes them before closing it,
// and Reconnect is Close followed by Open.
bool IsUnavailable(int code) {
    // The low byte is the primary code, so extended codes match too: SQLITE_IOERR_WRITE is 778,
    // and 778 & 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PROTOCOL:
            return true;
        // Constraint violations and SQL errors land here: the database works but refuses the
        // statement.
        default:
            return false;
    }
}

class SqliteDatabase final : public SqlDatabase {
public:
    explicit SqliteDatabase(std::string path) : path_(std::move(path)) { Open(); }
    ~SqliteDatabase() override { Close(); }

    void Exec(const std::string& sql) override {
        char* message = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            // SQLite allocates the message and may leave it null; it is copied before being freed.
            std::string why = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            throw SqlError(path_ + ": " + why, IsUnavailable(rc));
        }
    }

    int64_t Run(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* st = Bind(sql, params);
        int rc;
        // Rows a statement returns are dropped, but it must be stepped past them to run to
        // completion.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        Done(st, rc);
        // Read only after Done has passed, since a failed statement would leave an earlier count
        // here. An insert skipped as a duplicate by OR IGNORE gives 0.
        return sqlite3_changes64(db_);
    }

    std::vector<SqlRow> Query(const std::string& sql,
                              const std::vector<SqlValue>& params) override {
        sqlite3_stmt* st = Bind(sql, params);
        std::vector<SqlRow> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            SqlRow row;
            int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                // The pointer is valid only until the next step, so the text is copied at once.
                // SQL NULL gives a null pointer and becomes an empty cell, as on PostgreSQL.
                const unsigned char* text = sqlite3_column_text(st, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        Done(st, rc);
        return rows;
    }

    const char* engine() const override { return "sqlite"; }

    void Reconnect() override {
        Close();
        Open();
    }

private:
    void Open() {
        int rc = sqlite3_open_v2(path_.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed; so the text is copied before Close.
            std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            Close();
            throw SqlError(path_ + ": cannot open: " + why, true);
        }
        // A locked database is retried for up to about two seconds before SQLITE_BUSY comes back,
        // which then counts as unavailable.
        sqlite3_busy_timeout(db_, 2000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=ON");
    }

    void Close() {
        for (auto& [sql, st] : statements_) sqlite3_finalize(st);
        statements_.clear();
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3_stmt* Bind(const std::string& sql, const std::vector<SqlValue>& params) {
        if (!db_) throw SqlError(path_ + ": not open", true);
        // A reference into the map: a new key starts as null, and the prepare below writes the
        // statement straight into the cache.
        sqlite3_stmt*& st = statements_[sql];
        if (!st) {
            int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &st, nullptr);
            if (rc != SQLITE_OK) {
                // Without this a null entry would stay behind for SQL that never compiled. `st`
                // refers to the erased entry and must not be used after it.
                statements_.erase(sql);
                throw SqlError(path_ + ": " + sqlite3_errmsg(db_), IsUnavailable(rc));
            }
        }
        // Parameters can only be bound on a reset statement, and a reset keeps the old bindings,
        // so they are cleared separately; a parameter left unbound is then NULL, not the last
        // call's value.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1, so params[0] goes to the first question mark.
            int at = static_cast<int>(i) + 1;
            const SqlValue& v = params[i];
            if (auto* n = std::get_if<int64_t>(&v))
                sqlite3_bind_int64(st, at, *n);
            else if (auto* d = std::get_if<double>(&v))
                sqlite3_bind_double(st, at, *d);
            else {
                const std::string& s = std::get<std::string>(v);
                // SQLITE_TRANSIENT makes SQLite copy the text, so the statement does not depend on
                // the caller's string. The length is passed, so no terminating zero is needed.
                sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        return st;
    }

    void Done(sqlite3_stmt* st, int rc) {
        // Reset on failure as well, so that the cached statement does not stay active and hold its
        // locks.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            throw SqlError(path_ + ": " + sqlite3_errmsg(db_), IsUnavailable(rc));
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlDatabase> OpenSqlite(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

}  // namespace collector
