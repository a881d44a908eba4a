// PostgreSQL behind SqlDatabase through libpq. Statements are prepared once per connection with
// `?` turned into $1, $2, ...; values go as text and the server types them from their columns.
#include <libpq-fe.h>

#include <cstdio>
#include <map>

#include "collector/sql.h"

namespace collector {
namespace {

// Runs the store's statements over one libpq connection. Run and Query share Execute, which
// prepares a statement the first time its SQL is seen, sends the values as text and passes the
// result through Check. Check either returns a good result, which the caller must then clear, or
// clears it and throws a SqlError marked unavailable or not. A lost connection is not reopened on
// its own: calls keep throwing until Reconnect, which also forgets the prepared names.
std::string Numbered(const std::string& sql) {
    std::string out;
    int n = 0;
    for (char c : sql) {
        // Each question mark counts, even one inside a quoted literal, so statements may use it
        // only for parameters. "a = ? AND b = ?" becomes "a = $1 AND b = $2".
        if (c == '?')
            out += "$" + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

std::string AsText(const SqlValue& v) {
    if (auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    if (auto* d = std::get_if<double>(&v)) {
        char buf[32];
        // 17 significant digits are enough to get the same double back: 0.1 is sent as
        // 0.10000000000000001. The longest result, about 24 characters, fits the buffer.
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        return buf;
    }
    return std::get<std::string>(v);
}

// Class 08 (connection), 53 (resources: disk full, out of memory), 57 (shutdown), 58 (system).
bool IsUnavailableState(const char* state) {
    // Errors raised by libpq itself rather than the server carry no SQLSTATE, and count as
    // unavailable.
    if (!state) return true;
    std::string s(state);
    // 40001 (serialization failure) and 40P01 (deadlock) are listed singly because the same work
    // can succeed when tried again. 53100, disk full, matches by its class; 23505, a duplicate
    // key, matches nothing and is a refusal.
    return s.starts_with("08") || s.starts_with("53") || s.starts_with("57") ||
           s.starts_with("58") || s == "40001" || s == "40P01";
}

class PostgresDatabase final : public SqlDatabase {
public:
    explicit PostgresDatabase(std::string url) : url_(std::move(url)) { Connect(); }
    ~PostgresDatabase() override {
        if (conn_) PQfinish(conn_);
    }

    void Exec(const std::string& sql) override { PQclear(Check(PQexec(Conn(), sql.c_str()), sql)); }

    int64_t Run(const std::string& sql, const std::vector<SqlValue>& params) override {
        PGresult* r = Execute(sql, params);
        const char* tuples = PQcmdTuples(r);
        // The count arrives as text and is empty for commands that have none: "3" gives 3, ""
        // gives 0.
        int64_t changed = tuples && *tuples ? std::stoll(tuples) : 0;
        PQclear(r);
        return changed;
    }

    std::vector<SqlRow> Query(const std::string& sql,
                              const std::vector<SqlValue>& params) override {
        PGresult* r = Execute(sql, params);
        std::vector<SqlRow> rows;
        int nrows = PQntuples(r), ncols = PQnfields(r);
        for (int i = 0; i < nrows; ++i) {
            SqlRow row;
            // PQgetvalue gives an empty string for NULL, so callers cannot tell NULL from empty
            // text. The cells are copied because PQclear frees the originals.
            for (int j = 0; j < ncols; ++j) row.emplace_back(PQgetvalue(r, i, j));
            rows.push_back(std::move(row));
        }
        PQclear(r);
        return rows;
    }

    const char* engine() const override { return "postgresql"; }

    void Reconnect() override {
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        // Prepared statements live in the server session and end with it; a name kept from the old
        // connection would be unknown to the new one.
        prepared_.clear();
        Connect();
    }

private:
    void Connect() {
        conn_ = PQconnectdb(url_.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string why = PQerrorMessage(conn_);
            while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
            PQfinish(conn_);
            conn_ = nullptr;
            throw SqlError("postgresql: cannot connect: " + why, true);
        }
        // Keeps notices below warning level, such as the one for a table that already exists, from
        // being sent to the client.
        Exec("SET client_min_messages = warning");
    }

    PGconn* Conn() {
        // PQstatus reports the last known state without asking the server, so a connection that
        // has just dropped can pass here and fail later in Check.
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
            throw SqlError("postgresql: the connection is gone", true);
        return conn_;
    }

    PGresult* Execute(const std::string& sql, const std::vector<SqlValue>& params) {
        PGconn* c = Conn();
        auto it = prepared_.find(sql);
        if (it == prepared_.end()) {
            // Names follow the map's size: s0, s1 and so on. An entry is added only after the
            // prepare succeeded, so a failed one leaves its name free for the next.
            std::string name = "s" + std::to_string(prepared_.size());
            PGresult* r = PQprepare(c, name.c_str(), Numbered(sql).c_str(),
                                    static_cast<int>(params.size()), nullptr);
            PQclear(Check(r, sql));
            it = prepared_.emplace(sql, name).first;
        }
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const SqlValue& v : params) texts.push_back(AsText(v));
        std::vector<const char*> values;
        // These pointers reach into `texts`, which must be complete before this loop and stay
        // alive until the call returns.
        for (const std::string& t : texts) values.push_back(t.c_str());
        PGresult* r = PQexecPrepared(c, it->second.c_str(), static_cast<int>(values.size()),
                                     values.data(), nullptr, nullptr, 0);
        return Check(r, sql);
    }

    // Returns the result when it succeeded; clears it and throws otherwise.
    PGresult* Check(PGresult* r, const std::string& sql) {
        ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return r;
        std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        // The order matters: a null result is settled first, so the SQLSTATE is only read from a
        // real one. The message was copied above because PQclear frees it.
        bool unavailable = !r || PQstatus(conn_) != CONNECTION_OK ||
                           IsUnavailableState(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        if (r) PQclear(r);
        (void)sql;
        throw SqlError("postgresql: " + why, unavailable);
    }

    std::string url_;
    PGconn* conn_ = nullptr;
    std::map<std::string, std::string> prepared_;
};

}  // namespace

std::unique_ptr<SqlDatabase> OpenPostgres(const std::string& url) {
    return std::make_unique<PostgresDatabase>(url);
}

}  // namespace collector
