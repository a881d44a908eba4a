// The SQLite store on a bad day: I/O errors and limits at opening, files and folders that cannot
// be written, tables another program added, a lock still held when the game closes, and the
// permissions of the files the game makes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs_sqlite_fixture.h"
#include "engine/sqlite_fault_vfs.h"
#include "platform/native/analytics_sqlite.h"
#include "platform/native/data_dir.h"
#include "platform/native/native_device.h"
#include "platform/native/prefs_sqlite.h"

namespace rd {
namespace {

// Root passes every permission check, so a test run as root takes the identity of `nobody` (the
// test folder handed over to it) for the scope; an ordinary user is already checked as such.
class AsOrdinaryUser {
public:
    // Hands over the folder and everything below it while still root, because changing owners
    // needs root's rights. For an ordinary user it returns at once and changes nothing.
    explicit AsOrdinaryUser(const fs::path& folder) {
        if (geteuid() != 0) return;
        constexpr uid_t kNobody = 65534;
        std::error_code ec;
        EXPECT_EQ(lchown(folder.c_str(), kNobody, kNobody), 0);
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
        // The group goes first, since a process that has given up root's user id may no longer
        // pick a new group. Only the effective ids change, which is what lets the destructor
        // return to root.
        active_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
        EXPECT_TRUE(active_);
    }
    // Takes the ids back in reverse order, user before group. The files keep their new owner,
    // which does not hinder root in the checks that follow.
    ~AsOrdinaryUser() {
        if (!active_) return;
        EXPECT_EQ(seteuid(0), 0);
        EXPECT_EQ(setegid(0), 0);
    }
    // A copy would switch the ids back a second time, and while the first object's scope still
    // runs.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    // Stays false for an ordinary user, so the destructor then has nothing to undo.
    bool active_ = false;
};

// `ulimit -f` for the scope, with SIGXFSZ ignored so a write past it fails with EFBIG instead of
// ending the process (as `trap '' XFSZ` does in a shell).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal is ignored before the limit drops, so no write in between can end the
        // process. The destructor works the other way round and lifts the limit before it restores
        // the handler.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// A store of the game with MONEY = 5 and Language = "EN", closed cleanly.
void MakeStore(const fs::path& file) {
    // The function returns void because the ASSERT macros leave it with a plain return. The caller
    // goes on after such a failure, with the test already marked as failed.
    auto store = SqlitePrefsBackend::Open({file.string()});
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Write("MONEY", int32_t{5}));
    ASSERT_TRUE(store->Write("Language", std::string("EN")));
    store->Close();
}

// Leaves -wal and -shm files beside the store, as a program that did not close would; the last
// value lives only in the -wal.
void LeaveLogFiles(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Closing the last connection normally moves the -wal into the main file and deletes both side
    // files. This option turns that off, so the change made by `sql` stays in the log. It relies
    // on the store being in WAL mode, which SQLite records in the file itself.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// What MakeStore writes, in the form LoadAll returns it; the two have to be changed together.
const PrefsEntries kStored{{"MONEY", int32_t{5}}, {"Language", std::string("EN")}};

// The opening is passed in as a callback so that guards bound to a scope, such as FileSizeLimit,
// can wrap exactly the opening and be gone before the checks.
struct OpenTrouble {
    const char* name;
    // Runs `open` while the trouble lasts; the trouble is gone when it returns.
    std::function<void(const fs::path& dir, const fs::path& file,
                       const std::function<void()>& open)>
        during;
};

TEST_F(PrefsSqliteTest, AnIoOrPermissionErrorAtOpeningKeepsTheFileForTheNextRun) {
    const OpenTrouble cases[] = {
        {"a file size limit (ulimit -f 1)",
         [](const fs::path&, const fs::path&, const std::function<void()>& open) {
             FileSizeLimit limit(1024);
             open();
         }},
        {"a file the user may not read",
         [](const fs::path& dir, const fs::path& file, const std::function<void()>& open) {
             // The identity must change before the mode does: root would read the file even with
             // no permission bits set. The new user owns the file by then, so it may both take the
             // rights away and give them back.
             AsOrdinaryUser user(dir);
             fs::permissions(file, fs::perms::none);
             open();
             fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    for (const OpenTrouble& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        MakeStore(file);
        // Taken after the clean close and compared byte for byte later, to show that the failed
        // opening left the file as it was.
        const std::string bytes = ReadBytes(file);
        Log::Capture log;
        std::string where;
        // The store is a temporary, so it is opened, asked and destroyed again while the trouble
        // still lasts.
        c.during(dir, file, [&] { where = OpenRunStore(file.string())->Describe(); });
        EXPECT_EQ(where, "memory") << "the run keeps nothing";
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one clear error";
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        EXPECT_TRUE(FilesBeginning("prefs.sqlite3.corrupt-").empty()) << "nothing set aside";
        EXPECT_EQ(ReadBytes(file), bytes);

        auto next = SqlitePrefsBackend::Open({file.string()});
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->setAsidePath(), "");
        EXPECT_EQ(next->LoadAll(), kStored) << "the next start finds the player's values";
    }
}

// Every read of the opening in turn fails as a pread failing with EIO does: the check, the
// schema, the -wal and the values themselves. Each either opens the store with every value or
// runs on memory with one error; none sets the player's file aside.
TEST_F(PrefsSqliteTest, AReadErrorAtAnyReadOfTheOpeningIsAnIoErrorNotDamage) {
    struct Case {
        const char* name;
        bool withWal;
    } cases[] = {{"a store closed cleanly", false}, {"a store with values in its -wal", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        MakeStore(file);
        {
            auto store = SqlitePrefsBackend::Open({file.string()});
            // 40 values of 200 bytes make 8,000 bytes, more than one of SQLite's default 4096-byte
            // pages, so there are several pages whose reading can fail.
            for (int i = 0; i < 40; ++i) store->Write(Str("key ", i), std::string(200, 'v'));
            store->Close();
        }
        PrefsEntries expected = SqlitePrefsBackend::Open({file.string()})->LoadAll();
        if (c.withWal) {
            LeaveLogFiles(file, "INSERT INTO prefs VALUES ('inWal', 1)");
            // Added by hand, because reading it back through the store could move the -wal into
            // the main file and leave this case without its log.
            expected["inWal"] = 1;
        }
        // Byte copies of the main file and of whichever side files exist. Each attempt starts from
        // them, since an opening may change the files.
        std::vector<std::pair<std::string, std::string>> saved;
        for (const char* suffix : {"", "-wal", "-shm"})
            if (fs::exists(file.string() + suffix))
                saved.emplace_back(suffix, ReadBytes(file.string() + suffix));
        auto restore = [&] {
            // The side files are removed first, because an attempt may leave one behind that the
            // saved state did not have.
            for (const char* suffix : {"-wal", "-shm"}) fs::remove(file.string() + suffix);
            for (const auto& [suffix, bytes] : saved) WriteBytes(file.string() + suffix, bytes);
        };

        ReadFaultVfs vfs;
        // A pass with 0 lets every read succeed and just counts them; the sweep below then fails
        // the first read, the second and so on.
        vfs.Reset(0);
        restore();
        EXPECT_EQ(OpenRunStore(file.string())->LoadAll(), expected);
        const int reads = vfs.reads;
        ASSERT_GT(reads, 3);
        int onMemory = 0;
        // Until an opening no longer reaches the failing read (the page cache may spare one).
        for (int n = 1; n <= reads + 4; ++n) {
            SCOPED_TRACE(Str("read ", n, " of ", reads, " fails"));
            restore();
            vfs.Reset(n);
            Log::Capture log;
            std::unique_ptr<PrefsBackend> store = OpenRunStore(file.string());
            // The opening finished without reaching read n, so the sweep is over. If 12 reads were
            // counted, ending at n = 12 or 13 is accepted, while ending at 11 means the opening
            // did fewer reads than it should.
            if (!vfs.failed) {
                EXPECT_GE(n, reads) << "every read before the last was reached";
                EXPECT_EQ(store->LoadAll(), expected);
                break;
            }
            if (store->Describe() == "memory") {
                ++onMemory;
                EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one clear error";
                EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
            } else {
                EXPECT_EQ(store->LoadAll(), expected) << "opened: every value is there";
            }
            // The store is destroyed while the fault is still set, so its closing belongs to the
            // failed run. Only then is the fault cleared, and the next opening sees a working
            // disk.
            store.reset();
            vfs.Reset(0);
            EXPECT_TRUE(FilesBeginning("prefs.sqlite3.corrupt-").empty()) << "nothing set aside";
            auto next = SqlitePrefsBackend::Open({file.string()});
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->LoadAll(), expected) << "the next start finds the player's values";
        }
        // If no failed read ever sent the run to memory, the checks of that branch would not have
        // been tried at all.
        EXPECT_GT(onMemory, 0) << "some read of the opening is one the opening needs";
        std::printf(
            "%s: %d reads of the opening failed in turn: %d opened with every value, %d "
            "ran on memory, none set aside\n",
            c.name, reads, reads - onMemory, onMemory);
    }
}

// Every write, sync and truncate of a run in turn fails as on a failing disk: creating the
// store, a few changes, closing. A change whose call returned true is in the file afterwards,
// the file is never damaged or set aside, and a failed call is one clear error, not a crash.
TEST_F(PrefsSqliteTest, AFailedWriteSyncOrTruncateAnywhereLosesNoAcknowledgedChange) {
    using Call = ReadFaultVfs::Call;
    const std::pair<Call, const char*> kinds[] = {
        {Call::Write, "write"}, {Call::Sync, "sync"}, {Call::Truncate, "truncate"}};
    ReadFaultVfs vfs;
    for (const auto& [kind, name] : kinds) {
        int swept = 0;
        // n = 0 fails nothing and serves as the control run; each later n fails the nth call of
        // this kind. The loop normally ends at the break below, and 400 is only a cap.
        for (int n = 0; n <= 400; ++n) {
            SCOPED_TRACE(Str(name, " ", n, " fails"));
            fs::remove_all(dir);
            fs::create_directory(dir);
            vfs.Reset(n, kind);
            // Per key: the last acknowledged value and every later one tried (a refused change
            // may still have landed, and closing retries it).
            struct Allowed {
                bool acknowledged = false;
                std::vector<int32_t> values;
            };
            std::map<std::string, Allowed> allowed;
            {
                Log::Capture log;
                std::unique_ptr<PrefsBackend> store = OpenRunStore(file.string());
                // A run on memory (the opening failed, with its one error) keeps nothing.
                const bool onFile = store->Describe() != "memory";
                Prefs::SetBackend(std::move(store));
                for (int i = 0; i < 6; ++i) {
                    // Six changes go to three keys: "key 0" gets 0 and then 3, "key 1" gets 1 and
                    // 4, "key 2" gets 2 and 5. Every key is thus overwritten once.
                    const std::string key = Str("key ", i % 3);
                    const bool ok = Prefs::SetInt(key, i);
                    if (!onFile) continue;
                    Allowed& a = allowed[key];
                    if (ok) {
                        a.acknowledged = true;
                        // An acknowledged value rules out all earlier ones. If 0 is acknowledged
                        // for "key 0" and 3 is refused, the list is {0, 3} and either may be on
                        // file. If 3 is acknowledged as well, the list is {3} and finding 0 counts
                        // as a loss.
                        a.values.clear();
                    }
                    a.values.push_back(i);
                }
                // Closing is part of the sweep: its own calls can be the ones that fail, and
                // refused changes get another try here.
                Prefs::Close();
            }
            // Kept before Reset starts the next count, because the end of the sweep is decided
            // from it further down.
            const bool reached = vfs.failed;
            vfs.Reset(0);
            if (!fs::exists(file)) continue;  // the creation itself failed: nothing was kept
            EXPECT_EQ(IntegrityCheck(file.string()), "ok");
            auto next = SqlitePrefsBackend::Open({file.string()});
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->setAsidePath(), "");
            PrefsEntries stored = next->LoadAll();
            for (const auto& [key, a] : allowed) {
                auto it = stored.find(key);
                if (it == stored.end()) {
                    // A key may be missing if none of its writes returned true.
                    EXPECT_FALSE(a.acknowledged) << key << " was acknowledged and is gone";
                    continue;
                }
                const int32_t* held = std::get_if<int32_t>(&it->second);
                ASSERT_NE(held, nullptr) << key;
                EXPECT_NE(std::find(a.values.begin(), a.values.end(), *held), a.values.end())
                    << key << " holds a value older than its acknowledged one";
            }
            if (n > 0 && !reached) break;  // past the run's last call of this kind
            // Set after the break, so a run that never reached its failing call is not counted. A
            // final value of at least 1 shows that this kind of call happens at all.
            swept = n;
        }
        EXPECT_GE(swept, 1) << name << " is called in the run";
        std::printf("%s: %d calls of the run failed in turn, no acknowledged change lost\n", name,
                    swept);
    }
}

TEST_F(PrefsSqliteTest, AStoreThatCanOnlyBeReadIsFoundAtOpeningWithOneWarning) {
    struct Case {
        const char* name;
        const char* reason;  // in the warning
        std::function<void(const fs::path& dir, const fs::path& file)> make;
        // Has to give back enough rights for the checks after the case and for emptying the folder
        // before the next one.
        std::function<void(const fs::path& dir, const fs::path& file)> undo;
    } cases[] = {
        {"read-only file", "the file is read-only",
         [](const fs::path&, const fs::path& f) { fs::permissions(f, fs::perms::owner_read); },
         [](const fs::path&, const fs::path& f) {
             fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"read-only folder", "is read-only",
         [](const fs::path& d, const fs::path&) {
             // Read and search rights without the right to write: the file itself can be opened,
             // but SQLite cannot create a -wal or -shm beside it.
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         },
         [](const fs::path& d, const fs::path&) { fs::permissions(d, fs::perms::owner_all); }},
        {"read-only file in a read-only folder", "the file is read-only",
         [](const fs::path& d, const fs::path& f) {
             fs::permissions(f, fs::perms::owner_read);
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         },
         [](const fs::path& d, const fs::path& f) {
             fs::permissions(d, fs::perms::owner_all);
             fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"read-only -wal and -shm", "cannot be written",
         [](const fs::path&, const fs::path& f) {
             // This runs after the identity has changed, so the side files belong to the user who
             // then takes away the write permission.
             LeaveLogFiles(f, "INSERT INTO prefs VALUES ('inWal', 1)");
             for (const char* s : {"-wal", "-shm"})
                 fs::permissions(f.string() + s, fs::perms::owner_read);
         },
         [](const fs::path&, const fs::path& f) {
             for (const char* s : {"-wal", "-shm"})
                 fs::permissions(f.string() + s, fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        MakeStore(file);
        PrefsEntries expected = kStored;
        // The case with side files is recognised by its name. Its extra value lives in the -wal
        // alone and must still be read.
        if (std::string(c.name).find("-wal") != std::string::npos) expected["inWal"] = 1;
        const std::string bytes = ReadBytes(file);
        {
            AsOrdinaryUser user(dir);
            c.make(dir, file);
            Log::Capture log;
            auto store = SqlitePrefsBackend::Open({file.string()});
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(store->readOnly());
            EXPECT_EQ(log.Count(LogLevel::Warning), 1);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string()));
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason));
            EXPECT_EQ(store->LoadAll(), expected) << "the values are read";
            EXPECT_FALSE(store->Write("MONEY", int32_t{6}));
            EXPECT_FALSE(store->Erase("Language"));
            // Both refusals stay silent, as the single warning at opening has already given the
            // reason.
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << "not discovered again write by write";
            store->Close();
            EXPECT_EQ(store->setAsidePath(), "");
            c.undo(dir, file);
        }
        EXPECT_TRUE(FilesBeginning("prefs.sqlite3.corrupt-").empty()) << "nothing set aside";
        // This holds for the -wal case too: its insert went into the log, and a store that can
        // only read does not move it into the main file.
        EXPECT_EQ(ReadBytes(file), bytes);
        EXPECT_EQ(SqlitePrefsBackend::Open({file.string()})->LoadAll(), expected);
    }
}

TEST_F(PrefsSqliteTest, TablesAndTriggersOfAnotherProgramAreToleratedAndNeverFire) {
    MakeStore(file);
    // If either trigger ran, it would empty the prefs table, and the one on insert would also
    // leave a row in `notes`. Both traces are looked for below.
    RawSql(file,
           "CREATE TABLE notes (line TEXT);"
           "CREATE VIEW money AS SELECT value FROM prefs WHERE key = 'MONEY';"
           "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN"
           "  DELETE FROM prefs; INSERT INTO notes VALUES ('fired');"
           " END;"
           "CREATE TRIGGER wipe2 AFTER UPDATE ON prefs BEGIN DELETE FROM prefs; END;");
    Log::Capture log;
    auto store = SqlitePrefsBackend::Open({file.string()});
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->setAsidePath(), "") << "the player's store is not set aside";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(store->LoadAll(), kStored);
    EXPECT_TRUE(store->Write("MONEY", int32_t{7}));
    // This key is new while MONEY was already there, so the two writes cover both adding and
    // overwriting.
    EXPECT_TRUE(store->Write("LevelCounterIndex", int32_t{3}));
    store->Close();

    PrefsEntries expected = kStored;
    expected["MONEY"] = 7;
    expected["LevelCounterIndex"] = 3;
    EXPECT_EQ(SqlitePrefsBackend::Open({file.string()})->LoadAll(), expected);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM notes", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0) << "the other program's trigger did not fire";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// 21 writes against a lock once waited 250 ms each on the game's frame (5 s of stalls); now the
// first finds the lock, the rest do not wait, and the frames store them once it is gone.
TEST_F(PrefsSqliteTest, ALockedStoreHoldsNoFrameAndItsChangesAreStoredOnceItIsFree) {
    Prefs::Close();
    Prefs::SetBackend(SqlitePrefsBackend::Open({file.string()}));
    World world;
    // Taken after the store has opened, so it is the writes that meet the lock and not the
    // opening.
    WriteLock lock(file);
    ASSERT_TRUE(lock.held());
    Log::Capture log;
    PrefsEntries expected;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 21; ++i) {
        // False means not stored yet, not dropped: the change is kept in memory and counted by
        // unsavedChanges.
        EXPECT_FALSE(Prefs::SetInt(Str("key ", i), i));
        expected[Str("key ", i)] = i;
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::milliseconds(250)) << "not one old wait for all 21 writes";
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the lock is said once";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is locked by another program"));
    // Passes 1.5 s of game time without waiting for it. A step of the same length stores
    // everything once the lock is gone, so here it is the lock that holds the changes back, not a
    // lack of time.
    world.Step(1.5f);
    EXPECT_EQ(Prefs::unsavedChanges(), 21) << "still locked: kept";
    lock.Release();
    world.Step(1.5f);
    EXPECT_EQ(Prefs::unsavedChanges(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "is free again"));
    EXPECT_EQ(SqlitePrefsBackend::Open({file.string()})->LoadAll(), expected);
}

TEST_F(PrefsSqliteTest, ALockLetGoOfWhileClosingLosesNothing) {
    // The close may wait up to 5000 ms while the lock is let go after about 200 ms, which leaves a
    // slow machine plenty of room.
    Prefs::closeLockWaitMs = 5000;
    Reopen(0);
    auto lock = std::make_unique<WriteLock>(file);
    ASSERT_TRUE(lock->held());
    // Both changes are refused while the lock is held, so only the close can bring them into the
    // file.
    EXPECT_FALSE(Prefs::SetInt("MONEY", 5));
    EXPECT_FALSE(Prefs::SetString("Language", "EN"));
    std::thread other([&lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock->Release();
    });
    // Starts after the refused writes, so an error they logged is not counted and only the closing
    // is judged.
    Log::Capture log;
    Prefs::Close();
    // The thread uses `lock` by reference, so it must have ended before the lock is destroyed
    // below.
    other.join();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    lock.reset();
    EXPECT_EQ(SqlitePrefsBackend::Open({file.string()})->LoadAll(), kStored);
}

TEST_F(PrefsSqliteTest, ALockHeldThroughTheCloseNamesTheLostKeysInOneLine) {
    // The lock outlasts this short wait on purpose, because the test needs the close to give up.
    Prefs::closeLockWaitMs = 100;
    Reopen(0);
    // Stored before the lock is taken, so it must not turn up among the lost keys.
    ASSERT_TRUE(Prefs::SetInt("kept", 1));
    WriteLock lock(file);
    ASSERT_TRUE(lock.held());
    Prefs::SetInt("MONEY", 5);
    Prefs::SetString("Language", "EN");
    Log::Capture log;
    Prefs::Close();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Language is listed before MONEY although MONEY was set first, so the message does not follow
    // the order of the writes.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "2 changes could not be stored in " + file.string() +
                                                  " and are lost: \"Language\", \"MONEY\""));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "kept"));
}

