#include "platform/native/analytics_sqlite.h"

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/core/log.h"
#include "platform/native/data_dir.h"

namespace rd {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY, time TEXT NOT NULL, user_id TEXT, kind TEXT NOT NULL,"
    " action TEXT, subject TEXT, detail TEXT, amount REAL, duration_ms INTEGER, seq INTEGER);"
    "PRAGMA user_version = 1;";

std::string IsoTime(double unixSeconds) {
    auto whole = static_cast<std::time_t>(unixSeconds);
    int millis = static_cast<int>((unixSeconds - static_cast<double>(whole)) * 1000);
    std::tm tm{};
    gmtime_r(&whole, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return text;
}

std::chrono::milliseconds Millis(float seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

}  // namespace

AnalyticsFile::AnalyticsFile(AnalyticsFileDesc desc) : desc_(std::move(desc)) {
    writer_ = std::thread([this] { Run(); });
}

AnalyticsFile::~AnalyticsFile() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
    Poll();
    if (!queue_.empty())
        Log::Error(Str("analytics: ", queue_.size(), " events could not be written to ", desc_.path,
                       " and are lost"));
}

void AnalyticsFile::Append(const AnalyticsEvent& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(event);
    if (queue_.size() > desc_.maxQueued) {
        queue_.pop_front();
        ++dropped_;
    }
    if (queue_.size() >= desc_.batchSize) wake_.notify_one();
}

void AnalyticsFile::Poll() {
    std::string warning, info;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failing_ && !warned_) {
            warned_ = true;
            warning = Str("analytics: cannot write ", desc_.path, " (", failure_,
                          "); events are kept in memory (up to ", desc_.maxQueued,
                          ") and written when it can");
        }
        if (recovered_) {
            recovered_ = false;
            if (warned_) info = Str("analytics: writing to ", desc_.path, " again");
            warned_ = false;
        }
        if (dropped_ > 0)
            Log::WarningOnce(Str("analytics: more than ", desc_.maxQueued,
                                 " events waited; the oldest are dropped"));
    }
    if (!warning.empty()) Log::Warning(warning);
    if (!info.empty()) Log::Info(info);
}

bool AnalyticsFile::Flush(float seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    flushNow_ = true;
    wake_.notify_one();
    return idle_.wait_for(lock, Millis(seconds), [&] { return queue_.empty() && writing_ == 0; });
}

size_t AnalyticsFile::queued() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + writing_;
}

size_t AnalyticsFile::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

void AnalyticsFile::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, Millis(desc_.flushSeconds),
                       [&] { return stop_ || flushNow_ || queue_.size() >= desc_.batchSize; });
        flushNow_ = false;
        if (queue_.empty()) {
            idle_.notify_all();
            if (stop_) break;
            continue;
        }
        std::deque<AnalyticsEvent> batch;
        batch.swap(queue_);
        writing_ = batch.size();
        lock.unlock();
        std::string error;
        bool ok = (db_ || Open(error)) && Write(batch, error);
        if (!ok) Close();  // opened afresh on the next try
        lock.lock();
        writing_ = 0;
        if (ok) {
            if (failing_) recovered_ = true;
            failing_ = false;
            idle_.notify_all();
            continue;
        }
        failing_ = true;
        failure_ = error;
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) queue_.push_front(std::move(*it));
        while (queue_.size() > desc_.maxQueued) {
            queue_.pop_front();
            ++dropped_;
        }
        idle_.notify_all();
        if (stop_) break;  // the last try on closing
        wake_.wait_for(lock, Millis(desc_.retrySeconds), [&] { return stop_; });
    }
    lock.unlock();
    Close();
}

bool AnalyticsFile::Open(std::string& error) {
    // The player's events are the player's only, as the store is: 0600 from the first byte (SQLite
    // gives its journal the database's mode). A file that exists keeps its mode.
    int fd = ::open(desc_.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    int rc =
        sqlite3_open_v2(desc_.path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, 100);
        char* message = nullptr;
        rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &message);
        if (rc != SQLITE_OK && message) error = message;
        sqlite3_free(message);
    }
    if (rc != SQLITE_OK) {
        if (error.empty()) error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    return true;
}

void AnalyticsFile::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool AnalyticsFile::Write(std::deque<AnalyticsEvent>& batch, std::string& error) {
    auto fail = [&] {
        error = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    const char* sql =
        "INSERT INTO events (time, user_id, kind, action, subject, detail, amount, duration_ms,"
        " seq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    if (sqlite3_prepare_v2(db_, sql, -1, &insert, nullptr) != SQLITE_OK) return fail();
    for (const AnalyticsEvent& e : batch) {
        std::string time = IsoTime(e.unixTime);
        sqlite3_bind_text(insert, 1, time.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, e.userId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, e.kind.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, e.action.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, e.subject.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, e.detail.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 7, e.amount);
        if (e.durationMs >= 0)
            sqlite3_bind_int64(insert, 8, e.durationMs);
        else
            sqlite3_bind_null(insert, 8);
        sqlite3_bind_int64(insert, 9, e.sequence);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            sqlite3_finalize(insert);
            return fail();
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

std::unique_ptr<AnalyticsFile> OpenRunAnalytics(const std::string& storePath) {
    if (storePath == ":memory:") return nullptr;
    std::string folder;
    if (storePath.empty()) {
        DataDir dir = EnsureUserDataDir();
        if (!dir.ok()) {
            Log::Warning(Str("analytics: ", dir.error, "; events are not kept"));
            return nullptr;
        }
        folder = dir.path;
    } else {
        folder = std::filesystem::path(storePath).parent_path().string();
        if (folder.empty()) folder = ".";
    }
    return std::make_unique<AnalyticsFile>(AnalyticsFileDesc{folder + "/analytics.sqlite3"});
}

}  // namespace rd
