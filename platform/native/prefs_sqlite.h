#pragma once
// The desktop store: one SQLite database file in WAL mode, one table
//   prefs(key TEXT PRIMARY KEY, value INTEGER or TEXT), PRAGMA user_version = 1.
// Every write is its own committed transaction with synchronous=FULL: once a call returns true the
// value survives a crash of the game, a kill -9 or a power cut, and no moment of a crash leaves
// the file damaged.
//
// Only evidence of damage counts: a file SQLite reports as damaged or as no database, one failing
// `PRAGMA quick_check`, one without our prefs (key, value) table or with another user_version.
// Such a file is never changed: it is moved aside, with its -wal, -shm and -journal files, to
// "<file>.corrupt-<UTC time>[-n]" (a name no earlier file has), an error naming both is logged,
// and a fresh empty store takes its place. Anything else that stops the opening (an I/O error,
// also one the check meets and reports as a row, a full disk, a file size limit, missing
// permissions, a lock) leaves the file where it is; the run keeps nothing and the next run opens
// the file as usual. Every value is read while opening, so a read that fails fails the opening.
//
// Tables, views and triggers another program added beside ours are tolerated and ignored:
// triggers never fire for the game's connection, so they cannot change what a write does.
//
// A store that can only be read (the file, its -wal or -shm file, or the folder the -wal and
// -shm must be made in is not writable) is found at opening: one warning, the values are read,
// and every write fails quietly (the run keeps its changes in memory).
//
// A file the game creates is the user's only (0600).
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/prefs_backend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rd {

struct SqlitePrefsDesc {
    std::string path;  // the database file; its folder must exist
    // Milliseconds a write waits for another connection (e.g. the sqlite3 client) to let go of
    // the file before it fails. Writes run on the game's frame: once one has found the file
    // locked, the next ones do not wait at all until a write goes through again (the refused
    // changes are kept and retried by `Prefs`).
    int busyTimeoutMs = 10;
};

class SqlitePrefsBackend final : public PrefsBackend {
public:
    // The store at `desc.path`, created when missing. Null when none can be opened there; the
    // reason is logged, or put in `failure` (without the "Prefs: " prefix) when one is given.
    static std::unique_ptr<SqlitePrefsBackend> Open(const SqlitePrefsDesc& desc,
                                                    std::string* failure = nullptr);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    PrefsEntries LoadAll() override;
    bool Write(std::string_view key, const PrefsValue& value) override;
    bool Erase(std::string_view key) override;
    bool EraseAll() override;
    void BeginClosing(int lockWaitMs) override;
    void Close() override;
    std::string Describe() const override { return path_; }

    // True when the file could only be opened for reading: every write fails.
    bool readOnly() const { return readOnly_; }
    // Where a damaged file found at opening was moved ("" when there was none).
    const std::string& setAsidePath() const { return setAsidePath_; }

private:
    SqlitePrefsBackend() = default;
    bool Step(sqlite3_stmt* statement, int bound, const char* action, std::string_view key);

    std::string path_;
    std::string setAsidePath_;
    // What opening read, handed out by the first LoadAll unless a write came first.
    std::optional<PrefsEntries> loaded_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    bool readOnly_ = false;
    bool closing_ = false;  // refused writes are reported by the caller, not logged one by one
    int busyTimeoutMs_ = 10;
    bool locked_ = false;  // the last write found the file locked: said once, no waiting

    friend struct SqlitePrefsOpener;
};

// "ok", or what `PRAGMA integrity_check` (or opening the file) reports for the store at `path`.
// A missing file is not created.
std::string IntegrityCheck(const std::string& path);

// The store for one run of the game: ":memory:" keeps nothing, "" is prefs.sqlite3 in the user's
// data folder (created when missing), anything else a database file. When no file store can be
// opened the run goes on with a memory store, and an error says that nothing will be kept.
std::unique_ptr<PrefsBackend> OpenRunStore(const std::string& storePath);

}  // namespace rd