TEST_F(PrefsSqliteTest, StoreFilesTheGameMakesAreTheUsersOnly) {
    EnvVar xdgVar("XDG_DATA_HOME", dir.c_str());
    const fs::path named = dir / "named.sqlite3";
    // One pass uses the store in the data folder, which XDG_DATA_HOME moves into the test's own
    // folder; the other uses a file given by its path.
    for (const std::string& path : {std::string(), named.string()}) {
        SCOPED_TRACE(path.empty() ? "the data folder's store" : path);
        auto store = OpenRunStore(path);
        ASSERT_NE(store->Describe(), "memory");
        EXPECT_TRUE(store->Write("MONEY", int32_t{1}));
        // The modes are read while the store is open and has just written, when both side files
        // exist; a clean close would remove them.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat st {};
            ASSERT_EQ(stat((store->Describe() + suffix).c_str(), &st), 0) << suffix;
            // The mask drops the file type bits; 0600 leaves reading and writing to the owner
            // alone.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << store->Describe() << suffix;
        }
    }
}

TEST_F(PrefsSqliteTest, TheAnalyticsFileAndTheDeviceIdAreTheUsersOnlyToo) {
    const fs::path folder = dir / "data";
    fs::create_directory(folder);
    {
        // The call is given the path of a store, and the analytics file is then looked for under
        // its own name in the same folder.
        std::unique_ptr<AnalyticsFile> analytics =
            OpenRunAnalytics((folder / "s.sqlite3").string());
        ASSERT_NE(analytics, nullptr);
        AnalyticsEvent event;
        event.kind = "progression";
        analytics->Append(event);
        ASSERT_TRUE(analytics->Flush());
    }
    // An older temp file left 0644 by a run that stopped before its rename.
    WriteBytes(folder / "device-id.tmp", "");
    fs::permissions(folder / "device-id.tmp", fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
    // The leftover temp file is readable by everyone, and that mode must not carry over to the
    // finished device-id.
    EXPECT_EQ(LoadOrCreateDeviceId(folder.string()).size(), 32u);
    for (const char* name : {"analytics.sqlite3", "device-id"}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(stat((folder / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(PrefsSqliteTest, AFolderEveryUserCanWriteIsWarnedAbout) {
    EnvVar xdgVar("XDG_DATA_HOME", dir.c_str());
    // The modes come to 0777, 1773 and 0750. Others may write in the first two, and the sticky bit
    // of the second does not spare it the warning; the third gives others no rights at all.
    struct Case {
        fs::perms mode;
        bool warned;
    } cases[] = {
        {fs::perms::all, true},
        {fs::perms::owner_all | fs::perms::group_all | fs::perms::others_write |
             fs::perms::others_exec | fs::perms::sticky_bit,
         true},
        {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, false},
    };
    const fs::path folder = dir / "riderduel";
    fs::create_directory(folder);
    for (const Case& c : cases) {
        // Set explicitly and not at creation, where the umask could have taken bits away from the
        // mode under test.
        fs::permissions(folder, c.mode);
        Log::Capture log;
        DataDir found = EnsureUserDataDir();
        ASSERT_TRUE(found.ok()) << found.error;
        EXPECT_EQ(log.Contains(LogLevel::Warning, folder.string()), c.warned)
            << static_cast<int>(c.mode);
        EXPECT_EQ(fs::status(folder).permissions(), c.mode) << "the folder is not changed";
    }
}

}  // namespace
}  // namespace rd
