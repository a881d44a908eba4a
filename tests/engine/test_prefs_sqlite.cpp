// The SQLite store on real files in a temporary folder: persistence, damaged files, refused writes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs_sqlite_fixture.h"
#include "platform/native/data_dir.h"
#include "platform/native/prefs_sqlite.h"

namespace rd {
namespace {

// Runs the SQLite store on real files and compares what the run reads through Prefs with what lies
// on disk. Tests of stored values write through Prefs and use Reopen to force a fresh load from
// the file. Tests of opening call SqlitePrefsBackend::Open or OpenRunStore directly and look at
// the set-aside path, the description and the captured log. Refused writes are provoked by holding
// a WriteLock on the same file, and a second backend then shows what the file really contains.
TEST_F(PrefsSqliteTest, ValuesSurviveClosingAndReopening) {
    Reopen();
    ASSERT_TRUE(Prefs::SetInt("MONEY", 20000));
    ASSERT_TRUE(Prefs::SetInt("LevelCurrentIndex", INT32_MIN));
    ASSERT_TRUE(Prefs::SetString("FIRSTRUNAPP", "active"));
    ASSERT_TRUE(Prefs::SetString("gone", "soon"));
    ASSERT_TRUE(Prefs::DeleteKey("gone"));
    // A second write to the same key, so the reopened store must show the later value and not
    // 20000.
    ASSERT_TRUE(Prefs::SetInt("MONEY", 19500));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("MONEY"), 19500);
    EXPECT_EQ(Prefs::GetInt("LevelCurrentIndex"), INT32_MIN);
    EXPECT_EQ(Prefs::GetString("FIRSTRUNAPP"), "active");
    EXPECT_FALSE(Prefs::HasKey("gone"));

    ASSERT_TRUE(Prefs::DeleteAll());
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("MONEY"));
}

TEST_F(PrefsSqliteTest, TheFileIsAPlainTableTheSqliteClientCanRead) {
    Reopen();
    Prefs::SetInt("MONEY", 250);
    Prefs::SetString("SoundIndex", "1");
    // Closed before the file is examined, since an open store may still keep recent writes in its
    // -wal file.
    Prefs::Close();
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3-wal")) << "a clean close folds the log back in";

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // typeof tells the integer 250 from the text "1", which would look alike when printed, and the
    // ordering makes the joined rows predictable.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value, typeof(value) FROM prefs ORDER BY key", -1,
                                 &st, nullptr),
              SQLITE_OK);
    std::string rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c) rows += Str(sqlite3_column_text(st, c), c < 2 ? "|" : "\n");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(rows, "MONEY|250|integer\nSoundIndex|1|text\n");
}

TEST_F(PrefsSqliteTest, KindReplacementAndOddKeysRoundTripThroughTheFile) {
    const std::string keys[] = {"",
                                std::string("a\0b", 3),
                                "it's \"quoted\"",
                                "'; DROP TABLE prefs; --",
                                "ключ 🗝 鍵",
                                std::string(100000, 'k')};
    Reopen();
    for (size_t i = 0; i < std::size(keys); ++i) {
        // Each key first holds text and then an integer, so the file must end up with the integer
        // alone and no leftover of the other kind.
        ASSERT_TRUE(Prefs::SetString(keys[i], "temporary"));
        ASSERT_TRUE(Prefs::SetInt(keys[i], static_cast<int32_t>(i)));
    }
    ASSERT_TRUE(Prefs::SetInt("becomes text", 5));
    // Seven bytes: x, the zero byte, y, a space and three bytes of UTF-8 for the check mark. The
    // length is given because the text goes on past the zero byte.
    ASSERT_TRUE(Prefs::SetString("becomes text", std::string("x\0y ✓", 7)));
    ASSERT_TRUE(Prefs::SetString("empty text", ""));
    Reopen();
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(Prefs::GetInt(keys[i], -1), static_cast<int32_t>(i)) << "key #" << i;
        EXPECT_EQ(Prefs::GetString(keys[i], "none"), "none") << "key #" << i;
    }
    // Would be true if the stored key "a\0b" had been cut at its zero byte on the way to the file.
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("becomes text", -1), -1);
    EXPECT_EQ(Prefs::GetString("becomes text"), std::string("x\0y ✓", 7));
    EXPECT_TRUE(Prefs::HasKey("empty text"));
    EXPECT_EQ(Prefs::GetString("empty text", "none"), "");
}

