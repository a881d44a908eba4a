#pragma once
// The desktop store: one SQLite database file in WAL mode, one table
//   prefs(key TEXT PRIMARY KEY, value INTEGER or TEXT), PRAGMA user_version = 1.
// Every write is its own committed transaction with synchronous=FULL: once a call returns true the
// value survives a crash of the game, a kill -9 or a power cut, and no moment of a crash leaves
// the file damaged.
//
// A file that cannot be read as such a store (not a database, failing `PRAGMA quick_check`, other
// tables than ours) is never changed: it is moved aside, with its -wal, -shm and -journal files,
// to "<file>.corrupt-<UTC time>[-n]" (a name no earlier file has), an error naming both is logged,
// and a fresh empty store takes its place.
#include <memory>
#include <string>

#include "engine/prefs/prefs_backend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rd {

struct SqlitePrefsDesc {
    std::string path;  // the database file; its folder must exist
    // Milliseconds a write waits for another connection (e.g. the sqlite3 client) to let go of
    // the file before it fails.
    int busyTimeoutMs = 250;
};

class SqlitePrefsBackend final : public PrefsBackend {
  public:
    // The store at `desc.path`, created when missing. Null when none can be opened there; the
    // reason has been logged.
    static std::unique_ptr<SqlitePrefsBackend> Open(const SqlitePrefsDesc& desc);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    PrefsEntries LoadAll() override;
    bool Write(std::string_view key, const PrefsValue& value) override;
    bool Erase(std::string_view key) override;
    bool EraseAll() override;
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
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    bool readOnly_ = false;

    friend struct SqlitePrefsOpener;
};

// The store for one run of the game: ":memory:" keeps nothing, "" is prefs.sqlite3 in the user's
// data folder (created when missing), anything else a database file. When no file store can be
// opened the run goes on with a memory store, and an error says that nothing will be kept.
std::unique_ptr<PrefsBackend> OpenRunStore(const std::string& storePath);

}  // namespace rd
