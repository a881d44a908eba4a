#include "platform/native/prefs_sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/log.h"
#include "engine/prefs/memory_prefs.h"
#include "platform/native/data_dir.h"

namespace rd {
namespace {

constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM prefs";
// The files SQLite keeps next to a database; a damaged store is moved aside with all of them.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

enum class Outcome { Ok, Damaged, Failed };
struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;  // completes "the store <path> ..."
};

std::string ForLog(std::string_view key) {
    constexpr size_t kMax = 64;
    if (key.size() <= kMax) return Str('"', key, '"');
    return Str('"', key.substr(0, kMax), "\"... (", key.size(), " bytes)");
}

// The check lists every damaged page; the first few say enough for a log line.
std::string OneLine(std::string text) {
    constexpr size_t kMax = 160;
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

// SQLite binds a null pointer as SQL NULL; an empty view may carry one.
const char* Bytes(std::string_view s) {
    return s.data() ? s.data() : "";
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathTaken(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Only what SQLite reports as a damaged or foreign file is damage. An I/O error, a full disk, a
// file size limit, missing permissions or a busy file say nothing about the file's contents: it
// stays where it is, and the next run that can use it finds the player's values there.
Outcome Classify(int rc, bool existed) {
    int primary = rc & 0xff;
    if (existed && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)) return Outcome::Damaged;
    return Outcome::Failed;
}

// Whether this process may write `path` (the effective ids, as the kernel checks them).
bool MayWrite(const std::string& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why the store at `path` can only be read ("" when every file it needs can be written). A WAL
// store writes its -wal and -shm files beside it: files that exist must be writable, missing
// ones need a writable folder.
struct Writability {
    std::string whyReadOnly;
    bool companionsMissingInReadOnlyFolder = false;
};

Writability CheckWritable(const std::string& path) {
    Writability w;
    const std::string folder = FolderOf(path);
    const bool folderWritable = faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    // Every reason is looked at before one is named: a read-only file in a read-only folder
    // still needs the immutable open below.
    bool missing = false;
    std::string companionReadOnly;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        if (!PathTaken(companion)) {
            missing = true;
        } else if (companionReadOnly.empty() && !MayWrite(companion)) {
            companionReadOnly = Str("its ", suffix + 1, " file ", companion, " cannot be written");
        }
    }
    if (missing && !folderWritable) {
        w.whyReadOnly = Str("its folder ", folder, " is read-only");
        w.companionsMissingInReadOnlyFolder = !PathTaken(path + "-wal");
    }
    if (!companionReadOnly.empty()) w.whyReadOnly = companionReadOnly;
    if (!MayWrite(path)) w.whyReadOnly = "the file is read-only";
    return w;
}

// A store file made by the game is the player's only: 0600 from the first byte, and SQLite gives
// the -wal and -shm files the same mode. A file that exists keeps its mode.
int CreateUserOnly(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? 0 : errno;
    close(fd);
    return 0;
}

// SQLite's URI form of a file name: '?' and '#' (and '%') would otherwise be read as syntax.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return Str(uri, query);
}

// First column of the first row of a fixed query.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        out->assign(text ? reinterpret_cast<const char*>(text) : "",
                    static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out->clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, long long* out) {
    std::string text;
    int rc = QueryText(db, sql, &text);
    if (rc == SQLITE_OK) *out = std::strtoll(text.c_str(), nullptr, 10);
    return rc;
}

// Every row of a fixed query's first column, one per line.
int QueryLines(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    out->clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        if (!out->empty()) *out += '\n';
        out->append(text ? reinterpret_cast<const char*>(text) : "",
                    static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLITE_OK with `*has` set, or the error that stopped the look (a read error is not "no table").
int HasPrefsTable(sqlite3* db, bool* has) {
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid";
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::string columns;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st, 0);
        columns += Str(name ? reinterpret_cast<const char*>(name) : "", ':',
                       sqlite3_column_int(st, 1), ' ');
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    *has = columns == "key:1 value:0 ";
    return SQLITE_OK;
}

// The check reports a page it could not read as a row, like damage ("unable to get the page.
// error code=8458", "failed to get page 7"): a failed read says nothing about the file's contents.
bool CheckMetReadError(const std::string& check) {
    for (const char* phrase : {"failed to get page", "Failed to read ptrmap"})
        if (check.find(phrase) != std::string::npos) return true;
    const std::string marker = "error code=";
    for (size_t at = check.find(marker); at != std::string::npos; at = check.find(marker, at)) {
        at += marker.size();
        const int primary = static_cast<int>(std::strtol(check.c_str() + at, nullptr, 10)) & 0xff;
        if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) return true;
    }
    return false;
}

// Every (key, value) row of the prefs table: SQLITE_DONE, or the error that stopped the read.
int ReadEntries(sqlite3* db, const std::string& path, PrefsEntries* entries) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        int type = sqlite3_column_type(st, 1);
        sqlite3_int64 number = type == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : 0;
        if (type == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
            entries->emplace(std::move(key), static_cast<int32_t>(number));
        } else if (type == SQLITE_TEXT) {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            entries->emplace(
                std::move(key),
                std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(st, 1))));
        } else {
            Log::Warning(Str("Prefs: the store ", path, " holds ", ForLog(key),
                             " as something other than a 32-bit integer or a string; it reads as "
                             "missing until it is written again"));
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames `from` to `to` unless `to` exists: 0, EEXIST, or the errno that stopped it.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST) return EEXIST;
    // Folders without hard links: the check and the rename are two steps there.
    if (PathTaken(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the database at `path` and its companion files to a name no earlier file has.
bool SetAside(const std::string& path, std::string* aside, std::string* error) {
    const std::string stamp = UtcStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string base = Str(path, ".corrupt-", stamp);
        if (n > 0) base += Str('-', n);
        bool taken = false;
        for (const char* suffix : kCompanions) taken = taken || PathTaken(base + suffix);
        if (taken) continue;
        int err = MoveNoReplace(path, base);
        if (err == EEXIST) continue;
        if (err != 0) {
            *error = Str("cannot rename it to ", base, ": ", std::strerror(err));
            return false;
        }
        for (const char* suffix : kCompanions) {
            std::string from = path + suffix;
            if (suffix[0] == '\0' || !PathTaken(from)) continue;
            // A -wal left beside the fresh store would be replayed into it.
            err = MoveNoReplace(from, base + suffix);
            if (err != 0) {
                *error =
                    Str("cannot rename ", from, " to ", base, suffix, ": ", std::strerror(err));
                return false;
            }
        }
        *aside = base;
        return true;
    }
    *error = Str("every name ", path, ".corrupt-", stamp, "[-n] is taken");
    return false;
}

void Disconnect(sqlite3*& db, bool checkpoint) {
    if (!db) return;
    if (checkpoint) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
}

}  // namespace