TEST_F(PrefsSqliteTest, ARowThatIsNoInt32ReadsAsMissingAndTheRestLoads) {
    Reopen();
    Prefs::SetInt("MONEY", 7);
    Prefs::Close();
    // 4294967296 is 2 to the power 32, so it does not fit an int32; cutting it to its low 32 bits
    // would give a plausible 0. The row is added with plain SQL because Prefs::SetInt takes an
    // int32.
    RawSql(file, "INSERT INTO prefs VALUES ('huge', 4294967296)");
    Log::Capture log;
    Reopen();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"huge\""));
    EXPECT_FALSE(Prefs::HasKey("huge"));
    EXPECT_EQ(Prefs::GetInt("MONEY"), 7);
    // The unreadable row still occupies the key in the file, so this write has to replace it,
    // which the next Reopen confirms.
    ASSERT_TRUE(Prefs::SetInt("huge", 1));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("huge"), 1);
}

// One way a file can be unusable as a store. The maker builds a healthy store at the scratch name
// when it needs one and writes the spoiled bytes to the real path.
struct DamageCase {
    const char* name;
    // Puts the damaged file at `path`; `scratch` is a free file name in the same folder.
    std::function<void(const fs::path& path, const fs::path& scratch)> make;
};

// Every case runs the same course: make the file, remember its bytes, open, compare the copy set
// aside, then use the fresh store. The copies pile up in the folder until the end, where their
// names are counted.
TEST_F(PrefsSqliteTest, ADamagedFileIsKeptAsideAndAFreshStoreOpens) {
    const DamageCase cases[] = {
        {"garbage",
         [](const fs::path& path, const fs::path&) {
             std::string bytes;
             // A fixed pattern rather than random bytes, so a failure can be repeated. It begins
             // 0, 138, which is not how an SQLite file starts.
             for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
             WriteBytes(path, bytes);
         }},
        {"text file", [](const fs::path& path, const fs::path&) { WriteBytes(path, "MONEY=5\n"); }},
        {"truncated within the header",
         [](const fs::path& path, const fs::path& scratch) {
             // An SQLite header is 100 bytes long, so 60 bytes end inside it.
             WriteBytes(path, ValidStoreBytes(scratch, 3).substr(0, 60));
         }},
        {"truncated mid-page",
         [](const fs::path& path, const fs::path& scratch) {
             std::string bytes = ValidStoreBytes(scratch, 200);
             // Half the size plus 100 bytes cannot fall on a page boundary, as pages are at least
             // 512 bytes and a power of two. The header survives, but the file is shorter than it
             // claims.
             WriteBytes(path, bytes.substr(0, bytes.size() / 2 + 100));
         }},
        {"overwritten pages",
         [](const fs::path& path, const fs::path& scratch) {
             std::string bytes = ValidStoreBytes(scratch, 200);
             // The first 4096 bytes stay intact, so the file still begins as a proper database and
             // the damage shows only further in.
             for (size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = 'X';
             WriteBytes(path, bytes);
         }},
        {"another program's database",
         [](const fs::path& path, const fs::path&) {
             // A healthy database, but without the store's table.
             RawSql(path, "CREATE TABLE scores (name TEXT, points INTEGER)");
         }},
        {"a later schema version",
         [](const fs::path& path, const fs::path& scratch) {
             WriteBytes(path, ValidStoreBytes(scratch, 1));
             // Nothing is broken here except the version number; the file must be kept aside like
             // a damaged one rather than used.
             RawSql(path, "PRAGMA user_version = 2");
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path scratch = dir / "scratch.sqlite3";
        c.make(file, scratch);
        fs::remove(scratch);
        // Read before Open, which moves the file away and puts a new one in its place.
        const std::string damaged = ReadBytes(file);

        Log::Capture log;
        auto store = SqlitePrefsBackend::Open({file.string()});
        ASSERT_NE(store, nullptr);
        const std::string aside = store->setAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(ReadBytes(aside), damaged) << "the damaged file is kept byte for byte";
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Error, aside));
        EXPECT_TRUE(store->LoadAll().empty());
        // The replacement must take writes as well as open, so the player's progress can be stored
        // again at once.
        EXPECT_TRUE(store->Write("FIRSTRUNAPP", std::string("active")));
        store->Close();
        // Clears the fresh store, so the next case starts with no file at the path.
        fs::remove(file);
    }
    // Reduces the set-aside files to one name per damaged store. A copy and its companions count
    // once, so seven cases must give seven names; fewer would mean a copy was overwritten.
    std::set<std::string> damagedCopies;
    for (const fs::path& p : FilesBeginning("prefs.sqlite3.corrupt-")) {
        std::string name = p.filename().string();
        for (std::string companion : {"-wal", "-shm", "-journal"}) {
            // Drops the companion's ending, so a copy ending in -wal yields the name of the copy
            // it belongs to.
            if (name.ends_with(companion)) name.erase(name.size() - companion.size());
        }
        damagedCopies.insert(name);
    }
    EXPECT_EQ(damagedCopies.size(), std::size(cases))
        << "no set-aside file replaced an earlier one";
}

TEST_F(PrefsSqliteTest, SettingAsideTakesTheLogFilesAlongAndNeverReplacesAnEarlierCopy) {
    const std::string copies[] = {"first damaged copy", "second damaged copy"};
    std::vector<std::string> asides;
    for (const std::string& bytes : copies) {
        WriteBytes(file, bytes);
        // A log left beside a damaged file may hold the last writes, so it must move along with
        // it. Its contents differ per round, which shows whether a log was paired with the wrong
        // copy.
        WriteBytes(dir / "prefs.sqlite3-wal", bytes + " (log)");
        auto store = SqlitePrefsBackend::Open({file.string()});
        ASSERT_NE(store, nullptr);
        asides.push_back(store->setAsidePath());
        store->Close();
        fs::remove(file);
    }
    // Checked before the contents: with equal paths, the second round would have replaced the
    // first copy.
    ASSERT_NE(asides[0], asides[1]);
    for (size_t i = 0; i < std::size(copies); ++i) {
        EXPECT_EQ(ReadBytes(asides[i]), copies[i]);
        // The log keeps its ending behind the new name, which is where SQLite looks for the log of
        // a database.
        EXPECT_EQ(ReadBytes(asides[i] + "-wal"), copies[i] + " (log)");
    }
}

TEST_F(PrefsSqliteTest, AnEmptyFileIsAFirstRunNotDamage) {
    // SQLite treats a file of zero bytes as a new, empty database, so there is nothing to rescue
    // and no error to log.
    WriteBytes(file, "");
    Log::Capture log;
    auto store = SqlitePrefsBackend::Open({file.string()});
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->setAsidePath(), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(FilesBeginning("prefs.sqlite3.corrupt-").empty());
}

TEST_F(PrefsSqliteTest, AFolderWhereTheFileShouldBeIsLeftAloneAndTheRunKeepsNothing) {
    fs::create_directory(file);
    // A witness inside the folder: if the folder were moved, emptied or replaced, this file would
    // no longer be found unchanged.
    WriteBytes(file / "inside", "x");
    Log::Capture log;
    auto store = OpenRunStore(file.string());
    EXPECT_EQ(store->Describe(), "memory");
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    EXPECT_EQ(ReadBytes(file / "inside"), "x");
    EXPECT_TRUE(FilesBeginning("prefs.sqlite3.corrupt-").empty());
}

// What the run reads for `keys`, in the form the backend stores.
PrefsEntries RunView(std::initializer_list<const char*> keys) {
    PrefsEntries view;
    for (const char* key : keys) {
        if (!Prefs::HasKey(key)) continue;
        // Stands for "not stored as text". GetString returns its default both for a missing key
        // and for an integer; HasKey has already ruled out the first, so getting this value back
        // means an integer. The leading control byte keeps it apart from the texts used in these
        // tests.
        const std::string notText = "\x01not text";
        std::string text = Prefs::GetString(key, notText);
        if (text == notText) {
            view.emplace(key, Prefs::GetInt(key));
        } else {
            view.emplace(key, text);
        }
    }
    return view;
}

// One kind of change to try while another connection holds the write lock, with the contents that
// both the run and, later, the file must show.
struct RefusedCase {
    const char* name;
    std::function<bool()> change;
    PrefsEntries expected;  // the file's contents once the refused change has been saved
};

// Each change passes three stages: refused but visible to the run, absent from the file while the
// lock lasts, and stored by the first Save after the lock is gone.
TEST_F(PrefsSqliteTest, ARefusedChangeReportsFailureServesTheRunAndIsSavedLater) {
    const RefusedCase cases[] = {
        {"set",
         [] { return Prefs::SetInt("MONEY", 5); },
         {{"MONEY", int32_t{5}}, {"Language", std::string("EN")}}},
        {"kind change",
         [] { return Prefs::SetString("MONEY", "five"); },
         {{"MONEY", std::string("five")}, {"Language", std::string("EN")}}},
        {"delete", [] { return Prefs::DeleteKey("MONEY"); }, {{"Language", std::string("EN")}}},
        {"delete all", [] { return Prefs::DeleteAll(); }, {}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(0);
        // The cases share one file, so what the previous case left is wiped before the starting
        // values are written.
        Prefs::DeleteAll();
        Prefs::SetInt("MONEY", 100);
        Prefs::SetString("Language", "EN");
        PrefsEntries before{{"MONEY", int32_t{100}}, {"Language", std::string("EN")}};

        // Taken after the starting values are in, as those writes would be refused too.
        WriteLock lock(file);
        ASSERT_TRUE(lock.held());
        Log::Capture log;
        EXPECT_FALSE(c.change());
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        // One call makes one pending change, even for DeleteAll, which removes two keys here.
        EXPECT_EQ(Prefs::unsavedChanges(), 1);
        EXPECT_FALSE(Prefs::Save());
        EXPECT_EQ(RunView({"MONEY", "Language"}), c.expected) << "the run sees the change";
        // A separate backend reads the file itself. The lock stops writers but not readers, so it
        // can load and must still find the old values.
        EXPECT_EQ(SqlitePrefsBackend::Open({file.string()})->LoadAll(), before);

        lock.Release();
        EXPECT_TRUE(Prefs::Save());
        EXPECT_EQ(Prefs::unsavedChanges(), 0);
        EXPECT_EQ(SqlitePrefsBackend::Open({file.string()})->LoadAll(), c.expected);
    }
}

TEST_F(PrefsSqliteTest, WritesThatWentThroughAfterARefusedDeleteAllAreKept) {
    Reopen(0);
    Prefs::SetInt("old", 1);
    {
        // The lock ends with this block, so the delete is refused and the write after it goes
        // through.
        WriteLock lock(file);
        EXPECT_FALSE(Prefs::DeleteAll());
    }
    EXPECT_TRUE(Prefs::SetInt("new", 2));
    // The refused delete must not run late over the newer write. "old" has to go and "new" has to
    // stay; replaying the whole DeleteAll now would lose both.
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(SqlitePrefsBackend::Open({file.string()})->LoadAll(),
              (PrefsEntries{{"new", int32_t{2}}}));
}

TEST_F(PrefsSqliteTest, ChangesStillRefusedAtCloseAreReportedAsLost) {
    // Kept short because the lock outlasts the Close, so waiting longer could not help.
    Prefs::closeLockWaitMs = 50;
    Reopen(0);
    WriteLock lock(file);
    Prefs::SetInt("MONEY", 5);
    // Starts after the refused SetInt, so the message looked for can only come from Close.
    Log::Capture log;
    Prefs::Close();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "1 changes could not be stored in " + file.string()));
}

