#pragma once
// The collector's tests run each case on both engines: a fresh SQLite file in a temporary folder
// and a fresh database in the shared throwaway PostgreSQL.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collector/event_store.h"
#include "collector/pg_cluster.h"

namespace collector_test {

inline const std::vector<std::string> kEngines = {"sqlite", "postgresql"};

class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            char tmpl[] = "/tmp/rd-collector-XXXXXX";
            ASSERT_NE(::mkdtemp(tmpl), nullptr);
            dir_ = tmpl;
            sqlitePath_ = dir_ + "/events.sqlite3";
        } else {
            pgUrl_ = SharedCluster().NewDatabase();
        }
        store = Open();
    }
    void TearDown() override {
        store.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::unique_ptr<collector::SqlDatabase> OpenDatabase() {
        return GetParam() == "sqlite" ? collector::OpenSqlite(sqlitePath_)
                                      : collector::OpenPostgres(pgUrl_);
    }
    std::unique_ptr<collector::EventStore> Open() {
        return std::make_unique<collector::EventStore>(OpenDatabase());
    }
    bool sqlite() const { return GetParam() == "sqlite"; }
    std::string databaseName() const { return pgUrl_.substr(pgUrl_.rfind('/') + 1); }

    // Makes the store's database unable to take writes: SQLite's file can grow no more (as on a
    // full disk); PostgreSQL's database refuses connections and drops the open ones.
    void TakeDatabaseAway() {
        if (sqlite()) {
            auto pages = store->database().Query("PRAGMA page_count");
            store->database().Exec("PRAGMA max_page_count = " + pages[0][0]);
        } else {
            auto& admin = SharedCluster().Admin();
            admin.Exec("ALTER DATABASE " + databaseName() + " ALLOW_CONNECTIONS false");
            admin.Query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ?",
                        {databaseName()});
        }
    }
    void BringDatabaseBack() {
        if (sqlite())
            store->database().Exec("PRAGMA max_page_count = 1073741823");
        else
            SharedCluster().Admin().Exec("ALTER DATABASE " + databaseName() +
                                         " ALLOW_CONNECTIONS true");
    }

    std::unique_ptr<collector::EventStore> store;
    std::string dir_, sqlitePath_, pgUrl_;
};

inline std::string EngineName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

}  // namespace collector_test