struct SqlitePrefsOpener {
    static Attempt Attach(SqlitePrefsBackend& b, const SqlitePrefsDesc& desc);
    static Attempt Prepare(SqlitePrefsBackend& b);
    static void Detach(SqlitePrefsBackend& b, bool checkpoint) {
        for (sqlite3_stmt** st : {&b.upsert_, &b.erase_, &b.eraseAll_}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        Disconnect(b.db_, checkpoint);
    }
};

Attempt SqlitePrefsOpener::Attach(SqlitePrefsBackend& b, const SqlitePrefsDesc& desc) {
    const bool existed = IsRegularFile(desc.path);
    if (!existed && !PathTaken(desc.path)) {
        if (int err = CreateUserOnly(desc.path)) {
            return {Outcome::Failed, Str("cannot be created (", std::strerror(err), ")")};
        }
    }
    // Found read-only up front, so the run is told once instead of at every write.
    const Writability writable = existed ? CheckWritable(desc.path) : Writability{};
    const bool readOnly = !writable.whyReadOnly.empty();
    int flags = SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE |
                (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // In a read-only folder without a -wal nobody can be writing the store, and SQLite cannot
    // make the -shm it reads a WAL file with: it reads the file as it stands.
    const std::string uri =
        FileUri(desc.path, writable.companionsMissingInReadOnlyFolder ? "?immutable=1" : "");
    int rc = sqlite3_open_v2(uri.c_str(), &b.db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        return {Classify(rc, existed),
                Str("cannot be opened (", b.db_ ? sqlite3_errmsg(b.db_) : sqlite3_errstr(rc), ")")};
    }
    // Closing must not fold the -wal of a damaged file into it: a healthy store turns the
    // checkpoint back on when it closes.
    sqlite3_db_config(b.db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Tables, views and triggers another program added to the file are left alone: triggers
    // never fire for the game's writes, and the schema may call no function with side effects.
    sqlite3_db_config(b.db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(b.db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(b.db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(b.db_, desc.busyTimeoutMs);
    b.busyTimeoutMs_ = desc.busyTimeoutMs;

    std::string check;
    rc = QueryLines(b.db_, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) {
        return {Classify(rc, existed), Str("cannot be read (", sqlite3_errmsg(b.db_), ")")};
    }
    if (CheckMetReadError(check)) {
        return {Outcome::Failed, Str("cannot be read (", OneLine(check), ")")};
    }
    if (check != "ok") {
        return {Outcome::Damaged, Str("fails PRAGMA quick_check (", OneLine(check), ")")};
    }

    long long version = 0, objects = 0;
    rc = QueryInt(b.db_, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK) rc = QueryInt(b.db_, "SELECT count(*) FROM sqlite_schema", &objects);
    if (rc != SQLITE_OK) {
        return {Classify(rc, existed), Str("cannot be read (", sqlite3_errmsg(b.db_), ")")};
    }
    const bool fresh = version == 0 && objects == 0;
    bool hasTable = fresh;
    if (!fresh && (rc = HasPrefsTable(b.db_, &hasTable)) != SQLITE_OK) {
        return {Classify(rc, existed), Str("cannot be read (", sqlite3_errmsg(b.db_), ")")};
    }
    if (!hasTable) {
        return {Outcome::Damaged, "has no prefs (key, value) table"};
    }
    if (!fresh && version != kSchemaVersion) {
        return {Outcome::Damaged, Str("has user_version ", version, ", not ", kSchemaVersion)};
    }

    b.readOnly_ = readOnly || sqlite3_db_readonly(b.db_, "main") == 1;
    if (b.readOnly_) {
        if (fresh) return {Outcome::Failed, "is read-only and holds no store"};
        Log::Warning(Str("Prefs: the store ", desc.path, " is read-only (",
                         readOnly ? writable.whyReadOnly : "SQLite opened it for reading only",
                         "): changes made in this run will not be kept"));
        return Prepare(b);
    }
    std::string mode;
    rc = QueryText(b.db_, "PRAGMA journal_mode = WAL", &mode);
    if (rc != SQLITE_OK) {
        return {Classify(rc, existed), Str("cannot be opened (", sqlite3_errmsg(b.db_), ")")};
    }
    if (mode != "wal") {
        Log::Warning(Str("Prefs: the store ", desc.path, " runs in journal mode ", mode,
                         ", not wal; every write is still committed before it returns"));
    }
    // FULL syncs the log on every commit, so a returned write also outlives a power cut.
    sqlite3_exec(b.db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (fresh && sqlite3_exec(b.db_, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string why = sqlite3_errmsg(b.db_);
        sqlite3_exec(b.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return {Outcome::Failed, Str("cannot be created (", why, ")")};
    }
    return Prepare(b);
}

Attempt SqlitePrefsOpener::Prepare(SqlitePrefsBackend& b) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kUpsert, &b.upsert_}, {kErase, &b.erase_}, {kEraseAll, &b.eraseAll_}};
    for (auto [sql, st] : statements) {
        if (sqlite3_prepare_v3(b.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) !=
            SQLITE_OK) {
            return {Outcome::Failed, Str("cannot be used (", sqlite3_errmsg(b.db_), ")")};
        }
    }
    // The values are read now, so a read that fails is an opening that fails: a run must not
    // start on part of the player's values and write first-run ones over the rest.
    b.loaded_.emplace();
    int rc = ReadEntries(b.db_, b.path_, &*b.loaded_);
    if (rc != SQLITE_DONE) {
        b.loaded_.reset();
        return {Outcome::Failed, Str("cannot be read (", sqlite3_errmsg(b.db_), ")")};
    }
    return {};
}

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::Open(const SqlitePrefsDesc& desc,
                                                             std::string* failure) {
    auto fail = [failure](std::string message) {
        if (failure) {
            *failure = std::move(message);
        } else {
            Log::Error(Str("Prefs: ", message));
        }
        return nullptr;
    };
    if (desc.path.empty()) return fail("no store file was named");
    std::unique_ptr<SqlitePrefsBackend> store(new SqlitePrefsBackend);
    store->path_ = desc.path;
    Attempt attempt = SqlitePrefsOpener::Attach(*store, desc);
    if (attempt.outcome == Outcome::Ok) return store;
    SqlitePrefsOpener::Detach(*store, false);
    if (attempt.outcome == Outcome::Failed) {
        return fail(Str("the store ", desc.path, " ", attempt.reason, "; it is left as it is"));
    }

    std::string aside, error;
    if (!SetAside(desc.path, &aside, &error)) {
        return fail(Str("the store ", desc.path, " ", attempt.reason, "; it is left as it is ",
                        "because it cannot be moved aside: ", error));
    }
    Log::Error(Str("Prefs: the store ", desc.path, " ", attempt.reason, "; it is kept as ", aside,
                   " and a fresh store is started in its place"));
    store->setAsidePath_ = aside;
    store->readOnly_ = false;
    attempt = SqlitePrefsOpener::Attach(*store, desc);
    if (attempt.outcome == Outcome::Ok) return store;
    SqlitePrefsOpener::Detach(*store, false);
    return fail(Str("the fresh store ", desc.path, " ", attempt.reason));
}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    SqlitePrefsOpener::Detach(*this, !readOnly_);
}

PrefsEntries SqlitePrefsBackend::LoadAll() {
    assert(db_ && "LoadAll after Close");
    if (loaded_) {
        PrefsEntries entries = std::move(*loaded_);
        loaded_.reset();
        return entries;
    }
    PrefsEntries entries;
    int rc = ReadEntries(db_, path_, &entries);
    if (rc != SQLITE_DONE) {
        Log::Error(Str("Prefs: reading the store ", path_, " stopped early (", sqlite3_errmsg(db_),
                       "); ", entries.size(), " values were read"));
    }
    return entries;
}

bool SqlitePrefsBackend::Step(sqlite3_stmt* statement, int bound, const char* action,
                              std::string_view key) {
    // Said once when the store was opened; the run keeps the change in memory.
    if (readOnly_) return false;
    loaded_.reset();
    // A failed bind (a value past SQLite's length limit) leaves nothing worth running.
    int rc = bound == SQLITE_OK ? sqlite3_step(statement) : bound;
    bool ok = rc == SQLITE_DONE;
    const bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    // A lock is said once, when it is found; waiting for it again would hold every frame.
    if (!closing_ && busy && !locked_) {
        locked_ = true;
        sqlite3_busy_timeout(db_, 0);
        Log::Error(Str("Prefs: the store ", path_, " is locked by another program (",
                       sqlite3_errmsg(db_), "); changes are kept and stored once it is free"));
    } else if (!closing_ && ok && locked_) {
        locked_ = false;
        sqlite3_busy_timeout(db_, busyTimeoutMs_);
        Log::Info(Str("Prefs: the store ", path_, " is free again"));
    }
    if (!ok && !closing_ && !busy) {
        Log::Error(Str("Prefs: cannot ", action, key.data() ? " " : "",
                       key.data() ? ForLog(key) : std::string(), " in the store ", path_, " (",
                       sqlite3_errmsg(db_), ")"));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

namespace {

// The bound bytes are only read inside Step, before the writing call returns.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, Bytes(text), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

}  // namespace

bool SqlitePrefsBackend::Write(std::string_view key, const PrefsValue& value) {
    assert(db_ && "Write after Close");
    int rc = BindText(upsert_, 1, key);
    if (rc == SQLITE_OK) {
        const int32_t* number = std::get_if<int32_t>(&value);
        rc = number ? sqlite3_bind_int(upsert_, 2, *number)
                    : BindText(upsert_, 2, std::get<std::string>(value));
    }
    return Step(upsert_, rc, "store", Bytes(key));
}

bool SqlitePrefsBackend::Erase(std::string_view key) {
    assert(db_ && "Erase after Close");
    return Step(erase_, BindText(erase_, 1, key), "delete", Bytes(key));
}

bool SqlitePrefsBackend::EraseAll() {
    assert(db_ && "EraseAll after Close");
    return Step(eraseAll_, SQLITE_OK, "delete every value", {});
}

void SqlitePrefsBackend::BeginClosing(int lockWaitMs) {
    closing_ = true;
    if (db_) sqlite3_busy_timeout(db_, lockWaitMs);
}

void SqlitePrefsBackend::Close() {
    if (!db_) return;
    for (sqlite3_stmt** st : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    // The last connection folds the -wal back into the file and removes it.
    if (!readOnly_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_close(db_) != SQLITE_OK) {
        Log::Error(Str("Prefs: closing the store ", path_, " failed (", sqlite3_errmsg(db_), ")"));
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        std::string check;
        result = QueryText(db, "PRAGMA integrity_check", &check) == SQLITE_OK ? OneLine(check)
                                                                              : sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return result;
}

std::unique_ptr<PrefsBackend> OpenRunStore(const std::string& storePath) {
    if (storePath == ":memory:") return std::make_unique<MemoryPrefsBackend>();
    std::string path = storePath;
    if (path.empty()) {
        DataDir dir = EnsureUserDataDir();
        if (!dir.ok()) {
            Log::Error(Str("Prefs: ", dir.error, "; values changed in this run will not be kept"));
            return std::make_unique<MemoryPrefsBackend>();
        }
        path = dir.path + "/prefs.sqlite3";
    }
    std::string failure;
    std::unique_ptr<SqlitePrefsBackend> store = SqlitePrefsBackend::Open({path}, &failure);
    if (!store) {
        Log::Error(Str("Prefs: ", failure, "; values changed in this run will not be kept"));
        return std::make_unique<MemoryPrefsBackend>();
    }
    Log::Info(Str("Prefs: the store is ", path));
    return store;
}

}  // namespace rd
