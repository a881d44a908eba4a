#pragma once
// The two databases behind one small surface: statements are written once, with `?` for each
// parameter, and run prepared on either engine (PostgreSQL gets them as $1, $2, ...). Values
// travel as text, 64-bit integers or doubles; a result is rows of text cells.
//
// Every failure is a SqlError. `unavailable` tells a database that cannot be reached or written
// (gone, full disk, locked) from a statement it refuses; the collector answers 503 for the first.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace collector {

using SqlValue = std::variant<int64_t, double, std::string>;
using SqlRow = std::vector<std::string>;

struct SqlError : std::runtime_error {
    SqlError(const std::string& what, bool unavailable)
        : std::runtime_error(what), unavailable(unavailable) {}
    bool unavailable;
};

class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    // Schema and transaction control: fixed text, never with outside values in it.
    virtual void Exec(const std::string& sql) = 0;
    // Runs a prepared statement (prepared on first use and kept); returns the rows it changed.
    virtual int64_t Run(const std::string& sql, const std::vector<SqlValue>& params) = 0;
    virtual std::vector<SqlRow> Query(const std::string& sql,
                                      const std::vector<SqlValue>& params = {}) = 0;
    // "sqlite" or "postgresql".
    virtual const char* engine() const = 0;
    // Tries to reach the database again after it was unavailable.
    virtual void Reconnect() = 0;
};

// SQLite: WAL, synchronous=FULL (a commit is on disk before it returns), one file.
std::unique_ptr<SqlDatabase> OpenSqlite(const std::string& path);
// PostgreSQL by a libpq connection string ("postgresql://user@host:port/db").
std::unique_ptr<SqlDatabase> OpenPostgres(const std::string& url);

}  // namespace collector
