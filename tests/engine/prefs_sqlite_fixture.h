#pragma once
// Shared by the SQLite store's tests: a temporary folder with a store file in it, byte helpers,
// another program's connection, and environment variables set for one test.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "platform/native/prefs_sqlite.h"

namespace rd {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs fixed SQL on the file through a connection of its own, as the sqlite3 client would.
inline void RawSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

class PrefsSqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rd-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.sqlite3";
    }
    void TearDown() override {
        Prefs::Close();
        Prefs::closeLockWaitMs = savedCloseLockWaitMs;
        fs::remove_all(dir);
    }
    void Reopen(int busyTimeoutMs = 250) {
        Prefs::Close();
        auto store = SqlitePrefsBackend::Open({file.string(), busyTimeoutMs});
        ASSERT_NE(store, nullptr);
        Prefs::SetBackend(std::move(store));
    }
    std::vector<fs::path> FilesBeginning(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry);
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir, file;
    int savedCloseLockWaitMs = Prefs::closeLockWaitMs;
};

inline std::string ValidStoreBytes(const fs::path& path, int values) {
    auto store = SqlitePrefsBackend::Open({path.string()});
    for (int i = 0; i < values; ++i) store->Write(Str("key ", i), std::string(300, 'v'));
    store->Close();
    return ReadBytes(path);
}

// Another connection holding the write lock makes every write of the store fail, as a full or
// read-only disk would, and letting go of it makes them work again.
class WriteLock {
public:
    explicit WriteLock(const fs::path& path) {
        sqlite3_open(path.c_str(), &db_);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { sqlite3_close(db_); }
    bool held() const { return held_; }
    void Release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old) old_ = old;
        had_ = old != nullptr;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace rd