TEST_F(PrefsSqliteTest, TheDataFolderFollowsXdgDataHomeOrFallsBackToHome) {
    const std::string xdg = (dir / "xdg/data").string(), home = (dir / "home").string();
    // An unset, empty or relative XDG_DATA_HOME leads to the folder under HOME; only the absolute
    // path is used as given.
    struct Case {
        const char* xdg;
        std::string expected;
    } cases[] = {
        {xdg.c_str(), xdg + "/riderduel"},
        {nullptr, home + "/.local/share/riderduel"},
        {"", home + "/.local/share/riderduel"},
        {"relative/data", home + "/.local/share/riderduel"},
    };
    EnvVar homeVar("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // Lives for one pass of the loop, so each case sets the variable anew. A null value stands
        // for the variable being unset.
        EnvVar xdgVar("XDG_DATA_HOME", c.xdg);
        DataDir found = EnsureUserDataDir();
        ASSERT_TRUE(found.ok()) << found.error;
        EXPECT_EQ(found.path, c.expected);
        EXPECT_EQ(fs::status(found.path).permissions(), fs::perms::owner_all)
            << "the folder is the user's only";
    }
    EXPECT_FALSE(fs::exists(dir / "relative"));
}

TEST_F(PrefsSqliteTest, TheRunStoreDefaultsToTheDataFolder) {
    EnvVar xdgVar("XDG_DATA_HOME", dir.c_str());
    // An empty path asks for the default place, the data folder, while ":memory:" below asks for a
    // store without a file.
    auto store = OpenRunStore("");
    EXPECT_EQ(store->Describe(), (dir / "riderduel/prefs.sqlite3").string());
    EXPECT_TRUE(store->Write("MONEY", int32_t{1}));
    EXPECT_EQ(OpenRunStore(":memory:")->Describe(), "memory");
}

TEST_F(PrefsSqliteTest, AFileInTheDataFolderPlaceIsReported) {
    // A plain file takes the name the data folder needs, so the folder cannot be made. The run
    // goes on in memory and the file must stay as it was.
    WriteBytes(dir / "riderduel", "not a folder");
    EnvVar xdgVar("XDG_DATA_HOME", dir.c_str());
    Log::Capture log;
    EXPECT_EQ(OpenRunStore("")->Describe(), "memory");
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir / "riderduel").string()));
    EXPECT_EQ(ReadBytes(dir / "riderduel"), "not a folder");
}

}  // namespace
}  // namespace rd
